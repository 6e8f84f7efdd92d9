#include "platform/media/media_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace zk {

namespace {

std::string why_not_opened(int error) {
    switch (error) {
        case ENOENT:
            return "no such file";
        case ENOTDIR:
            return "no such file (a part of its path is not a folder)";
        case EACCES:
        case EPERM:
            return "not allowed to read it (permissions)";
        case ELOOP:
            return "a loop of symbolic links";
        case ENAMETOOLONG:
            return "its path is too long";
        default:
            return std::strerror(error);
    }
}

std::string why_not_regular(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISFIFO(mode)) return "a pipe, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    return "not a regular file";
}

bool check_kind(const struct stat& st, size_t max_bytes, std::string& why) {
    if (!S_ISREG(st.st_mode)) {
        why = why_not_regular(st.st_mode);
        return false;
    }
    if (st.st_size == 0) {
        why = "empty";
        return false;
    }
    if (uint64_t(st.st_size) > max_bytes) {
        why = "too large (" + megabytes(uint64_t(st.st_size)) + "; the kit reads at most " +
              megabytes(max_bytes) + ")";
        return false;
    }
    return true;
}

}  // namespace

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
    // Looked at before it is opened: opening a pipe or a device could wait
    // for ever or do something to the device.
    struct stat st {};
    if (stat(path, &st) != 0) {
        why = why_not_opened(errno);
        return false;
    }
    if (!check_kind(st, max_bytes, why)) return false;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = why_not_opened(errno);
        return false;
    }
    // The path may have been swapped between the look and the open.
    bool ok = fstat(fd, &st) == 0 && check_kind(st, max_bytes, why);
    if (ok) {
        try {
            out.resize(size_t(st.st_size));
        } catch (const std::bad_alloc&) {
            why = "not enough memory to read it (" + megabytes(uint64_t(st.st_size)) + ")";
            ok = false;
        }
    }
    size_t got = 0;
    while (ok && got < out.size()) {
        ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("could not be read: ") + std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            why = "shorter than its size while it was read (changed meanwhile?)";
            ok = false;
        } else {
            got += size_t(n);
        }
    }
    close(fd);
    if (!ok) {
        out.clear();
        out.shrink_to_fit();
    }
    return ok;
}

}  // namespace zk
