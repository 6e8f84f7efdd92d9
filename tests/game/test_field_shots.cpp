/*
 * Follows the player's shots from the button to the edge of the field: when a volley fires, where
 * its shots start, what a full pool does, when a shot is dropped and how it is drawn. The tests
 * share the global player_shots pool, where flag 0 marks a free slot and new shots take the first
 * free ones. Firing and moving are called separately where a test must see a shot before its first
 * move.
 */
#include <vector>

#include "test_field_fixture.h"

namespace {

int flying_shots() {
    int n = 0;
    for (const player_shot& s : player_shots) n += s.flag == 1;
    return n;
}

struct cadence_case {
    const char* name;
    std::vector<int> held;  // shot button held (1) or released (0), frame by frame
    std::vector<int> want_volleys;
};

const cadence_case cadence_cases[] = {
    {"held 8 frames", {1, 1, 1, 1, 1, 1, 1, 1}, {3, 6}},
    {"one-frame release restarts the count", {1, 1, 0, 1, 1, 1, 1}, {6}},
};

TEST_F(FieldTest, FireCadenceEveryThirdHeldFrame) {
    for (const cadence_case& c : cadence_cases) {
        SCOPED_TRACE(c.name);
        new_game_reset();
        std::vector<int> volleys;
        for (size_t f = 0; f < c.held.size(); f++) {
            se_reset();
            // The hold count grows by one per held frame and drops to 0 on release. In the second
            // case the release in frame 3 restarts the cadence, so frames 4, 5 and 6 make up the
            // first full three.
            set_button(button_config.shot, c.held[f] ? pad_hold[button_config.shot] + 1 : 0);
            fire_player_shots();
            if (se_request[SE_PLAYER_SHOT]) volleys.push_back((int)f + 1);
        }
        EXPECT_EQ(volleys, c.want_volleys);
        // A volley has two shots at the starting power, and they stay in the pool because nothing
        // moves them here.
        EXPECT_EQ(flying_shots(), 2 * (int)c.want_volleys.size());
    }
}

struct layout_case {
    const char* name;
    int power;
    bool slow;
    std::vector<std::pair<double, double>> want;  // offsets from the ship
};

// The slow layout divides the normal x offsets by 3 and the y offsets by 2 in whole numbers: -10 /
// 3 gives -3 where rounding down would give -4, and -30 / 2 gives -15.
const layout_case layout_cases[] = {
    {"normal", 50, false, {{-10, -30}, {10, -30}}},
    {"slow, divisions truncate toward zero", 50, true, {{-3, -15}, {3, -15}}},
    {"four-shot normal", 200, false, {{-10, -30}, {10, -30}, {-30, -10}, {30, -10}}},
    {"four-shot slow", 200, true, {{-3, -15}, {3, -15}, {-10, -5}, {10, -5}}},
};

TEST_F(FieldTest, VolleyLayouts) {
    for (const layout_case& c : layout_cases) {
        SCOPED_TRACE(c.name);
        new_game_reset();
        player.power = c.power;
        if (c.slow) {
            spawn_volley_slow();
        } else {
            spawn_volley_normal();
        }
        ASSERT_EQ(flying_shots(), (int)c.want.size());
        for (size_t i = 0; i < c.want.size(); i++) {
            const player_shot& s = player_shots[i];
            EXPECT_EQ(s.x - 192, c.want[i].first);
            EXPECT_EQ(s.y - 336, c.want[i].second);
            EXPECT_EQ(s.count, 0);
            EXPECT_EQ(s.speed, 20);
            EXPECT_EQ(s.damage, 23);
            EXPECT_DOUBLE_EQ(s.angle, -PI / 2);
        }
    }
}

TEST_F(FieldTest, FullPoolFiresNothingButStillSounds) {
    for (player_shot& s : player_shots) s.flag = 1;
    player_shots[150].flag = 0;
    spawn_volley_normal();
    // 182 is 192 - 10, the volley's left shot; the second shot finds no slot and is dropped.
    EXPECT_EQ(player_shots[150].x, 182);  // the one free slot takes the first shot
    EXPECT_EQ(se_request[SE_PLAYER_SHOT], 1);

    se_reset();
    spawn_volley_normal();
    EXPECT_EQ(flying_shots(), PLAYER_SHOT_MAX);
    EXPECT_EQ(se_request[SE_PLAYER_SHOT], 1);
}

TEST_F(FieldTest, ShotFromTheTopBoundSurvivesOneMove) {
    player.y = 5;
    set_button(button_config.shot, 3);
    // With two held frames already counted, the next call is the third and fires.
    player.fire_count = 2;
    update_player_shots();  // fires; not moved in its spawn frame
    ASSERT_EQ(player_shots[0].flag, 1);
    EXPECT_EQ(player_shots[0].y, -25);
    EXPECT_EQ(player_shots[0].count, 0);

    set_button(button_config.shot, 0);
    move_player_shots();
    EXPECT_EQ(player_shots[0].flag, 1);
    // The first move of 20 takes y from -25 to -45, still inside; the second gives -65 and frees
    // the slot.
    EXPECT_DOUBLE_EQ(player_shots[0].y, -45);  // -47 is the margin
    move_player_shots();
    EXPECT_EQ(player_shots[0].flag, 0);
}

struct margin_case {
    const char* name;
    double x, y, angle;
    int want_flag;
};

// Margins for speed 20: 25 across, 47 up and down; the edge itself stays.
const margin_case margin_cases[] = {
    {"right edge stays", 389, 200, 0, 1},       {"past the right edge", 390, 200, 0, 0},
    {"left edge stays", -5, 200, PI, 1},        {"past the left edge", -6, 200, PI, 0},
    {"bottom edge stays", 200, 475, PI / 2, 1}, {"past the bottom edge", 200, 476, PI / 2, 0},
};

TEST_F(FieldTest, ShotMarginsAreStrict) {
    for (const margin_case& c : margin_cases) {
        SCOPED_TRACE(c.name);
        player_shot& s = player_shots[0];
        // One move decides each case: 389 + 20 = 409 stays and 390 + 20 = 410 goes, while on the
        // left -25 stays and -26 goes.
        s = player_shot{1, 23, 0, 0, c.x, c.y, c.angle, 20};
        move_player_shots();
        EXPECT_EQ(s.flag, c.want_flag);
    }
}

TEST_F(FieldTest, ShotsDrawnAtTruncatedCentresUnturned) {
    img_player_shot[0] = 40;
    player_shots[3] = player_shot{1, 23, 2, 0, -40.5, 10.7, -PI / 2, 20};
    player_shots[4] = player_shot{1, 23, 2, 7, 10, 10, -PI / 2, 20};  // stray image: skipped
    graph_player_shots();
    auto draws = tk_calls("gfx_draw_rotated");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args, (std::vector<double>{-8, 26, 1.0, 0, 40, 1, 0}));
}

}  // namespace
