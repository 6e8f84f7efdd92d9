// The game-over menu and the boss-defeated message, mostly through the real
// frame loop: in the play state both run twice per frame.
#include <gtest/gtest.h>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "core/sound.h"
#include "field/player.h"
#include "screens/gameover.h"
#include "screens/spell_select.h"
#include "screens_helpers.h"

namespace {

const char VICTORY_TEXT[] = "ボスを撃破した！！";

class ScreensGameOver : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game_world();
        boot_to_title();
    }
    // Chooses a spell on the spell select screen and runs the first play
    // frame, with every key released.
    void start_game(int spell) {
        hold_keys({});
        run_frame();
        func_state = STATE_SPELL_SELECT;
        spell_cursor = spell;
        hold_keys({KEY_Z});
        run_frame();
        ASSERT_EQ(func_state, STATE_PLAY);
        hold_keys({});
        run_frame();
    }
    // The player's death sequence has just ended: the menu is up, the loop
    // is still in the play state for one more frame.
    void die() { player.state = PLAYER_DEAD; }
    // As in the frames after that one: the play is halted.
    void halted() {
        die();
        func_state = STATE_PLAY_HALTED;
    }
    static bool any_sound_requested() {
        for (int slot = 0; slot < SE_SLOTS; slot++)
            if (se_request[slot]) return true;
        return false;
    }
};

// ---- Game-over menu

TEST_F(ScreensGameOver, AFreshPressMovesTwoPlacesWhileTheMenuRunsTwiceAFrame) {
    const struct {
        int key;
        std::vector<int> cursor;  // after the play frame, a release, a press when halted
    } cases[] = {{KEY_UP, {1, 1, 0}}, {KEY_DOWN, {2, 2, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        start_game(0);
        die();
        std::vector<int> seen;
        hold_keys({c.key});
        run_frame();  // still the play state: two passes
        seen.push_back(gameover_cursor);
        EXPECT_EQ(func_state, STATE_PLAY_HALTED);
        hold_keys({});
        run_frame();
        seen.push_back(gameover_cursor);
        hold_keys({c.key});
        run_frame();  // halted: one pass
        seen.push_back(gameover_cursor);
        EXPECT_EQ(seen, c.cursor);
        EXPECT_FALSE(any_sound_requested());
    }
}

TEST_F(ScreensGameOver, UpRepeatsOnlyAfterAThousandFramesDownFromTheSixtieth) {
    const struct {
        int key, frames;
        std::vector<int> acting;
    } cases[] = {
        {KEY_UP, 1100, {1, 1020, 1050, 1080}},
        {KEY_DOWN, 130, {1, 60, 90, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        start_game(0);
        halted();
        hold_keys({c.key});
        std::vector<int> acting;
        for (int frame = 1; frame <= c.frames; frame++) {
            int before = gameover_cursor;
            run_frame();
            if (gameover_cursor != before) acting.push_back(frame);
            ASSERT_FALSE(any_sound_requested()) << frame;
        }
        EXPECT_EQ(acting, c.acting);
    }
}

TEST_F(ScreensGameOver, DrawsHeadingAndItemsAtFullBrightnessOverTheDimField) {
    start_game(0);
    halted();
    gameover_cursor = 2;
    run_frame();
    unsigned grey = gfx_color(128, 128, 128), white = gfx_color(255, 255, 255);
    std::vector<seen_text> expected = {
        {100, 180, gfx_color(255, 0, 0), 40, "あなたのまけです・・・"},
        {100, 300, grey, 40, "あきらめないぜ"},
        {100, 350, grey, 40, "選択画面にもどるぜ"},
        {100, 400, white, 40, "タイトル画面に戻るぜ"},
    };
    EXPECT_EQ(texts_last_frame(), expected);
}

TEST_F(ScreensGameOver, ChoicesLeaveCleanedUpKeepingTheSpell) {
    const struct {
        int cursor, state;
    } cases[] = {{0, STATE_PLAY}, {1, STATE_SPELL_SELECT}, {2, STATE_TITLE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        start_game(4);
        halted();
        gameover_cursor = c.cursor;
        spell_work.boss_bullets[5].flag = 1;
        spell_work.second_pool[7].flag = 1;
        boss.flag = 1;
        play_count = 300;
        hold_keys({KEY_Z});
        run_frame();
        EXPECT_EQ(func_state, c.state);
        for (const bullet& b : spell_work.boss_bullets) ASSERT_EQ(b.flag, 0);
        for (const bullet& b : spell_work.second_pool) ASSERT_EQ(b.flag, 0);
        EXPECT_EQ(spell_choice, 4);
        EXPECT_EQ(player.state, PLAYER_ALIVE);
        EXPECT_EQ(boss.flag, 0);
        EXPECT_EQ(play_count, 1);
        EXPECT_EQ(gameover_cursor, 0);
        EXPECT_EQ(boss.hp_max, 10000) << "no spell set-up after the reset";
        EXPECT_FALSE(any_sound_requested());
    }
}

TEST_F(ScreensGameOver, AShotHeldThroughTheDeathDoesNotConfirm) {
    start_game(0);
    hold_keys({KEY_Z});
    run_frame();
    run_frame();
    die();
    for (int i = 0; i < 3; i++) run_frame();
    EXPECT_EQ(func_state, STATE_PLAY_HALTED);
    hold_keys({});
    run_frame();
    hold_keys({KEY_Z});
    run_frame();
    EXPECT_EQ(func_state, STATE_PLAY);
}

// The boss's hit points when its spell starts.
int hit_points_at_spell_start() {
    for (int frame = 0; frame < 400 && boss.state != BOSS_SPELL; frame++) run_frame();
    EXPECT_EQ(boss.state, BOSS_SPELL);
    return boss.hp;
}

TEST_F(ScreensGameOver, AChosenGameMeetsFifteenThousandARetryTenThousand) {
    start_game(1);
    EXPECT_EQ(hit_points_at_spell_start(), 15000);
    EXPECT_EQ(boss.spell, 1);

    die();
    run_frame();
    ASSERT_EQ(func_state, STATE_PLAY_HALTED);
    gameover_cursor = 0;
    hold_keys({KEY_Z});
    run_frame();
    ASSERT_EQ(func_state, STATE_PLAY);
    hold_keys({});
    EXPECT_EQ(hit_points_at_spell_start(), 10000);
    EXPECT_EQ(boss.spell, 1) << "the same spell again";
}

// ---- Boss-defeated message

struct victory_case {
    const char* name;
    int key;
    int press_frame;  // frame after the defeat in which the key goes down
    int release_frame;
    int state_after_26;
};

TEST_F(ScreensGameOver, MessageShowsInTheSecondPassOfFrame25AndEnterLeavesFromThen) {
    const victory_case cases[] = {
        {"no key", 0, 0, 0, STATE_PLAY},
        {"enter before the message", KEY_RETURN, 10, 11, STATE_PLAY},
        {"enter held from before it shows", KEY_RETURN, 24, 99, STATE_PLAY},
        {"enter as it shows", KEY_RETURN, 25, 99, STATE_SPELL_SELECT},
        {"enter after it shows", KEY_RETURN, 26, 99, STATE_SPELL_SELECT},
        {"back does nothing", KEY_X, 26, 99, STATE_PLAY},
    };
    for (const victory_case& c : cases) {
        SCOPED_TRACE(c.name);
        start_game(2);
        // The defeat frame: boss_end has set the timer before the first pass.
        victory_timer = 1;
        bool left = false;
        for (int frame = 1; frame <= 26 && !left; frame++) {
            SCOPED_TRACE(frame);
            if (c.key && frame == c.press_frame) hold_keys({c.key});
            if (frame == c.release_frame) hold_keys({});
            if (frame == 24) {
                spell_work.second_pool[3].flag = 1;
                spell_work.second_pool[3].x = spell_work.second_pool[3].y = 10;
            }
            run_frame();
            left = func_state != STATE_PLAY;
            // Leaving resets the timer in the pass that sees Enter, so a
            // later pass of that frame shows nothing.
            int passes_shown = frame < 25 ? 0 : frame == 25 || left ? 1 : 2;
            EXPECT_EQ(count_text(VICTORY_TEXT, tk_frame - 1), passes_shown);
            // The second pool is swept only while the message shows.
            if (frame == 24 || frame == 25) {
                EXPECT_EQ(spell_work.second_pool[3].flag, frame == 24 ? 1 : 0);
            }
            if (left) {
                EXPECT_EQ(frame, c.press_frame);
                EXPECT_EQ(victory_timer, 0) << "reset";
                EXPECT_EQ(play_count, 2) << "reset, then the play frame's count";
                EXPECT_FALSE(any_sound_requested());
            }
        }
        EXPECT_EQ(func_state, c.state_after_26);
    }
}

// The spell routine runs once more on the defeat frame, after the clear, and
// nothing moves its bullets again. They stay on the field with the message;
// leaving it ends that game, and they must not reach the next one.
TEST_F(ScreensGameOver, BulletsOfTheBeatenSpellGoWithTheGameItEnds) {
    start_game(1);  // the whirl: a pair from the boss every frame
    for (int frame = 0; frame < 400 && boss.state != BOSS_SPELL; frame++) run_frame();
    ASSERT_EQ(boss.state, BOSS_SPELL);
    boss.hp = 0;
    run_frame();
    ASSERT_EQ(boss.flag, 0);
    ASSERT_EQ(victory_timer, 3);
    std::vector<bullet> left;
    for (const bullet& b : spell_work.boss_bullets)
        if (b.flag > 0) left.push_back(b);
    ASSERT_EQ(left.size(), 2u) << "the pair of the defeat frame";

    // Until Enter the game goes on as before: the pair stays where it is.
    for (int frame = 2; frame <= 30; frame++) run_frame();
    ASSERT_GT(victory_timer, 50);
    for (const bullet& b : left) {
        int still = 0;
        for (const bullet& s : spell_work.boss_bullets)
            still += s.flag > 0 && s.x == b.x && s.y == b.y;
        EXPECT_EQ(still, 1);
    }

    hold_keys({KEY_RETURN});
    run_frame();
    ASSERT_EQ(func_state, STATE_SPELL_SELECT);
    hold_keys({});
    run_frame();
    hold_keys({KEY_Z});  // the same spell again, with a fresh boss
    run_frame();
    ASSERT_EQ(func_state, STATE_PLAY);
    hold_keys({});

    // Before the new boss arrives, the ship flies into where the pair was.
    for (int frame = 0; frame < 90; frame++) {
        SCOPED_TRACE(frame);
        const bullet& b = left[frame % 2];
        player.x = b.x;
        player.y = b.y;
        run_frame();
        ASSERT_EQ(boss.flag, 0);
        ASSERT_EQ(player.state, PLAYER_ALIVE) << "hit by a bullet of the last game";
        int active = 0;
        for (const bullet& s : spell_work.boss_bullets) active += s.flag > 0;
        ASSERT_EQ(active, 0);
    }
}

TEST_F(ScreensGameOver, MessageTextsInOrange) {
    loaded_world();
    victory_timer = 60;
    victory_screen();
    unsigned orange = gfx_color(255, 128, 0);
    std::vector<seen_text> expected = {{50, 50, orange, 40, VICTORY_TEXT},
                                       {50, 100, orange, 40, "エンターキーで戻る"}};
    EXPECT_EQ(text_draws(), expected);
    EXPECT_EQ(victory_timer, 61);
}

}  // namespace
