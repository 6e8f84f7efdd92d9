// Rotated draws: direction and mirroring, and the cache of pre-rotated small
// images against SDL's own rotation on a fixed scene.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_tools.h"
#include "platform/sdl/kit_sdl.h"
#include "support.h"

namespace {

constexpr double pi = 3.1415926535898;

// 8 x 4: left half red, right half blue.
int halves() {
    return gfx_load(write_png("rot-halves.png", 8, 4,
                              [](int x, int) { return x < 4 ? 0xffff0000u : 0xff0000ffu; })
                        .c_str(),
                    0);
}

class Rotation : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override { zk::set_rotation_cache(GetParam()); }
    void TearDown() override { zk::set_rotation_cache(true); }
};

TEST_P(Rotation, TurnsClockwiseAboutTheCentreAndMirrorsFirst) {
    int image = halves();
    fresh_frame();
    // A quarter turn clockwise brings the left (red) half to the top.
    gfx_draw_rotated(100, 100, 1.0, pi / 2, image, 0, 0);
    EXPECT_GT(red(pixel_at(100, 97)), 200);
    EXPECT_GT(blue(pixel_at(100, 102)), 200);
    EXPECT_EQ(pixel_at(97, 100), 0u) << "4 wide after the turn";
    // Mirrored first, the blue half comes to the top.
    gfx_draw_rotated_f(200.0f, 100.0f, 1.0, pi / 2, image, 0, 1);
    EXPECT_GT(blue(pixel_at(200, 97)), 200);
    EXPECT_GT(red(pixel_at(200, 102)), 200);
    // Scaled 4 times, unturned: 32 x 16 centred.
    gfx_draw_rotated(300, 100, 4.0, 0.0, image, 0, 0);
    EXPECT_GT(red(pixel_at(285, 93)), 200);
    EXPECT_GT(blue(pixel_at(315, 107)), 200);
    EXPECT_EQ(pixel_at(300, 91), 0u);
}

INSTANTIATE_TEST_SUITE_P(CachedAndDirect, Rotation, testing::Bool());

// A soft round sprite like the game's bullets, with a hard mark to show its turn.
int bullet() {
    return gfx_load(write_png("rot-bullet.png", 20, 20,
                              [](int x, int y) {
                                  double d = std::hypot(x - 9.5, y - 9.5);
                                  if (d > 9.5) return 0u;
                                  uint32_t a = d > 7.5 ? uint32_t(255 * (9.5 - d) / 2) : 255u;
                                  uint32_t rgb = x > 12 ? 0xffff40u : 0x4080ffu;
                                  return a << 24 | rgb;
                              })
                        .c_str(),
                    0);
}

std::vector<uint32_t> scene(bool cached, int image, int background) {
    zk::set_rotation_cache(cached);
    fresh_frame();
    gfx_draw_stretched(0, 0, 640, 480, background, 0);
    int n = 0;
    for (int filter : {0, 1})
        for (int blend : {0, 1, 2}) {
            gfx_set_filter(filter);
            gfx_set_blend(blend, 160);
            gfx_set_bright(255, 200 + 20 * blend, 255);
            for (int k = 0; k < 12; ++k, ++n) {
                float x = 30.0f + float(n % 12) * 50.0f, y = 40.0f + float(n / 12) * 70.0f;
                gfx_draw_rotated_f(x, y, 1.0, k * 0.55 - 2.0, image, 1, k % 2);
            }
        }
    const uint32_t* back = kit_back_buffer();
    std::vector<uint32_t> pixels(back, back + 640 * 480);
    zk::set_rotation_cache(true);
    return pixels;
}

TEST(RotationCache, DrawsWhatSdlsRotationDraws) {
    int image = bullet();
    int background = gfx_load(write_png("rot-background.png", 4, 4,
                                        [](int x, int y) {
                                            return 0xff000000u | uint32_t(40 * x) << 16 |
                                                   uint32_t(40 * y) << 8 | 0x30u;
                                        })
                                  .c_str(),
                              0);
    std::vector<uint32_t> direct = scene(false, image, background);
    std::vector<uint32_t> cached = scene(true, image, background);
    double total = 0;
    int far_off = 0, covered = 0;
    for (size_t i = 0; i < direct.size(); ++i) {
        int worst = 0;
        for (int shift : {0, 8, 16}) {
            int d = std::abs(int(direct[i] >> shift & 0xff) - int(cached[i] >> shift & 0xff));
            worst = std::max(worst, d);
            total += d;
        }
        far_off += worst > 48;
        covered += direct[i] != cached[i];
    }
    if (getenv("ZANVERK_DUMP")) {
        for (auto* v : {&direct, &cached}) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(v->data(), 640, 480, 32, 2560,
                                                                SDL_PIXELFORMAT_ARGB8888);
            IMG_SavePNG(s, v == &direct ? "/tmp/direct.png" : "/tmp/cached.png");
            SDL_FreeSurface(s);
        }
    }
    double mean = total / (3.0 * double(direct.size()));
    // Edges of a turned sprite land up to half a pixel apart; the sprites,
    // their colours, blending and brightness must match.
    EXPECT_LT(mean, 1.0);
    EXPECT_LT(far_off, 600) << "of " << covered << " differing pixels";
}

}  // namespace
