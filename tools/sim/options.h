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
    bool spell_count = false;  // print the number of spells and end
};

sim_options parse_options(int argc, char** argv);

// A whole decimal number from min to max given for `option`; a usage_error
// naming it otherwise.
uint64_t parse_number(const std::string& option, const std::string& text, uint64_t min,
                      uint64_t max);

// Refuses an output that names the --input file or the file of another
// output: writing it would destroy what the run reads or writes.
void check_output_names(const sim_options& options);

// A word from outside for a one-line message, in single quotes: at most
// `max` bytes of it, each byte outside printable ASCII (a NUL, a newline, an
// escape, half a character) as \xNN, and the whole length when it is cut.
std::string quoted(const std::string& text, size_t max = 32);
// A path for a message: whole, with control bytes written as \xNN.
std::string shown_path(const std::string& path);

// The usage text of --help.
extern const char* const sim_usage;
