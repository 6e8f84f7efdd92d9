/*
 * Drives the program frame by frame: game_main alternates frame_update and frame_finish until one
 * of them asks to stop. func_state carries control from frame to frame, since a state's routine
 * may change it and the next frame acts on the new value. Sound requests are cleared before the
 * state runs and played after it, so a request made during a frame sounds in that frame.
 */
#include "core/frame.h"

#include "core/assets.h"
#include "core/reset.h"
#include "core/sound.h"
#include "input/buttons.h"
#include "platform/kit.h"

int func_state = STATE_BOOT;
int frame_count = 0;
int play_count = 0;

int hero_anim_count = 0;
int enemy_anim_count = 0;
int hero_anim_now = 0;
int enemy_anim_now = 0;

static int frame_prologue() {
    if (sys_pump() != 0) return -1;
    if (gfx_clear() != 0) return -1;
    read_keyboard();
    read_pad();
    return 0;
}

int frame_update() {
    if (frame_prologue() != 0) return FRAME_END;
    se_reset();
    if (func_state == STATE_QUIT) {
        sys_end();
        return FRAME_QUIT;
    }
    run_state();
    anim_tick();
    sound_update();
    return FRAME_GO_ON;
}

int frame_finish() {
    // Only the first frame of a press counts, and that frame is not shown.
    if (CheckStateKey(KEY_ESCAPE) == 1) return -1;
    sys_present();
    frame_count++;
    return 0;
}

int game_main() {
    ChangeWindowMode(1);
    if (sys_init() == -1) return -1;
    if (gfx_set_draw_target(-2) != 0) return -1;
    for (;;) {
        int result = frame_update();
        if (result == FRAME_QUIT) return 0;
        if (result == FRAME_END) break;
        if (frame_finish() != 0) break;
    }
    sys_end();
    return 0;
}

void anim_tick() {
    // This step and the one below move the count by two a frame: 36, 38, then 39 here and back to
    // 0, a cycle of 20 frames.
    enemy_anim_count++;
    hero_anim_count = hero_anim_count < 11 ? hero_anim_count + 1 : 0;
    enemy_anim_count = enemy_anim_count < 39 ? enemy_anim_count + 1 : 0;
    enemy_anim_now =
        enemy_anim_count < 30 ? img_enemy_anim[enemy_anim_count / 10] : img_enemy_anim[1];
    hero_anim_now = hero_anim_count < 9 ? img_hero_anim[hero_anim_count / 3] : img_hero_anim[1];
}
