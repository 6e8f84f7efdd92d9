// The how-to-play screen: the controls in five lines.
#include "screens/howto.h"

#include "core/assets.h"
#include "core/frame.h"
#include "core/sound.h"
#include "input/buttons.h"
#include "platform/kit.h"

enum { HOWTO_FONT_SIZE = 25, HOWTO_FONT_THICKNESS = 3, HOWTO_LINES = 5 };

struct howto_line {
    int x, y;
    int r, g, b;
    const char* text;
};

static const howto_line howto_lines[] = {
    {50, 50, 255, 0, 0, "操作方法"},                                // heading
    {50, 130, 255, 255, 255, "zキー…弾を撃つ，決定"},               // shot
    {50, 180, 255, 255, 255, "Shiftキー(左)…低速移動モード"},       // slow
    {50, 230, 255, 255, 255, "カーソルキー…カーソル，自機の移動"},  // arrows
    {50, 280, 255, 255, 255, "xキー…ひとつ戻る"},                   // back
};
static_assert(sizeof howto_lines / sizeof howto_lines[0] == HOWTO_LINES, "five lines");

void howto_screen() {
    txt_set_size(HOWTO_FONT_SIZE);
    txt_set_thickness(HOWTO_FONT_THICKNESS);
    for (const howto_line& line : howto_lines)
        txt_draw(line.x, line.y, line.text, gfx_color(line.r, line.g, line.b), 0);
    font_standard();

    // Any held count leaves, so a back key still down from before sends the
    // player straight back.
    if (CheckStatePad(button_config.back) > 0) {
        se_request[SE_CANCEL] = 1;
        func_state = STATE_TITLE;
    }
}
