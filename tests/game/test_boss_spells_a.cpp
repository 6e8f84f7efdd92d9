// Spells 0 to 2: when they fire and move the boss, and where they aim.
#include <string>

#include "test_boss_fixture.h"

TEST_F(BossTest, RandomFiresOneBulletPerFrameThenPauses) {
    start_spell_at(0);
    for (int t = 0; t < 400; t++) {
        SCOPED_TRACE("t " + std::to_string(t));
        boss_frame();
        const int p = t % 200;
        EXPECT_EQ(fresh_boss_bullets(), p < 190 ? 1 : 0);
        EXPECT_EQ(se_request[SE_ENEMY_SHOT], p < 190 && p % 10 == 0 ? 1 : 0);
        EXPECT_EQ(boss_move_started(), p == 0 || p == 190);
    }
}

// The draws come colour, kind, angle, speed; the angle turns PI/5 a frame.
TEST_F(BossTest, RandomDrawsInOrderAroundTheTurningDirection) {
    for (int seed : {1, 2, 3, 99}) {
        SCOPED_TRACE(seed);
        SetUp();
        start_spell_at(0, 150, 80);
        spell_work.count = 3;
        kit_seed(seed);
        spell_random();
        kit_seed(seed);
        const int colour = rand_upto(7);
        const int kind = rand_upto(4);
        const double angle = random_spread(PI / 10) + 3 * PI / 5;
        const double speed = random_spread(2.5) + 3;
        const bullet& b = spell_work.boss_bullets[0];
        EXPECT_EQ(b.colour, colour);
        EXPECT_EQ(b.kind, kind);
        EXPECT_NEAR(b.angle, angle, 1e-12);
        EXPECT_GE(b.angle, 3 * PI / 5 - PI / 10 - 1e-12);
        EXPECT_LE(b.angle, 3 * PI / 5 + PI / 10 + 1e-12);
        EXPECT_DOUBLE_EQ(b.speed, speed);
        EXPECT_DOUBLE_EQ(b.x, 150);
        EXPECT_DOUBLE_EQ(b.y, 80);
        EXPECT_EQ(b.count, 0);
    }
}

TEST_F(BossTest, RandomStillSoundsOnAFullPool) {
    start_spell_at(0);
    fill_boss_pool();
    spell_work.count = 10;
    spell_random();
    EXPECT_EQ(se_request[SE_ENEMY_SHOT], 1);
}

TEST_F(BossTest, WhirlCentresTheBossOnceAndCurlsTwoStreams) {
    start_spell_at(1, 60, 70);
    // The angle after frame t is PI/1500 · t(t+1)/2.
    const double angles[] = {0, PI / 1500, 3 * PI / 1500, 6 * PI / 1500};
    for (int t = 0; t < 4; t++) {
        SCOPED_TRACE("t " + std::to_string(t));
        boss_frame();
        EXPECT_DOUBLE_EQ(boss.x, 192);
        EXPECT_DOUBLE_EQ(boss.y, 224);
        EXPECT_NEAR(spell_work.angle, angles[t], 1e-15);
        const bullet& a = spell_work.boss_bullets[2 * t];
        const bullet& b = spell_work.boss_bullets[2 * t + 1];
        EXPECT_NEAR(a.angle, angles[t], 1e-15);
        EXPECT_NEAR(b.angle, angles[t] + PI, 1e-15);
        EXPECT_EQ(a.colour, 2);
        EXPECT_EQ(b.colour, 5);
        EXPECT_EQ(se_request[SE_ENEMY_SHOT], 1);
    }
    // The first pair started on the diagonal, 5 px either side, then made four 2 px moves.
    EXPECT_NEAR(spell_work.boss_bullets[0].x, 197 + 4 * 2, 1e-9);
    EXPECT_NEAR(spell_work.boss_bullets[0].y, 229, 1e-9);
    EXPECT_NEAR(spell_work.boss_bullets[1].x, 187 - 4 * 2, 1e-9);
    EXPECT_NEAR(spell_work.boss_bullets[1].y, 219, 1e-9);
}

TEST_F(BossTest, WhirlNeverMovesTheBoss) {
    start_spell_at(1);
    for (int t = 0; t < 300; t++) boss_frame();
    EXPECT_EQ(boss.move.flag, 0);
    EXPECT_DOUBLE_EQ(boss.x, 192);
    EXPECT_DOUBLE_EQ(boss.y, 224);
}

// The emitter lays one still bullet a frame up to p = 379, then vanishes until the next period.
TEST_F(BossTest, SpiralEmitterLivesForTheFirst380FramesOfAPeriod) {
    start_spell_at(2, 192, 224);
    for (int t = 0; t < 600; t++) {
        SCOPED_TRACE("t " + std::to_string(t));
        boss_frame();
        const int p = t % 590;
        EXPECT_EQ(active_second_pool(), p < 380 ? 1 : 0);
        EXPECT_EQ(se_request[SE_ENEMY_SHOT], p < 380 ? 1 : 0);
        EXPECT_EQ(se_request[SE_FLASH], p == 420 ? 1 : 0);
        EXPECT_EQ(boss_move_started(), p == 500);
        if (t == 1) {
            // The second still bullet, on the spiral; the emitter 2 px right of it.
            const double a = PI / 60, r = 10.7;
            const bullet& still = spell_work.boss_bullets[1];
            EXPECT_NEAR(still.x, 192 + cos(a) * r, 1e-9);
            EXPECT_NEAR(still.y, 224 + sin(a) * r, 1e-9);
            EXPECT_DOUBLE_EQ(still.speed, 0);
            EXPECT_EQ(still.colour, 6);
            EXPECT_NEAR(spell_work.second_pool[0].x, still.x + 2, 1e-9);
        }
    }
}

// Every active boss bullet, still or already flying, gets an angle then a colour.
TEST_F(BossTest, SpiralFlashReaimsEveryActiveBullet) {
    start_spell_at(2);
    spell_work.count = 590 + 420;
    const int active[] = {0, 3, 4, 2999};
    for (int i : active) {
        bullet& b = spell_work.boss_bullets[i];
        b.flag = 1;
        b.colour = 6;
        b.speed = i == 3 ? 1.5 : 0;
    }
    spell_work.boss_bullets[1].angle = 0.125;  // free: untouched
    kit_seed(8);
    spell_spiral();
    kit_seed(8);
    for (int i : active) {
        SCOPED_TRACE(i);
        const bullet& b = spell_work.boss_bullets[i];
        const double angle = random_spread(PI);
        EXPECT_DOUBLE_EQ(b.angle, angle);
        EXPECT_EQ(b.colour, rand_upto(5));
        EXPECT_DOUBLE_EQ(b.speed, i == 3 ? 1.5 : 0);
    }
    EXPECT_DOUBLE_EQ(spell_work.boss_bullets[1].angle, 0.125);
    EXPECT_EQ(se_request[SE_FLASH], 1);
}

TEST_F(BossTest, SpiralSpeedGrowthStopsAtThree) {
    struct growth_case {
        int p;
        double before, after;
    };
    const growth_case cases[] = {
        {420, 0, 0},  // the flash frame itself does not speed up
        {421, 0, 0.01}, {589, 2.995, 3.005}, {589, 3, 3}, {589, 4, 4},
    };
    for (const growth_case& c : cases) {
        SCOPED_TRACE("p " + std::to_string(c.p) + " speed " + std::to_string(c.before));
        SetUp();
        start_spell_at(2);
        spell_work.count = c.p;
        bullet& b = spell_work.boss_bullets[0];
        b.flag = 1;
        b.speed = c.before;
        spell_spiral();
        EXPECT_NEAR(b.speed, c.after, 1e-12);
    }
}
