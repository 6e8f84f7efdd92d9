// The game-over menu and the boss-defeated message.
#pragma once

extern int gameover_cursor;  // highlighted game-over item, 0..2
extern int victory_timer;    // 0 = no message pending; counts passes from the defeat

void gameover_menu();
void victory_screen();
