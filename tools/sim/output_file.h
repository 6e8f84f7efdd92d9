// The runner's output files: written under a temporary name beside the
// final one and moved into place only once every byte is through close, so
// that a failed or cut-short output never takes the name of a good one.
// Standard output, however it is named, and anything that is not a regular
// file (a terminal, a pipe, a device) are written in place, never truncated
// or replaced.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class output_file {
  public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();  // an output never finished leaves nothing behind

    // "-" or any name of standard output is standard output, which the
    // caller checks at the very end (standard_output_ok). false with the
    // reason in `error` if the output cannot be started; write_protected()
    // then says whether that was the reason.
    bool open(const std::string& path, std::string& error);
    bool write_protected() const { return write_protected_; }
    // The temporary name it is written under until finish, or "".
    const std::string& temporary_name() const { return temp_; }
    FILE* stream() const { return file_; }
    bool is_open() const { return file_ != nullptr; }
    bool writes_standard_output() const { return is_stdout_; }
    // Whether a write has failed; call it right after writing, so that the
    // reason is kept for finish (a later flush may no longer know it).
    bool failed();

    // Flushes, closes and moves the file into place; false with the reason
    // in `error` (and the temporary removed) if any step failed.
    bool finish(std::string& error);
    // Closes and removes the temporary; the final name is left as it was.
    void discard();

  private:
    FILE* file_ = nullptr;
    bool is_stdout_ = false;
    bool write_protected_ = false;
    int failure_ = 0;     // errno of the first failed write seen
    std::string temp_;    // empty when written in place
    std::string target_;  // the final name, links resolved
};

// Writes bytes as a whole file the same way; false with the reason in `error`.
bool write_whole_file(const std::string& path, const std::vector<unsigned char>& bytes,
                      std::string& error);

// Flushes and closes standard output; false with the reason in `error`.
bool standard_output_ok(std::string& error);

// Whether a path names the file that is standard output: "-", /dev/stdout,
// /dev/fd/1, /proc/self/fd/1, or any path to that same file.
bool is_standard_output(const std::string& path);

// Whether two paths name the same file that writing one would destroy: the
// same existing regular file (whatever the spelling or links), or the same
// name in the same folder for a file not there yet. Devices, pipes and "-"
// never count.
bool same_file(const std::string& a, const std::string& b);
