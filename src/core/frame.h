// The frame loop: screen states, counters and the title animations.
#pragma once

// The screen states of the frame loop.
enum {
    STATE_BOOT = 0,
    STATE_LOADING = 10,
    STATE_NEW_GAME = 50,
    STATE_TITLE = 60,
    STATE_SPELL_SELECT = 70,
    STATE_PLAY = 100,
    STATE_PLAY_HALTED = 110,
    STATE_HOWTO = 200,
    STATE_QUIT = 900,
};

extern int func_state;   // the current screen state; 0 at start
extern int frame_count;  // frames presented since start, never reset
extern int play_count;   // play frames without a boss; 1 after a new-game reset

extern int hero_anim_count;   // title hero animation, 0..11
extern int enemy_anim_count;  // title enemy animation, even values 0..38
extern int hero_anim_now;     // current cell handle of img_hero_anim
extern int enemy_anim_now;    // current cell handle of img_enemy_anim

// What the first half of a frame asks of the caller.
enum {
    FRAME_GO_ON = 0,  // run frame_finish next
    FRAME_END = 1,    // the window closed or the screen failed: sys_end, return 0
    FRAME_QUIT = 2,   // the quit state already shut the kit down: return 0
};

// Steps 1 to 5 of a frame: pump and clear, input, sound requests reset, the
// current state's routines, anim_tick, sound_update. The runner and the tests
// look at the game between this and frame_finish.
int frame_update();

// Steps 6 to 8: the Escape test, present, frame_count + 1. Non-zero when
// Escape was just pressed and the loop ends without showing the frame.
int frame_finish();

// The whole program: start-up, the loop, the end. 0 after a normal end,
// -1 when the kit cannot start.
int game_main();

// The state table's routines of one state; unknown values log a line.
void run_state();
void anim_tick();
