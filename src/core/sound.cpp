#include "core/sound.h"

#include <cstring>

#include "core/assets.h"
#include "core/frame.h"
#include "platform/kit.h"

int se_request[SE_SLOTS];

void se_reset() {
    memset(se_request, 0, sizeof se_request);
}

void sound_update() {
    music_update();
    se_play();
}

// Stops `other` if it plays, and starts `piece` if it has ended. A piece whose
// load failed answers -1 and is left alone.
static void music_switch(int piece, int other) {
    if (snd_is_playing(other) == 1) snd_stop(other);
    if (snd_is_playing(piece) == 0) snd_play(piece, 1, 1);
}

void music_update() {
    switch (func_state) {
        case STATE_TITLE:
        case STATE_SPELL_SELECT:
        case STATE_HOWTO:
            music_switch(bgm_menu, bgm_play);
            break;
        case STATE_PLAY:
        case STATE_PLAY_HALTED:
            music_switch(bgm_play, bgm_menu);
            break;
        default:
            break;
    }
}

void se_play() {
    for (int slot = 0; slot < SE_SLOTS; slot++) {
        if (se_request[slot] != 1) continue;
        // Bullet sounds overlap on the sound's play buffers; the others restart.
        if (slot != SE_ENEMY_SHOT) snd_stop(se_handle[slot]);
        snd_play(se_handle[slot], 1, 1);
    }
}
