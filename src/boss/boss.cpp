// The boss's life: arrival, the wait before its spell, the spell itself and
// its end.
#include "boss/boss.h"

#include <cstring>

#include "boss/boss_bullets.h"
#include "boss/spells.h"
#include "core/frame.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/enemy.h"

static_assert(SPELL_COUNT <= BOSS_HP_TABLE, "each spell takes its hit points from hp_table");

boss_t boss;
int spell_choice;
int victory_timer;

constexpr double ARRIVAL_X = 192;
constexpr double ARRIVAL_Y = -30;  // just above the field
constexpr int ARRIVAL_MOVE_FRAMES = 60;
constexpr int ARRIVAL_WAIT = 140;  // the spell starts once the wait count exceeds this
// Nothing counts the limit down, so a spell ends only through the hit points.
constexpr int SPELL_TIME_LIMIT = 5940;

void boss_arrive() {
    // The field is emptied for the duel, including the enemy spawned this very frame.
    memset(enemies, 0, sizeof enemies);
    memset(shot_groups, 0, sizeof shot_groups);
    boss.x = ARRIVAL_X;
    boss.y = ARRIVAL_Y;
    boss.flag = 1;
    boss.state = BOSS_ARRIVING;
    boss.spell = spell_choice;
    boss.count = 0;
    boss.time_limit = SPELL_TIME_LIMIT;
    memset(&spell_work, 0, sizeof spell_work);
    boss_move_home(ARRIVAL_MOVE_FRAMES);
}

void boss_wait() {
    boss.count++;
    if (boss.count > ARRIVAL_WAIT) spell_start();
}

void spell_start() {
    memset(&spell_work, 0, sizeof spell_work);
    spell_work.flag = 1;
    boss.count = 0;
    boss.state = BOSS_SPELL;
    boss.hp = boss.hp_table[boss.spell];
    boss.hp_max = boss.hp;
}

void boss_end() {
    // The second pool is left alone: the victory screen clears it.
    clear_boss_bullets();
    boss.flag = 0;
    victory_timer = 1;
}

// A corrupted index must not call through the table; the spell simply fires nothing.
static void run_spell() {
    if (boss.spell < 0 || boss.spell >= SPELL_COUNT) return;
    spell_table[boss.spell].routine();
}

void boss_step() {
    if (play_count == boss.arrival && boss.flag == 0) boss_arrive();
    if (boss.flag == 0) return;
    if (boss.move.flag == 1) boss_move_step();
    if (boss.state == BOSS_SPELL && (boss.hp <= 0 || boss.time_limit <= 0)) {
        se_request[SE_BOSS_DEFEATED] = 1;
        boss_end();
    }
    if (boss.state == BOSS_ARRIVING) boss_wait();
    // boss_end leaves the state at 2, so on the defeat frame the spell runs once more.
    if (boss.state == BOSS_SPELL) {
        run_spell();
        move_boss_bullets();
    }
}
