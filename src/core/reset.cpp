/*
 * Puts the game's global records into their starting values at three points: the settings after
 * the assets load, the whole field for a new game, and the boss's hit points and spell for a
 * chosen spell. The new-game reset wipes whole records first, then fills in the values that must
 * not be zero.
 */
#include "core/reset.h"

#include <cstring>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "boss/spells.h"
#include "core/assets.h"
#include "core/frame.h"
#include "field/bullet.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/player.h"
#include "field/shots.h"
#include "input/buttons.h"
#include "screens/gameover.h"

static const button_roles default_buttons = {
    /*left*/ 1, /*up*/ 3,   /*right*/ 2, /*down*/ 0,
    /*shot*/ 5, /*back*/ 4, /*slow*/ 11, /*enter*/ 13,
};

static void set_boss_hit_points(int hp) {
    for (int& entry : boss.hp_table) entry = hp;
    boss.hp_max = hp;
}

void init_settings() {
    button_config = default_buttons;
    for (int kind = 0; kind < BULLET_KINDS; kind++) bullet_kinds[kind] = bullet_kind_table[kind];
    font_standard();
}

void new_game_reset() {
    play_count = 1;
    memset(&player, 0, sizeof player);
    memset(enemies, 0, sizeof enemies);
    memset(shot_groups, 0, sizeof shot_groups);
    memset(player_shots, 0, sizeof player_shots);
    memset(effects, 0, sizeof effects);
    memset(effect_emitters, 0, sizeof effect_emitters);
    memset(&boss, 0, sizeof boss);
    player.x = 192;
    player.y = 336;
    player.power = 50;
    boss.arrival = 100;
    victory_timer = 0;
    spell_saved.snow_line = 470;
    // Must come after boss is wiped, or the hit points would be zeroed again.
    set_boss_hit_points(10000);
    gameover_cursor = 0;
    clear_second_pool();
}

// Replaces the new game's 10000 hit points with 15000 and leaves the boss's other fields as they
// are.
void spell_prepare() {
    set_boss_hit_points(15000);
    victory_timer = 0;
    boss.spell = spell_choice;
}
