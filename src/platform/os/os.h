// The operating system, as the kits and their shared parts use it: a clock,
// a sleep, opening a file without being held by it, the folders the data is
// looked for in, whether there is a graphics device, and where the kits'
// messages go. os_posix.cpp is
// Linux's and any POSIX system's; a port to another system replaces that one
// file. Nothing else under src/platform calls the system directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zk {

// ---- Messages ----

// One line for the player or whoever runs the game, printf-style, with no
// newline: "zanverk: " and the line on the standard error here; a port
// sends it where its system keeps such lines. Every message of the kits and
// their shared parts goes through this.
[[gnu::format(printf, 1, 2)]] void kit_log(const char* format, ...);

// ---- Time ----

// A monotonic clock in nanoseconds.
int64_t now_ns();

// Sleeps until now_ns() reads t, without spinning. An absolute sleep wakes
// within a fraction of a millisecond on Linux and never drifts
// (bench/pacing.cpp measures how late it wakes).
void sleep_until(int64_t t);

// ---- Files ----

// A file opened for reading.
struct OsFile {
    intptr_t handle = -1;
    uint64_t size = 0;
};

// Opens the regular file at `path` for reading, with its size. It is looked
// at before it is opened, since opening a pipe or a device could wait for
// ever or do something to the device, and again once open, since the path
// may have been swapped meanwhile. false with `why` saying what is true of
// the path otherwise: no such file, not allowed to read it, a folder, a
// device, a pipe, a loop of symbolic links, ...
bool os_open_regular(const char* path, OsFile& file, std::string& why);

// Reads the next `size` bytes of the file into `out`. false with `why` if it
// fails or the file ends first.
bool os_read(const OsFile& file, uint8_t* out, size_t size, std::string& why);

void os_close(OsFile& file);

// ---- Folders ----

// Whether `path` is a folder.
bool os_is_folder(const std::string& path);

// The current folder, or "." if it cannot be told.
std::string os_current_folder();

// The folder of the running program, ending in '/', or "" if it cannot be
// told.
std::string os_program_folder();

// The absolute path of a readable file, or "" if it cannot be read.
std::string os_readable_absolute(const std::string& path);

// ---- Devices ----

// Whether the machine has a graphics device a GPU renderer could run on.
bool os_gpu_device_present();

}  // namespace zk
