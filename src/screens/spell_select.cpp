// The spell select screen: nine spells, the highlighted one's name and
// description, and the choice that starts a game.
#include "screens/spell_select.h"

#include "core/assets.h"
#include "core/frame.h"
#include "core/reset.h"
#include "core/sound.h"
#include "input/buttons.h"
#include "platform/kit.h"
#include "screens/menu_cursor.h"

int spell_cursor;

// The order is that of the boss's spell routines: index i runs spell i.
const char* const spell_labels[SPELL_COUNT] = {
    "stage1",  // random
    "stage2",  // whirl
    "stage3",  // spiral
    "stage4",  // crush
    "stage5",  // snow
    "stage6",  // superball
    "stage7",  // flower
    "stage8",  // rings
    "stage9",  // division
};

const char* const spell_names[SPELL_COUNT] = {
    "ランダムネス",    // random
    "渦巻き",          // whirl
    "螺旋",            // spiral
    "握りつぶし",      // crush
    "雪",              // snow
    "スーパーボール",  // superball
    "花",              // flower
    "わっか",          // rings
    "細胞分裂",        // division
};

const char* const spell_descriptions[SPELL_COUNT] = {
    "ランダムな弾がランダムに生成される．運ゲーだけど比較的簡単...なはず",  // random
    "波がグルグルグルグル…．sinとcosの描く美しさ.",                         // whirl
    "螺旋から生成される小玉．こっちも小玉の動きはランダムなんで運ゲー",     // spiral
    "自機に向かってくる弾を避け続けろ！避けた後の弾にも注意！",             // crush
    "雪が積もっていくよ！スペック低いと，どんどん重くなっていくかも．",     // snow
    "跳ねる！物理法則を無視して跳ねるたびに高さが増えていくので注意！",     // superball
    "螺旋が8つ重なることで花っぽいものが描かれるんだ",                      // flower
    "わっかの間も受けられるよ！パクリとか言わない",                         // rings
    "中玉から一気に分裂して小玉が出てくるよ！",                             // division
};

enum {
    SPELL_FONT_SIZE = 15,
    SPELL_FONT_THICKNESS = 4,
    LABEL_X = 200,
    LABEL_Y = 100,
    LABEL_STEP = 30,
    LABEL_HIGHLIGHT_SHIFT = -10,
    NAME_X = 50,
    NAME_Y = 398,
    DESCRIPTION_Y = NAME_Y + LABEL_STEP,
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
        txt_draw_format(LABEL_X + delta[i], LABEL_Y + LABEL_STEP * i, color[i], "%s",
                        spell_labels[i]);
}

void spell_select() {
    txt_set_size(SPELL_FONT_SIZE);
    txt_set_thickness(SPELL_FONT_THICKNESS);
    gfx_set_bright(255, 255, 255);

    // Drawn before the move, so the highlight follows the cursor a frame late.
    draw_spell_labels();
    txt_draw_format(NAME_X, NAME_Y, gfx_color(255, 32, 0), "%s", spell_names[spell_cursor]);
    txt_draw_format(NAME_X, DESCRIPTION_Y, gfx_color(255, 128, 0), "%s",
                    spell_descriptions[spell_cursor]);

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
