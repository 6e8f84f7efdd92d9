// The title menu: the game's name between two animated faces, two portraits,
// and the three items.
#include "screens/title.h"

#include <cstring>

#include "core/assets.h"
#include "core/frame.h"
#include "core/sound.h"
#include "input/buttons.h"
#include "platform/kit.h"
#include "screens/menu_cursor.h"

int Mchoice;

enum {
    TITLE_BACK_OPACITY = 128,  // twice as strong as behind the other screens
    TITLE_X = 150,
    TITLE_Y = 100,
    FACE_GAP = 50,        // left face centre to the title's left edge
    FACE_RIGHT_GAP = 20,  // title's right end to the right face centre
    PORTRAIT_Y = 300,
    PORTRAIT_LEFT_X = 20,
    PORTRAIT_RIGHT_X = 520,
    ITEM_HIGHLIGHT_SHIFT = -10,
    TITLE_REPEAT = 5,  // held count step of the cursor's repeat
};

static const char TITLE_TEXT[] = "ザンヴェルク";

const title_item title_items[] = {
    {"あそぶぜ", STATE_SPELL_SELECT},  // play
    {"あそびかた", STATE_HOWTO},       // how to play
    {"あそばないぜ", STATE_QUIT},      // quit
};
static_assert(sizeof title_items / sizeof title_items[0] == TITLE_ITEMS, "three title items");

static void draw_title_items() {
    int delta[TITLE_ITEMS];
    unsigned color[TITLE_ITEMS];
    for (int i = 0; i < TITLE_ITEMS; i++) {
        color[i] = gfx_color(128, 128, 128);
        delta[i] = 0;
    }
    color[Mchoice] = gfx_color(255, 255, 255);
    delta[Mchoice] = ITEM_HIGHLIGHT_SHIFT;
    for (int i = 0; i < TITLE_ITEMS; i++)
        txt_draw_format(TITLE_ITEM_X + delta[i], TITLE_ITEM_Y + TITLE_ITEM_STEP * i, color[i], "%s",
                        title_items[i].text);
}

void title_menu() {
    gfx_set_bright(255, 255, 255);

    gfx_set_blend(1, TITLE_BACK_OPACITY);
    gfx_draw(0, 0, img_back, 0);
    gfx_set_blend(1, 255);

    txt_draw(TITLE_X, TITLE_Y, TITLE_TEXT, gfx_color(255, 0, 0), 0);

    // The faces flank the title whatever its width in the current font.
    gfx_draw_rotated(TITLE_X - FACE_GAP, TITLE_Y, 1.0, 0, hero_anim_now, 1, 0);
    int title_w = txt_width(TITLE_TEXT, (int)strlen(TITLE_TEXT), 0);
    gfx_draw_rotated(TITLE_X + title_w + FACE_RIGHT_GAP, TITLE_Y, 1.0, 0, enemy_anim_now, 1, 0);

    gfx_draw(PORTRAIT_LEFT_X, PORTRAIT_Y, img_face_hero, 1);
    gfx_draw_mirrored(PORTRAIT_RIGHT_X, PORTRAIT_Y, img_face_enemy, 1);

    // Drawn before the move, so the highlight follows the cursor a frame late.
    draw_title_items();

    if (cursor_acts(CheckStatePad(button_config.up), TITLE_REPEAT, TITLE_REPEAT)) {
        Mchoice = (Mchoice + TITLE_ITEMS - 1) % TITLE_ITEMS;
        se_request[SE_CURSOR] = 1;
    } else if (cursor_acts(CheckStatePad(button_config.down), TITLE_REPEAT, TITLE_REPEAT)) {
        Mchoice = (Mchoice + 1) % TITLE_ITEMS;
        se_request[SE_CURSOR] = 1;
    }

    if (CheckStatePad(button_config.shot) == 1) {
        se_request[SE_DECIDE] = 1;
        func_state = title_items[Mchoice].next_state;
    }
}
