// Runs zanverk-sim as a child process and reads what it wrote.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "mini_json.h"

struct sim_result {
    int status = -1;  // exit status; -1 if it did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the runner; its standard output goes to `stdout_path` if given
// (then `out` stays empty; `append` as a shell's >> does), else it is read
// into `out`. `meanwhile`, if given, is called with the runner's process id
// while it runs.
sim_result run_sim(const std::vector<std::string>& args, const std::string& stdout_path = "",
                   bool append = false, const std::function<void(pid_t)>& meanwhile = nullptr);
// The same for another program (the headless driver).
sim_result run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& stdout_path = "", bool append = false,
                       const std::function<void(pid_t)>& meanwhile = nullptr);

// The runner's dump on standard output, one object per frame.
std::vector<json_value> dump_frames(const sim_result& result);

// The "final hash" the runner reports on standard error, or "".
std::string final_hash(const sim_result& result);

// A scenario input file of this folder.
std::string scenario_input(const std::string& name);

// A fresh path in the test's scratch folder.
std::string scratch_path(const std::string& name);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
