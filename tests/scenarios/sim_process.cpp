/*
 * Runs a program as a child process and hands back its exit status, signal and captured output for
 * scenario tests to check. A run sends the child's output to numbered files in a scratch folder
 * shared by the whole test program, waits for it to end, reads the files into the result and
 * deletes them. The parsing helpers then work on that result alone: frames come from its standard
 * output, the final hash from its standard error.
 */
#include "sim_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

std::string read_file(const std::string& path) {
    // A file that can't be opened yields an empty string, not an error.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One folder per test program, removed when it ends.
struct scratch_dir {
    std::string path = "/tmp/zanverk-scenarios-" + std::to_string(getpid());
    scratch_dir() { mkdir(path.c_str(), 0700); }
    ~scratch_dir() { std::filesystem::remove_all(path); }
};

std::string scratch_path(const std::string& name) {
    // Built on the first call and destroyed at normal exit, so the folder outlives every run in
    // between.
    static const scratch_dir dir;
    return dir.path + "/" + name;
}

std::string scenario_input(const std::string& name) {
    return std::string(SCENARIO_INPUTS) + "/" + name;
}

sim_result run_sim(const std::vector<std::string>& args, const std::string& stdout_path,
                   bool append, const std::function<void(pid_t)>& meanwhile) {
    return run_program(ZANVERK_SIM, args, stdout_path, append, meanwhile);
}

sim_result run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& stdout_path, bool append,
                       const std::function<void(pid_t)>& meanwhile) {
    static int run_number = 0;
    std::string out_path = scratch_path("run" + std::to_string(++run_number) + ".out");
    // Swaps the four-character suffix: run1.out gives run1.err.
    std::string err_path = out_path.substr(0, out_path.size() - 4) + ".err";

    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    // argv points into these strings, so the vector must not change once the pointers are taken.
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1,
                                     stdout_path.empty() ? out_path.c_str() : stdout_path.c_str(),
                                     O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);

    // Runs before waitpid, while the child is still unreaped, so the pid stays valid even if the
    // child has already ended.
    if (meanwhile) meanwhile(pid);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    sim_result result;
    // Exit code 3 gives status 3 and signal 0; death by SIGKILL gives status -1 and signal 9.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    // Empty when the caller named a stdout_path, since out_path is then never created.
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return result;
}

std::vector<json_value> dump_frames(const sim_result& result) {
    std::vector<json_value> frames;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) frames.push_back(parse_json(line));
    return frames;
}

std::string final_hash(const sim_result& result) {
    const std::string marker = "final hash ";
    // The last marker wins. With it at 20, the hash is read from 31, up to 16 characters.
    size_t at = result.err.rfind(marker);
    if (at == std::string::npos) return "";
    return result.err.substr(at + marker.size(), 16);
}
