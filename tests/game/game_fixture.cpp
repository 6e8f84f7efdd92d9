/*
 * Puts the game's global state back to zero and drives it frame by frame for tests. A test starts
 * with reset_game_world, usually boots to the title, then sets keys and runs frames; the key table
 * stays as set between frames. All of this works on shared globals, so state left by one test
 * reaches the next unless it is reset.
 */
#include "game_fixture.h"

#include <cstring>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "boss/spells.h"
#include "core/assets.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/player.h"
#include "field/shots.h"
#include "input/buttons.h"
#include "screens/gameover.h"
#include "screens/spell_select.h"
#include "screens/title.h"

// Taking the record by reference keeps an array's full size in sizeof; through a pointer only the
// pointer's own bytes would be cleared.
template <typename T>
static void zero(T& record) {
    memset(&record, 0, sizeof record);
}

void reset_game_world() {
    tk_reset();
    func_state = frame_count = play_count = 0;
    hero_anim_count = enemy_anim_count = hero_anim_now = enemy_anim_now = 0;
    zero(GetHitKeyStateAll_Key);
    zero(key_hold);
    zero(pad_hold);
    zero(button_config);
    zero(se_request);
    Mchoice = spell_cursor = spell_choice = gameover_cursor = victory_timer = 0;
    zero(player);
    zero(death_pieces);
    zero(player_shots);
    zero(shot_groups);
    zero(bullet_kinds);
    zero(enemies);
    zero(effects);
    zero(effect_emitters);
    zero(boss);
    zero(spell_work);
    spell_saved = {};
    zero(img_player);
    img_board_top = img_board_side = img_board_bottom = img_board_right = img_boss_marker = 0;
    zero(img_player_shot);
    img_player_death = img_enemy = img_imp = img_hp_label = img_hit_marker = img_boss_hp = 0;
    zero(img_effect);
    zero(img_bullet);
    img_boss_hp_alt = img_howto = img_face_hero = img_face_enemy = img_back = 0;
    zero(img_hero_anim);
    zero(img_enemy_anim);
    zero(se_handle);
    bgm_menu = bgm_play = 0;
}

// When the update half ends the loop, the finishing half is skipped.
bool run_frame() {
    int result = frame_update();
    if (result != FRAME_GO_ON) return false;
    return frame_finish() == 0;
}

// Does nothing once frame_count is 4 or more, so reset first.
void boot_to_title() {
    while (frame_count < 4) run_frame();
}

// An empty list releases every key.
void hold_keys(std::initializer_list<int> keys) {
    memset(tk_keys, 0, sizeof tk_keys);
    for (int k : keys) tk_keys[k] = 1;
}
