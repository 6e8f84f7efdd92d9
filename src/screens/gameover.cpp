#include "screens/gameover.h"

int gameover_cursor;
int victory_timer;

void gameover_menu() {}
void victory_screen() {}
