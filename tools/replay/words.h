// Numbers and words from outside (the command line, an input script, the
// page's settings): read strictly, and shown safely in one-line messages.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A bad command line, an unreadable file or a malformed input line: the
// runner prints the message and ends with status 2 before running anything.
struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A whole decimal number from min to max given for `option`; a usage_error
// naming it otherwise.
uint64_t parse_number(const std::string& option, const std::string& text, uint64_t min,
                      uint64_t max);

// A word from outside for a one-line message, in single quotes: at most
// `max` bytes of it, each byte outside printable ASCII (a NUL, a newline, an
// escape, half a character) as \xNN, and the whole length when it is cut.
std::string quoted(const std::string& text, size_t max = 32);
// A count for a message, its thousands set apart: "7,200".
std::string with_commas(uint64_t n);
// A path for a message: whole, with control bytes written as \xNN.
std::string shown_path(const std::string& path);

// A word as a POSIX shell reads it back, pasted as it stands: bare when it
// holds nothing a shell treats specially, else in single quotes, and in
// $'...' (bash, zsh, ksh) when it holds a control byte such as a newline.
std::string shell_word(const std::string& word);
