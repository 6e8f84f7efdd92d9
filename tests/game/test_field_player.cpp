/*
 * Checks how the player's ship moves, how ship, marker and death pieces are drawn, and the
 * frame-by-frame course of a death. Each test writes the global player record, calls the routines
 * directly, then reads back either the game state or the logged draw calls. The death test depends
 * on order: start_death_burst() sets the pieces going, and update_player_state() then moves them
 * one frame per call until the play halts.
 */
#include <cmath>

#include "boss/boss.h"
#include "core/frame.h"
#include "test_field_fixture.h"

namespace {

struct move_case {
    const char* name;
    bool left, right, down, up, slow;
    double x, y;  // start
    int frames;
    double want_x, want_y;
    int want_cell;
};

const double R2 = std::sqrt(2.0);

// A step is 4 px, or 4/3 px when slow, and is divided by the square root of 2 when horizontal and
// vertical buttons are held together. Each direction is tested against the walls separately and
// its step dropped whole if refused: at x = 12 left would reach 8 and is refused, while right
// still gives 16. From x = 14 two slow steps reach 11.33, since the shorter step stays within the
// limit.
const move_case move_cases[] = {
    {"both horizontal cancel, left's cell", true, true, false, false, false, 192, 336, 1, 192, 336,
     1},
    {"right alone", false, true, false, false, false, 192, 336, 1, 196, 336, 2},
    {"no button", false, false, false, false, false, 192, 336, 1, 192, 336, 0},
    {"slow left", true, false, false, false, true, 192, 336, 1, 192 - 4.0 / 3, 336, 1},
    {"diagonal", false, true, true, false, false, 192, 336, 1, 192 + 4 / R2, 336 + 4 / R2, 2},
    {"slow diagonal", true, false, false, true, true, 192, 336, 1, 192 - 4.0 / 3 / R2,
     336 - 4.0 / 3 / R2, 1},
    {"both horizontal and up: divisor applies", true, true, false, true, false, 192, 336, 1, 192,
     336 - 4 / R2, 1},
    {"left refused at the wall, right taken", true, true, false, false, false, 12, 336, 1, 16, 336,
     1},
    {"whole step dropped, no slide to the wall", true, false, false, false, false, 13, 336, 1, 13,
     336, 1},
    {"diagonal at the wall: only the up step", true, false, false, true, false, 11, 200, 1, 11,
     200 - 4 / R2, 1},
    {"top bound refused", false, false, false, true, false, 192, 8, 1, 192, 8, 0},
    {"bottom bound reached exactly", false, false, true, false, false, 192, 439, 1, 192, 443, 0},
    {"held left from the start stops at 12", true, false, false, false, false, 192, 336, 60, 12,
     336, 1},
    {"slow steps pass below 12", true, false, false, false, true, 14, 336, 2, 14 - 8.0 / 3, 336, 1},
};

TEST_F(FieldTest, MovementFollowsButtonsDivisorAndWalls) {
    for (const move_case& c : move_cases) {
        SCOPED_TRACE(c.name);
        new_game_reset();
        player.x = c.x;
        player.y = c.y;
        set_button(button_config.left, c.left);
        set_button(button_config.right, c.right);
        set_button(button_config.down, c.down);
        set_button(button_config.up, c.up);
        set_button(button_config.slow, c.slow);
        for (int f = 0; f < c.frames; f++) move_player();
        EXPECT_NEAR(player.x, c.want_x, 1e-9);
        EXPECT_NEAR(player.y, c.want_y, 1e-9);
        EXPECT_EQ(player.ship_cell, c.want_cell);
    }
}

TEST_F(FieldTest, ShipAndMarkerDrawnAtFractionalCentre) {
    img_player[0] = 11, img_player[1] = 12, img_player[2] = 13;
    img_hit_marker = 20;
    player.x = 100.25;
    player.y = 200.75;
    player.ship_cell = 2;
    frame_count = 120 * 7 + 30;  // a quarter turn into the marker's cycle

    graph_player();  // slow not held: no marker
    auto draws = tk_calls("gfx_draw_rotated_f");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args, (std::vector<double>{132.25, 216.75, 1.0, 0, 13, 1, 0}));

    tk_log.clear();
    set_button(button_config.slow, 1);
    graph_player();
    draws = tk_calls("gfx_draw_rotated_f");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].args[4], 20);
    EXPECT_DOUBLE_EQ(draws[1].args[3], PI / 2);
    EXPECT_EQ(draws[1].args[0], 132.25);
}

TEST_F(FieldTest, DyingShipDrawsPiecesAtTruncatedCentresOnly) {
    img_player_death = 30;
    // Slow is held, so the missing marker comes from the player's state and not from the button.
    set_button(button_config.slow, 1);
    player.state = PLAYER_DYING;
    for (int i = 0; i < 8; i++) death_pieces[i] = {-40.5 + i, 10.7, 0};

    graph_player();
    EXPECT_EQ(tk_count("gfx_draw_rotated_f"), 0);  // no ship, no marker
    auto draws = tk_calls("gfx_draw_rotated");
    ASSERT_EQ(draws.size(), 8u);
    // -40.5 + 32 is -8.5, which truncates to -8 where rounding down would give -9; 10.7 + 16 gives
    // 26.
    EXPECT_EQ(draws[0].args, (std::vector<double>{-8, 26, 1.0, 0, 30, 1, 0}));  // toward zero
    EXPECT_EQ(draws[7].args[0], -1);

    tk_log.clear();
    player.state = PLAYER_DEAD;
    graph_player();
    EXPECT_EQ(tk_count("gfx_draw_rotated"), 0);
}

// Frame H is the hit; each later play frame runs update_player_state first.
TEST_F(FieldTest, DeathBurstTimeline) {
    func_state = STATE_PLAY;
    // Set beforehand, like the bullet below, so that start_death_burst() has something to clear.
    victory_timer = 30;
    spell_work.second_pool[7].flag = 1;
    player.x = 100;
    player.y = 200;
    player.state = PLAYER_DYING;
    start_death_burst();
    EXPECT_EQ(victory_timer, 0);
    EXPECT_EQ(spell_work.second_pool[7].flag, 0);

    for (int frame = 1; frame <= 80; frame++) {
        update_player_state();
        ASSERT_EQ(player.state, PLAYER_DYING) << "frame H+" << frame;
        ASSERT_EQ(death_pieces[0].count, frame);
    }
    // Piece i flies at i * PI / 4, 1 px per frame, and y grows downward, so 80 frames put piece 0
    // at x = 100 + 80 and piece 2 at y = 200 + 80.
    EXPECT_NEAR(death_pieces[0].x, 180, 1e-9);  // right
    EXPECT_NEAR(death_pieces[2].y, 280, 1e-9);  // down
    EXPECT_NEAR(death_pieces[4].x, 20, 1e-9);   // left
    EXPECT_NEAR(death_pieces[1].x, 100 + 80 * std::cos(PI / 4), 1e-9);

    update_player_state();  // H+81: the count passes 80
    EXPECT_EQ(player.state, PLAYER_DEAD);
    EXPECT_EQ(death_pieces[0].count, 0);
    EXPECT_EQ(death_pieces[4].x, 100);
    // Death and halt are a frame apart: the call above sets PLAYER_DEAD but leaves the play
    // running, and the next call halts it.
    EXPECT_EQ(func_state, STATE_PLAY);

    update_player_state();  // H+82
    EXPECT_EQ(func_state, STATE_PLAY_HALTED);
}

}  // namespace
