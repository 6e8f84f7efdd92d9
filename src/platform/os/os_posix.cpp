// The operating system on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/os/os.h"

namespace zk {

// Wraps the POSIX calls behind os.h, turning errno values into short reasons a player can read. A
// file goes through os_open_regular, then os_read as often as needed, then os_close; the
// descriptor travels in OsFile, where -1 means nothing is open. The clock and the sleep share
// CLOCK_MONOTONIC, so a time worked out from now_ns can be handed to sleep_until. The folder
// queries answer failure with an empty string, "." or false rather than a reason.
void kit_log(const char* format, ...) {
    // Held whole, so that a line from another thread cannot cut into it.
    flockfile(stderr);
    std::fputs("zanverk: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    funlockfile(stderr);
}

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

bool regular(mode_t mode, std::string& why) {
    if (S_ISREG(mode)) return true;
    if (S_ISDIR(mode))
        why = "a folder, not a file";
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        why = "a device, not a file";
    else if (S_ISFIFO(mode))
        why = "a pipe, not a file";
    else if (S_ISSOCK(mode))
        why = "a socket, not a file";
    else
        why = "not a regular file";
    return false;
}

}  // namespace

int64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Widened to 64 bits before multiplying: 2 s and 5 ns give 2'000'000'005.
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void sleep_until(int64_t t) {
    timespec due{time_t(t / 1'000'000'000), long(t % 1'000'000'000)};
    // The deadline is absolute, so a sleep cut short by a signal restarts with the same `due` and
    // does not grow longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

bool os_open_regular(const char* path, OsFile& file, std::string& why) {
    // Cleared first, so that after any failure the handle is -1 and os_close does nothing to it.
    file = OsFile{};
    struct stat st {};
    if (stat(path, &st) != 0) {
        why = why_not_opened(errno);
        return false;
    }
    if (!regular(st.st_mode, why)) return false;
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the path since stat; O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = why_not_opened(errno);
        return false;
    }
    if (fstat(fd, &st) != 0) {
        // errno is read before close, which may overwrite it.
        why = why_not_opened(errno);
        close(fd);
        return false;
    }
    if (!regular(st.st_mode, why)) {
        close(fd);
        return false;
    }
    file.handle = fd;
    file.size = uint64_t(st.st_size);
    return true;
}

bool os_read(const OsFile& file, uint8_t* out, size_t size, std::string& why) {
    size_t got = 0;
    while (got < size) {
        // read may return fewer bytes than asked, so each turn continues at `got` until `size` is
        // reached.
        ssize_t n = read(int(file.handle), out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("could not be read: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) {
            why = "shorter than its size while it was read (changed meanwhile?)";
            return false;
        }
        got += size_t(n);
    }
    return true;
}

void os_close(OsFile& file) {
    if (file.handle >= 0) close(int(file.handle));
    file = OsFile{};
}

bool os_is_folder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string os_current_folder() {
    char here[PATH_MAX];
    return getcwd(here, sizeof here) ? here : ".";
}

std::string os_program_folder() {
    char exe[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the length it returns.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return std::string();
    std::string path(exe, size_t(n));
    size_t slash = path.rfind('/');
    // The slash is kept: "/opt/game/run" gives "/opt/game/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string os_readable_absolute(const std::string& path) {
    char absolute[PATH_MAX];
    if (access(path.c_str(), R_OK) != 0 || !realpath(path.c_str(), absolute)) return std::string();
    return absolute;
}

// A DRM render node, or NVIDIA's own device.
bool os_gpu_device_present() {
    if (access("/dev/nvidia0", F_OK) == 0) return true;
    DIR* dri = opendir("/dev/dri");
    if (!dri) return false;
    bool found = false;
    while (dirent* e = readdir(dri))
        if (std::strncmp(e->d_name, "renderD", 7) == 0) found = true;
    closedir(dri);
    return found;
}

}  // namespace zk
