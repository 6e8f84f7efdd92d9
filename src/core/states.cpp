// The state table: which routines run in each screen state.
#include "boss/boss.h"
#include "core/assets.h"
#include "core/frame.h"
#include "core/reset.h"
#include "field/bullet.h"
#include "field/collision.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/player.h"
#include "field/shots.h"
#include "platform/kit.h"
#include "screens/howto.h"
#include "screens/play_screen.h"
#include "screens/spell_select.h"
#include "screens/title.h"

// Three ordinary spaces, then two full-width ones; drawn in the starting font.
static const char LOADING_TEXT[] = "NowLoading...   　　ちょっと待っててね";

static void state_boot() {
    txt_draw(0, 0, LOADING_TEXT, gfx_color(255, 255, 255), 0);
    func_state = STATE_LOADING;
}

static void state_loading() {
    load_assets();
    init_settings();
    func_state = STATE_NEW_GAME;
}

static void state_new_game() {
    new_game_reset();
    func_state = STATE_TITLE;
}

static void state_title() {
    title_menu();
    graph_frame();
}

static void state_spell_select() {
    graph_back();
    spell_select();
    graph_frame();
}

static void state_play() {
    update_player_state();
    move_player();
    update_enemies();
    update_player_shots();
    effects_step();
    update_shot_groups();
    hit_player_shots();
    boss_step();
    // Drawn twice on purpose, before and after the hit test, the second
    // picture over the first (the picture is cleared once a frame): the
    // field's back at opacity 64 then shows at about 44 % and lets the first
    // picture through at 191/255, so a bullet that hit_player removes still
    // shows faintly in the frame it hits, and the additive layers come out
    // stronger. The game-over menu and the victory message, which run inside
    // graph_play, run twice in such a frame too: the message's timer counts
    // passes, not frames. The pictures and the recorded frames hang on both.
    graph_play();
    hit_player();
    graph_play();
    if (boss.flag == 0) play_count++;
}

static void state_play_halted() {
    graph_play();
}

static void state_howto() {
    graph_back();
    howto_screen();
    graph_frame();
}

struct state_row {
    int state;
    void (*run)();
};

static const state_row state_table[] = {
    {STATE_BOOT, state_boot},                  // loading text
    {STATE_LOADING, state_loading},            // assets and settings
    {STATE_NEW_GAME, state_new_game},          // start-up reset
    {STATE_TITLE, state_title},                // title menu
    {STATE_SPELL_SELECT, state_spell_select},  // spell select
    {STATE_PLAY, state_play},                  // play
    {STATE_PLAY_HALTED, state_play_halted},    // game over menu over the field
    {STATE_HOWTO, state_howto},                // how to play
};
static_assert(sizeof state_table / sizeof state_table[0] == 8, "one row per screen state");

void run_state() {
    for (const state_row& row : state_table) {
        if (row.state == func_state) {
            row.run();
            return;
        }
    }
    dbg_print("不明なfunc_state\n");
}
