// The loaded images: sheets of pixels and the handles cut from them.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>

namespace zk {

// One decoded file. Cells of a sheet share its textures, so drawing many
// cells of one sheet stays one batch.
struct Sheet {
    SDL_Surface* pixels = nullptr;  // ARGB8888, kept for the rotation cache
    SDL_Texture* texture = nullptr;
    SDL_Texture* opaque = nullptr;  // alpha forced to 255, made on first need
    bool has_alpha = false;         // any pixel not fully opaque
    int filter[2] = {-1, -1};       // scale mode last set on texture, opaque
};

constexpr int rotation_steps = 256;  // per turn; a 64 px image moves < 1 px a step
// Pre-rotated textures of a cell, by filter, mirror, opacity and angle step.
using RotationSet = std::array<SDL_Texture*, 2 * 2 * 2 * rotation_steps>;

struct Image {
    int sheet = -1;
    SDL_Rect cell{};
    std::unique_ptr<RotationSet> rotations;
};

// The image of a handle, or null for -1 and unknown handles.
Image* image_at(int handle);
Sheet& sheet_of(const Image& image);

// The texture to draw an image with: its own, or the opaque copy when its
// alpha must be ignored.
SDL_Texture* texture_for(Sheet& sheet, bool ignore_alpha);

// Frees every pre-rotated texture (the cache outgrew its budget).
void drop_rotations();

}  // namespace zk
