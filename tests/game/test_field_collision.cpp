/*
 * Tests the collision rules: the circle check with its backward sweep, bullets against the ship,
 * and the player's shots against enemies and boss. swept_hit is tried directly on a table, while
 * hit_player, hit_player_shots and damage_enemy act on a world set up by hand, and their effects
 * are read from flags, hit points and sound requests. The last two tests follow play frame 100,
 * first step by step and then through run_frame.
 */
#include <cmath>

#include "boss/boss.h"
#include "core/frame.h"
#include "test_field_fixture.h"

namespace {

// x, y is the mover's place now, tx, ty the target, and speed and angle tell the move that brought
// it there. A hit needs a distance below r1 + r2; exactly equal misses. When speed is greater than
// r1 + r2, the way back to the old position is tested too: after a move from y 0 to 20, a target
// at 10 is 10 away from both ends, yet radii 2 + 2 meet it in between.
struct swept_case {
    const char* name;
    double x, y, tx, ty, r1, r2, speed, angle;
    int want;
};

// The shot against an enemy has radii 6 + 16 = 22 over a speed of 20, so its old position is not
// looked at, though it lay only 10 from the target. Against the boss the sum is 46 and the present
// distance of 39 is enough.
const swept_case swept_cases[] = {
    {"touching circles do not hit", 0, 0, 4, 0, 2, 2, 0, 0, 0},
    {"overlapping by a hair", 0, 0, 3.999, 0, 2, 2, 0, 0, 1},
    {"touching the old position from behind", 10, 0, -4, 0, 2, 2, 10, 0, 0},
    {"jump over the ship caught by the sweep", 0, 20, 0, 10, 2, 2, 20, PI / 2, 1},
    {"target at the position one frame back", 0, 10, 0, 0, 2, 2, 10, PI / 2, 1},
    {"between two samples, near one", 0, 10, 3, 2, 2, 2, 10, PI / 2, 1},
    {"behind the old position", 0, 10, 0, -4.5, 2, 2, 10, PI / 2, 0},
    {"ahead of the mover", 0, 10, 0, 14.5, 2, 2, 10, PI / 2, 0},
    {"R == speed: only the current position", 0, 22, 0, 0, 6, 16, 22, PI / 2, 0},
    {"shot vs enemy: no sweep", 0, -30, 0, 0, 6, 16, 20, -PI / 2, 0},
    {"shot vs boss: current position", 0, -39, 0, 0, 6, 40, 20, -PI / 2, 1},
};

TEST_F(FieldTest, SweptHit) {
    for (const swept_case& c : swept_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(swept_hit(c.x, c.y, c.tx, c.ty, c.r1, c.r2, c.speed, c.angle), c.want);
    }
}

TEST_F(FieldTest, EachBulletKindHitsWithinItsRadiusPlusTheShip) {
    const double radii[BULLET_KINDS] = {4.0, 2.5, 9.0, 2.0, 15.0, 2.5};
    for (int kind = 0; kind < BULLET_KINDS; kind++) {
        SCOPED_TRACE(kind);
        shot_group& g = firing_group(0, 0);
        double reach = radii[kind] + 2;
        put_bullet(g.bullets[0], player.x + reach, player.y, 0, 0, kind);
        // Bullet 0 lies exactly at the reach and must miss; this one is 0.01 inside it on the
        // other side and must go.
        put_bullet(g.bullets[1], player.x - reach + 0.01, player.y, 0, 0, kind);
        player.state = PLAYER_DEAD;  // no kill: only removals are looked at
        hit_player();
        EXPECT_EQ(g.bullets[0].flag, 1);
        EXPECT_EQ(g.bullets[1].flag, 0);
    }
}

TEST_F(FieldTest, SeveralBulletsOnTheShipAllGoOneDeath) {
    shot_group& a = firing_group(0, 0);
    shot_group& b = firing_group(7, 1);
    b.flag = 2;  // retired groups still hit
    spell_work.flag = 1;
    put_bullet(a.bullets[0], player.x, player.y, 3, 0, 0);
    put_bullet(a.bullets[4], player.x + 1, player.y, 3, 0, 1);
    put_bullet(b.bullets[2], player.x, player.y - 1, 3, 0, 2);
    put_bullet(spell_work.boss_bullets[10], player.x, player.y, 3, 0, 3);
    put_bullet(spell_work.second_pool[20], player.x, player.y, 3, 0, 4);
    victory_timer = 40;

    hit_player();
    EXPECT_EQ(a.bullets[0].flag + a.bullets[4].flag + b.bullets[2].flag, 0);
    EXPECT_EQ(spell_work.boss_bullets[10].flag, 0);
    EXPECT_EQ(spell_work.second_pool[20].flag, 0);
    EXPECT_EQ(player.state, PLAYER_DYING);
    EXPECT_EQ(se_request[SE_PLAYER_HIT], 1);
    EXPECT_EQ(death_pieces[0].count, 0);
    EXPECT_EQ(death_pieces[5].x, player.x);
    EXPECT_EQ(victory_timer, 0);
}

TEST_F(FieldTest, BulletTouchingTheDyingShipIsRemovedWithoutASecondDeath) {
    player.state = PLAYER_DYING;
    // A second death would put this count back to 0 and ask for the hit sound again.
    death_pieces[0].count = 30;
    shot_group& g = firing_group(0, 0);
    put_bullet(g.bullets[0], player.x, player.y, 3, 0, 0);
    hit_player();
    EXPECT_EQ(g.bullets[0].flag, 0);
    EXPECT_EQ(death_pieces[0].count, 30);
    EXPECT_EQ(se_request[SE_PLAYER_HIT], 0);
}

struct guard_case {
    const char* name;
    int group_flag, bullet_flag, count, spell_flag;
    bool in_boss_pool;
};

const guard_case untested_cases[] = {
    {"bullet in its set-up frame", 1, 1, 0, 0, false},
    {"group free", 0, 1, 1, 0, false},
    {"bullet flag other than 1", 1, 2, 1, 0, false},
    {"boss pool without a running spell", 1, 1, 1, 0, true},
};

TEST_F(FieldTest, BulletsOutsideTheGuardsAreNotTested) {
    for (const guard_case& c : untested_cases) {
        SCOPED_TRACE(c.name);
        new_game_reset();
        spell_work.flag = c.spell_flag;
        shot_group& g = firing_group(0, 0);
        g.flag = c.group_flag;
        bullet& b = put_bullet(c.in_boss_pool ? spell_work.boss_bullets[0] : g.bullets[0], player.x,
                               player.y, 3, 0, 0);
        // Set after put_bullet, which makes a live bullet ready to be tested and would overwrite
        // the case's values.
        b.flag = c.bullet_flag;
        b.count = c.count;
        hit_player();
        EXPECT_EQ(b.flag, c.bullet_flag);
        EXPECT_EQ(player.state, PLAYER_ALIVE);
    }
}

player_shot& put_shot(int i, double x, double y) {
    player_shots[i] = player_shot{1, 23, 1, 0, x, y, -PI / 2, 20};
    return player_shots[i];
}

TEST_F(FieldTest, ShotsPassThroughTheArrivingBoss) {
    boss.flag = 1;
    boss.x = 192;
    boss.y = 100;
    boss.hp = 10000;
    // The same shot, 10 from the boss, is tried in both states. While the boss arrives it neither
    // loses the shot's 23 points nor uses the shot up.
    for (int state : {BOSS_ARRIVING, BOSS_SPELL}) {
        SCOPED_TRACE(state);
        boss.state = state;
        player_shot& s = put_shot(0, 192, 110);
        hit_player_shots();
        EXPECT_EQ(s.flag, state == BOSS_SPELL ? 0 : 1);
        EXPECT_EQ(boss.hp, state == BOSS_SPELL ? 10000 - 23 : 10000);
    }
}

TEST_F(FieldTest, ShotMeetsTheFirstEnemyOnlyAndNotTheBossBehindIt) {
    boss = boss_t{};
    boss.flag = 1;
    boss.state = BOSS_SPELL;
    boss.x = 192;
    boss.y = 100;
    boss.hp = 500;
    // Both enemies and the boss share one point. The shot is spent on enemy 4, so enemy 9 and the
    // boss lose nothing: the lower number is met first, and enemies come before the boss.
    for (int e : {4, 9}) {
        enemies[e] = enemy{};
        enemies[e].flag = 1;
        enemies[e].hp = 1000;
        enemies[e].x = 192;
        enemies[e].y = 100;
    }
    put_shot(0, 192, 100);
    player_shot& fresh = put_shot(1, 192, 100);
    fresh.count = 0;  // fired this frame: not tested yet
    hit_player_shots();
    EXPECT_EQ(player_shots[0].flag, 0);
    EXPECT_EQ(fresh.flag, 1);
    EXPECT_EQ(enemies[4].hp, 977);
    EXPECT_EQ(enemies[9].hp, 1000);
    EXPECT_EQ(boss.hp, 500);
}

TEST_F(FieldTest, FortyFourthHitKillsAThousandPointEnemy) {
    firing_group(0, 7);
    firing_group(5, 2);
    firing_group(6, 2);
    enemies[2].hp = 1000;
    enemies[2].x = 50;
    enemies[2].y = 60;
    enemies[2].effect_cell = 3;
    // 43 hits take 43 * 23 = 989 and leave 11; the next brings the enemy to -12, and it dies.
    for (int hit = 1; hit <= 43; hit++) {
        se_reset();
        damage_enemy(2, 23);
        ASSERT_EQ(se_request[SE_CANCEL], 1);
        ASSERT_EQ(se_request[SE_CURSOR], 0);
    }
    EXPECT_EQ(enemies[2].hp, 11);
    EXPECT_EQ(enemies[2].flag, 1);

    se_reset();
    damage_enemy(2, 23);
    EXPECT_EQ(enemies[2].flag, 0);
    EXPECT_EQ(se_request[SE_CANCEL], 1);
    EXPECT_EQ(se_request[SE_CURSOR], 1);
    EXPECT_EQ(effect_emitters[0].flag, 1);
    EXPECT_EQ(effect_emitters[0].cell, 3);
    EXPECT_EQ(effect_emitters[0].x, 50);
    EXPECT_EQ(shot_groups[5].flag, 2);  // the first of its groups only
    EXPECT_EQ(shot_groups[6].flag, 1);
    EXPECT_EQ(shot_groups[0].flag, 1);
}

TEST_F(FieldTest, ZeroHitPointsStillStand) {
    enemies[0].flag = 1;
    enemies[0].hp = 23;
    damage_enemy(0, 23);
    EXPECT_EQ(enemies[0].flag, 1);
    // An enemy goes only below 0: 23 - 23 leaves it standing, and one more point takes it away.
    damage_enemy(0, 1);
    EXPECT_EQ(enemies[0].flag, 0);
}

// Play frame 100 up to the hit test: the enemy is made and moved, then met.
TEST_F(FieldTest, ShotMeetsTheEnemyOfPlayFrame100) {
    play_count = 100;
    put_shot(0, 192, -10);
    update_enemies();
    ASSERT_EQ(enemies[0].flag, 1);
    EXPECT_EQ(enemies[0].y, -18);
    EXPECT_EQ(enemies[0].count, 1);

    // The shot at y -10 is 8 from the enemy at -18, well within their 6 + 16 = 22.
    hit_player_shots();
    EXPECT_EQ(player_shots[0].flag, 0);
    EXPECT_EQ(se_request[SE_CANCEL], 1);
    EXPECT_EQ(se_request[SE_CURSOR], 0);
    EXPECT_EQ(enemies[0].hp, 977);
    EXPECT_EQ(enemies[0].flag, 1);
}

}  // namespace

namespace {

// The same frame through the loop: the boss arriving later in it wipes the
// enemy, so the shot is spent but no enemy is ever drawn.
TEST_F(FieldTest, PlayFrame100EnemyIsHitAndNeverDrawn) {
    img_enemy = 50;
    func_state = STATE_PLAY;
    play_count = 100;
    player_shots[0] = player_shot{1, 23, 1, 0, 192, -10, -PI / 2, 20};
    run_frame();
    // The spent shot and the sound prove that the hit came before the wipe, since the enemy is
    // gone by the end of the frame.
    EXPECT_EQ(player_shots[0].flag, 0);
    EXPECT_EQ(se_request[SE_CANCEL], 1);
    EXPECT_EQ(boss.flag, 1);
    EXPECT_EQ(enemies[0].flag, 0);
    for (const tk_call& c : tk_calls("gfx_draw_rotated_f")) ASSERT_NE(c.args[4], 50);
}

}  // namespace
