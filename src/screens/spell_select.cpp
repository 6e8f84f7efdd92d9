// The spell select screen: the spells of spell_table, the highlighted one's
// name and description, and the choice that starts a game.
#include "screens/spell_select.h"

#include "boss/boss.h"
#include "core/assets.h"
#include "core/frame.h"
#include "core/reset.h"
#include "core/sound.h"
#include "input/buttons.h"
#include "platform/kit.h"
#include "screens/menu_cursor.h"

int spell_cursor;

enum {
    SPELL_FONT_THICKNESS = 4,
    LABEL_HIGHLIGHT_SHIFT = -10,
    NAME_X = 50,
    NAME_Y = 398,
    DESCRIPTION_Y = NAME_Y + SPELL_LABEL_STEP,
    SPELL_REPEAT = 5,  // held count step of the cursor's repeat, as on the title
};

static void draw_spell_labels() {
    int delta[SPELL_COUNT];
    unsigned color[SPELL_COUNT];
    for (int i = 0; i < SPELL_COUNT; i++) {
        color[i] = gfx_color(128, 128, 128);
        delta[i] = 0;
    }
    color[spell_cursor] = gfx_color(255, 255, 255);
    delta[spell_cursor] = LABEL_HIGHLIGHT_SHIFT;
    for (int i = 0; i < SPELL_COUNT; i++)
        txt_draw_format(SPELL_LABEL_X + delta[i], SPELL_LABEL_Y + SPELL_LABEL_STEP * i, color[i],
                        "%s", spell_table[i].label);
}

void spell_select() {
    txt_set_size(SPELL_FONT_SIZE);
    txt_set_thickness(SPELL_FONT_THICKNESS);
    gfx_set_bright(255, 255, 255);

    // Drawn before the move, so the highlight follows the cursor a frame late.
    draw_spell_labels();
    txt_draw_format(NAME_X, NAME_Y, gfx_color(255, 32, 0), "%s", spell_table[spell_cursor].name);
    txt_draw_format(NAME_X, DESCRIPTION_Y, gfx_color(255, 128, 0), "%s",
                    spell_table[spell_cursor].description);

    if (cursor_acts(CheckStatePad(button_config.up), SPELL_REPEAT, SPELL_REPEAT)) {
        spell_cursor = (spell_cursor + SPELL_COUNT - 1) % SPELL_COUNT;
        se_request[SE_CURSOR] = 1;
    } else if (cursor_acts(CheckStatePad(button_config.down), SPELL_REPEAT, SPELL_REPEAT)) {
        spell_cursor = (spell_cursor + 1) % SPELL_COUNT;
        se_request[SE_CURSOR] = 1;
    }

    if (CheckStatePad(button_config.shot) == 1) {
        se_request[SE_DECIDE] = 1;
        spell_choice = spell_cursor;
        func_state = STATE_PLAY;
        new_game_reset();
        // After the reset, so the chosen game's hit points replace its default.
        spell_prepare();
    }
    // Not an else: a back press in the same frame as a choice still wins.
    if (CheckStatePad(button_config.back) == 1) {
        se_request[SE_CANCEL] = 1;
        func_state = STATE_TITLE;
    }

    font_standard();
}
