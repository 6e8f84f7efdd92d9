// One kit for the whole run, as in the game: started once, ended at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "support.h"

namespace {

class KitRun : public testing::Environment {
  public:
    void SetUp() override {
        kit_set_hold_inactive(1);
        ASSERT_EQ(sys_init(), 0);
        ASSERT_EQ(gfx_set_draw_target(-2), 0);
    }
    void TearDown() override {
        sys_end();
        std::filesystem::remove_all(std::filesystem::path(temp_path("x")).parent_path());
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Started by hand, the tests still run unseen and silent.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new KitRun);
    return RUN_ALL_TESTS();
}
