// Loading the catalogue: its order, the volumes, and missing files.
#include <gtest/gtest.h>

#include "core/assets.h"
#include "game_fixture.h"

namespace {

class Assets : public ::testing::Test {
  protected:
    void SetUp() override { reset_game_world(); }
};

// Walks the log in call order and keeps the path of the three loading ops. A path loaded twice is
// listed twice, so positions 6 and 7 below can both be MyShot.png.
std::vector<std::string> loaded_paths() {
    std::vector<std::string> paths;
    for (const tk_call& c : tk_log)
        if (c.op == "gfx_load" || c.op == "gfx_load_cells" || c.op == "snd_load")
            paths.push_back(c.text);
    return paths;
}

TEST_F(Assets, LoadsTheCatalogueInOrderWithItsGrids) {
    load_assets();
    auto paths = loaded_paths();
    ASSERT_EQ(paths.size(), 38u);
    EXPECT_EQ(paths.front(), "./dat/img/char/hero.png");
    EXPECT_EQ(paths[6], "./dat/img/char/MyShot.png");
    EXPECT_EQ(paths[7], "./dat/img/char/MyShot.png");
    EXPECT_EQ(paths[13], "./dat/se/k_enshot.wav");
    EXPECT_EQ(paths[20], "./dat/se/k_cansel.wav");
    EXPECT_EQ(paths[22], "./dat/se/shape-a.mp3");
    EXPECT_EQ(paths.back(), "./dat/img/board/bg.jpg");

    // Shot5.png is the one sheet of two rows.
    for (const tk_call& c : tk_calls("gfx_load_cells")) {
        if (c.text != "./dat/img/bullet/Shot5.png") continue;
        EXPECT_EQ(c.args, (std::vector<double>{8, 4, 2, 63, 63, 0}));
    }
    for (const tk_call& c : tk_calls("snd_load")) EXPECT_EQ(c.args, (std::vector<double>{3, -1}));

    // Two handles of one picture, each drawing the same image.
    EXPECT_NE(img_player_shot[0], img_player_shot[1]);
    // The handles differ, so the sameness of the picture can be told only from the path the kit
    // kept for each handle.
    EXPECT_EQ(tk_path_of(img_player_shot[0]), tk_path_of(img_player_shot[1]));
    EXPECT_EQ(tk_path_of(img_bullet[4][7]), "./dat/img/bullet/Shot5.png");
    EXPECT_EQ(tk_path_of(se_handle[8]), "./dat/se/k_cansel.wav");
    // No sound goes into slot 7, so it keeps 0 while the file at position 20 lands in slot 8: slot
    // numbers and catalogue positions do not run in step.
    EXPECT_EQ(se_handle[7], 0);
}

TEST_F(Assets, SetsTheFiveVolumesAfterLoading) {
    load_assets();
    std::vector<std::pair<int, int>> volumes;
    for (const tk_call& c : tk_calls("snd_set_volume"))
        volumes.push_back({(int)c.args[0], (int)c.args[1]});
    // Pairs of volume and handle. Comparing whole vectors also pins the order and the number of
    // calls, so a sixth volume would fail here.
    std::vector<std::pair<int, int>> want = {{10, se_handle[0]},
                                             {128, se_handle[1]},
                                             {5, se_handle[2]},
                                             {80, se_handle[4]},
                                             {80, se_handle[8]}};
    EXPECT_EQ(volumes, want);
}

TEST_F(Assets, MissingFilesLeaveMinusOneOrTheCellsUntouched) {
    tk_all_files_missing = true;
    load_assets();
    // A failed single load hands back -1, which overwrites the variable; a failed sheet load
    // writes no cells, so the 0 from the reset is still there.
    EXPECT_EQ(img_back, -1);
    EXPECT_EQ(bgm_menu, -1);
    EXPECT_EQ(se_handle[3], -1);
    EXPECT_EQ(img_player[0], 0);  // cells keep what they held
    EXPECT_EQ(img_bullet[5][7], 0);
}

TEST_F(Assets, TheGameRunsItsScreensWithEveryFileMissing) {
    tk_all_files_missing = true;
    boot_to_title();
    for (int i = 0; i < 30; i++) ASSERT_TRUE(run_frame());
    EXPECT_EQ(func_state, STATE_TITLE);
    EXPECT_GT(tk_count("txt_draw") + tk_count("txt_draw_format"), 0);
}

}  // namespace
