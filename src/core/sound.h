// Sound requests and music.
#pragma once

// Request slots.
enum {
    SE_ENEMY_SHOT = 0,
    SE_CURSOR = 1,  // also an enemy destroyed
    SE_PLAYER_SHOT = 2,
    SE_PLAYER_HIT = 3,
    SE_BOSS_DEFEATED = 4,
    SE_DECIDE = 5,
    SE_FLASH = 6,
    SE_CANCEL = 8,  // also a shot hitting an enemy
    SE_SLOTS = 100,
};

extern int se_request[SE_SLOTS];  // 1 = play this slot at the end of the frame

void se_reset();
void sound_update();
void music_update();
void se_play();
