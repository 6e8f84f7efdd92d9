/*
 * Loads one regular file whole into memory, checking its size against the caller's limit before
 * any memory is taken, and words sizes in megabytes for the refusals.
 */
#include "platform/media/media_file.h"

#include <cstdio>
#include <new>

#include "platform/os/os.h"

namespace zk {

std::string megabytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

bool read_media_file(const char* path, size_t max_bytes, std::vector<uint8_t>& out,
                     std::string& why) {
    out.clear();
    if (!path || !*path) {
        why = "no file named";
        return false;
    }
    OsFile file;
    if (!os_open_regular(path, file, why)) return false;
    bool ok = true;
    if (file.size == 0) {
        why = "empty";
        ok = false;
    } else if (file.size > max_bytes) {
        why = "too large (" + megabytes(file.size) + "; the kit reads at most " +
              megabytes(max_bytes) + ")";
        ok = false;
    }
    if (ok) {
        try {
            out.resize(size_t(file.size));
        } catch (const std::bad_alloc&) {
            why = "not enough memory to read it (" + megabytes(file.size) + ")";
            ok = false;
        }
    }
    if (ok) ok = os_read(file, out.data(), out.size(), why);
    os_close(file);
    if (!ok) {
        // A read can fail after the buffer has grown, so partial bytes are dropped here and the
        // vector is asked to give back its memory. Past the open, every outcome comes through
        // os_close first.
        out.clear();
        out.shrink_to_fit();
    }
    return ok;
}

}  // namespace zk
