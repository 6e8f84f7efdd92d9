// The runner's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/words.h"

struct shot_request {
    int frame;
    std::string path;
};

struct sim_options {
    uint64_t seed = 1;
    bool seed_given = false;
    int frames = 0;          // 0: until the game ends by itself
    std::string input_path;  // empty: nothing held (or the devices when recording)
    std::string dump_path;   // "-" for standard output
    std::vector<shot_request> shots;
    bool invincible = false;
    bool bench = false;
    bool window = false;
    std::string record_path;
    std::string verify_path;  // a recording or link to replay and check
    std::string link_path;    // a recording whose link to print
    std::string from_link;    // a link whose recording to print
    std::string page;         // the page's address that printed links start with
    int progress_every = 0;   // 0: no progress lines
    bool help = false;
    bool spell_count = false;  // print the number of spells and end
};

sim_options parse_options(int argc, char** argv);

// Refuses an output that names the --input or --verify file, the file of
// another output, or standard output when another output writes there too:
// writing it would destroy or garble what the run reads or writes.
void check_output_names(const sim_options& options);

// The usage text of --help.
extern const char* const sim_usage;
