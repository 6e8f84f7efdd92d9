// One frame's drawing of N turned, bilinear 20 x 20 sprites over a 640 x 480
// background blended at alpha 64, two ways: the kit's own path
// (gfx_draw_rotated_f, then the present), and SDL's software renderer with
// SDL_RenderCopyExF and linear filtering, the straightforward way to do it.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/kit.h"
#include "platform/kit_impl.h"

namespace {

// A soft round bullet with a bright core, like the game's.
uint32_t bullet_pixel(int x, int y) {
    // Distances are taken from 9.5, the centre of a 20-pixel side. Alpha stays at 255 up to
    // distance 7.5 and then falls to 0 at 9.5: at 8.5 it is 255 * 1 / 2, cut to 127.
    double d = std::hypot(x - 9.5, y - 9.5);
    if (d > 9.5) return 0;
    uint32_t a = d > 7.5 ? uint32_t(255 * (9.5 - d) / 2) : 255u;
    uint32_t rgb = d < 4 ? 0xffffffu : x > 12 ? 0xff6040u : 0x4080ffu;
    return a << 24 | rgb;
}

uint32_t back_pixel(int x, int y) {
    return 0xff000000u | uint32_t(x * 255 / 640) << 16 | uint32_t(y * 255 / 480) << 8 | 0x60u;
}

// The caller owns the surface returned and frees it.
SDL_Surface* make_surface(int w, int h, uint32_t (*pixel)(int, int)) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch in bytes, since SDL may pad a row beyond w * 4.
        auto row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = pixel(x, y);
    }
    return s;
}

// The process id keeps the files of two runs at once apart. The file stays on disk until the
// caller removes it.
std::string save(const char* name, int w, int h, uint32_t (*pixel)(int, int)) {
    std::string path = "/tmp/zanverk-bench-" + std::to_string(getpid()) + "-" + name;
    SDL_Surface* s = make_surface(w, h, pixel);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

struct Spot {
    float x, y;
    // In radians; reference_frame turns it into degrees for SDL.
    double angle;
};

Spot spot(int i) {
    return Spot{32.0f + float((i * 37) % 384) + 0.25f * float(i % 4),
                16.0f + float((i * 53) % 448) + 0.5f * float(i % 2), i * 0.3719};
}

int kit_bullet = -1, kit_back = -1;

void kit_frame(int n) {
    gfx_clear();
    gfx_set_bright(255, 255, 255);
    gfx_set_blend(1, 64);
    gfx_draw(0, 0, kit_back, 0);
    // The blend setting holds for the draws after it, so the background's 64 must be replaced
    // before the sprites.
    gfx_set_blend(1, 255);
    gfx_set_filter(1);
    for (int i = 0; i < n; ++i) {
        Spot s = spot(i);
        gfx_draw_rotated_f(s.x, s.y, 1.0, s.angle, kit_bullet, 1, 0);
    }
    gfx_set_filter(0);
    sys_present();
}

void BM_Kit(benchmark::State& state) {
    int n = int(state.range(0));
    kit_frame(n);  // turns every cell the frame needs once
    for (auto _ : state) kit_frame(n);
    state.counters["sprites"] = double(n);
}

// SDL's software renderer drawing into a 640 x 480 target of its own.
struct Reference {
    // The renderer draws into target, and the textures belong to the renderer, so main releases
    // them in the reverse order.
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture *bullet = nullptr, *back = nullptr;
};
Reference reference;

void reference_frame(int n) {
    SDL_Renderer* r = reference.renderer;
    // The background is blended at 64 of 255, so what lies beneath shows through; without the
    // clear, each frame would mix with the last.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, reference.back, nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
        Spot s = spot(i);
        // The spot is the sprite's centre, while SDL wants the top left corner. The null centre
        // below makes it turn about the middle of this rectangle.
        SDL_FRect dst{s.x - 10, s.y - 10, 20, 20};
        SDL_RenderCopyExF(r, reference.bullet, nullptr, &dst, s.angle * 57.29577951308232, nullptr,
                          SDL_FLIP_NONE);
    }
    // Copies SDL still holds queued are drawn by now, so their cost falls inside the timed frame.
    SDL_RenderPresent(r);
}

void BM_SdlSoftwareRenderCopyExF(benchmark::State& state) {
    int n = int(state.range(0));
    for (auto _ : state) reference_frame(n);
    state.counters["sprites"] = double(n);
}

// The run with 0 sprites times the background and present alone; subtracting it from the others
// leaves the cost of the sprites.
BENCHMARK(BM_Kit)->Arg(0)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlSoftwareRenderCopyExF)->Arg(0)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);

bool start() {
    // SDL reads these when it starts, so they must be set before sys_init.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    kit_set_pacing(0);
    kit_set_hold_inactive(0);
    if (sys_init() != 0 || gfx_set_draw_target(-2) != 0) return false;
    std::string bullet = save("bullet.png", 20, 20, bullet_pixel);
    std::string back = save("back.png", 640, 480, back_pixel);
    kit_bullet = gfx_load(bullet.c_str(), 0);
    kit_back = gfx_load(back.c_str(), 0);
    // The files go before the handles are checked at the end, so a failed load leaves none behind.
    std::remove(bullet.c_str());
    std::remove(back.c_str());

    reference.target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    reference.renderer = SDL_CreateSoftwareRenderer(reference.target);
    // Built by the same pixel functions as the PNG files, so both ways draw the same pictures. The
    // textures copy the pixels, which lets the surfaces be freed at once.
    SDL_Surface* b = make_surface(20, 20, bullet_pixel);
    SDL_Surface* g = make_surface(640, 480, back_pixel);
    reference.bullet = SDL_CreateTextureFromSurface(reference.renderer, b);
    reference.back = SDL_CreateTextureFromSurface(reference.renderer, g);
    SDL_FreeSurface(b);
    SDL_FreeSurface(g);
    if (!reference.bullet || !reference.back) return false;
    SDL_SetTextureScaleMode(reference.bullet, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(reference.bullet, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(reference.back, SDL_BLENDMODE_BLEND);
    // Matches the 64 that kit_frame gives its background; it takes effect through the blend mode
    // set above.
    SDL_SetTextureAlphaMod(reference.back, 64);
    return kit_bullet >= 0 && kit_back >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!start()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_DestroyTexture(reference.bullet);
    SDL_DestroyTexture(reference.back);
    SDL_DestroyRenderer(reference.renderer);
    SDL_FreeSurface(reference.target);
    sys_end();
    return 0;
}
