// The two overlays that end a game: the game-over menu over the dimmed field,
// and the boss-defeated message. Both run inside every pass of the play
// picture, so in a play frame their logic runs twice.
#include "screens/gameover.h"

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "core/frame.h"
#include "core/reset.h"
#include "field/bullet.h"
#include "field/player.h"
#include "input/buttons.h"
#include "platform/kit.h"
#include "screens/menu_cursor.h"

int gameover_cursor;

enum {
    HEADING_Y = 180,
    BRIGHT_FULL = 255,
    BRIGHT_DIM = 64,  // the field's brightness while the player is dead
    // Up and down repeat at very different rates: up only after a long hold.
    CURSOR_REPEAT = 30,
    UP_REPEAT_AFTER = 1000,
    DOWN_REPEAT_AFTER = 30,
    VICTORY_X = 50,
    VICTORY_Y = 50,
    VICTORY_STEP = 50,
};

static const char GAMEOVER_HEADING[] = "あなたのまけです・・・";
static const char VICTORY_TEXT[] = "ボスを撃破した！！";
static const char VICTORY_HINT[] = "エンターキーで戻る";

// Retry the same spell, the spell select, the title.
const gameover_item gameover_items[] = {
    {"あきらめないぜ", GAMEOVER_ITEM_Y, STATE_PLAY, true},
    {"選択画面にもどるぜ", GAMEOVER_ITEM_Y + GAMEOVER_ITEM_STEP, STATE_SPELL_SELECT, false},
    {"タイトル画面に戻るぜ", GAMEOVER_ITEM_Y + 2 * GAMEOVER_ITEM_STEP, STATE_TITLE, false},
};
static_assert(sizeof gameover_items / sizeof gameover_items[0] == GAMEOVER_ITEMS,
              "three game-over items");

// No spell set-up here: a retry keeps the spell and meets the reset's
// default hit points.
static void gameover_clean_up() {
    new_game_reset();
    clear_boss_bullets();
    clear_second_pool();
}

static void draw_gameover_menu() {
    txt_draw(GAMEOVER_X, HEADING_Y, GAMEOVER_HEADING, gfx_color(255, 0, 0), 0);
    for (int i = 0; i < GAMEOVER_ITEMS; i++) {
        unsigned colour =
            i == gameover_cursor ? gfx_color(255, 255, 255) : gfx_color(128, 128, 128);
        txt_draw(GAMEOVER_X, gameover_items[i].y, gameover_items[i].text, colour, 0);
    }
}

void gameover_menu() {
    if (player.state != PLAYER_DEAD) return;
    gfx_set_bright(BRIGHT_FULL, BRIGHT_FULL, BRIGHT_FULL);
    draw_gameover_menu();

    // The menu moves without a sound.
    if (cursor_acts(CheckStatePad(button_config.up), CURSOR_REPEAT, UP_REPEAT_AFTER))
        gameover_cursor = (gameover_cursor + GAMEOVER_ITEMS - 1) % GAMEOVER_ITEMS;
    else if (cursor_acts(CheckStatePad(button_config.down), CURSOR_REPEAT, DOWN_REPEAT_AFTER))
        gameover_cursor = (gameover_cursor + 1) % GAMEOVER_ITEMS;

    if (CheckStatePad(button_config.shot) == 1) {
        const gameover_item& item = gameover_items[gameover_cursor];
        if (item.clean_up_first) gameover_clean_up();
        func_state = item.next_state;
        if (!item.clean_up_first) gameover_clean_up();
    }

    gfx_set_bright(BRIGHT_DIM, BRIGHT_DIM, BRIGHT_DIM);
}

void victory_screen() {
    if (victory_timer != 0) victory_timer++;
    if (victory_timer <= VICTORY_DELAY) return;

    // Whatever the defeated boss left in its second pool goes, every pass.
    clear_second_pool();
    unsigned colour = gfx_color(255, 128, 0);
    txt_draw(VICTORY_X, VICTORY_Y, VICTORY_TEXT, colour, 0);
    txt_draw(VICTORY_X, VICTORY_Y + VICTORY_STEP, VICTORY_HINT, colour, 0);

    // Leaving ends the game. The spell ran once more on the defeat frame and
    // what it placed then never moves again: it goes with this game, as the
    // game-over menu's clean-up takes the boss's bullets, and is not met
    // again in the next game before its boss arrives.
    if (CheckStatePad(button_config.enter) == 1) {
        func_state = STATE_SPELL_SELECT;
        new_game_reset();
        clear_boss_bullets();
    }
}
