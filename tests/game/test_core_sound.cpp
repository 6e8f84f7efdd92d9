// Sound requests and the music of each screen.
#include <gtest/gtest.h>

#include "core/assets.h"
#include "core/sound.h"
#include "game_fixture.h"

namespace {

class Sound : public ::testing::Test {
  protected:
    void SetUp() override { reset_game_world(); }

    // Loads the two pieces and the effects as the catalogue would.
    void load_sounds() {
        for (int slot : {0, 1, 2, 3, 4, 5, 6, 8}) se_handle[slot] = snd_load("se.wav", 3, -1);
        bgm_menu = snd_load("menu.mp3", 3, -1);
        bgm_play = snd_load("play.mp3", 3, -1);
        tk_log.clear();
    }
    // The (op, handle) pairs of the sound calls that change something.
    std::vector<std::pair<std::string, int>> plays_and_stops() {
        std::vector<std::pair<std::string, int>> out;
        for (const tk_call& c : tk_log)
            if (c.op == "snd_play" || c.op == "snd_stop") out.push_back({c.op, (int)c.args[0]});
        return out;
    }
};

TEST_F(Sound, MusicFollowsTheStateAtTheEndOfTheFrame) {
    load_sounds();
    struct {
        int state;
        int menu_playing, play_playing;
        std::vector<std::pair<std::string, int>> expected;
    } cases[] = {
        {STATE_TITLE, 0, 0, {{"snd_play", 0}}},                  // first title frame
        {STATE_SPELL_SELECT, 1, 0, {}},                          // keeps playing
        {STATE_HOWTO, 0, 0, {{"snd_play", 0}}},                  // ended: again from the start
        {STATE_PLAY, 1, 0, {{"snd_stop", 0}, {"snd_play", 1}}},  // game starts
        {STATE_PLAY_HALTED, 0, 1, {}},                           // retry keeps it
        {STATE_SPELL_SELECT, 0, 1, {{"snd_stop", 1}, {"snd_play", 0}}},  // back to a menu
        {STATE_QUIT, 1, 0, {}},                                          // quitting leaves it
        {STATE_LOADING, 0, 0, {}},                                       // nothing while loading
        {STATE_BOOT, 0, 0, {}},
        {STATE_NEW_GAME, 0, 0, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.state);
        tk_set_sound_playing(bgm_menu, c.menu_playing);
        tk_set_sound_playing(bgm_play, c.play_playing);
        tk_log.clear();
        func_state = c.state;
        se_reset();
        sound_update();
        auto got = plays_and_stops();
        std::vector<std::pair<std::string, int>> want;
        for (auto [op, which] : c.expected) want.push_back({op, which == 0 ? bgm_menu : bgm_play});
        EXPECT_EQ(got, want);
    }
}

TEST_F(Sound, FailedMusicIsNeverStartedOrStopped) {
    bgm_menu = -1;
    bgm_play = -1;
    for (int state : {STATE_TITLE, STATE_PLAY}) {
        func_state = state;
        sound_update();
    }
    EXPECT_EQ(tk_count("snd_play"), 0);
    EXPECT_EQ(tk_count("snd_stop"), 0);
}

TEST_F(Sound, RequestsAreFlagsPlayedInSlotOrderAndOnlySlotZeroOverlaps) {
    load_sounds();
    func_state = STATE_BOOT;  // no music
    se_reset();
    se_request[8] = 1;
    se_request[0] = 1;
    se_request[8] = 1;
    se_request[7] = 1;   // no sound there
    se_request[3] = 2;   // not exactly 1: no request
    se_request[99] = 1;  // no sound there either
    sound_update();
    std::vector<std::pair<std::string, int>> want = {
        {"snd_play", se_handle[0]},  {"snd_stop", se_handle[7]}, {"snd_play", se_handle[7]},
        {"snd_stop", se_handle[8]},  {"snd_play", se_handle[8]}, {"snd_stop", se_handle[99]},
        {"snd_play", se_handle[99]},
    };
    EXPECT_EQ(plays_and_stops(), want);
}

TEST_F(Sound, ResetClearsEveryRequest) {
    for (int& r : se_request) r = 1;
    se_reset();
    for (int r : se_request) EXPECT_EQ(r, 0);
}

TEST_F(Sound, BulletSoundInFiveFramesStartsFiveTimesWithoutAStop) {
    load_sounds();
    func_state = STATE_BOOT;
    for (int i = 0; i < 5; i++) {
        se_reset();
        se_request[SE_ENEMY_SHOT] = 1;
        sound_update();
    }
    EXPECT_EQ(tk_count("snd_play"), 5);
    EXPECT_EQ(tk_count("snd_stop"), 0);
}

}  // namespace
