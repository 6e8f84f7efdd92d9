// Rotated draws: direction and mirroring, and the cache of pre-rotated small
// images against SDL's own rotation on a fixed scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/canvas/rotate.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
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

// A soft round sprite like the game's bullets, with a hard mark to show its
// turn unless plain.
int bullet(bool plain) {
    return gfx_load(write_png(plain ? "rot-disc.png" : "rot-bullet.png", 20, 20,
                              [=](int x, int y) {
                                  double d = std::hypot(x - 9.5, y - 9.5);
                                  if (d > 9.5) return 0u;
                                  uint32_t a = d > 7.5 ? uint32_t(255 * (9.5 - d) / 2) : 255u;
                                  uint32_t rgb = x > 12 && !plain ? 0xffff40u : 0x4080ffu;
                                  return a << 24 | rgb;
                              })
                        .c_str(),
                    0);
}

constexpr int sprites = 72;
float sprite_x(int n) {
    return 30.0f + float(n % 12) * 50.0f + 0.3f * float(n % 3);
}
float sprite_y(int n) {
    return 40.0f + float(n / 12) * 70.0f + 0.4f * float(n % 2);
}

// Both filters, the three blend modes, a brightness, mirrored and not, at
// angles all round; with draw false only the background.
std::vector<uint32_t> scene(bool cached, int image, int background, bool draw = true) {
    zk::set_rotation_cache(cached);
    fresh_frame();
    gfx_draw_stretched(0, 0, 640, 480, background, 0);
    for (int n = 0; n < sprites && draw; ++n) {
        int filter = n / 36, blend = n / 12 % 3;
        gfx_set_filter(filter);
        gfx_set_blend(blend, 160);
        gfx_set_bright(255, 170 + 40 * blend, 255);
        int k = n % 12;
        gfx_draw_rotated_f(sprite_x(n), sprite_y(n), 1.0, k * 0.55 - 2.0, image, 1, k % 2);
    }
    const uint32_t* back = kit_back_buffer();
    std::vector<uint32_t> pixels(back, back + 640 * 480);
    zk::set_rotation_cache(true);
    return pixels;
}

Ink ink_of(const std::vector<uint32_t>& picture, const std::vector<uint32_t>& background, int n) {
    return ink_around(picture, background, int(sprite_x(n)), int(sprite_y(n)), 22);
}

int gradient() {
    return gfx_load(write_png("rot-background.png", 4, 4,
                              [](int x, int y) {
                                  return 0xff000000u | uint32_t(30 * x) << 16 |
                                         uint32_t(30 * y) << 8 | 0x30u;
                              })
                        .c_str(),
                    0);
}

TEST(RotationCache, DrawsWhatSdlsRotationDraws) {
    int image = bullet(false), background = gradient();
    std::vector<uint32_t> bare = scene(false, image, background, false);
    std::vector<uint32_t> direct = scene(false, image, background);
    std::vector<uint32_t> cached = scene(true, image, background);
    double total = 0;
    for (size_t i = 0; i < direct.size(); ++i)
        for (int shift : {0, 8, 16})
            total += std::abs(int(direct[i] >> shift & 0xff) - int(cached[i] >> shift & 0xff));
    EXPECT_LT(total / (3.0 * double(direct.size())), 1.0) << "mean difference per channel";
    for (int n = 0; n < sprites; ++n) {
        Ink want = ink_of(direct, bare, n), got = ink_of(cached, bare, n);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got.channel[c], want.channel[c], 0.06 * want.channel[c] + 300)
                << "sprite " << n << " channel " << c;
    }
}

TEST(RotationCache, CentresEachSpriteOnItsPoint) {
    int disc = bullet(true), background = gradient();
    std::vector<uint32_t> bare = scene(false, disc, background, false);
    std::vector<uint32_t> direct = scene(false, disc, background);
    std::vector<uint32_t> cached = scene(true, disc, background);
    // A round sprite's middle is its point whatever the turn. SDL's own turn
    // strays by up to two pixels with the angle; the cache must not.
    for (int n = 0; n < sprites; ++n) {
        Ink sdl = ink_of(direct, bare, n), got = ink_of(cached, bare, n);
        EXPECT_NEAR(sdl.x, sprite_x(n), 2.0) << "sprite " << n;
        EXPECT_NEAR(sdl.y, sprite_y(n), 2.0) << "sprite " << n;
        EXPECT_NEAR(got.x, sprite_x(n), 0.6) << "sprite " << n;
        EXPECT_NEAR(got.y, sprite_y(n), 0.6) << "sprite " << n;
    }
}

}  // namespace

// The cached cell of a turn is the nearest of 256 steps, ties away from zero,
// whatever the number of whole turns or their direction.
TEST(RotationCache, AnglesRoundToTheNearestStep) {
    constexpr double step = 2 * 3.141592653589793 / 256;
    const struct {
        double radians;
        int want;
    } cases[] = {
        {0.0, 0},
        {0.49 * step, 0},
        {0.51 * step, 1},
        {-0.49 * step, 0},
        {-0.51 * step, 255},
        {255.6 * step, 0},
        {(256 * 3 + 7.2) * step, 7},
        {-(256 * 2 + 3.7) * step, 252},
        {1e300, 0},  // so many turns that no fraction of one is left
        {std::nan(""), 0},
        {-INFINITY, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(zk::angle_step(c.radians, 256), c.want) << c.radians;
}
