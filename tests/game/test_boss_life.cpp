// The boss's life: arrival, wait, spell start, defeat, movements and gauge.
#include <string>

#include "boss/boss.h"
#include "core/assets.h"
#include "core/frame.h"
#include "field/enemy.h"
#include "test_boss_fixture.h"

// A whole game from the spell select screen's hand-over, frame by frame through the loop.
TEST_F(BossTest, ArrivesInPlayFrame100WaitsThenStartsTheSpell) {
    spell_choice = 1;  // the whirl: its first frame is easy to see
    spell_prepare();
    func_state = STATE_PLAY;
    int play_frames = 0;
    while (boss.flag == 0 && play_frames < 200) {
        run_frame();
        play_frames++;
    }
    ASSERT_EQ(boss.flag, 1);
    EXPECT_EQ(play_frames, 100);
    EXPECT_EQ(play_count, 100);
    EXPECT_EQ(enemies[0].flag, 0) << "the enemy of this frame is wiped";

    // Frame n of the boss's presence, the arrival frame being the first.
    for (int n = 2; n <= 141; n++) {
        SCOPED_TRACE("presence frame " + std::to_string(n));
        run_frame();
        ASSERT_EQ(func_state, STATE_PLAY);
        EXPECT_EQ(play_count, 100);
        if (n == 59) {
            EXPECT_EQ(boss.move.flag, 1);
        }
        if (n == 60) {
            EXPECT_EQ(boss.move.flag, 0);
            EXPECT_DOUBLE_EQ(boss.x, 192);
            EXPECT_NEAR(boss.y, 224 - 254.0 / 3600, 1e-9);
        }
        if (n < 141) {
            EXPECT_EQ(boss.state, BOSS_ARRIVING);
            EXPECT_EQ(spell_work.flag, 0);
            EXPECT_EQ(active_boss_bullets(), 0);
        }
    }
    // The spell's first call saw count 0: the whirl's first pair flies at 0 and PI.
    EXPECT_EQ(boss.state, BOSS_SPELL);
    EXPECT_EQ(spell_work.count, 1);
    EXPECT_EQ(boss.hp, 15000);
    EXPECT_EQ(boss.hp_max, 15000);
    ASSERT_EQ(active_boss_bullets(), 2);
    EXPECT_DOUBLE_EQ(spell_work.boss_bullets[0].angle, 0);
    EXPECT_DOUBLE_EQ(spell_work.boss_bullets[1].angle, PI);
}

TEST_F(BossTest, ArrivalClearsTheFieldAndTheSpellRecord) {
    enemies[3].flag = 1;
    shot_groups[2].flag = 1;
    shot_groups[2].bullets[9].flag = 1;
    spell_work.flag = 1;
    spell_work.count = 77;
    spell_work.second_pool[4].flag = 1;
    spell_choice = 6;
    boss_arrive();
    EXPECT_EQ(enemies[3].flag, 0);
    EXPECT_EQ(shot_groups[2].flag, 0);
    EXPECT_EQ(shot_groups[2].bullets[9].flag, 0);
    EXPECT_EQ(spell_work.flag, 0);
    EXPECT_EQ(spell_work.count, 0);
    EXPECT_EQ(spell_work.second_pool[4].flag, 0);
    EXPECT_EQ(boss.spell, 6);
    EXPECT_EQ(boss.state, BOSS_ARRIVING);
    EXPECT_EQ(boss.time_limit, 5940);
    EXPECT_DOUBLE_EQ(boss.x, 192);
    EXPECT_DOUBLE_EQ(boss.y, -30);
    EXPECT_EQ(boss.move.frames, 60);
}

struct end_case {
    int hp;
    int time_limit;
    bool ends;
};

// On the defeat frame the bullets are cleared, yet the spell and the bullet step run once more.
TEST_F(BossTest, SpellEndsWhenHitPointsOrTimeRunOut) {
    const end_case cases[] = {
        {0, 5940, true},  // exactly 0 ends it
        {-40, 5940, true},
        {1, 5940, false},
        {500, 0, true},  // the limit is tested like the hit points
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE("hp " + std::to_string(c.hp) + " limit " + std::to_string(c.time_limit));
        SetUp();
        start_spell_at(1, 192, 224);
        spell_work.count = 10;
        spell_work.boss_bullets[40].flag = 1;
        boss.hp = c.hp;
        boss.time_limit = c.time_limit;
        boss_frame();
        EXPECT_EQ(se_request[SE_BOSS_DEFEATED], c.ends ? 1 : 0);
        EXPECT_EQ(boss.flag, c.ends ? 0 : 1);
        EXPECT_EQ(victory_timer, c.ends ? 1 : 0);
        EXPECT_EQ(spell_work.boss_bullets[40].flag, c.ends ? 0 : 1);
        EXPECT_EQ(boss.state, BOSS_SPELL);
        // The whirl placed its pair after the clear, and the bullet step moved it.
        EXPECT_EQ(spell_work.count, 11);
        EXPECT_EQ(spell_work.boss_bullets[0].flag, 1);
        EXPECT_EQ(spell_work.boss_bullets[0].count, 1);
        if (c.ends) {
            boss_frame();  // no boss: nothing runs any more
            EXPECT_EQ(spell_work.count, 11);
            EXPECT_EQ(spell_work.boss_bullets[0].count, 1);
        }
    }
}

TEST_F(BossTest, SpellIndexOutsideTheTableRunsNoSpell) {
    for (int spell : {-1, SPELL_COUNT, 1000}) {
        SCOPED_TRACE(spell);
        SetUp();
        start_spell_at(0);
        boss.spell = spell;
        boss_frame();
        EXPECT_EQ(active_boss_bullets(), 0);
        EXPECT_EQ(spell_work.count, 1);
        EXPECT_EQ(tk_count("dbg_print"), 0);
    }
}

TEST_F(BossTest, MovementDeceleratesAndStopsShortOfTheTarget) {
    struct move_case {
        int frames;
        int steps;  // frames used
        double x, y;
    };
    // From (100, 100) towards (200, 300): after k steps start - 2dk/N + dk²/N², d = start - target.
    const move_case cases[] = {
        {0, 1, 100, 100},  // as 1 frame: one step, at the start point
        {1, 1, 100, 100},
        {2, 2, 175, 250},
        {10, 10, 100 + 100 * (1 - 0.01), 100 + 200 * (1 - 0.01)},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.frames);
        boss.x = boss.y = 100;
        boss_move_to(200, 300, c.frames);
        int steps = 0;
        while (boss.move.flag == 1 && steps < 100) {
            boss_move_step();
            steps++;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_NEAR(boss.x, c.x, 1e-9);
        EXPECT_NEAR(boss.y, c.y, 1e-9);
    }
}

TEST_F(BossTest, RandomMoveGivesUpWithoutTouchingTheBoss) {
    boss.x = boss.y = 200;
    boss_move_to(210, 210, 30);
    boss_move_step();
    const boss_move_t before = boss.move;
    EXPECT_EQ(boss_move_random(0, 0, 10, 10, 100, 60), -1);
    EXPECT_DOUBLE_EQ(boss.x, 200);
    EXPECT_EQ(boss.move.frames, before.frames);
    EXPECT_EQ(boss.move.count, before.count);
    EXPECT_EQ(boss.move.flag, 1);

    // Every point of the circle lies in this box, so the first try succeeds.
    EXPECT_EQ(boss_move_random(100, 100, 300, 300, 100, 60), 0);
    EXPECT_EQ(boss.move.frames, 60);
    EXPECT_EQ(boss.move.count, 0);
}

TEST_F(BossTest, RandomMoveDrawsOneDirectionPerTry) {
    boss.x = boss.y = 200;
    kit_seed(11);
    boss_move_random(0, 0, 10, 10, 100, 60);  // all 1000 tries fail
    const int next = rand_upto(1000000);
    kit_seed(11);
    for (int i = 0; i < 1000; i++) rand_upto(10000);
    EXPECT_EQ(rand_upto(1000000), next);
}

TEST_F(BossTest, GaugeColumnsFollowTheHitPoints) {
    struct gauge_case {
        int hp, hp_max;
        int columns;
        int log_lines;
    };
    const gauge_case cases[] = {
        {15000, 15000, 377, 0},                         // full: x 35 to 411
        {10000, 10000, 377, 0}, {7500, 15000, 189, 0},  // 188.16 columns start 189 images
        {1, 15000, 1, 0},       {0, 15000, 0, 0},
        {-300, 15000, 0, 0},    {15000, 0, 0, 1},  // no divisor: a log line, no gauge
    };
    img_boss_hp = 77;
    for (const gauge_case& c : cases) {
        SCOPED_TRACE("hp " + std::to_string(c.hp) + " of " + std::to_string(c.hp_max));
        tk_reset();
        boss.flag = 1;
        boss.hp = c.hp;
        boss.hp_max = c.hp_max;
        graph_boss();
        std::vector<tk_call> draws = tk_calls("gfx_draw");
        ASSERT_EQ((int)draws.size(), c.columns);
        for (int i = 0; i < c.columns; i++) {
            EXPECT_EQ(draws[i].args, (std::vector<double>{35.0 + i, 18, 77, 0}));
        }
        std::vector<tk_call> logs = tk_calls("dbg_print");
        ASSERT_EQ((int)logs.size(), c.log_lines);
        if (c.log_lines) {
            EXPECT_EQ(logs[0].text, "graph_boss内0割り\n");
        }
        EXPECT_EQ(tk_count("gfx_draw_rotated_f"), 1) << "the boss itself";
    }
}

TEST_F(BossTest, NoBossDrawsNothing) {
    boss.flag = 0;
    boss.hp = boss.hp_max = 0;
    tk_reset();
    graph_boss();
    EXPECT_TRUE(tk_log.empty());
}

TEST_F(BossTest, BossDrawnDoubleSizeAtItsWindowPoint) {
    enemy_anim_now = 55;
    boss.flag = 1;
    boss.x = 100.5;
    boss.y = 50;
    boss.hp_max = 1;
    graph_boss();
    std::vector<tk_call> sprites = tk_calls("gfx_draw_rotated_f");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].args, (std::vector<double>{132.5, 66, 2.0, 0, 55, 1, 0}));
}
