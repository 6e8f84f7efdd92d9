// File writers and readers for the four formats of the game's data folder.
#pragma once

#include <cairo.h>

#include <string>

#include "generators.h"

// Creates every missing folder on the way to `path`'s parent.
bool make_parent_dirs(const std::string& path);

bool write_png(cairo_surface_t* s, const std::string& path);
// How a JPEG is laid out: the game's own pictures take the defaults
// (baseline, colour, chroma halved both ways).
struct JpegLayout {
    bool progressive = false;
    bool grey = false;
    bool full_chroma = false;  // colour sampled at every pixel
};
bool write_jpeg(cairo_surface_t* s, const std::string& path, int quality,
                const JpegLayout& layout = {});
bool write_wav(const Sound& sound, const std::string& path);
bool write_mp3(const Sound& sound, const std::string& path, int kbps);

// Decodes a PNG or JPEG into a surface the caller owns; nullptr and an
// error text when it cannot.
cairo_surface_t* read_picture(const std::string& path, std::string& err);

// What the check learns from a sound file; `error` is empty when it decodes.
struct SoundFacts {
    std::string error;
    int channels = 0;
    double seconds = 0, peak_dbfs = -200;
    double head_dbfs = -200, tail_dbfs = -200;  // loudest sample of the first / last 5 ms
};
SoundFacts check_wav(const std::string& path);
SoundFacts check_mp3(const std::string& path);
