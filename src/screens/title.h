// The title menu.
#pragma once

extern int Mchoice;  // highlighted title item, 0..2, never reset

// The items, top to bottom: their texts' left edge and the first one's top,
// and the rows' step (in the standard text).
enum {
    TITLE_ITEMS = 3,
    TITLE_ITEM_X = 200,
    TITLE_ITEM_Y = 250,
    TITLE_ITEM_STEP = 50,
};

struct title_item {
    const char* text;
    int next_state;
};

extern const title_item title_items[];  // TITLE_ITEMS of them

void title_menu();
