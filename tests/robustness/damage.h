// Ways to damage an asset file, for the broken-asset tests and the fuzzer's
// seed corpus.
#pragma once

#include <string>
#include <vector>

using bytes = std::vector<unsigned char>;

enum class file_format { png, jpeg, wav, mp3 };

struct damage_kind {
    const char* name;
    // The formats it applies to; a bit per file_format.
    unsigned formats;
    // The kit must refuse the file (true), or may make what it can of it:
    // a truncated sound still plays its first half, a flipped bit in
    // compressed pixels only changes colours.
    bool must_fail;
};

// Every kind, in a fixed order. "missing" and "directory" are not bytes:
// damage_file handles them.
const std::vector<damage_kind>& damage_kinds();

file_format format_of(const std::string& path);

// Writes `original` to `path` damaged as `kind` says. `sheet` marks an image
// cut into cells: "smaller than its grid" applies to those alone. Seeded:
// the same call gives the same bytes.
void damage_file(const std::string& path, const bytes& original, const damage_kind& kind,
                 unsigned seed);

bool applies(const damage_kind& kind, file_format format, bool sheet);

bytes read_bytes(const std::string& path);
void write_bytes(const std::string& path, const bytes& data);
