// The page's touch controls on the real game: fingers in, the game's own
// buttons out, frame by frame, through the screens a phone player meets.
#include <gtest/gtest.h>

#include "boss/boss.h"
#include "core/frame.h"
#include "field/collision.h"
#include "field/player.h"
#include "game_fixture.h"
#include "screens/gameover.h"
#include "screens/spell_select.h"
#include "screens/title.h"
#include "touch.h"

extern "C" void zk_touch(int kind, int id, double x, double y);
extern "C" void zk_touch_choose(int item);
extern "C" void zk_touch_back(int down);

namespace {

enum { FINGER_DOWN, FINGER_MOVE, FINGER_UP };

class Touch : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game_world();
        touch_reset();
        boot_to_title();
    }
    void TearDown() override {
        touch_reset();
        rule_invincible = 0;
    }

    // One frame on the buttons the fingers hold.
    void frame() {
        touch_frame_keys(tk_keys);
        run_frame();
    }
    // Frames until func_state is `state`; false if it has not come in `limit`.
    bool reach(int state, int limit = 60) {
        for (int i = 0; i < limit && func_state != state; ++i) frame();
        return func_state == state;
    }
    void tap(double x, double y) {
        zk_touch(FINGER_DOWN, 1, x, y);
        zk_touch(FINGER_UP, 1, x, y);
    }
    // From the title to a game of `spell` (from 0), by taps.
    void tap_into_game(int spell) {
        tap(300, 270);  // the title's first item
        ASSERT_TRUE(reach(STATE_SPELL_SELECT));
        tap(230, 93 + 30 * spell + 15);
        ASSERT_TRUE(reach(STATE_PLAY));
        ASSERT_EQ(spell_choice, spell);
    }
};

TEST_F(Touch, HowToPlayIsLeftByATapOrByTheBackControl) {
    for (bool by_back_control : {false, true}) {
        SCOPED_TRACE(by_back_control ? "the back control" : "a tap");
        tap(300, 320);  // "あそびかた", the second item: the cursor walks there first
        ASSERT_TRUE(reach(STATE_HOWTO));
        EXPECT_EQ(Mchoice, 1);
        if (by_back_control) {
            zk_touch_back(1);
            frame();
            zk_touch_back(0);
        } else {
            tap(500, 400);
        }
        ASSERT_TRUE(reach(STATE_TITLE));
        // Let go: the title takes the next choice as a fresh press.
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_EQ(func_state, STATE_TITLE);
    }
}

// The page's buttons for a menu's items, and taps anywhere along an item's
// row, walk the cursor there and choose; an item the menu does not have,
// or a tap below the last row, does nothing.
TEST_F(Touch, AMenuButtonOrATapAlongARowChoosesItsItem) {
    struct Case {
        const char* what;
        int item;     // the page's button, -1 for a tap
        double x, y;  // the tap, in picture pixels
        int state;    // where the choice leads
        int cursor;   // where the title's cursor ends
    } cases[] = {
        {"the button of the second item", 1, 0, 0, STATE_HOWTO, 1},
        {"the button of the third item, the short way up", 2, 0, 0, STATE_QUIT, 2},
        {"a tap at the first row's far left", -1, 4, 270, STATE_SPELL_SELECT, 0},
        {"a button past the last item", TITLE_ITEMS, 0, 0, STATE_TITLE, 0},
        {"a tap under the last row", -1, 300, 400, STATE_TITLE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Mchoice = 0;
        if (c.item >= 0)
            zk_touch_choose(c.item);
        else
            tap(c.x, c.y);
        for (int i = 0; i < 20 && func_state == STATE_TITLE; ++i) frame();
        EXPECT_EQ(func_state, c.state);
        EXPECT_EQ(Mchoice, c.cursor);
    }
}

TEST_F(Touch, ATapLeavesTheBossDefeatedMessageAndADragDoesNot) {
    tap_into_game(2);
    rule_invincible = 1;  // the ship stands still under the spell meanwhile
    for (int i = 0; i < 600 && !boss.flag; ++i) frame();
    ASSERT_EQ(boss.flag, 1) << "the boss never came";
    boss_end();
    for (int i = 0; i < 100 && victory_timer <= VICTORY_DELAY; ++i) frame();
    ASSERT_GT(victory_timer, VICTORY_DELAY) << "the message never showed";

    // A drag flies on under the message: the game is not left.
    zk_touch(FINGER_DOWN, 1, 300, 300);
    for (int x = 300; x >= 200; x -= 10) zk_touch(FINGER_MOVE, 1, x, 300);
    zk_touch(FINGER_UP, 1, 200, 300);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(func_state, STATE_PLAY);

    tap(320, 240);
    ASSERT_TRUE(reach(STATE_SPELL_SELECT, 5));
    EXPECT_EQ(spell_cursor, 2) << "back on the spell just beaten";
}

}  // namespace
