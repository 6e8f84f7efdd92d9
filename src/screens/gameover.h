// The game-over menu and the boss-defeated message.
#pragma once

extern int gameover_cursor;  // highlighted game-over item, 0..2

// The menu's items, top to bottom (in the standard text), and the passes
// after the boss's defeat before its message shows.
enum {
    GAMEOVER_ITEMS = 3,
    GAMEOVER_X = 100,
    GAMEOVER_ITEM_Y = 300,
    GAMEOVER_ITEM_STEP = 50,
    VICTORY_DELAY = 50,
};

struct gameover_item {
    const char* text;
    int y;
    int next_state;
    bool clean_up_first;  // the retry cleans up before it sets the state
};

extern const gameover_item gameover_items[];  // GAMEOVER_ITEMS of them

void gameover_menu();
void victory_screen();
