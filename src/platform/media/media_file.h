// Reading a media file whole, with a reason a player can act on when it
// cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zk {

// Reads the regular file at `path` into `out` if it holds 1 to `max_bytes`
// bytes. Otherwise false, with `why` saying what is true of the path: no
// such file, not allowed to read it, a folder, a device, a loop of symbolic
// links, empty, too large, ... Never opens what is not a regular file, so a
// pipe or a device cannot hold the caller.
bool read_media_file(const char* path, size_t max_bytes, std::vector<uint8_t>& out,
                     std::string& why);

// "12.5 MB" and the like, for messages.
std::string megabytes(uint64_t bytes);

}  // namespace zk
