#include "boss/boss.h"

#include "boss/spells.h"

boss_t boss;
void (*const spell_table[SPELL_TABLE_SIZE])() = {
    spell_random,    spell_whirl,  spell_spiral, spell_crush,    spell_snow,
    spell_superball, spell_flower, spell_rings,  spell_division,
};

void boss_move_to(double, double, int) {}
void boss_move_home(int) {}
int boss_move_random(double, double, double, double, double, int) {
    return -1;
}

void boss_step() {}
void boss_arrive() {}
void boss_wait() {}
void spell_start() {}
void boss_end() {}
void boss_move_step() {}
void graph_boss() {}
