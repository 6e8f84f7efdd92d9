// The play picture's order, the board around the field and the menus, and
// the standard text style.
#include <gtest/gtest.h>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "core/assets.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/player.h"
#include "field/shots.h"
#include "screens/gameover.h"
#include "screens/play_screen.h"
#include "screens_helpers.h"

namespace {

// SetUp() must leave the call log empty, because several tests check tk_log from its first entry
// without clearing it.
class ScreensBoard : public ::testing::Test {
  protected:
    void SetUp() override { loaded_world(); }
};

// With -1 meaning no marker, a case must not use a boss.x that truncates to -1: its marker would
// be left out of the expected draws.
struct board_case {
    const char* name;
    int flag, hp;
    double x;
    bool label;
    int marker_x;  // -1: no marker
};

// The label needs boss.flag and hit points other than 0, so a negative value still shows it; the
// marker needs the flag alone.
TEST_F(ScreensBoard, PlayBoardPiecesThenLabelAndMarkerOnlyWithABoss) {
    const board_case cases[] = {
        {"no boss", 0, 500, 150.0, false, -1},
        {"boss with hit points", 1, 500, 150.0, true, 150},
        {"boss arriving, hp 0", 1, 0, 150.0, false, 150},
        {"hp below 0 still labelled", 1, -12, 150.0, true, 150},
        {"fraction dropped", 1, 500, 123.9, true, 123},
        {"truncated toward zero", 1, 500, -3.7, true, -3},
    };
    for (const board_case& c : cases) {
        SCOPED_TRACE(c.name);
        tk_log.clear();
        boss.flag = c.flag;
        boss.hp = c.hp;
        boss.x = c.x;
        graph_board();

        // Compared in draw order, so the label and then the marker must follow the four board
        // pieces. The marker shares y = 464 with the bottom strip and could be covered if it came
        // before it.
        std::vector<seen_draw> expected = {
            {"gfx_draw", 0, 0, img_board_top},
            {"gfx_draw", 0, 16, img_board_side},
            {"gfx_draw", 0, 464, img_board_bottom},
            {"gfx_draw", 416, 0, img_board_right},
        };
        if (c.label) expected.push_back({"gfx_draw", 0, 10, img_hp_label});
        if (c.marker_x != -1) expected.push_back({"gfx_draw", c.marker_x, 464, img_boss_marker});
        EXPECT_EQ(image_draws(), expected);
        for (const tk_call& call : tk_calls("gfx_draw")) EXPECT_EQ(call.args[3], 0) << "opaque";
    }
}

TEST_F(ScreensBoard, MenuFrameRestoresBrightnessThenStretchesTheStrips) {
    graph_frame();
    // Exactly five calls: the brightness reset and four strips. The reset has to come first,
    // because the game-over menu leaves brightness at 64 and the strips would be drawn dim.
    ASSERT_EQ(tk_log.size(), 5u);
    EXPECT_EQ(tk_log[0].op, "gfx_set_bright");
    EXPECT_EQ(tk_log[0].args, (std::vector<double>{255, 255, 255}));
    // The stretched strips take two corners, so the top one spans (0, 0) to (640, 16) and the
    // bottom one (0, 464) to (640, 480). The side strip is drawn unstretched, at x = 0 and again
    // at x = 608.
    std::vector<std::vector<double>> args = {
        {0, 0, 640, 16, (double)img_board_top, 0},
        {0, 16, (double)img_board_side, 0},
        {0, 464, 640, 480, (double)img_board_bottom, 0},
        {608, 16, (double)img_board_side, 0},
    };
    const char* ops[] = {"gfx_draw_stretched", "gfx_draw", "gfx_draw_stretched", "gfx_draw"};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(tk_log[i + 1].op, ops[i]);
        EXPECT_EQ(tk_log[i + 1].args, args[i]);
    }
}

TEST_F(ScreensBoard, BackgroundAtQuarterOpacityLeavesOpaqueAlphaInForce) {
    graph_back();
    ASSERT_EQ(tk_log.size(), 3u);
    EXPECT_EQ(tk_log[0].op, "gfx_set_blend");
    EXPECT_EQ(tk_log[0].args, (std::vector<double>{1, 64}));
    EXPECT_EQ(as_draw(tk_log[1]), (seen_draw{"gfx_draw", 0, 0, img_back}));
    EXPECT_EQ(tk_log[1].args[3], 0);
    // Mode 1 stays set, now at full strength, unlike graph_effects(), which ends with mode 0.
    // Without this call the draws that follow would keep the strength of 64.
    EXPECT_EQ(tk_log[2].args, (std::vector<double>{1, 255}));
}

TEST_F(ScreensBoard, StandardStyleSetInItsOrder) {
    font_standard();
    std::vector<std::string> ops;
    for (const tk_call& c : tk_log) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"txt_set_size", "txt_set_thickness", "txt_set_face",
                                             "txt_set_style"}));
    EXPECT_EQ(tk_log[0].args[0], 40);
    EXPECT_EQ(tk_log[1].args[0], 8);
    EXPECT_EQ(tk_log[2].text, "HGS創英角ﾎﾟｯﾌﾟ体");
    EXPECT_EQ(tk_log[2].args[0], -1);
    EXPECT_EQ(tk_log[3].args[0], 3);
}

// One object of every kind on the field, so each step of the picture leaves
// a draw of its own handle in the log.
void populate_field() {
    enemy_anim_now = img_enemy_anim[0];  // the boss's picture
    boss.flag = 1;
    boss.hp = boss.hp_max = 1000;
    boss.x = 100;
    boss.y = 100;
    effects[0] = {};
    effects[0].flag = 1;
    effects[0].image = img_effect[0];
    effects[0].scale = 1;
    enemies[0].flag = 1;
    player_shots[0].flag = 1;
    player_shots[0].image = 0;
    shot_groups[0].flag = 1;
    // The bullet's other fields are left alone, and the layer test counts on them selecting
    // img_bullet[0][0].
    shot_groups[0].bullets[0].flag = 1;
}

// Gives the position of the handle's first draw, even if it is drawn again later, or -1 if it was
// not drawn.
int first_index(const std::vector<seen_draw>& draws, int handle) {
    for (size_t i = 0; i < draws.size(); i++)
        if (draws[i].handle == handle) return (int)i;
    return -1;
}

TEST_F(ScreensBoard, PlayPictureDrawsFieldLayersUnderTheBoardThenTheOverlays) {
    populate_field();
    victory_timer = 100;  // the message shows
    graph_play();

    EXPECT_EQ(tk_log[0].op, "gfx_set_bright");
    EXPECT_EQ(tk_log[0].args, (std::vector<double>{255, 255, 255}));
    std::vector<seen_draw> draws = image_draws();
    // Background, boss, effect, enemy, shot, ship, bullet, then the board.
    const int layers[] = {img_back,           enemy_anim_now, img_effect[0],    img_enemy,
                          img_player_shot[0], img_player[0],  img_bullet[0][0], img_board_top};
    // Starting at -1 lets the background pass at index 0. Each layer must then have a higher index
    // than the one before, which means it is painted over it.
    int previous = -1;
    for (int handle : layers) {
        SCOPED_TRACE(tk_path_of(handle));
        int at = first_index(draws, handle);
        ASSERT_NE(at, -1) << "not drawn";
        EXPECT_GT(at, previous);
        previous = at;
    }
    EXPECT_EQ(draws.back().handle, img_boss_marker);
    // The message comes after every image.
    EXPECT_EQ(tk_log.back().op, "txt_draw");
    EXPECT_EQ(tk_log.back().text, "エンターキーで戻る");
}

TEST_F(ScreensBoard, DeadPlayerDimsTheWholePictureButNotTheMenu) {
    player.state = PLAYER_DEAD;
    boss.flag = 1;
    boss.hp = 10;
    graph_play();

    // Dimmed first, and nothing lifts it before the board is done.
    EXPECT_EQ(tk_log[0].op, "gfx_set_bright");
    EXPECT_EQ(tk_log[0].args, (std::vector<double>{64, 64, 64}));
    // 0 can stand for "not found" because entry 0 of the log is the brightness call checked above.
    // The loop keeps the last marker draw but the first text.
    size_t marker = 0, first_text = 0;
    for (size_t i = 0; i < tk_log.size(); i++) {
        if (is_image_draw(tk_log[i]) && handle_of(tk_log[i]) == img_boss_marker) marker = i;
        if (first_text == 0 && tk_log[i].op == "txt_draw") first_text = i;
    }
    ASSERT_GT(marker, 0u);
    ASSERT_GT(first_text, marker);
    // The marker is the board's last image, so this range takes in both field and board. A
    // brightness call inside it could end the dimming partway through the picture.
    for (size_t i = 1; i < marker; i++) EXPECT_NE(tk_log[i].op, "gfx_set_bright") << i;
    // The menu lifts brightness for its texts and leaves it dim again.
    EXPECT_EQ(tk_log[first_text - 1].op, "gfx_set_bright");
    EXPECT_EQ(tk_log[first_text - 1].args, (std::vector<double>{255, 255, 255}));
    EXPECT_EQ(tk_log.back().op, "gfx_set_bright");
    EXPECT_EQ(tk_log.back().args, (std::vector<double>{64, 64, 64}));
}

}  // namespace
