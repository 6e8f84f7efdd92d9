// Drawing images into the back buffer: state, plain, stretched, mirrored and
// rotated draws, and the cache of pre-rotated small images.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/kit.h"
#include "platform/kit_tools.h"
#include "platform/sdl/images.h"
#include "platform/sdl/kit_sdl.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/rotate.h"

namespace zk {

// Turns the game's draw calls into SDL render copies. The setters only store into draw_state; each
// image draw picks a texture for its sheet and applies that state to it just before queueing the
// copy. Rotated draws of small unscaled cells may instead take a ready-turned texture from a
// cache, made on first use and bounded in bytes. DrawClock objects in the draw calls add up the
// time spent, which kit_draw_ns reports.
DrawState draw_state;

namespace {

uint64_t draw_ns_total = 0;
// How many DrawClocks are alive: only the outermost one measures, so nested calls are not counted
// twice.
int clock_depth = 0;

// -1: on for the software renderer only, where SDL turns and filters every
// rotated draw on the processor; a GPU does that for free.
int rotation_cache_mode = -1;
constexpr int cache_max_side = 64;
constexpr size_t cache_budget_bytes = size_t(96) << 20;
// Bytes of the rotations made since the last drop, at four bytes a pixel.
size_t cache_bytes = 0;

bool rotation_cache_on() {
    return rotation_cache_mode < 0 ? core.software : rotation_cache_mode != 0;
}

// SDL reads a texture's scale mode when a batch is drawn, not when the draw is
// queued, so the queue is flushed before the mode of a texture changes.
void set_filter(Sheet& sheet, SDL_Texture* texture) {
    // Entry 0 is the mode last set on the sheet's own texture, entry 1 that of its other one;
    // comparing with it avoids a flush when nothing changes.
    int& current = sheet.filter[texture == sheet.texture ? 0 : 1];
    if (current == draw_state.filter) return;
    SDL_RenderFlush(core.renderer);
    SDL_SetTextureScaleMode(texture,
                            draw_state.filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    current = draw_state.filter;
}

// The texture and state for drawing an image: trans 0 ignores its alpha.
SDL_Texture* prepare(Sheet& sheet, int trans) {
    // With blend mode 0 and trans 0 blending is off, so alpha has no effect anyway; modes 1 and 2
    // do blend, and need a texture without the image's alpha.
    bool ignore_alpha = trans == 0 && draw_state.blend_mode != 0;
    SDL_Texture* t = texture_for(sheet, ignore_alpha);
    apply_draw_state(t, trans != 0);
    return t;
}

SDL_Texture* cached_rotation(Image& image, double angle, int trans, int turn) {
    int step = angle_step(angle, rotation_steps);
    int bilinear = draw_state.filter ? 1 : 0, mirror = turn ? 1 : 0, opaque = trans ? 0 : 1;
    // Each mix of the three flags has its own run of rotation_steps slots: bilinear 1, mirror 0,
    // opaque 1 gives run (1 * 2 + 0) * 2 + 1 = 5, so the slot is 5 * rotation_steps + step.
    size_t slot = size_t(((bilinear * 2 + mirror) * 2 + opaque) * rotation_steps + step);
    if (image.rotations && (*image.rotations)[slot]) return (*image.rotations)[slot];
    int pad = rotation_pad(image.cell.w, image.cell.h);
    // The padded size, with room for the turned corners: a 32 by 32 cell with a pad of 10 counts
    // 52 * 52 * 4 = 10816 bytes.
    size_t bytes = size_t(image.cell.w + 2 * pad) * size_t(image.cell.h + 2 * pad) * 4;
    // No picking of old entries: when the next texture would pass the budget, all rotations go and
    // the count starts again. This comes before the set is looked at below, so a set is there to
    // store into either way.
    if (cache_bytes + bytes > cache_budget_bytes) {
        drop_rotations();
        cache_bytes = 0;
    }
    if (!image.rotations) {
        image.rotations = std::make_unique<RotationSet>();
        image.rotations->fill(nullptr);
    }
    // The pixels are turned by the step's angle, not the asked one, since every angle that falls
    // in the step shares this texture.
    double quantised = step * (6.283185307179586 / rotation_steps);
    SDL_Surface* pixels =
        rotate_cell(sheet_of(image).pixels, image.cell, quantised, bilinear, mirror, opaque);
    // On null the caller draws the image directly instead; the slot stays empty, so a later draw
    // tries again.
    if (!pixels) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(core.renderer, pixels);
    SDL_FreeSurface(pixels);
    if (!t) return nullptr;
    // Filtering was already settled by `bilinear` when the pixels were turned, and the result is
    // drawn at its own size.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    cache_bytes += bytes;
    (*image.rotations)[slot] = t;
    return t;
}

}  // namespace

void apply_draw_state(SDL_Texture* t, bool honour_alpha) {
    SDL_SetTextureColorMod(t, draw_state.bright[0], draw_state.bright[1], draw_state.bright[2]);
    int mode = draw_state.blend_mode;
    SDL_SetTextureAlphaMod(t, Uint8(mode == 0 ? 255 : draw_state.blend_alpha));
    // Additive mode wins whatever honour_alpha says; without it, the copy blends in mode 1 or when
    // alpha counts, and otherwise overwrites.
    SDL_BlendMode blend = mode == 2                     ? SDL_BLENDMODE_ADD
                          : (mode == 1 || honour_alpha) ? SDL_BLENDMODE_BLEND
                                                        : SDL_BLENDMODE_NONE;
    SDL_SetTextureBlendMode(t, blend);
}

DrawClock::DrawClock() {
    if (clock_depth++ == 0) start_ = uint64_t(now_ns());
}

DrawClock::~DrawClock() {
    if (--clock_depth == 0) draw_ns_total += uint64_t(now_ns()) - start_;
}

void set_rotation_cache(bool enabled) {
    rotation_cache_mode = enabled ? 1 : 0;
}

}  // namespace zk

using namespace zk;

// The total is not reset here, so the cost of one stretch is the difference of two readings; a
// clock still running is not in it yet.
uint64_t kit_draw_ns() {
    return draw_ns_total;
}

int gfx_set_draw_target(int target) {
    if (!core.up || target != -2) return -1;
    return SDL_SetRenderTarget(core.renderer, core.back[core.drawing]) == 0 ? 0 : -1;
}

int gfx_clear() {
    DrawClock clock;
    if (!core.up) return -1;
    SDL_SetRenderDrawColor(core.renderer, 0, 0, 0, 255);
    return SDL_RenderClear(core.renderer) == 0 ? 0 : -1;
}

unsigned gfx_color(int r, int g, int b) {
    auto c = [](int v) { return unsigned(std::clamp(v, 0, 255)); };
    // Packed as 0xRRGGBB: (300, 128, -5) is clamped to (255, 128, 0) and gives 0xff8000.
    return c(r) << 16 | c(g) << 8 | c(b);
}

int gfx_set_bright(int r, int g, int b) {
    draw_state.bright[0] = Uint8(std::clamp(r, 0, 255));
    draw_state.bright[1] = Uint8(std::clamp(g, 0, 255));
    draw_state.bright[2] = Uint8(std::clamp(b, 0, 255));
    return 0;
}

int gfx_set_blend(int mode, int a) {
    // Any mode other than 1 or 2 becomes 0, which apply_draw_state draws at full alpha, whatever
    // `a` was.
    draw_state.blend_mode = mode == 1 || mode == 2 ? mode : 0;
    draw_state.blend_alpha = std::clamp(a, 0, 255);
    return 0;
}

int gfx_set_filter(int mode) {
    draw_state.filter = mode ? 1 : 0;
    return 0;
}

int gfx_draw(int x, int y, int handle, int trans) {
    DrawClock clock;
    Image* image = image_at(handle);
    if (!core.up || !image) return -1;
    SDL_Texture* t = prepare(sheet_of(*image), trans);
    SDL_Rect dst{x, y, image->cell.w, image->cell.h};
    return SDL_RenderCopy(core.renderer, t, &image->cell, &dst) == 0 ? 0 : -1;
}

int gfx_draw_stretched(int x1, int y1, int x2, int y2, int handle, int trans) {
    DrawClock clock;
    Image* image = image_at(handle);
    if (!core.up || !image) return -1;
    Sheet& sheet = sheet_of(*image);
    SDL_Texture* t = prepare(sheet, trans);
    // After prepare, because the scale mode belongs to whichever of the sheet's textures it chose.
    set_filter(sheet, t);
    // A rectangle given right to left or bottom to top draws the image mirrored.
    int flip = (x2 < x1 ? SDL_FLIP_HORIZONTAL : 0) | (y2 < y1 ? SDL_FLIP_VERTICAL : 0);
    // SDL gets a positive size and the direction goes into `flip`: x1 = 100, x2 = 40 gives x = 40,
    // w = 60, mirrored.
    SDL_Rect dst{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
    return SDL_RenderCopyEx(core.renderer, t, &image->cell, &dst, 0, nullptr,
                            SDL_RendererFlip(flip)) == 0
               ? 0
               : -1;
}

int gfx_draw_mirrored(int x, int y, int handle, int trans) {
    DrawClock clock;
    Image* image = image_at(handle);
    if (!core.up || !image) return -1;
    SDL_Texture* t = prepare(sheet_of(*image), trans);
    SDL_Rect dst{x, y, image->cell.w, image->cell.h};
    return SDL_RenderCopyEx(core.renderer, t, &image->cell, &dst, 0, nullptr,
                            SDL_FLIP_HORIZONTAL) == 0
               ? 0
               : -1;
}

int gfx_draw_rotated_f(float x, float y, double scale, double angle, int handle, int trans,
                       int turn) {
    DrawClock clock;
    Image* image = image_at(handle);
    if (!core.up || !image) return -1;
    const SDL_Rect& cell = image->cell;
    if (rotation_cache_on() && scale == 1.0 && cell.w <= cache_max_side &&
        cell.h <= cache_max_side) {
        if (SDL_Texture* t = cached_rotation(*image, angle, trans, turn)) {
            int w = 0, h = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            // Alpha counts even for trans 0, so that the padding around the turned cell can stay
            // clear; trans itself already went into the pixels as `opaque`.
            apply_draw_state(t, true);
            // Centred on (x, y) and rounded to whole pixels: x = 100 with w = 45 gives floor(78.0)
            // = 78. floor rounds the same way left of zero, where a plain cast would round towards
            // it.
            SDL_Rect dst{int(std::floor(x - w / 2.0 + 0.5)), int(std::floor(y - h / 2.0 + 0.5)), w,
                         h};
            return SDL_RenderCopy(core.renderer, t, nullptr, &dst) == 0 ? 0 : -1;
        }
    }
    Sheet& sheet = sheet_of(*image);
    SDL_Texture* t = prepare(sheet, trans);
    set_filter(sheet, t);
    float w = float(cell.w * scale), h = float(cell.h * scale);
    SDL_FRect dst{x - w / 2, y - h / 2, w, h};
    // The angle comes in radians and SDL wants degrees; the null centre below turns the image
    // about the middle of dst.
    double degrees = angle * (180.0 / 3.141592653589793);
    return SDL_RenderCopyExF(core.renderer, t, &cell, &dst, degrees, nullptr,
                             turn ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0
               ? 0
               : -1;
}

int gfx_draw_rotated(int x, int y, double scale, double angle, int handle, int trans, int turn) {
    return gfx_draw_rotated_f(float(x), float(y), scale, angle, handle, trans, turn);
}
