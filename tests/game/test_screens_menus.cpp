// The title menu, the how-to-play screen and the spell select screen, driven
// through the frame loop by held keys, and their drawing called directly.
#include <gtest/gtest.h>

#include <cstring>

#include "boss/boss.h"
#include "core/sound.h"
#include "field/player.h"
#include "screens/gameover.h"
#include "screens/howto.h"
#include "screens/spell_select.h"
#include "screens/title.h"
#include "screens_helpers.h"

namespace {

// Drives the real game state through the frame loop, so a value left in a global by one case is
// still there for the next. The fixture therefore resets the world and boots to the title before a
// test, and enter() gives the cases within a test a common start.
class ScreensMenus : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game_world();
        boot_to_title();
    }
    // Switches screens the way a confirmation would, before the next frame.
    void enter(int state) {
        // One frame with no keys lets the hold counts drop, so that a key held afterwards counts
        // as a fresh press. That frame still runs the screen being left; only then is func_state
        // overwritten.
        hold_keys({});
        run_frame();
        func_state = state;
    }
};

// Colour of a menu row that the cursor is not on; white() marks the one it is on.
unsigned grey() {
    return gfx_color(128, 128, 128);
}
unsigned white() {
    return gfx_color(255, 255, 255);
}

// ---- The cursors' key repeat, shared by the title and the spell select.

struct repeat_case {
    const char* name;
    int state;
    // Points at the game's own cursor variable, so one loop can set and read either menu's cursor.
    int* cursor;
    int key;
    int start;
    std::vector<int> positions;  // after the 1st, 10th, 15th, 20th and 25th frame
};

// Holds one direction for 25 frames and notes on which frames the cursor moved and where it went.
// With three title items, down from 0 gives 1, 2, 0, 1, 2, so the wrap is crossed within the hold.
TEST_F(ScreensMenus, CursorsActOnFirstTenthFifteenthFrameOfAHoldAndWrap) {
    const repeat_case cases[] = {
        {"title down", STATE_TITLE, &Mchoice, KEY_DOWN, 0, {1, 2, 0, 1, 2}},
        {"title up from the top", STATE_TITLE, &Mchoice, KEY_UP, 0, {2, 1, 0, 2, 1}},
        {"spell down from the bottom",
         STATE_SPELL_SELECT,
         &spell_cursor,
         KEY_DOWN,
         SPELL_COUNT - 1,
         {0, 1, 2, 3, 4}},
        {"spell up from the top",
         STATE_SPELL_SELECT,
         &spell_cursor,
         KEY_UP,
         0,
         {SPELL_COUNT - 1, SPELL_COUNT - 2, SPELL_COUNT - 3, SPELL_COUNT - 4, SPELL_COUNT - 5}},
    };
    // The press itself acts, then the 10th frame, then each fifth frame up to the 25th.
    const std::vector<int> acting_frames = {1, 10, 15, 20, 25};
    for (const repeat_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Releases the previous case's key first; without that the hold would carry on and frame 1
        // would not be the first frame of a press.
        enter(c.state);
        *c.cursor = c.start;
        hold_keys({c.key});
        std::vector<int> moved_at, positions;
        for (int frame = 1; frame <= 25; frame++) {
            // A move is seen as a change of value. One step in a menu of three or more rows cannot
            // land on the row it left, so a wrap counts as a move too.
            int before = *c.cursor;
            run_frame();
            bool moved = *c.cursor != before;
            // The zero expected on still frames also shows that a request from an earlier frame
            // does not linger.
            EXPECT_EQ(se_request[SE_CURSOR], moved ? 1 : 0) << "frame " << frame;
            if (moved) {
                moved_at.push_back(frame);
                positions.push_back(*c.cursor);
            }
        }
        // Comparing the whole list catches an extra move as well as a missing or late one.
        EXPECT_EQ(moved_at, acting_frames);
        EXPECT_EQ(positions, c.positions);
        EXPECT_EQ(func_state, c.state);
    }
}

// The start rows tell the possible outcomes apart: from 5, up alone gives 4, down alone gives 6,
// and both acting would leave 5.
TEST_F(ScreensMenus, UpWinsOverDownWithOneSound) {
    const struct {
        int state;
        int* cursor;
        int start, expected;
    } cases[] = {{STATE_TITLE, &Mchoice, 1, 0}, {STATE_SPELL_SELECT, &spell_cursor, 5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        enter(c.state);
        *c.cursor = c.start;
        hold_keys({KEY_UP, KEY_DOWN});
        run_frame();
        EXPECT_EQ(*c.cursor, c.expected);
        EXPECT_EQ(sounds_last_frame(SE_CURSOR), 1);
    }
}

// ---- Title menu

TEST_F(ScreensMenus, TitleConfirmsTheItemUnderTheCursorWithTheDecideSound) {
    const struct {
        int cursor, keys_extra, expected_state;
    } cases[] = {
        {0, 0, STATE_SPELL_SELECT}, {1, 0, STATE_HOWTO}, {2, 0, STATE_QUIT},
        {0, KEY_DOWN, STATE_HOWTO},  // the move of the same frame counts
        {0, KEY_UP, STATE_QUIT},     // and wraps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor << " key " << c.keys_extra);
        enter(STATE_TITLE);
        Mchoice = c.cursor;
        // A zero in the table means no second key, so it must not be passed on as a key code.
        if (c.keys_extra)
            hold_keys({KEY_Z, c.keys_extra});
        else
            hold_keys({KEY_Z});
        run_frame();
        EXPECT_EQ(func_state, c.expected_state);
        EXPECT_EQ(se_request[SE_DECIDE], 1);
        // The highlight of this frame is still the old item.
        std::vector<seen_text> texts = texts_last_frame();
        // The heading is text 0 and the three items follow, so item n is text 1 + n. The assertion
        // stops the test before the index below could run past the list.
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[1 + c.cursor].colour, white());
    }
}

TEST_F(ScreensMenus, TitleIgnoresAHeldShotAndTheBackAndEnterButtons) {
    // SetUp has already booted with nothing held, so the boot is repeated with Z down to make the
    // hold older than the title's first frame.
    reset_game_world();
    hold_keys({KEY_Z});
    boot_to_title();  // Z held since before the title appeared
    for (int i = 0; i < 3; i++) run_frame();
    EXPECT_EQ(func_state, STATE_TITLE);

    hold_keys({KEY_X, KEY_RETURN});
    run_frame();
    EXPECT_EQ(func_state, STATE_TITLE);
    // Checks the whole request table, so neither a decide, a cancel nor a cursor sound may slip
    // through.
    for (int slot = 0; slot < SE_SLOTS; slot++) EXPECT_EQ(se_request[slot], 0) << slot;
}

TEST_F(ScreensMenus, TitleDrawsBackgroundTitleFacesPortraitsAndItems) {
    // The two faces get different animation frames, so that swapping them would show up in the
    // image list.
    hero_anim_now = img_hero_anim[1];
    enemy_anim_now = img_enemy_anim[2];
    Mchoice = 1;
    // Drops the calls made while booting, so that tk_log[0] below is the first call of
    // title_menu() itself.
    tk_log.clear();
    title_menu();

    const std::string title = "ザンヴェルク";
    // Taken as a copy before the test calls txt_width itself, since that call is logged as well
    // and would make the count two.
    auto widths = tk_calls("txt_width");
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_EQ(widths[0].text, title);
    EXPECT_EQ(widths[0].args[0], (double)title.size());
    // The right face stands 20 pixels past the measured end of the title. In UTF-8 the title is 18
    // bytes, which the kit measures at size 40 as 360, giving 150 + 360 + 20 = 530.
    int right_face_x = 150 + txt_width(title.c_str(), (int)title.size(), 0) + 20;

    // These entries are checked by position because their order matters: blend 128 is set before
    // the background and 255 straight after it, so the faces and texts are not drawn with the
    // background's blend.
    EXPECT_EQ(tk_log[0].op, "gfx_set_bright");
    EXPECT_EQ(tk_log[0].args, (std::vector<double>{255, 255, 255}));
    EXPECT_EQ(tk_log[1].args, (std::vector<double>{1, 128}));
    EXPECT_EQ(tk_log[2].args, (std::vector<double>{0, 0, (double)img_back, 0}));
    EXPECT_EQ(tk_log[3].args, (std::vector<double>{1, 255}));

    std::vector<seen_draw> images = {
        {"gfx_draw", 0, 0, img_back},
        {"gfx_draw_rotated", 100, 100, hero_anim_now},
        {"gfx_draw_rotated", right_face_x, 100, enemy_anim_now},
        {"gfx_draw", 20, 300, img_face_hero},
        {"gfx_draw_mirrored", 520, 300, img_face_enemy},
    };
    EXPECT_EQ(image_draws(), images);
    for (const tk_call& c : tk_calls("gfx_draw_rotated")) {
        EXPECT_EQ(c.args[2], 1.0);  // scale
        EXPECT_EQ(c.args[3], 0.0);  // angle
        EXPECT_EQ(c.args[5], 1);    // transparent
        EXPECT_EQ(c.args[6], 0);    // not mirrored
    }

    // The chosen row is white and starts 10 pixels further left, at 190 instead of 200.
    std::vector<seen_text> texts = {
        {150, 100, gfx_color(255, 0, 0), 40, title},
        {200, 250, grey(), 40, "あそぶぜ"},
        {190, 300, white(), 40, "あそびかた"},
        {200, 350, grey(), 40, "あそばないぜ"},
    };
    EXPECT_EQ(text_draws(), texts);
    EXPECT_EQ(tk_calls("txt_draw")[0].args[3], 0) << "edge colour";
}

// ---- How to play

TEST_F(ScreensMenus, HowToDrawsFiveLinesSmallThenRestoresTheStandardStyle) {
    enter(STATE_HOWTO);
    run_frame();
    std::vector<seen_text> expected = {
        {50, 50, gfx_color(255, 0, 0), 25, "操作方法"},
        {50, 130, white(), 25, "zキー…弾を撃つ，決定"},
        {50, 180, white(), 25, "Shiftキー(左)…低速移動モード"},
        {50, 230, white(), 25, "カーソルキー…カーソル，自機の移動"},
        {50, 280, white(), 25, "xキー…ひとつ戻る"},
    };
    EXPECT_EQ(texts_last_frame(), expected);
    // The log still holds the title's texts from earlier frames. A call carries the number of
    // presents before it, so those of the frame just run are marked tk_frame - 1.
    for (const tk_call& c : tk_calls("txt_draw")) {
        if (c.frame != tk_frame - 1) continue;
        EXPECT_EQ(c.args[3], 0) << "edge colour";
        EXPECT_EQ(c.args[5], 3) << "thickness";
    }
    // The font settings are global, so the screen has to put back the size and thickness it
    // changed or the next screen would draw with them.
    EXPECT_EQ(tk_font_size, 40);
    EXPECT_EQ(tk_font_thickness, 8);
    EXPECT_EQ(tk_font_face, "HGS創英角ﾎﾟｯﾌﾟ体");
    EXPECT_EQ(tk_font_type, 3);
    EXPECT_EQ(func_state, STATE_HOWTO);
}

TEST_F(ScreensMenus, HowToLeavesOnAnyHeldBackButOnNothingElse) {
    const struct {
        const char* name;
        int key;
        int held_before;  // frames the key is down before the screen
        int expected_state;
    } cases[] = {
        {"fresh back", KEY_X, 0, STATE_TITLE}, {"back held from before", KEY_X, 7, STATE_TITLE},
        {"shot", KEY_Z, 0, STATE_HOWTO},       {"down", KEY_DOWN, 0, STATE_HOWTO},
        {"enter", KEY_RETURN, 0, STATE_HOWTO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enter(STATE_HOWTO);
        hold_keys({c.key});
        // Written after hold_keys, so the frame sees a key that has already been down that long.
        // Seven frames still leave this screen, whereas the spell select wants a fresh press.
        key_hold[c.key] = c.held_before;
        run_frame();
        EXPECT_EQ(func_state, c.expected_state);
        EXPECT_EQ(se_request[SE_CANCEL], c.expected_state == STATE_TITLE ? 1 : 0);
        EXPECT_EQ(se_request[SE_DECIDE] + se_request[SE_CURSOR], 0);
    }
}

TEST_F(ScreensMenus, ReturningFromHowToKeepsTheTitleCursorOnIt) {
    enter(STATE_TITLE);
    Mchoice = 1;
    hold_keys({KEY_Z});
    run_frame();
    ASSERT_EQ(func_state, STATE_HOWTO);
    hold_keys({KEY_X});
    run_frame();
    ASSERT_EQ(func_state, STATE_TITLE);
    // The frame that handled the back key drew the how-to screen, so one more frame is needed
    // before the title's texts can be read.
    hold_keys({});
    run_frame();
    std::vector<seen_text> texts = texts_last_frame();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], (seen_text{190, 300, white(), 40, "あそびかた"}));
}

// ---- Spell select

TEST_F(ScreensMenus, SpellSelectDrawsLabelsNameAndDescriptionSmallThenRestoresTheStyle) {
    spell_cursor = 4;
    tk_log.clear();
    spell_select();

    std::vector<seen_text> expected;
    // Rows are 30 pixels apart from y 100, so the chosen row 4 is the white one at (190, 220). The
    // name and description below must come from that same row.
    for (int i = 0; i < SPELL_COUNT; i++)
        expected.push_back({i == 4 ? 190 : 200, 100 + 30 * i, i == 4 ? white() : grey(), 15,
                            spell_table[i].label});
    expected.push_back({50, 398, gfx_color(255, 32, 0), 15, "雪"});
    expected.push_back({50, 428, gfx_color(255, 128, 0), 15,
                        "雪が積もっていくよ！スペック低いと，どんどん重くなっていくかも．"});
    EXPECT_EQ(text_draws(), expected);
    // The formatted call has no edge colour, so thickness is argument 4 here but argument 5 for
    // txt_draw.
    for (const tk_call& c : tk_calls("txt_draw_format")) EXPECT_EQ(c.args[4], 4) << "thickness";

    // Brightness before the texts; the standard style is the last thing set.
    EXPECT_EQ(tk_calls("gfx_set_bright")[0].args, (std::vector<double>{255, 255, 255}));
    // The size is unsigned, so the subtraction below would wrap round on a log shorter than four
    // calls.
    ASSERT_GE(tk_log.size(), 4u);
    EXPECT_EQ(tk_log[tk_log.size() - 4].op, "txt_set_size");
    EXPECT_EQ(tk_log.back().op, "txt_set_style");
    EXPECT_EQ(tk_font_size, 40);
    EXPECT_EQ(tk_font_thickness, 8);
}

TEST_F(ScreensMenus, EverySpellRowIsLabelledStageNInOrderWithADescriptionUnder256Bytes) {
    for (int i = 0; i < SPELL_COUNT; i++) {
        EXPECT_EQ(std::string(spell_table[i].label), "stage" + std::to_string(i + 1));
        // strlen leaves out the terminator, so the longest text allowed, 255 bytes, takes exactly
        // 256 with it.
        EXPECT_LT(strlen(spell_table[i].description), 256u);
    }
}

// A spell added later goes after these; none of them moves or is renamed.
TEST_F(ScreensMenus, TheFirstNineSpellRowsKeepTheirNames) {
    const char* names[] = {"ランダムネス",   "渦巻き", "螺旋",   "握りつぶし", "雪",
                           "スーパーボール", "花",     "わっか", "細胞分裂"};
    // Stops the test before the loop could read past a shorter table.
    ASSERT_GE(SPELL_COUNT, 9);
    for (int i = 0; i < 9; i++) EXPECT_STREQ(spell_table[i].name, names[i]);
    EXPECT_STREQ(spell_table[1].description, "波がグルグルグルグル…．sinとcosの描く美しさ.");
    EXPECT_STREQ(spell_table[8].description, "中玉から一気に分裂して小玉が出てくるよ！");
}

TEST_F(ScreensMenus, ChoosingASpellStartsAGameOfFifteenThousand) {
    const struct {
        int cursor, extra_key, chosen;
    } cases[] = {
        {0, 0, 0},
        {SPELL_COUNT - 1, 0, SPELL_COUNT - 1},
        {3, KEY_UP, 2},                  // the move of the same frame counts
        {SPELL_COUNT - 1, KEY_DOWN, 0},  // and wraps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor << " key " << c.extra_key);
        enter(STATE_SPELL_SELECT);
        spell_cursor = c.cursor;
        // Leftovers from an earlier game: 77 and 9 differ from the values expected below, so the
        // checks pass only if the choice resets both.
        play_count = 77;
        victory_timer = 9;
        if (c.extra_key)
            hold_keys({KEY_Z, c.extra_key});
        else
            hold_keys({KEY_Z});
        run_frame();
        EXPECT_EQ(func_state, STATE_PLAY);
        EXPECT_EQ(spell_choice, c.chosen);
        EXPECT_EQ(boss.spell, c.chosen);
        EXPECT_EQ(boss.hp_max, 15000);
        // The whole table must hold the same figure as hp_max, not just its first entry.
        for (int hp : boss.hp_table) EXPECT_EQ(hp, 15000);
        EXPECT_EQ(victory_timer, 0);
        EXPECT_EQ(play_count, 1) << "reset";
        EXPECT_EQ(sounds_last_frame(SE_DECIDE), 1);
    }
}

// Both keys act, in a fixed order: the choice sets up the spell, boss and player, then the back
// key has the last word on func_state.
TEST_F(ScreensMenus, ShotAndBackInOneFrameChooseThenGoBackToTheTitle) {
    enter(STATE_SPELL_SELECT);
    spell_cursor = 6;
    spell_choice = 0;
    // A position away from the start, so that 192 below shows the player was really set up again.
    player.x = 5;
    hold_keys({KEY_Z, KEY_X});
    run_frame();
    EXPECT_EQ(sounds_last_frame(SE_DECIDE), 1);
    EXPECT_EQ(sounds_last_frame(SE_CANCEL), 1);
    EXPECT_EQ(spell_choice, 6);
    EXPECT_EQ(boss.spell, 6);
    EXPECT_EQ(boss.hp_max, 15000);
    EXPECT_EQ(player.x, 192);
    EXPECT_EQ(func_state, STATE_TITLE);
}

TEST_F(ScreensMenus, BackLeavesOnAFreshPressOnlyAndKeepsTheCursor) {
    enter(STATE_SPELL_SELECT);
    spell_cursor = 5;
    hold_keys({KEY_X});
    run_frame();
    EXPECT_EQ(func_state, STATE_TITLE);
    EXPECT_EQ(se_request[SE_CANCEL], 1);

    // Still held when the screen comes back: no longer a fresh press.
    func_state = STATE_SPELL_SELECT;
    // X has stayed down since the frame above, so this is the second frame of the same hold and
    // must not leave the screen.
    run_frame();
    EXPECT_EQ(func_state, STATE_SPELL_SELECT);
    EXPECT_EQ(se_request[SE_CANCEL], 0);
    EXPECT_EQ(spell_cursor, 5);
    // The spell select has no heading before its rows, so text 5 is row 5, unlike on the title.
    EXPECT_EQ(texts_last_frame()[5].colour, white());
}

}  // namespace
