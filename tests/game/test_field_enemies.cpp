/*
 * Drives the scheduled enemy and the flares of its death by calling the field routines directly
 * and reading their global arrays. The enemy tests set play_count and hand-made records, step
 * update_enemies(), and follow an enemy from its spawn to its removal and the shot group it
 * starts. The flare tests mostly let enemy_death_check() claim an emitter and then call
 * effects_step() once per frame. The hand-made records are positional, so reordering a struct's
 * fields would change what they mean.
 */
#include <set>

#include "core/frame.h"
#include "test_field_fixture.h"

namespace {

struct spawn_case {
    const char* name;
    int boss_flag, play;
    bool want_spawn;
};

const spawn_case spawn_cases[] = {
    {"play frame 100 without a boss", 0, 100, true},
    {"a frame earlier", 0, 99, false},
    {"a boss present", 1, 100, false},
};

TEST_F(FieldTest, SpawnOnlyInPlayFrame100WithoutABoss) {
    for (const spawn_case& c : spawn_cases) {
        SCOPED_TRACE(c.name);
        // Clears the enemy spawned by the first case; its flag would otherwise still be 1 when the
        // next two cases expect 0.
        new_game_reset();
        boss.flag = c.boss_flag;
        play_count = c.play;
        spawn_enemy();
        EXPECT_EQ(enemies[0].flag, c.want_spawn ? 1 : 0);
    }
}

TEST_F(FieldTest, SpawnOverwritesRecordZeroAndKeepsItsPattern) {
    play_count = 100;
    enemies[0] = enemy{1, 77, 3, 5, 10, 10, 9, 4, 2, 6, 1};
    spawn_enemy();
    const enemy& e = enemies[0];
    EXPECT_EQ(e.count, 0);
    EXPECT_EQ(e.hp, 1000);
    EXPECT_EQ(e.radius_class, 0);
    EXPECT_EQ(e.x, 192);
    EXPECT_EQ(e.y, -20);
    EXPECT_EQ(e.fire_frame, 150);
    EXPECT_EQ(e.fire_kind, 1);
    EXPECT_EQ(e.fire_colour, 0);
    EXPECT_EQ(e.effect_cell, 0);
    EXPECT_EQ(e.shot_pattern, 4);
    for (int i = 1; i < ENEMY_MAX; i++) ASSERT_EQ(enemies[i].flag, 0);
}

// The whole flight of the scheduled enemy, one update per frame after frame 100.
TEST_F(FieldTest, EnemyDescendsHoversFiresAndRetreats) {
    play_count = 100;
    update_enemies();
    // The first update ran in frame 100 and spawned the enemy. Moving on to 101 keeps later
    // updates from spawning it again over record 0, which would put it back at y = -20.
    play_count = 101;
    int fired_at = 0, gone_at = 0;
    double y_at_60 = 0, y_at_301 = 0;
    // Starts at 2 because the spawning update was the first. That leaves 0 free to mean "not yet"
    // in fired_at and gone_at, and 500 is a cap well past the expected 377.
    for (int update = 2; update <= 500 && !gone_at; update++) {
        update_enemies();
        if (update == 60) y_at_60 = enemies[0].y;
        if (update == 301) y_at_301 = enemies[0].y;
        if (!fired_at && shot_groups[0].flag == 1) fired_at = update;
        if (enemies[0].flag == 0) gone_at = update;
    }
    // The enemy starts at y = -20 and descends 2 px per update, the spawning one included, so 60
    // updates bring it to -20 + 120 = 100. It is still there after update 301, which begins with a
    // count of 300, while the retreat needs more than 300.
    EXPECT_EQ(y_at_60, 100);
    EXPECT_EQ(y_at_301, 100);
    EXPECT_EQ(fired_at, 150);
    EXPECT_EQ(shot_groups[0].enemy, 0);
    EXPECT_EQ(enemies[0].y, -52);
    EXPECT_EQ(gone_at, 301 + 76);  // 152 px up at 2 px per update
}

struct leave_case {
    const char* name;
    double x, y;
    int want_flag;
};

// A retreating enemy (count above 300) moves 2 px up in its update.
const leave_case leave_cases[] = {
    {"reaches y = -50 and stays", 100, -48, 1},
    {"reaches y = -52 and goes", 100, -50, 0},
    {"x = -50 stays", -50, 100, 1},
    {"x beyond 434 goes", 434.5, 100, 0},
};

TEST_F(FieldTest, EnemyRemovalBox) {
    for (const leave_case& c : leave_cases) {
        SCOPED_TRACE(c.name);
        enemies[3] = enemy{1, 400, 0, 1000, c.x, c.y, 150, 0, 1, 0, 0};
        update_enemies();
        EXPECT_EQ(enemies[3].flag, c.want_flag);
    }
}

TEST_F(FieldTest, EnemyLeavingOnItsFireFrameStillStartsAGroupThatRetires) {
    // The count goes from 400 to 401 and matches fire_frame in the same update that takes y from
    // -50 to -52 and removes the enemy. The group then names a dead enemy, and
    // update_shot_groups() retires it with flag 2.
    enemies[3] = enemy{1, 400, 0, 1000, 100, -50, 401, 0, 1, 0, 0};
    update_enemies();
    EXPECT_EQ(enemies[3].flag, 0);
    ASSERT_EQ(shot_groups[0].flag, 1);
    EXPECT_EQ(shot_groups[0].enemy, 3);
    update_shot_groups();
    EXPECT_EQ(shot_groups[0].flag, 2);
}

TEST_F(FieldTest, NoFreeGroupMeansNoGroupForTheEnemy) {
    for (int g = 0; g < SHOT_GROUP_MAX; g++) firing_group(g, 10);
    enemies[3] = enemy{1, 149, 0, 1000, 100, 100, 150, 0, 1, 0, 0};
    update_enemies();
    for (const shot_group& g : shot_groups) ASSERT_EQ(g.enemy, 10);
}

TEST_F(FieldTest, StartShotGroupClaimsTheFirstFreeGroupAfresh) {
    firing_group(0, 10);
    // Leftovers of an earlier use: unless claiming clears them, the new group would start at count
    // 55 with a stray bullet.
    shot_groups[1].flag = 0;
    shot_groups[1].count = 55;
    shot_groups[1].bullets[3].flag = 1;
    enemies[4].shot_pattern = 0;
    start_shot_group(4);
    EXPECT_EQ(shot_groups[1].flag, 1);
    EXPECT_EQ(shot_groups[1].enemy, 4);
    EXPECT_EQ(shot_groups[1].count, 0);
    EXPECT_EQ(shot_groups[1].bullets[3].flag, 0);
}

TEST_F(FieldTest, OnlyLivingEnemiesDrawn) {
    img_enemy = 50;
    enemies[1] = enemy{1, 5, 0, 1000, 10.5, 20.5, 150, 0, 1, 0, 0};
    enemies[2] = enemy{2, 5, 0, 1000, 10, 20, 150, 0, 1, 0, 0};
    graph_enemies();
    auto draws = tk_calls("gfx_draw_rotated_f");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args, (std::vector<double>{42.5, 36.5, 1.0, 0, 50, 1, 0}));
}

// ---- Effects

int effects_shown() {
    int n = 0;
    for (const effect& fx : effects) n += fx.flag > 0;
    return n;
}

// Frame D kills the enemy in the collision step; effects_step runs early in
// each later frame, and the composition draws after it.
TEST_F(FieldTest, OneDeathReleasesFiveFlaresOnAlternateFrames) {
    img_effect[2] = 61;
    enemies[0] = enemy{1, 5, 0, -1, 80, 90, 150, 0, 1, 0, 2};
    enemy_death_check(0);

    std::vector<int> released;
    int before = 0;
    for (int frame = 1; frame <= 12; frame++) {
        effects_step();
        int now = effects_shown();
        // A flare lasts 20 frames, so none ends within these 12 and a rise in the shown number
        // marks a release.
        if (now > before) released.push_back(frame);
        ASSERT_LE(now - before, 1);
        before = now;
    }
    EXPECT_EQ(released, (std::vector<int>{1, 3, 5, 7, 9}));
    EXPECT_EQ(effect_emitters[0].flag, 0);
    std::set<double> angles;
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(effects[i].image, 61);
        EXPECT_EQ(effects[i].x, 80);
        EXPECT_GE(effects[i].angle, -PI);
        EXPECT_LE(effects[i].angle, PI);
        angles.insert(effects[i].angle);
    }
    EXPECT_EQ(angles.size(), 5u);
}

TEST_F(FieldTest, FlareShownTwentyFramesFullThenFading) {
    img_effect[0] = 60;
    // Count 8 is the last of the releasing counts 0, 2, 4, 6 and 8, so a single flare appears at
    // (10, 20), drawn at (42, 36) once 32 and 16 are added.
    effect_emitters[0] = effect_emitter{1, 8, 0, 10, 20};  // one release left

    std::vector<double> alphas;
    for (int frame = 1; frame <= 25; frame++) {
        tk_log.clear();
        effects_step();
        graph_effects();
        auto blends = tk_calls("gfx_set_blend");
        if (blends.empty()) continue;
        ASSERT_EQ(blends.size(), 2u);
        EXPECT_EQ(blends[1].args, (std::vector<double>{0, 0}));
        alphas.push_back(blends[0].args[1]);
        if (frame == 1) {
            auto draw = tk_calls("gfx_draw_rotated_f").at(0);
            EXPECT_EQ(draw.args[0], 42);
            EXPECT_EQ(draw.args[1], 36);
            EXPECT_NEAR(draw.args[2], 0.08, 1e-12);
            EXPECT_EQ(draw.args[4], 60);
        }
    }
    // Ten frames at 255, then ten more from 230 down to 5 in steps of 25.
    std::vector<double> want(10, 255);
    for (int a = 230; a >= 5; a -= 25) want.push_back(a);
    EXPECT_EQ(alphas, want);
    EXPECT_EQ(effect_emitters[0].flag, 0);
}

TEST_F(FieldTest, FullEffectPoolSkipsReleases) {
    // The -7 marks the occupied slots; a release would overwrite one with x = 80. The emitter
    // still runs out after its five turns, so the skipped flares are lost, not postponed.
    for (effect& fx : effects) fx = effect{1, 0, 5, 1, 255, -7, -7, 0, 0};
    enemies[0] = enemy{1, 5, 0, -1, 80, 90, 150, 0, 1, 0, 0};
    enemy_death_check(0);
    for (int frame = 1; frame <= 10; frame++) effects_step();
    EXPECT_EQ(effect_emitters[0].flag, 0);
    for (const effect& fx : effects) ASSERT_EQ(fx.x, -7);
}

TEST_F(FieldTest, NoFreeEmitterMeansNoFlares) {
    for (effect_emitter& em : effect_emitters) em = effect_emitter{1, 20, 0, 0, 0};
    enemies[0] = enemy{1, 5, 0, -1, 80, 90, 150, 0, 1, 0, 0};
    enemy_death_check(0);
    for (const effect_emitter& em : effect_emitters) ASSERT_EQ(em.x, 0);
}

}  // namespace
