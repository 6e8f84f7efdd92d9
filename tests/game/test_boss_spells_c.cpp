// Spells 6 to 8: when they fire and move the boss, and where their bullets go.
#include <string>

#include "test_boss_fixture.h"

// The boss is put at (100, 100) so that petals at (192, 224) prove the centre is independent of
// the boss. Only the routine is called, without the bullet step, so each bullet is still where it
// was placed.
TEST_F(BossTest, FlowerPlacesItsCoreAndFirstPetalsAtTheCentre) {
    start_spell_at(6, 100, 100);
    // A leftover slot number must be overwritten when the core is placed; in an empty pool the
    // core takes slot 0 and the petals slots 1 to 8.
    spell_saved.flower_core = 77;
    spell_flower();
    EXPECT_EQ(spell_saved.flower_core, 0);
    const bullet& core = spell_work.boss_bullets[0];
    EXPECT_EQ(core.kind, 4);
    EXPECT_EQ(core.colour, 1);
    EXPECT_EQ(core.state, 2);
    EXPECT_DOUBLE_EQ(core.speed, 0);
    // Colours 0 to 3 step by +PI/2 and colours 4 to 7 by -PI/2, so at t = 0 the two sets overlap
    // in direction, colours 0 and 4 both flying at 0.
    const double angles[8] = {0, PI / 2, PI, 3 * PI / 2, 0, -PI / 2, -PI, -3 * PI / 2};
    for (int colour = 0; colour < 8; colour++) {
        SCOPED_TRACE(colour);
        const bullet& b = spell_work.boss_bullets[1 + colour];
        EXPECT_EQ(b.colour, colour);
        EXPECT_EQ(b.kind, 1);
        EXPECT_DOUBLE_EQ(b.speed, 4);
        EXPECT_DOUBLE_EQ(b.angle, angles[colour]);
        EXPECT_DOUBLE_EQ(b.x, 192);
        EXPECT_DOUBLE_EQ(b.y, 224);
    }
    EXPECT_EQ(active_boss_bullets(), 9);
    EXPECT_TRUE(boss_move_started());
}

// The centre traces a figure eight; the core is pinned to it; petals every 4 frames.
TEST_F(BossTest, FlowerCentreAndPetalFrames) {
    struct centre_case {
        int t;
        double cx, cy;
    };
    // The points fit x = 192 + 35 sin(t/2) and y = 224 + 35 sin(t), with t in degrees: t = 60
    // gives sin 30 = 0.5 across and sin 60 down. The y swing repeats after 360 frames, the x swing
    // after 720.
    const centre_case cases[] = {
        {0, 192, 224},   {60, 192 + 35 * 0.5, 224 + 35 * sqrt(3) / 2},
        {180, 227, 224}, {360, 192, 224},
        {720, 192, 224},
    };
    for (const centre_case& c : cases) {
        SCOPED_TRACE("t " + std::to_string(c.t));
        SetUp();
        start_spell_at(6);
        spell_flower();  // t = 0 places the core in slot 0
        spell_work.count = c.t;
        // Each t in the table is a multiple of 4, so this call also fires, and slot 9 is the first
        // one free after the nine bullets of the first call.
        spell_flower();
        EXPECT_NEAR(spell_work.boss_bullets[0].x, c.cx, 1e-9);
        EXPECT_NEAR(spell_work.boss_bullets[0].y, c.cy, 1e-9);
        EXPECT_NEAR(spell_work.boss_bullets[9].x, c.cx, 1e-9) << "a petal of this frame";
    }
    start_spell_at(6);
    for (int t = 0; t < 420; t++) {
        SCOPED_TRACE("t " + std::to_string(t));
        boss_frame();
        EXPECT_EQ(fresh_boss_bullets(), t % 4 == 0 ? (t == 0 ? 9 : 8) : 0);
        EXPECT_EQ(boss_move_started(), t == 0 || t % 200 == 20);
        if (t == 4) {
            EXPECT_NEAR(spell_work.boss_bullets[9].angle, 4 * PI / 180, 1e-12);
        }
    }
}

// The core's slot is trusted blindly; a value outside the pool must stay harmless.
TEST_F(BossTest, FlowerIgnoresACoreSlotOutsideThePool) {
    for (int slot : {-1, 3000, 123456}) {
        SCOPED_TRACE(slot);
        SetUp();
        start_spell_at(6);
        // Frame 1 places neither core nor petals, so the bad slot is not overwritten first and the
        // pool must stay empty. 3000 is the first index past the end.
        spell_work.count = 1;
        spell_saved.flower_core = slot;
        spell_flower();
        EXPECT_EQ(active_boss_bullets(), 0);
    }
}

// Nothing moves here: the routine alone, so every bullet sits where it was placed.
TEST_F(BossTest, RingsFirePairsOfNineWithGrowingRadius) {
    start_spell_at(7, 192, 100);
    int placed_before = 0;
    for (int t = 0; t < 240; t++) {
        SCOPED_TRACE("t " + std::to_string(t));
        se_reset();
        // No movement step runs in this loop, so a movement begun at t = 210 would keep its flag
        // set and be counted again in the later frames.
        boss.move.flag = 0;
        spell_work.count = t;
        spell_rings();
        const bool fires = t % 10 == 0 && t <= 140;
        EXPECT_EQ(active_boss_bullets() - placed_before, fires ? 18 : 0);
        EXPECT_EQ(se_request[SE_ENEMY_SHOT], fires ? 1 : 0);
        EXPECT_EQ(boss.move.flag, t == 210 ? 1 : 0);
        placed_before = active_boss_bullets();
    }
    EXPECT_EQ(placed_before, 270);
    for (int k = 0; k < 15; k++) {
        SCOPED_TRACE("pair " + std::to_string(k));
        for (int i = 0; i < 9; i++) {
            const bullet& a = spell_work.boss_bullets[18 * k + i];
            const bullet& b = spell_work.boss_bullets[18 * k + 9 + i];
            // Slots fill in order because nothing is freed, which puts pair k at 18k. The radius
            // runs from 35 for the first pair to 77 for the fifteenth.
            EXPECT_NEAR(hypot(a.x - 192, a.y - 100), 35 + 3 * k, 1e-9);
            EXPECT_DOUBLE_EQ(a.x, b.x);
            EXPECT_DOUBLE_EQ(a.y, b.y);
            // The angle does not depend on i: all nine bullets of a ring fly the same way, so the
            // ring travels as a whole. The two rings of a pair start on the same points and turn
            // in opposite senses from pair to pair.
            EXPECT_NEAR(a.angle, k * PI / 5, 1e-12);
            EXPECT_NEAR(b.angle, -k * 4 * PI / 15, 1e-12);
            EXPECT_EQ(a.colour, 2);
            EXPECT_EQ(b.colour, 0);
            EXPECT_DOUBLE_EQ(a.speed, 3);
            EXPECT_DOUBLE_EQ(b.speed, 4);
        }
    }
}

TEST_F(BossTest, RingsRestartEachPeriod) {
    start_spell_at(7);
    spell_saved.ring_count_a = 15;
    spell_saved.ring_radius = 77;
    // Frame 240 opens the second period. The old count and radius must be dropped before the pair
    // is fired, which then leaves a count of 1 and a radius of 35 + 3 = 38.
    spell_work.count = 240;
    spell_rings();
    EXPECT_EQ(spell_saved.ring_count_a, 1);
    EXPECT_EQ(spell_saved.ring_count_b, 1);
    EXPECT_EQ(spell_saved.ring_radius, 38);
    EXPECT_EQ(active_boss_bullets(), 18);
}

// Bursts of ten mothers at p = 40..100; each splits 50 frames later into ten children.
TEST_F(BossTest, DivisionBurstsAndSplits) {
    start_spell_at(8);
    // The speed is 1.5 + 0.15 times the mother's state: the burst of t = 40 has state 2, and its
    // children of t = 90 fly at 1.8.
    const double child_speed[] = {1.8, 1.95, 2.1, 2.25};
    for (int t = 0; t < 260; t++) {
        SCOPED_TRACE("t " + std::to_string(t));
        boss_frame();
        const bool burst = t % 20 == 0 && t >= 40 && t <= 100;
        const bool splits = t % 20 == 10 && t >= 90 && t <= 150;
        int mothers = 0, children = 0;
        for (const bullet& b : spell_work.boss_bullets) {
            if (b.flag == 0 || b.count != 1) continue;
            // A mother carries its burst number, 2 to 5, as its state; a child has -1, so the sign
            // tells them apart.
            if (b.state >= 0) {
                mothers++;
                EXPECT_EQ(b.state, t / 20);
                EXPECT_EQ(b.colour, t / 20);
            } else {
                children++;
                EXPECT_NEAR(b.speed, child_speed[(t - 90) / 20], 1e-12);
                EXPECT_EQ(b.colour, (t - 50) / 20);
            }
        }
        EXPECT_EQ(mothers, burst ? 10 : 0);
        EXPECT_EQ(children, splits ? 100 : 0);
        EXPECT_EQ(se_request[SE_ENEMY_SHOT], burst ? 1 : 0);
        EXPECT_EQ(boss_move_started(), t == 0 || t == 140) << "unless no point fits";
    }
}

TEST_F(BossTest, DivisionBurstTurnsByOneDraw) {
    for (int seed : {1, 5, 9}) {
        SCOPED_TRACE(seed);
        SetUp();
        start_spell_at(8, 150, 60);
        spell_work.count = 60;
        kit_seed(seed);
        spell_division();
        // Replaying the seed with a single draw must leave the generator at this same next value,
        // which shows that the ten mothers share one random turn.
        const int next = rand_upto(1000000);
        kit_seed(seed);
        const int e = rand_upto(4);
        for (int i = 0; i < 10; i++) {
            const bullet& b = spell_work.boss_bullets[i];
            EXPECT_NEAR(b.angle, e * PI / 32 + 2 * PI / 10 * i, 1e-12);
            // Mothers lose 0.1 a call, starting with the call that places them. From 5, count 0
            // leaves 4.9 and count 49 leaves 0, so they stand still when they split at count 50.
            EXPECT_DOUBLE_EQ(b.speed, 4.9) << "slowed in its first frame";
            EXPECT_EQ(b.keep_frames, 240);
            EXPECT_DOUBLE_EQ(b.x, 150);
        }
        EXPECT_EQ(rand_upto(1000000), next) << "one draw for the whole burst";
    }
}

// Children land where the mother stopped, some in slots after hers; they never split.
TEST_F(BossTest, DivisionMotherSplitsInPlace) {
    start_spell_at(8);
    spell_work.count = 1;
    bullet& mother = spell_work.boss_bullets[5];
    mother.flag = 1;
    mother.count = 50;
    mother.state = 3;
    mother.colour = 3;
    mother.angle = 0.3;
    mother.x = 100;
    mother.y = 120;
    // One frame short of splitting, this mother must only slow down, from 0.2 to 0.1.
    bullet& slowing = spell_work.boss_bullets[20];
    slowing.flag = 1;
    slowing.count = 49;
    slowing.state = 2;
    slowing.speed = 0.2;
    spell_division();
    EXPECT_EQ(mother.flag, 0);
    // Slot 5 is skipped because the mother holds it until her children are placed. Those in slots
    // 6 to 10 are still ahead of the loop, and only their negative state keeps them from being
    // slowed in the same call.
    const int slots[10] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};
    for (int j = 0; j < 10; j++) {
        SCOPED_TRACE(j);
        const bullet& c = spell_work.boss_bullets[slots[j]];
        EXPECT_EQ(c.flag, 1);
        EXPECT_EQ(c.state, -1);
        EXPECT_EQ(c.kind, 1);
        EXPECT_EQ(c.colour, 3);
        EXPECT_DOUBLE_EQ(c.x, 100);
        EXPECT_DOUBLE_EQ(c.y, 120);
        EXPECT_NEAR(c.angle, 2 * PI / 10 * j + 0.5, 1e-12);
        EXPECT_NEAR(c.speed, 1.95, 1e-12);
        EXPECT_EQ(c.keep_frames, 240);
    }
    EXPECT_NEAR(slowing.speed, 0.1, 1e-12);
    // Ten children and the slowing mother; the one that split is gone.
    EXPECT_EQ(active_boss_bullets(), 11);
}

TEST_F(BossTest, DivisionMotherOnAFullPoolStillGoes) {
    start_spell_at(8);
    fill_boss_pool();
    spell_work.count = 1;
    bullet& mother = spell_work.boss_bullets[0];
    mother.count = 50;
    mother.state = 2;
    spell_division();
    // With no slot free no child appears, and the mother's own slot is released too late for one
    // to take it. Freeing her first would let a child reuse slot 0 and leave the pool full.
    EXPECT_EQ(mother.flag, 0);
    EXPECT_EQ(active_boss_bullets(), 2999);
}

TEST_F(BossTest, DivisionBurstSoundsOnAFullPool) {
    start_spell_at(8);
    fill_boss_pool();
    // A negative state makes the fillers children, so the routine neither slows nor splits them
    // and no slot comes free for the burst.
    for (bullet& b : spell_work.boss_bullets) b.state = -1;
    spell_work.count = 40;
    spell_division();
    EXPECT_EQ(se_request[SE_ENEMY_SHOT], 1);
}
