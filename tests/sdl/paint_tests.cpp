// The kit's own drawing against SDL's software renderer doing the same the
// straightforward way (SDL_RenderCopyExF, linear filtering, colour and alpha
// modulation): where sprites land, how much of them shows, and what the blend
// formulas give, on a fixed scene.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "support.h"

namespace {

using Picture = std::vector<uint32_t>;

// SDL's software renderer drawing into a picture of its own.
struct Reference {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ~Reference() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    SDL_Texture* load(const std::string& path) {
        SDL_Surface* s = IMG_Load(path.c_str());
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }
    Picture picture() {
        SDL_RenderFlush(renderer);
        Picture p(640 * 480);
        for (int y = 0; y < 480; ++y) {
            auto row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                         y * target->pitch);
            for (int x = 0; x < 640; ++x) p[size_t(y) * 640 + size_t(x)] = row[x] & 0xffffff;
        }
        return p;
    }
};

Picture kit_picture() {
    const uint32_t* back = kit_back_buffer();
    Picture p(back, back + 640 * 480);
    for (uint32_t& v : p) v &= 0xffffff;
    return p;
}

// A soft disc, so its middle is its point whatever the turn, with a hard
// yellow mark on one side to show the turn.
std::string disc_png(bool marked) {
    return write_png(marked ? "paint-marked.png" : "paint-disc.png", 20, 20, [=](int x, int y) {
        double d = std::hypot(x - 9.5, y - 9.5);
        if (d > 9.5) return 0u;
        uint32_t a = d > 7.5 ? uint32_t(255 * (9.5 - d) / 2) : 255u;
        return a << 24 | (x > 13 && marked ? 0xffff40u : 0x4080ffu);
    });
}

std::string back_png(uint32_t rgb) {
    return write_png("paint-back.png", 640, 480, [=](int, int) { return 0xff000000u | rgb; });
}

struct SpriteCase {
    int mode, alpha, bright;
    double angle;
};

// Alpha and additive, brightness 64 and 255, angles all round.
const SpriteCase sprite_cases[] = {
    {1, 255, 255, 0.0}, {1, 255, 64, 0.41},  {1, 160, 255, 1.3},  {1, 160, 64, 2.2},
    {2, 255, 255, 2.9}, {2, 255, 64, 3.7},   {2, 128, 255, 4.4},  {2, 128, 64, 5.1},
    {0, 255, 255, 5.9}, {0, 255, 64, -0.77}, {1, 255, 255, 0.05}, {2, 255, 255, -2.5},
};
constexpr int sprite_count = int(sizeof sprite_cases / sizeof sprite_cases[0]);

float sprite_x(int n) {
    return 60.0f + float(n % 6) * 100.0f + 0.3f * float(n % 3);
}
float sprite_y(int n) {
    return 120.0f + float(n / 6) * 160.0f + 0.45f * float(n % 2);
}

// The scene: the background twice at alpha 64 over black, then the sprites;
// sprites false stops after the background.
Picture kit_scene(bool sprites, bool marked = true) {
    int back = gfx_load(back_png(0x6040a0).c_str(), 0);
    int disc = gfx_load(disc_png(marked).c_str(), 0);
    fresh_frame();
    gfx_set_blend(1, 64);
    gfx_draw(0, 0, back, 0);
    gfx_draw(0, 0, back, 0);
    gfx_set_filter(1);
    for (int n = 0; n < sprite_count && sprites; ++n) {
        const SpriteCase& c = sprite_cases[n];
        gfx_set_blend(c.mode, c.alpha);
        gfx_set_bright(c.bright, c.bright, c.bright);
        gfx_draw_rotated_f(sprite_x(n), sprite_y(n), 1.0, c.angle, disc, 1, 0);
    }
    return kit_picture();
}

Picture reference_scene(bool sprites) {
    Reference ref;
    SDL_Texture* back = ref.load(back_png(0x6040a0));
    SDL_Texture* disc = ref.load(disc_png(true));
    SDL_SetRenderDrawColor(ref.renderer, 0, 0, 0, 255);
    SDL_RenderClear(ref.renderer);
    SDL_SetTextureBlendMode(back, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(back, 64);
    SDL_RenderCopy(ref.renderer, back, nullptr, nullptr);
    SDL_RenderCopy(ref.renderer, back, nullptr, nullptr);
    for (int n = 0; n < sprite_count && sprites; ++n) {
        const SpriteCase& c = sprite_cases[n];
        SDL_SetTextureBlendMode(disc, c.mode == 2 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(disc, Uint8(c.mode == 0 ? 255 : c.alpha));
        SDL_SetTextureColorMod(disc, Uint8(c.bright), Uint8(c.bright), Uint8(c.bright));
        SDL_FRect dst{sprite_x(n) - 10, sprite_y(n) - 10, 20, 20};
        SDL_RenderCopyExF(ref.renderer, disc, nullptr, &dst, c.angle * 180 / 3.14159265358979,
                          nullptr, SDL_FLIP_NONE);
    }
    Picture p = ref.picture();
    SDL_DestroyTexture(back);
    SDL_DestroyTexture(disc);
    return p;
}

int channel(uint32_t p, int c) {
    return int(p >> (16 - 8 * c) & 0xff);
}

Ink ink_of(const std::vector<uint32_t>& picture, const std::vector<uint32_t>& background, int n) {
    return ink_around(picture, background, int(sprite_x(n)), int(sprite_y(n)), 20);
}

TEST(Paint, BackgroundShowsAQuarterAfterOnePassAndAboutFortyFourPercentAfterTwo) {
    int back = gfx_load(back_png(0xc87828).c_str(), 0);
    fresh_frame();
    gfx_set_blend(1, 64);
    const int full[3] = {0xc8, 0x78, 0x28};
    for (double share : {64.0 / 255, 1 - (191.0 / 255) * (191.0 / 255)}) {
        gfx_draw(0, 0, back, 0);
        const uint32_t* px = kit_back_buffer();
        for (int at : {0, 320 * 640 + 200, 640 * 480 - 1})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(channel(px[at], c), full[c] * share, 1.0)
                    << "share " << share << " pixel " << at << " channel " << c;
    }
}

TEST(Paint, TurnedSpritesShowWhatSdlsSoftwareRendererShows) {
    Picture bare = kit_scene(false), want_bare = reference_scene(false);
    for (size_t i = 0; i < bare.size(); i += 997)
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(channel(bare[i], c), channel(want_bare[i], c), 1) << "background " << i;
    Picture got = kit_scene(true), want = reference_scene(true);
    if (getenv("PAINT_DUMP")) {
        int n = 1, cx = int(sprite_x(n)), cy = int(sprite_y(n));
        for (int y = cy - 12; y < cy + 12; y += 2) {
            for (int x = cx - 12; x < cx + 12; x += 2)
                printf("%06x/%06x ", got[y * 640 + x], want[y * 640 + x]);
            printf("\n");
        }
    }
    double total = 0;
    for (size_t i = 0; i < got.size(); ++i)
        for (int c = 0; c < 3; ++c) total += std::abs(channel(got[i], c) - channel(want[i], c));
    // SDL rounds its blends down, the kit to the nearest: the background
    // alone differs by up to one level.
    EXPECT_LT(total / (3.0 * double(got.size())), 1.2) << "mean difference per channel";
    for (int n = 0; n < sprite_count; ++n) {
        SCOPED_TRACE("sprite " + std::to_string(n));
        Ink g = ink_of(got, bare, n), w = ink_of(want, want_bare, n);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(g.channel[c], w.channel[c], 0.08 * w.channel[c] + 60) << "channel " << c;
        // SDL's own turn strays by up to two pixels with the angle.
        EXPECT_NEAR(g.x, w.x, 2.0);
        EXPECT_NEAR(g.y, w.y, 2.0);
    }
}

TEST(Paint, TurnedSpritesStayOnTheirPoints) {
    Picture bare = kit_scene(false), got = kit_scene(true, false);
    // A plain disc's middle is its point whatever the turn.
    for (int n = 0; n < sprite_count; ++n) {
        SCOPED_TRACE("sprite " + std::to_string(n));
        Ink g = ink_of(got, bare, n);
        EXPECT_NEAR(g.x, sprite_x(n), 0.6);
        EXPECT_NEAR(g.y, sprite_y(n), 0.6);
    }
}

TEST(Paint, InsideATurnedSpriteTheBlendFormulasHold) {
    Picture bare = kit_scene(false), got = kit_scene(true), want = reference_scene(true);
    // The disc's blue middle: (64, 128, 255), fully opaque.
    const double src[3] = {0x40, 0x80, 0xff};
    for (int n = 0; n < sprite_count; ++n) {
        const SpriteCase& c = sprite_cases[n];
        SCOPED_TRACE("sprite " + std::to_string(n));
        // Left of the middle, away from the yellow mark whatever the turn.
        int x = int(sprite_x(n)), y = int(sprite_y(n));
        size_t i = size_t(y) * 640 + size_t(x);
        double a = (c.mode == 0 ? 255 : c.alpha) / 255.0, k = c.bright / 255.0;
        for (int ch = 0; ch < 3; ++ch) {
            double dst = channel(bare[i], ch), s = src[ch] * k;
            double formula = c.mode == 2 ? std::min(255.0, dst + s * a) : s * a + dst * (1 - a);
            // Only where the mark cannot reach: a pixel of the disc's body.
            if (std::abs(channel(want[i], ch) - formula) > 3) continue;
            EXPECT_NEAR(channel(got[i], ch), formula, 2.0) << "channel " << ch;
        }
    }
}

}  // namespace
