// The boss's bullet pools: spawn forms, the per-frame step and the clearing.
#include <string>

#include "test_boss_fixture.h"

// RING and FAN place into boss_bullets, SECOND_RING into second_pool.
enum spawner { RING, SECOND_RING, FAN };

// Only count, angle and step vary; the tests recognise a placed bullet by the fixed values, such
// as x 10 or keep_frames 5.
static void spawn(spawner s, int count, double angle, double step) {
    const bullet_spawn shot{.x = 10,
                            .y = 20,
                            .count = count,
                            .angle = angle,
                            .step = step,
                            .speed = 2,
                            .kind = 1,
                            .colour = 3,
                            .state = 4,
                            .keep_frames = 5,
                            .additive = 1};
    switch (s) {
        case RING:
            spawn_boss_ring(shot);
            break;
        case SECOND_RING:
            spawn_second_ring(shot);
            break;
        case FAN:
            spawn_boss_fan(shot);
            break;
    }
}

static bullet* pool_of(spawner s) {
    return s == SECOND_RING ? spell_work.second_pool : spell_work.boss_bullets;
}

// Rings and fans lean to the low side: count/2 steps below the given angle.
TEST_F(BossTest, SpawnFormsSpreadAroundTheAngle) {
    struct spread_case {
        int count;
        std::vector<double> offsets;  // in steps
    };
    // The halving is a whole-number one: with angle 0.7 and step 0.25, both 4 and 5 bullets start
    // at 0.7 - 2 * 0.25 = 0.2, and the fifth only adds one at 1.2.
    const spread_case cases[] = {
        {1, {0}},
        {4, {-2, -1, 0, 1}},
        {5, {-2, -1, 0, 1, 2}},
    };
    const double angle = 0.7, step = 0.25;
    for (spawner s : {RING, SECOND_RING, FAN}) {
        for (const spread_case& c : cases) {
            SCOPED_TRACE("spawner " + std::to_string(s) + " count " + std::to_string(c.count));
            // The framework calls SetUp once per test, so each case calls it again to begin with
            // free slots and no sound request.
            SetUp();
            spawn(s, c.count, angle, step);
            bullet* pool = pool_of(s);
            for (int i = 0; i < c.count; i++) {
                EXPECT_EQ(pool[i].flag, 1);
                EXPECT_NEAR(pool[i].angle, angle + c.offsets[i] * step, 1e-12);
                EXPECT_DOUBLE_EQ(pool[i].x, 10);
                EXPECT_DOUBLE_EQ(pool[i].speed, 2);
            }
            // The next slot still being free shows that no more than count bullets were placed.
            EXPECT_EQ(pool[c.count].flag, 0);
            // The request is a flag, not a tally: five bullets still leave it at 1.
            EXPECT_EQ(se_request[SE_ENEMY_SHOT], 1);
        }
    }
}

// A spawn writes only the fields it names; a reused slot keeps the rest.
TEST_F(BossTest, RingLeavesKeepFramesAndBlendOfAReusedSlot) {
    bullet& old = spell_work.boss_bullets[0];
    old.keep_frames = 9;
    old.additive = 1;
    // Unlike the two fields above, count is restarted by a spawn, so the 33 must become 0.
    old.count = 33;
    spawn(RING, 1, 0, 0);
    EXPECT_EQ(old.keep_frames, 9);
    EXPECT_EQ(old.additive, 1);
    EXPECT_EQ(old.count, 0);
    // Clearing only the flag makes slot 0 the lowest free one again with its old contents, so the
    // fan reuses it and, unlike the ring, writes its own keep_frames of 5 over the 9.
    spell_work.boss_bullets[0].flag = 0;
    spawn(FAN, 1, 0, 0);
    EXPECT_EQ(old.keep_frames, 5);
    EXPECT_EQ(old.additive, 1);
}

// The rings announce themselves even when nothing fits; the fan only per bullet placed.
TEST_F(BossTest, FullPoolPlacesNothing) {
    struct full_case {
        spawner s;
        int count;
        int sound;
    };
    const full_case cases[] = {{RING, 3, 1}, {RING, 0, 1}, {SECOND_RING, 2, 1}, {FAN, 3, 0}};
    for (const full_case& c : cases) {
        SCOPED_TRACE("spawner " + std::to_string(c.s) + " count " + std::to_string(c.count));
        SetUp();
        // The case with count 0 runs on empty pools: there nothing is placed because nothing was
        // asked for, and the ring still requests its sound.
        if (c.count > 0) {
            fill_boss_pool();
            for (bullet& b : spell_work.second_pool) {
                b.flag = 1;
                // 100 marks an occupied slot, since a spawn would overwrite it with x 10.
                b.x = 100;
            }
        }
        spawn(c.s, c.count, 0, 0);
        EXPECT_EQ(se_request[SE_ENEMY_SHOT], c.sound);
        EXPECT_DOUBLE_EQ(pool_of(c.s)[0].x, c.count > 0 ? 100 : 0);
    }
    // These checks rely on the last case having filled both pools, so a case with a count above 0
    // must stay at the end of the table.
    EXPECT_EQ(find_boss_bullet(), -1);
    EXPECT_EQ(find_second_slot(), -1);
    EXPECT_EQ(spawn_boss_ring({.count = 2}), -1);
}

TEST_F(BossTest, FanSoundOnlyWhenAsked) {
    // The other fans here leave sound unnamed and do request it, so silence has to be asked for
    // with 0.
    spawn_boss_fan({.x = 10, .y = 20, .count = 2, .speed = 2, .kind = 1, .colour = 3, .sound = 0});
    EXPECT_EQ(active_boss_bullets(), 2);
    EXPECT_EQ(se_request[SE_ENEMY_SHOT], 0);
}

TEST_F(BossTest, SearchTakesTheLowestFreeSlot) {
    spell_work.boss_bullets[0].flag = 1;
    spell_work.boss_bullets[2].flag = 1;
    EXPECT_EQ(find_boss_bullet(), 1);
    spell_work.second_pool[0].flag = 1;
    EXPECT_EQ(find_second_slot(), 1);
}

// A still bullet at a point, outside or on the edge of the removal box.
TEST_F(BossTest, RemovalBoxIsExclusiveAndWaitsForKeepFrames) {
    struct box_case {
        double x, y;
        int keep_frames;
        int steps_alive;  // steps survived (100 = never removed)
    };
    // The bounds are -50 to 434 in x and -50 to 498 in y; a bullet exactly on one stays, and
    // 434.01 is gone on the first step.
    const box_case cases[] = {
        {434, 200, 0, 100},  {-50, 200, 0, 100},  {200, 498, 0, 100}, {200, -50, 0, 100},
        {434.01, 200, 0, 0}, {-50.01, 200, 0, 0}, {200, 498.5, 0, 0}, {200, -51, 0, 0},
        {600, 600, 3, 3},  // removed on step keep_frames + 1
        {200, 200, 0, 100},
    };
    for (const box_case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        SetUp();
        bullet& b = spell_work.boss_bullets[7];
        b.flag = 1;
        b.x = c.x;
        b.y = c.y;
        b.keep_frames = c.keep_frames;
        int alive = 0;
        while (alive < 100) {
            move_boss_bullets();
            // Leaving before the increment keeps the removing step out of alive: with keep_frames
            // 3, steps 1 to 3 are survived and the fourth removes the bullet, giving 3.
            if (b.flag == 0) break;
            alive++;
        }
        EXPECT_EQ(alive, c.steps_alive);
        // The spell's count also advances on the removing step, hence 3 + 1 = 4; a bullet that is
        // never removed stops at the loop's 100.
        EXPECT_EQ(spell_work.count, std::min(c.steps_alive + 1, 100));
    }
}

TEST_F(BossTest, StepMovesBothPoolsButRemovesOnlyBossBullets) {
    bullet& boss_b = spell_work.boss_bullets[0];
    bullet& second = spell_work.second_pool[0];
    for (bullet* b : {&boss_b, &second}) {
        b->flag = 1;
        b->x = 400;
        b->y = 100;
        // Angle 0 moves the bullets along x alone, 5 a step: 430 after six steps is inside the
        // bound of 434, 435 after seven is not.
        b->angle = 0;
        b->speed = 5;
    }
    for (int i = 0; i < 100; i++) move_boss_bullets();
    EXPECT_EQ(boss_b.flag, 0);
    EXPECT_EQ(boss_b.count, 7);  // 435 after its 7th step
    EXPECT_EQ(second.flag, 1);
    EXPECT_EQ(second.count, 100);
    // 400 + 100 * 5, far beyond the box that removed the other bullet.
    EXPECT_DOUBLE_EQ(second.x, 900);
}

TEST_F(BossTest, StepEndsTheSpellOnlyOnANegativeTimeLimit) {
    for (int limit : {-1, 0, 5940}) {
        SCOPED_TRACE(limit);
        // Set anew for each limit, because the pass with -1 leaves the hit points at 0.
        boss.hp = 800;
        boss.time_limit = limit;
        move_boss_bullets();
        EXPECT_EQ(boss.hp, limit < 0 ? 0 : 800);
    }
}

TEST_F(BossTest, ClearFreesTheBossBulletsOnly) {
    fill_boss_pool();
    spell_work.second_pool[5].flag = 1;
    clear_boss_bullets();
    EXPECT_EQ(active_boss_bullets(), 0);
    EXPECT_EQ(active_second_pool(), 1);
}
