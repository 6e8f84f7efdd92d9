// Hold counts of keys and pad bits, and the virtual buttons built from them.
#include <gtest/gtest.h>

#include "core/reset.h"
#include "game_fixture.h"
#include "input/buttons.h"

namespace {

class Buttons : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game_world();
        init_settings();
    }
    // Samples one frame of input with these keys and pad bits held.
    void sample(std::initializer_list<int> keys, int pad = 0) {
        hold_keys(keys);
        tk_pad = pad;
        // The keyboard is read first because the buttons are built from the key counts; the other
        // way round a press would reach its button a frame late.
        read_keyboard();
        read_pad();
    }
};

TEST_F(Buttons, KeyCountsRiseWhileHeldAndDropOnRelease) {
    std::vector<int> seen;
    for (int i = 0; i < 3; i++) {
        sample({KEY_Z});
        seen.push_back(CheckStateKey(KEY_Z));
    }
    sample({});
    seen.push_back(CheckStateKey(KEY_Z));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(Buttons, KeyCodeIsReadAtItsLowEightBits) {
    sample({KEY_ESCAPE});
    // 257 is 256 + 1, so its low eight bits are 1, the code of KEY_ESCAPE.
    EXPECT_EQ(CheckStateKey(257), 1);
    EXPECT_EQ(CheckStateKey(1), 1);
}

TEST_F(Buttons, BadPadIndexLogsAndAnswersMinusOne) {
    // 16 and -1 lie just outside the valid 0 to 15; the others are far off.
    for (int index : {16, -1, 1000, -100}) {
        int lines = tk_count("dbg_print");
        EXPECT_EQ(CheckStatePad(index), -1) << index;
        ASSERT_EQ(tk_count("dbg_print"), lines + 1);
        EXPECT_EQ(tk_log.back().text, "CheckStatePadに渡した値が不正です\n");
    }
}

TEST_F(Buttons, EachRoleKeyFeedsItsDefaultButton) {
    struct {
        int key, button;
    } roles[] = {{KEY_LEFT, 1}, {KEY_UP, 3}, {KEY_RIGHT, 2},   {KEY_DOWN, 0},
                 {KEY_Z, 5},    {KEY_X, 4},  {KEY_LSHIFT, 11}, {KEY_RETURN, 13}};
    for (auto r : roles) {
        // The empty sample drops the last role's count to 0, so the next key reads as a fresh
        // press and its button alone shows 1.
        sample({});
        sample({r.key});
        for (int b = 0; b < 16; b++) EXPECT_EQ(CheckStatePad(b), b == r.button ? 1 : 0) << r.key;
    }
}

TEST_F(Buttons, WithoutAPadTheButtonsFollowTheKeysAlone) {
    sample({KEY_LEFT});
    sample({KEY_LEFT});
    EXPECT_EQ(CheckStatePad(1), 2);
    sample({});
    EXPECT_EQ(CheckStatePad(1), 0);
}

TEST_F(Buttons, KeyAndPadShareACountThatShowsTheLarger) {
    // Left arrow from frame 1, the pad's left (bit 1) from frame 8.
    for (int frame = 1; frame <= 10; frame++) sample({KEY_LEFT}, frame >= 8 ? 2 : 0);
    // The key has 10 frames and the pad 3 (8, 9 and 10); the button shows the 10.
    EXPECT_EQ(CheckStatePad(1), 10);
    sample({}, 2);  // frame 11: arrow let go, pad still held
    // The count goes on from 10 instead of falling to the pad's own 4 frames.
    EXPECT_EQ(CheckStatePad(1), 11);
    sample({}, 2);
    EXPECT_EQ(CheckStatePad(1), 12);
    sample({}, 0);
    EXPECT_EQ(CheckStatePad(1), 0);
}

TEST_F(Buttons, PressingTheKeyWhileThePadIsHeldIsNoFreshPress) {
    sample({}, 1 << 5);
    sample({}, 1 << 5);
    sample({KEY_Z}, 1 << 5);
    // Two frames of pad and one of both make 3; a button that followed the key would start again
    // at 1.
    EXPECT_EQ(CheckStatePad(5), 3);
}

TEST_F(Buttons, PadButtonsBeyondTheRolesCountOnTheirOwn) {
    sample({}, 1 << 15 | 1 << 7);
    sample({}, 1 << 15);
    EXPECT_EQ(CheckStatePad(15), 2);
    EXPECT_EQ(CheckStatePad(7), 0);
}

}  // namespace
