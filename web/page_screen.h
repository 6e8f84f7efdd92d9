// Where the game stands, as the page around the picture sees it: the screen
// (which decides what a finger does and how the picture is laid out), its
// menu's rows on the picture, and the news of both for the page's script.
#pragma once

enum page_screen {
    PAGE_OTHER,
    PAGE_TITLE,
    PAGE_SPELLS,
    PAGE_HOWTO,
    PAGE_FLYING,  // the ship flies, the boss-defeated message not yet shown
    PAGE_VICTORY,
    PAGE_GAMEOVER
};

page_screen page_screen_now();

// A menu on the picture: item i is the band of picture rows from
// top + i * step, one step tall, across the whole picture (the rows are the
// texts', with the gap between two rows shared out).
struct page_menu {
    int* cursor;
    int items;
    double top, step;
};

// False for a screen without a menu.
bool page_menu_of(page_screen s, page_menu& m);

// The item whose band holds picture row y, -1 for none.
int page_menu_item_at(const page_menu& m, double y);

// After a display frame's game frames: tells the page's script when the
// screen or its menu's cursor has changed since the last call (the page
// lays out the picture and shows a finger's buttons for the menu's items).
// Nothing outside a browser.
void page_screen_tell();
