// The game's data folder, file by file: what each file is, how big, and
// which routine makes it.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "generators.h"

enum class Format { png, jpeg, wav, mp3 };

struct Asset {
    const char* path;  // under the output folder
    Format format;
    int cw = 0, ch = 0;        // pictures: one cell (the whole image when 1 x 1)
    int across = 1, down = 1;  // pictures: the cell grid
    cairo_surface_t* (*paint)() = nullptr;
    Sound (*sound)() = nullptr;
};

const std::vector<Asset>& catalogue();

// Modes of the program.
int generate_all(const std::string& outdir);
int verify_all(const std::string& outdir);
int contact_sheet(const std::string& outdir, const std::string& sheet_path);
int write_icons(const std::string& outdir);
