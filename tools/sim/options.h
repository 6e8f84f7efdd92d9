// The runner's command line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A bad command line, an unreadable file or a malformed input line: the
// runner prints the message and ends with status 2 before running anything.
struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct shot_request {
    int frame;
    std::string path;
};

struct sim_options {
    uint64_t seed = 1;
    int frames = 0;          // 0: until the game ends by itself
    std::string input_path;  // empty: nothing held (or the devices when recording)
    std::string dump_path;   // "-" for standard output
    std::vector<shot_request> shots;
    bool invincible = false;
    bool bench = false;
    bool window = false;
    std::string record_path;
    int progress_every = 0;  // 0: no progress lines
    bool help = false;
};

sim_options parse_options(int argc, char** argv);

// The usage text of --help.
extern const char* const sim_usage;
