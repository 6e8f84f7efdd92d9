// The frame loop: start-up, the order of a frame, its failure paths and the
// title animations.
#include <gtest/gtest.h>

#include "core/assets.h"
#include "core/sound.h"
#include "field/player.h"
#include "game_fixture.h"
#include "input/buttons.h"

namespace {

class FrameLoop : public ::testing::Test {
  protected:
    void SetUp() override { reset_game_world(); }
};

// Picks calls by the frame number stamped on them. Numbering starts at 0, and start-up calls made
// before the first frame carry 0 as well.
std::vector<std::string> ops_of_frame(int frame) {
    std::vector<std::string> ops;
    for (const tk_call& c : tk_log)
        if (c.frame == frame) ops.push_back(c.op);
    return ops;
}

TEST_F(FrameLoop, StartsWindowedThenRunsBootLoadResetTitle) {
    // Lets the kit end the loop from outside, so game_main returns by itself after the frames
    // looked at here.
    tk_close_at_frame = 4;
    EXPECT_EQ(game_main(), 0);
    std::vector<std::string> start = {"ChangeWindowMode", "sys_init", "gfx_set_draw_target"};
    ASSERT_GE(tk_log.size(), 3u);
    for (size_t i = 0; i < start.size(); i++) EXPECT_EQ(tk_log[i].op, start[i]);
    EXPECT_EQ(tk_log[0].args[0], 1);
    EXPECT_EQ(tk_log[2].args[0], -2);

    // Frame 1: only the loading text, in the kit's starting font.
    std::vector<std::string> first = ops_of_frame(0);
    // The full list is compared, so an extra call fails too. sys_present closes the frame; the
    // next sys_pump already belongs to frame 1.
    std::vector<std::string> expected = {"ChangeWindowMode", "sys_init",  "gfx_set_draw_target",
                                         "sys_pump",         "gfx_clear", "inp_keyboard",
                                         "inp_pad",          "txt_draw",  "sys_present"};
    EXPECT_EQ(first, expected);
    auto texts = tk_calls("txt_draw");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "NowLoading...   \u3000\u3000ちょっと待っててね");
    EXPECT_EQ(texts[0].args[0], 0);
    EXPECT_EQ(texts[0].args[1], 0);
    EXPECT_EQ(texts[0].args[2], gfx_color(255, 255, 255));
    EXPECT_EQ(texts[0].args[3], 0);
    EXPECT_EQ(texts[0].args[4], 16);

    // Frame 2 loads everything; frames 2 and 3 draw nothing.
    for (int frame : {1, 2}) {
        // rfind with position 0 matches a prefix only, so gfx_draw_rotated_f is caught as well as
        // gfx_draw.
        for (const std::string& op : ops_of_frame(frame))
            EXPECT_TRUE(op.rfind("gfx_draw", 0) != 0 && op != "txt_draw") << op;
    }
    int loads_in_frame_2 = 0;
    for (const tk_call& c : tk_log)
        if (c.frame == 1 && (c.op == "gfx_load" || c.op == "gfx_load_cells" || c.op == "snd_load"))
            loads_in_frame_2++;
    EXPECT_EQ(loads_in_frame_2, 38);
    EXPECT_EQ(func_state, 60);
    EXPECT_EQ(frame_count, 4);
    EXPECT_EQ(tk_log.back().op, "sys_end");
}

TEST_F(FrameLoop, FailedStartReturnsMinusOneWithoutAFrame) {
    // The start needs 0 from both calls: a target result of 1 fails just as -1 does.
    struct {
        int init, target;
    } cases[] = {{-1, 0}, {0, 1}, {0, -1}};
    for (auto c : cases) {
        reset_game_world();
        tk_sys_init_result = c.init;
        tk_draw_target_result = c.target;
        EXPECT_EQ(game_main(), -1);
        EXPECT_EQ(tk_count("sys_pump"), 0);
    }
}

TEST_F(FrameLoop, ClosedWindowOrFailedClearEndsAtTheStartOfTheFrame) {
    // Round 0 makes the pump fail, round 1 the clear. Both come before inp_keyboard in a frame, so
    // no input may be read and nothing shown.
    for (int which = 0; which < 2; which++) {
        reset_game_world();
        (which == 0 ? tk_pump_result : tk_clear_result) = 1;
        EXPECT_EQ(game_main(), 0);
        EXPECT_EQ(tk_count("inp_keyboard"), 0);
        EXPECT_EQ(tk_count("sys_present"), 0);
        EXPECT_EQ(tk_log.back().op, "sys_end");
    }
}

TEST_F(FrameLoop, EscapeEndsOnTheFirstFrameOfAPressWithoutShowingIt) {
    boot_to_title();
    int presents = tk_count("sys_present");
    hold_keys({KEY_ESCAPE});
    // Escape does not stop the update half; frame_finish notices it and returns non-zero before
    // sys_present.
    EXPECT_EQ(frame_update(), FRAME_GO_ON);
    EXPECT_NE(frame_finish(), 0);
    EXPECT_EQ(tk_count("sys_present"), presents);

    // A key held from before counts only on its first frame.
    reset_game_world();
    hold_keys({KEY_ESCAPE});
    EXPECT_FALSE(run_frame());
    reset_game_world();
    // With 5 frames already counted the next sample makes it 6, and Escape ends the loop only at a
    // count of 1.
    key_hold[KEY_ESCAPE] = 5;
    hold_keys({KEY_ESCAPE});
    EXPECT_TRUE(run_frame());
}

TEST_F(FrameLoop, QuitStateEndsTheKitBeforeDrawing) {
    boot_to_title();
    func_state = STATE_QUIT;
    int draws = tk_count("gfx_draw");
    EXPECT_EQ(frame_update(), FRAME_QUIT);
    EXPECT_EQ(tk_log.back().op, "sys_end");
    EXPECT_EQ(tk_count("gfx_draw"), draws);
}

TEST_F(FrameLoop, UnknownStateLogsEveryFrameAndTheFrameGoesOn) {
    boot_to_title();
    func_state = 12345;
    for (int i = 0; i < 3; i++) EXPECT_TRUE(run_frame());
    auto lines = tk_calls("dbg_print");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "不明なfunc_state\n");
    // Three frames bring the count from 4 to 7: an unknown state does not hold up the frame
    // counter.
    EXPECT_EQ(frame_count, 7);
}

TEST_F(FrameLoop, PlayCountStandsStillOutsideThePlay) {
    boot_to_title();
    int before = play_count;
    for (int i = 0; i < 5; i++) run_frame();
    EXPECT_EQ(play_count, before);
}

TEST_F(FrameLoop, TitleAnimationsCycleTheirCells) {
    for (int i = 0; i < 3; i++) img_hero_anim[i] = 100 + i;
    for (int i = 0; i < 3; i++) img_enemy_anim[i] = 200 + i;
    std::vector<int> hero, enemy;
    // 24 ticks cover two rounds of the hero (4 steps of 3 frames make 12) and one round of the
    // enemy (4 steps of 5 make 20) plus 4 ticks, so both wraps are seen.
    for (int i = 0; i < 24; i++) {
        anim_tick();
        hero.push_back(hero_anim_now - 100);
        enemy.push_back(enemy_anim_now - 200);
    }
    // The hero shows 0, 1, 2, 1 for 3 frames each; the first tick already
    // stands at count 1.
    std::vector<int> hero_expected = {0, 0, 1, 1, 1, 2, 2, 2, 1, 1, 1, 0,
                                      0, 0, 1, 1, 1, 2, 2, 2, 1, 1, 1, 0};
    EXPECT_EQ(hero, hero_expected);
    // The enemy's count rises by 2 a frame: 0, 1, 2, 1 for 5 frames each.
    std::vector<int> enemy_expected = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2,
                                       2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    // The enemy's count is 2 after the first tick and reaches 10 at the fifth, so the opening cell
    // 0 lasts 4 ticks and the later steps 5.
    EXPECT_EQ(enemy, enemy_expected);
}

}  // namespace
