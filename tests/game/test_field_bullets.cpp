/*
 * Tests how enemy and boss bullets are moved, fired, aimed, cleared and drawn. Groups are set up
 * by hand with an owning enemy, stepped by move_group_bullets or the fuller update_shot_groups,
 * and read back through their flags, counts and positions. A group's flag goes from 1 (firing) to
 * 2 (enemy gone, bullets still flying) to 0 (free). The drawing tests number the pictures first
 * and then read kind, colour and layer order out of the kit's call log.
 */
#include <cmath>
#include <set>

#include "platform/kit_impl.h"
#include "test_field_fixture.h"

namespace {

// A bullet's flag stays 1 inside the box from -50 to 434 across and -50 to 498 down, edges
// included. Outside it, keep_frames delays the removal: with 3, the bullet still lives after the
// third move and goes on the fourth, when its count passes 3.
struct box_case {
    const char* name;
    double x, y;
    int keep_frames, moves;
    int want_flag;
};

// Bullets at speed 0, so each sits where it was put while the moves count up.
const box_case box_cases[] = {
    {"left edge stays", -50, 200, 0, 1, 1},
    {"past the left edge", -50.01, 200, 0, 1, 0},
    {"right edge stays", 434, 200, 0, 1, 1},
    {"past the right edge", 434.01, 200, 0, 1, 0},
    {"top edge stays", 200, -50, 0, 1, 1},
    {"bottom edge stays", 200, 498, 0, 1, 1},
    {"past the bottom edge", 200, 498.01, 0, 1, 0},
    {"kept while count <= keep_frames", -60, 200, 3, 2, 1},
    {"still kept at count == keep_frames", -60, 200, 3, 3, 1},
    {"gone the move after", -60, 200, 3, 4, 0},
};

TEST_F(FieldTest, GroupBulletRemovalBox) {
    for (const box_case& c : box_cases) {
        SCOPED_TRACE(c.name);
        shot_group& g = firing_group(0, 0);
        bullet& b = put_bullet(g.bullets[0], c.x, c.y, 0, 0, 0);
        b.count = 0;
        b.keep_frames = c.keep_frames;
        for (int m = 0; m < c.moves; m++) move_group_bullets(0);
        EXPECT_EQ(b.flag, c.want_flag);
        EXPECT_EQ(g.flag, 1);  // its enemy lives: the group keeps firing
    }
}

TEST_F(FieldTest, RetiredGroupFlysOnAndIsFreedWithItsLastBullet) {
    shot_group& g = firing_group(2, 5);
    put_bullet(g.bullets[0], 200, 200, 3, PI / 2, 1);
    put_bullet(g.bullets[9], 200, 497, 3, PI / 2, 1);  // leaves on the next move
    // Takes away the owner of group 2, so the next move must retire the group rather than free it
    // while a bullet flies.
    enemies[5].flag = 0;

    move_group_bullets(2);
    EXPECT_EQ(g.flag, 2);
    EXPECT_EQ(g.bullets[9].flag, 0);
    EXPECT_NEAR(g.bullets[0].y, 203, 1e-9);

    // 497 + 3 is 500, past the edge at 498, so the last live bullet leaves and the group's flag
    // drops to 0.
    g.bullets[0].y = 497;
    move_group_bullets(2);
    EXPECT_EQ(g.bullets[0].flag, 0);
    EXPECT_EQ(g.flag, 0);
}

TEST_F(FieldTest, AimedSingleFiresOnceOnTheFirstFrame) {
    shot_group& g = firing_group(0, 3);
    enemies[3].fire_kind = 1;
    enemies[3].fire_colour = 4;
    player.x = enemies[3].x;  // straight below

    update_shot_groups();
    const bullet& b = g.bullets[0];
    ASSERT_EQ(b.flag, 1);
    EXPECT_EQ(b.kind, 1);
    EXPECT_EQ(b.colour, 4);
    EXPECT_EQ(b.speed, 3);
    EXPECT_NEAR(b.angle, PI / 2, 1e-12);
    EXPECT_EQ(b.count, 1);  // moved in the frame it was fired
    EXPECT_NEAR(b.y, 103, 1e-9);
    EXPECT_EQ(se_request[SE_ENEMY_SHOT], 1);
    EXPECT_EQ(g.count, 1);

    se_reset();
    update_shot_groups();
    EXPECT_EQ(g.bullets[1].flag, 0);
    EXPECT_EQ(se_request[SE_ENEMY_SHOT], 0);
}

TEST_F(FieldTest, AimedSingleWithoutAFreeBulletIsSilent) {
    shot_group& g = firing_group(0, 0);
    for (bullet& b : g.bullets) put_bullet(b, 200, 200, 0, 0, 0);
    update_shot_groups();
    EXPECT_EQ(se_request[SE_ENEMY_SHOT], 0);
}

TEST_F(FieldTest, GroupWithPatternOutsideTheTableIsSkippedWhole) {
    for (int pattern : {-1, (int)GROUP_PATTERNS}) {
        SCOPED_TRACE(pattern);
        new_game_reset();
        shot_group& g = firing_group(0, 0);
        g.pattern = pattern;
        put_bullet(g.bullets[5], 100, 100, 3, 0, 0);
        update_shot_groups();
        EXPECT_EQ(g.count, 0);
        // At speed 3 and angle 0 a single move would have put this bullet at 103.
        EXPECT_EQ(g.bullets[5].x, 100);
        EXPECT_EQ(g.bullets[0].flag, 0);
    }
}

TEST_F(FieldTest, RandomSpreadCoversBothEndsIn10001Steps) {
    kit_seed(7);
    std::set<long> steps;
    double lo = 10, hi = -10;
    for (int i = 0; i < 200000; i++) {
        double v = random_spread(PI);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // Turns the value back into its step: -PI gives 0, 0 gives 5000 and PI gives 10000, which
        // makes 10001 values with both ends.
        double step = (v + PI) * 10000 / (2 * PI);
        ASSERT_NEAR(step, std::round(step), 1e-6);
        steps.insert(std::lround(step));
    }
    EXPECT_EQ(lo, -PI);
    EXPECT_DOUBLE_EQ(hi, PI);
    EXPECT_EQ(steps.size(), 10001u);
}

struct aim_case {
    const char* name;
    double dx, dy;  // player minus shooter
    double want;
};

// Angles run from 0 at the right through PI / 2 straight below, since y grows downwards; straight
// above is therefore negative.
const aim_case aim_cases[] = {
    {"straight below", 0, 50, PI / 2},
    {"straight above", 0, -50, -PI / 2},
    {"right", 50, 0, 0},
    {"left", -50, 0, PI},
    {"below left", -50, 50, 3 * PI / 4},
};

TEST_F(FieldTest, AimingAnglesFromEnemyAndBoss) {
    // Group 4 belongs to enemy 6. aim_from_enemy takes the group's number and must reach the enemy
    // through it; as the numbers differ, mixing them up would show.
    firing_group(4, 6);
    enemies[6].x = 100;
    enemies[6].y = 120;
    boss.x = 250;
    boss.y = 80;
    for (const aim_case& c : aim_cases) {
        SCOPED_TRACE(c.name);
        player.x = 100 + c.dx;
        player.y = 120 + c.dy;
        EXPECT_NEAR(aim_from_enemy(4), c.want, 1e-12);
        player.x = 250 + c.dx;
        player.y = 80 + c.dy;
        EXPECT_NEAR(aim_from_boss(), c.want, 1e-12);
    }
}

TEST_F(FieldTest, ClearSecondPoolWithoutABoss) {
    for (bullet& b : spell_work.second_pool) b.flag = 1;
    clear_second_pool();
    for (const bullet& b : spell_work.second_pool) ASSERT_EQ(b.flag, 0);
}

// The handle drawn for each bullet: kind * 8 + colour + 100.
void number_bullet_images() {
    for (int k = 0; k < BULLET_KINDS; k++) {
        for (int c = 0; c < 8; c++) img_bullet[k][c] = 100 + k * 8 + c;
    }
}

std::vector<int> drawn_handles() {
    std::vector<int> handles;
    for (const tk_call& c : tk_calls("gfx_draw_rotated_f")) handles.push_back((int)c.args[4]);
    return handles;
}

TEST_F(FieldTest, BulletLayersInOrderAndSecondPoolOnlyDuringASpell) {
    number_bullet_images();
    shot_group& g = firing_group(1, 0);
    put_bullet(g.bullets[0], 10, 20, 3, 0, 1);
    put_bullet(shot_groups[2].bullets[0], 10, 20, 3, 0, 5);  // group free: not drawn
    put_bullet(spell_work.second_pool[0], 10, 20, 3, 0, 2);
    put_bullet(spell_work.boss_bullets[0], 10, 20, 3, 0, 3);

    graph_bullets();
    // 108 is kind 1 and 124 kind 3, both colour 0; the second pool's kind 2 would be 116.
    EXPECT_EQ(drawn_handles(), (std::vector<int>{108, 124}));
    EXPECT_EQ(tk_log.front().op, "gfx_set_filter");
    EXPECT_EQ(tk_log.front().args[0], 1);
    EXPECT_EQ(tk_log.back().op, "gfx_set_filter");
    EXPECT_EQ(tk_log.back().args[0], 0);

    tk_log.clear();
    spell_work.flag = 1;
    graph_bullets();
    EXPECT_EQ(drawn_handles(), (std::vector<int>{108, 116, 124}));
}

TEST_F(FieldTest, OneBulletDrawTurnedUpAndAdditiveWhenAsked) {
    number_bullet_images();
    bullet& b = put_bullet(spell_work.boss_bullets[0], 10.5, 20.25, 3, 0.5, 4);
    b.colour = 7;
    b.additive = 1;
    graph_bullets();
    // Filter on, blend on, draw, blend off, filter off: five calls for one additive bullet.
    ASSERT_EQ(tk_log.size(), 5u);
    EXPECT_EQ(tk_log[1].op, "gfx_set_blend");
    EXPECT_EQ(tk_log[1].args, (std::vector<double>{2, 255}));
    EXPECT_EQ(tk_log[2].op, "gfx_draw_rotated_f");
    // Drawing shifts field positions by 32 across and 16 down: 10.5 + 32 and 20.25 + 16.
    EXPECT_EQ(tk_log[2].args[0], 42.5);
    EXPECT_EQ(tk_log[2].args[1], 36.25);
    EXPECT_DOUBLE_EQ(tk_log[2].args[3], 0.5 + PI / 2);
    EXPECT_EQ(tk_log[2].args[4], 139);
    EXPECT_EQ(tk_log[3].args, (std::vector<double>{0, 0}));
}

TEST_F(FieldTest, BulletWithStrayKindOrColourDrawsNothing) {
    number_bullet_images();
    // Kind and colour must be checked apart: {0, 8} taken as one flat index would land on kind 1,
    // colour 0.
    int strays[][2] = {{-1, 0}, {6, 0}, {0, -1}, {0, 8}, {1000000, 3}};
    for (auto& s : strays) {
        SCOPED_TRACE(s[0] * 100 + s[1]);
        tk_log.clear();
        bullet& b = put_bullet(spell_work.boss_bullets[0], 10, 10, 3, 0, s[0]);
        b.colour = s[1];
        // Asks for additive drawing so that a blend set before the check of kind and colour would
        // show up in the log.
        b.additive = 1;
        graph_bullets();
        EXPECT_EQ(tk_count("gfx_draw_rotated_f"), 0);
        EXPECT_EQ(tk_count("gfx_set_blend"), 0);
    }
}

}  // namespace
