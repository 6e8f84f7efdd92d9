/*
 * Works out which screen the page should see from the game's own state, afresh on every call. That
 * screen selects a menu's live cursor and row geometry, from which a picture row can be turned
 * back into an item. In a browser, page_screen_tell compares screen and cursor with the pair it
 * last sent, and passes them on with the item texts only when either differs.
 */
#include "page_screen.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <cstdio>

#include "boss/boss.h"
#include "boss/spells.h"
#include "core/assets.h"
#include "core/frame.h"
#include "field/player.h"
#include "screens/gameover.h"
#include "screens/spell_select.h"
#include "screens/title.h"

page_screen page_screen_now() {
    switch (func_state) {
        case STATE_TITLE:
            return PAGE_TITLE;
        case STATE_SPELL_SELECT:
            return PAGE_SPELLS;
        case STATE_HOWTO:
            return PAGE_HOWTO;
        case STATE_PLAY:
        case STATE_PLAY_HALTED:
            // Tested before the halted case, so a dead player gives the game-over screen whether
            // or not play is halted.
            if (player.state == PLAYER_DEAD) return PAGE_GAMEOVER;
            if (func_state == STATE_PLAY_HALTED) return PAGE_OTHER;
            return victory_timer > VICTORY_DELAY ? PAGE_VICTORY : PAGE_FLYING;
        default:
            return PAGE_OTHER;
    }
}

namespace {

// The band of a menu whose texts of this size start at `first_y`, a row
// every `step`: the text in its middle.
page_menu menu(int* cursor, int items, int first_y, int step, int text_size) {
    // Half the gap goes above the text: first_y 100, step 30 and size 20 give top 95, so item 0
    // spans 95 to 125. Dividing by 2.0 keeps the half pixel of an odd gap.
    return {cursor, items, first_y - (step - text_size) / 2.0, double(step)};
}

}  // namespace

bool page_menu_of(page_screen s, page_menu& m) {
    switch (s) {
        case PAGE_TITLE:
            m = menu(&Mchoice, TITLE_ITEMS, TITLE_ITEM_Y, TITLE_ITEM_STEP, STANDARD_FONT_SIZE);
            return true;
        case PAGE_SPELLS:
            m = menu(&spell_cursor, SPELL_COUNT, SPELL_LABEL_Y, SPELL_LABEL_STEP, SPELL_FONT_SIZE);
            return true;
        case PAGE_GAMEOVER:
            m = menu(&gameover_cursor, GAMEOVER_ITEMS, GAMEOVER_ITEM_Y, GAMEOVER_ITEM_STEP,
                     STANDARD_FONT_SIZE);
            return true;
        default:
            return false;
    }
}

int page_menu_item_at(const page_menu& m, double y) {
    // The cast below truncates toward zero, so without this a row just above the menu would count
    // as item 0.
    if (y < m.top) return -1;
    int i = int((y - m.top) / m.step);
    return i < m.items ? i : -1;
}

#ifdef __EMSCRIPTEN__

namespace {

// Indexed by page_screen, so the order must match the enum's.
const char* const screen_names[] = {"other",  "title",   "spells",  "howto",
                                    "flying", "victory", "gameover"};

// The menu's items for the page's buttons, a line each: the game's own text,
// and for a spell its name after a tab.
const char* menu_texts(page_screen s) {
    static char texts[1024];
    int at = 0;
    auto line = [&](const char* text, const char* more) {
        int room = int(sizeof texts) - at;
        int n = std::snprintf(texts + at, size_t(room), "%s%s%s\n", text, more ? "\t" : "",
                              more ? more : "");
        // snprintf returns the length it wanted, even when cut short. Stopping at room - 1 leaves
        // at on the terminator, inside the buffer.
        if (n > 0) at += n < room ? n : room - 1;
    };
    texts[0] = '\0';
    if (s == PAGE_TITLE)
        for (int i = 0; i < TITLE_ITEMS; ++i) line(title_items[i].text, nullptr);
    else if (s == PAGE_SPELLS)
        for (int i = 0; i < SPELL_COUNT; ++i) line(spell_table[i].label, spell_table[i].name);
    else if (s == PAGE_GAMEOVER)
        for (int i = 0; i < GAMEOVER_ITEMS; ++i) line(gameover_items[i].text, nullptr);
    return texts;
}

// clang-format off
EM_JS(void, page_screen_changed, (const char* name, int cursor, const char* items), {
    if (Module['zkScreen']) Module['zkScreen'](UTF8ToString(name), cursor, UTF8ToString(items));
});
// clang-format on

}  // namespace

void page_screen_tell() {
    // These starting values match a screen without a menu, so nothing is sent until the game
    // leaves PAGE_OTHER.
    static page_screen told = PAGE_OTHER;
    static int told_cursor = -1;
    page_screen now = page_screen_now();
    page_menu m;
    int cursor = page_menu_of(now, m) ? *m.cursor : -1;
    if (now == told && cursor == told_cursor) return;
    told = now;
    told_cursor = cursor;
    page_screen_changed(screen_names[now], cursor, menu_texts(now));
}

#else

void page_screen_tell() {}

#endif
