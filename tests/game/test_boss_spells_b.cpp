// Spells 3 to 5: when they fire and move the boss, and where their bullets go.
#include <string>

#include "test_boss_fixture.h"

// Nine bullets round the player's spot, clockwise from straight above, then launched together.
TEST_F(BossTest, CrushPlacesNineThenLaunchesThem) {
    player.x = 150;
    player.y = 300;
    start_spell_at(3);
    for (int t = 0; t < 60; t++) {
        SCOPED_TRACE("t " + std::to_string(t));
        boss_frame();
        const bool places = t % 5 == 0 && t < 45;
        EXPECT_EQ(fresh_boss_bullets(), places ? 1 : (t == 55 ? 9 : 0));
        EXPECT_EQ(se_request[SE_ENEMY_SHOT], places ? 1 : 0);
        EXPECT_EQ(boss_move_started(), t == 0);
        if (t == 54) {
            for (int k = 0; k < 9; k++) {
                SCOPED_TRACE(k);
                const bullet& b = spell_work.boss_bullets[k];
                const double a = 2 * PI / 45 * (5 * k);
                EXPECT_NEAR(b.x, 150 + 200 * sin(a), 1e-9);
                EXPECT_NEAR(b.y, 300 - 200 * cos(a), 1e-9);
                EXPECT_NEAR(b.angle, a + PI / 2, 1e-12);
                EXPECT_EQ(b.state, 0);
            }
            EXPECT_DOUBLE_EQ(spell_work.boss_bullets[0].y, 100) << "200 px above the spot";
        }
    }
    // Launched at 2.5 px a frame towards the spot.
    for (int k = 0; k < 9; k++) {
        const bullet& b = spell_work.boss_bullets[k];
        EXPECT_EQ(b.state, 1);
        EXPECT_DOUBLE_EQ(b.speed, 2.5);
        EXPECT_NEAR(hypot(b.x - 150, b.y - 300), 200 - 2.5 * 5, 1e-9);
    }
}

TEST_F(BossTest, CrushDoesNotRelaunchEarlierBullets) {
    start_spell_at(3);
    for (int t = 0; t <= 115; t++) boss_frame();
    // The first period's nine kept their launch count; the second period's just launched.
    for (int k = 0; k < 9; k++) {
        EXPECT_EQ(spell_work.boss_bullets[k].state, 1);
        EXPECT_EQ(spell_work.boss_bullets[k].count, 61);
    }
    EXPECT_EQ(fresh_boss_bullets(), 9);
}

// Bullets standing and launched outside the box live 60 steps from the launch before the box
// takes them.
TEST_F(BossTest, CrushKeepsItsBulletsThroughTheLaunch) {
    player.x = 192;
    player.y = 1000;  // a spot far below the field: the whole circle is outside the box
    start_spell_at(3);
    for (int t = 0; t < 55 + 60; t++) boss_frame();
    for (int k = 0; k < 9; k++) EXPECT_EQ(spell_work.boss_bullets[k].flag, 1) << k;
    boss_frame();
    for (int k = 0; k < 9; k++) EXPECT_EQ(spell_work.boss_bullets[k].flag, 0) << k;
}

TEST_F(BossTest, SnowFallsOnEvenFramesNeverInTheSettledColour) {
    start_spell_at(4);
    for (int t = 0; t < 400; t++) {
        SCOPED_TRACE("t " + std::to_string(t));
        boss_frame();
        EXPECT_EQ(fresh_boss_bullets(), t % 2 == 0 ? 1 : 0);
        EXPECT_EQ(se_request[SE_ENEMY_SHOT], 0);
        EXPECT_EQ(boss_move_started(), t % 180 == 0);
        for (const bullet& b : spell_work.boss_bullets) {
            if (b.flag == 0 || b.count != 1) continue;
            EXPECT_NE(b.colour, 6);
            EXPECT_EQ(b.kind, 0);
            EXPECT_GE(b.speed, 1);
            EXPECT_LE(b.speed, 3);
            EXPECT_NEAR(b.angle, PI / 2, PI / 9 + 1e-12);
        }
    }
}

// The line is lowered after the settle test of its frame; exactly on the line settles.
TEST_F(BossTest, SnowSettlesAtTheLineThenRaisesIt) {
    struct settle_case {
        int t;
        double line, y;
        bool settles;
        double line_after;
    };
    const settle_case cases[] = {
        {0, 470, 470, true, 469},     {0, 470, 469.99, false, 469}, {1, 469, 469, true, 469},
        {1, 469, 468.99, false, 469}, {10, 469, 469, true, 468},    {10, 469, 468.5, false, 468},
        {11, 468, 471, true, 468},
    };
    for (const settle_case& c : cases) {
        SCOPED_TRACE("t " + std::to_string(c.t) + " y " + std::to_string(c.y));
        SetUp();
        start_spell_at(4);
        spell_work.count = c.t;
        spell_saved.snow_line = c.line;
        bullet& flake = spell_work.boss_bullets[0];
        flake.flag = 1;
        flake.y = c.y;
        flake.speed = 2;
        flake.colour = 3;
        spell_work.boss_bullets[2999].y = 480;  // a free slot below the line stays free
        spell_snow();
        EXPECT_EQ(flake.colour, c.settles ? 6 : 3);
        EXPECT_DOUBLE_EQ(flake.speed, c.settles ? 0 : 2);
        EXPECT_DOUBLE_EQ(spell_saved.snow_line, c.line_after);
        EXPECT_EQ(spell_work.boss_bullets[2999].flag, 0);
    }
}

TEST_F(BossTest, SnowStartsFromTheResetLine) {
    start_spell_at(4);
    EXPECT_DOUBLE_EQ(spell_saved.snow_line, 470);
    for (int t = 0; t <= 210; t++) boss_frame();
    EXPECT_DOUBLE_EQ(spell_saved.snow_line, 448) << "the field's bottom at the 22nd lowering";
}

// Triple shots at p = 0..40, balls every 50 frames and aimed balls every 120.
TEST_F(BossTest, SuperballFiringFrames) {
    start_spell_at(5);
    for (int t = 0; t <= 600; t++) {
        SCOPED_TRACE("t " + std::to_string(t));
        boss_frame();
        const int p = t % 200;
        const bool triple = p % 10 == 0 && p < 50;
        const int balls = (t % 50 == 0) + (t % 120 == 0);
        EXPECT_EQ(fresh_boss_bullets(10, false), triple ? 3 : 0);
        EXPECT_EQ(fresh_boss_bullets(1, false), balls);
        EXPECT_EQ(se_request[SE_ENEMY_SHOT], triple || balls ? 1 : 0);
        EXPECT_EQ(boss_move_started(), t == 0 || p == 20);
    }
}

TEST_F(BossTest, SuperballAimsFromTheBoss) {
    player.x = 100;
    player.y = 400;
    start_spell_at(5, 192, 100);
    spell_work.count = 240;  // a triple shot and an aimed ball, no plain ball
    spell_superball();
    const double aim = atan2(400 - 100.0, 100 - 192.0);
    const double shots[3] = {aim, aim + PI / 10, aim - PI / 10};
    for (int k = 0; k < 3; k++) {
        const bullet& b = spell_work.boss_bullets[k];
        EXPECT_NEAR(b.angle, shots[k], 1e-12);
        EXPECT_DOUBLE_EQ(b.x, 192);
        EXPECT_EQ(b.state, 10);
    }
    // The aimed ball starts at the top of the field with the boss's aim, and falls itself.
    const bullet& ball = spell_work.boss_bullets[3];
    EXPECT_EQ(ball.state, 1);
    EXPECT_EQ(ball.kind, 2);
    EXPECT_DOUBLE_EQ(ball.speed, 0);
    EXPECT_NEAR(ball.vx, 3 * cos(aim), 1e-12);
    EXPECT_NEAR(ball.vy, 3 * sin(aim), 1e-12) << "already falling faster than 2: no gravity";
    EXPECT_NEAR(ball.y, 10 + ball.vy, 1e-12);
}

// Walls reflect the velocity and add a fifth to it; each bounce moves the colour on.
TEST_F(BossTest, SuperballBounces) {
    struct bounce_case {
        const char* name;
        double x, y, vx, vy;
        int bounces;
        double vx_after, vy_after;
        int bounces_after;
    };
    const bounce_case cases[] = {
        {"left wall", 10, 200, -3, 1, 0, 3.6, 1.06 * 1.2, 1},
        {"right wall", 374, 200, 3, 2.5, 1, -3.6, 3, 2},
        {"ceiling", 200, 10, 1, -3, 0, 1.2, 2.94 * 1.2, 1},
        {"floor", 200, 438, 0.5, 2.5, 2, 0.6, -3, 3},
        {"corner counts twice", 10, 438, -3, 2.5, 0, 4.32, -3.6, 2},
        {"corner past the last bounce", 10, 438, -3, 2.5, 3, 4.32, -3.6, 5},
        {"no bounce after four", 10, 200, -3, 1, 4, -3, 1.06, 4},
        {"inside", 200, 200, 1, 2, 0, 1, 2, 0},
    };
    for (const bounce_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        start_spell_at(5);
        spell_work.count = 1;  // nothing fires
        bullet& b = spell_work.boss_bullets[0];
        b.flag = 1;
        b.state = 1;
        b.x = c.x;
        b.y = c.y;
        b.vx = c.vx;
        b.vy = c.vy;
        b.bounces = c.bounces;
        b.colour = 1;
        spell_superball();
        EXPECT_NEAR(b.vx, c.vx_after, 1e-12);
        EXPECT_NEAR(b.vy, c.vy_after, 1e-12);
        EXPECT_EQ(b.bounces, c.bounces_after);
        EXPECT_EQ(b.colour, 1 + c.bounces_after - c.bounces);
    }
}

// The drawn orientation follows the velocity, then reflects with each wall.
TEST_F(BossTest, SuperballCornerReflectsTheAngleTwice) {
    start_spell_at(5);
    spell_work.count = 1;
    bullet& b = spell_work.boss_bullets[0];
    b.flag = 1;
    b.state = 1;
    b.x = 10;
    b.y = 438;
    b.vx = -3;
    b.vy = 2.5;
    spell_superball();
    EXPECT_NEAR(b.angle, 2 * PI - (PI - atan2(2.5, -3)), 1e-12);
    EXPECT_DOUBLE_EQ(b.x, 7);
    EXPECT_DOUBLE_EQ(b.y, 440.5);
}

TEST_F(BossTest, SuperballLeavesTripleShotsToTheBulletStep) {
    start_spell_at(5);
    spell_work.count = 1;
    bullet& b = spell_work.boss_bullets[0];
    b.flag = 1;
    b.state = 10;
    b.x = b.y = 100;
    b.vx = b.vy = 1;
    spell_superball();
    EXPECT_DOUBLE_EQ(b.x, 100);
    EXPECT_DOUBLE_EQ(b.vy, 1);
}
