#include "replay/input_script.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "input/buttons.h"
#include "replay/words.h"

namespace {

struct named_key {
    const char* name;
    int scan_code;
};

// The keys the game reads; bit i of held_input::keys is row i.
constexpr named_key key_names[] = {
    {"LEFT", KEY_LEFT},      // arrow
    {"RIGHT", KEY_RIGHT},    // arrow
    {"UP", KEY_UP},          // arrow
    {"DOWN", KEY_DOWN},      // arrow
    {"Z", KEY_Z},            // shot, decide
    {"X", KEY_X},            // back
    {"LSHIFT", KEY_LSHIFT},  // slow
    {"RETURN", KEY_RETURN},  // enter
    {"ESCAPE", KEY_ESCAPE},  // ends the program
};
constexpr int key_name_count = sizeof key_names / sizeof key_names[0];
static_assert(key_name_count == 9, "one row per key the game reads");
constexpr int escape_row = 8;
static_assert(key_names[escape_row].scan_code == KEY_ESCAPE, "the row of Escape");

// read_pad looks at 16 bits only.
constexpr int pad_bits = 16;

bool parse_int(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool parse_key(const std::string& word, held_input& held) {
    for (int i = 0; i < key_name_count; i++) {
        if (word == key_names[i].name) {
            held.keys |= 1u << i;
            return true;
        }
    }
    int bit = 0;
    if (word.rfind("PAD:", 0) == 0 && parse_int(word.substr(4), bit) && bit >= 0 &&
        bit < pad_bits) {
        held.pad |= 1u << bit;
        return true;
    }
    return false;
}

// No line of a script needs more; a longer one is refused before it can
// cost memory (a file of one endless line, /dev/zero).
constexpr size_t max_line = 4096;

// One line without its newline; false at the end of the file. A line longer
// than max_line stops after max_line + 1 bytes.
bool next_line(FILE* file, std::string& line) {
    line.clear();
    int c;
    while ((c = getc(file)) != EOF && c != '\n') {
        line += static_cast<char>(c);
        if (line.size() > max_line) return true;
    }
    return c != EOF || !line.empty();
}

}  // namespace

std::vector<input_change> read_input_script(const std::string& path) {
    const std::string name = shown_path(path);
    auto unreadable = [&](const std::string& why) {
        throw usage_error("--input " + name + ": cannot be read (" + why + ")");
    };
    struct stat st;
    if (stat(path.c_str(), &st) != 0) unreadable(strerror(errno));
    if (S_ISDIR(st.st_mode)) unreadable("it is a folder");
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) unreadable(strerror(errno));
    std::unique_ptr<FILE, int (*)(FILE*)> closing(file, fclose);

    std::vector<input_change> changes;
    std::string line;
    for (int number = 1; next_line(file, line); number++) {
        auto fail = [&](const std::string& what) {
            throw usage_error("--input " + name + ":" + std::to_string(number) + ": " + what);
        };
        if (line.size() > max_line)
            fail("longer than " + std::to_string(max_line) +
                 " bytes: " + quoted(line.substr(0, 32)) + "...");
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;

        input_change change{};
        if (!parse_int(word, change.frame) || change.frame < 1)
            fail(quoted(word) + " is not a frame number (1 or more)");
        if (!changes.empty() && change.frame <= changes.back().frame)
            fail("frame " + word + " does not come after frame " +
                 std::to_string(changes.back().frame));
        while (words >> word)
            if (!parse_key(word, change.held)) fail("unknown key " + quoted(word));
        changes.push_back(change);
    }
    if (ferror(file)) unreadable(strerror(errno));
    return changes;
}

bool presses_escape(const std::vector<input_change>& changes) {
    for (const input_change& change : changes)
        if (change.held.keys & (1u << escape_row)) return true;
    return false;
}

std::string format_input_line(const input_change& change) {
    std::string line = std::to_string(change.frame);
    for (int i = 0; i < key_name_count; i++)
        if (change.held.keys & (1u << i)) line += std::string(" ") + key_names[i].name;
    for (int bit = 0; bit < pad_bits; bit++)
        if (change.held.pad & (1u << bit)) line += " PAD:" + std::to_string(bit);
    return line;
}

held_input held_from_device(const unsigned char keys[256], int pad) {
    held_input held;
    for (int i = 0; i < key_name_count; i++)
        if (keys[key_names[i].scan_code]) held.keys |= 1u << i;
    held.pad = static_cast<unsigned>(pad) & ((1u << pad_bits) - 1);
    return held;
}

void held_to_keys(const held_input& held, unsigned char keys[256]) {
    for (int k = 0; k < 256; k++) keys[k] = 0;
    for (int i = 0; i < key_name_count; i++)
        if (held.keys & (1u << i)) keys[key_names[i].scan_code] = 1;
}

held_input input_player::at(int frame) {
    while (next_ < changes_.size() && changes_[next_].frame <= frame)
        held_ = changes_[next_++].held;
    return held_;
}

void input_recorder::frame(int frame, const held_input& held) {
    if (held == last_) return;
    changes_.push_back({frame, held});
    last_ = held;
}
