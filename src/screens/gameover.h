// The game-over menu and the boss-defeated message.
#pragma once

extern int gameover_cursor;  // highlighted game-over item, 0..2

void gameover_menu();
void victory_screen();
