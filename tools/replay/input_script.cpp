/*
 * Reads a replay script line by line and answers, frame by frame, what is held or which hash was
 * recorded. next_item turns each line into one item and checks it against the script_facts it is
 * given. check_whole runs it over everything into whole_ and rewinds; read_one then parses again
 * into read_ and queues just the items of this reader's part. at and recorded_hash call read_one
 * until their queue reaches far enough, and drop what they have passed, so frames cannot be asked
 * for backwards. The functions at the end turn held_input into script words and to and from
 * keyboard arrays.
 */
#include "replay/input_script.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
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
// next_item tests this bit to set presses_escape, so a reordered table must move this number too;
// the assertion below catches a mismatch.
constexpr int escape_row = 8;
static_assert(key_names[escape_row].scan_code == KEY_ESCAPE, "the row of Escape");

// read_pad looks at 16 bits only.
constexpr int pad_bits = 16;

// The whole text must be the number: "12x", "+5" and an out-of-range value fail. "-3" passes, so
// callers check the range themselves.
bool parse_int(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Adds one word's bit to `held`, so a word given twice changes nothing: "X" is row 5 and sets keys
// bit 5, "PAD:5" sets pad bit 5. An unknown word leaves `held` as it was.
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

// No line of a script needs more (a line of 60 hashes takes 1,036 bytes); a
// longer one is refused before it can cost memory (a file of one endless
// line, /dev/zero).
constexpr size_t max_line = 4096;

// One line without its end (LF, CR or CRLF); false at the end of the file.
// A line longer than max_line stops after max_line + 1 bytes. `ended` says
// whether a line end followed (the last line of a file may have none).
bool next_line(FILE* file, std::string& line, bool& ended) {
    line.clear();
    ended = true;
    int c;
    while ((c = getc(file)) != EOF && c != '\n' && c != '\r') {
        line += static_cast<char>(c);
        // The rest of the line stays unread and `ended` stays true, so next_item must refuse the
        // line before it reads on.
        if (line.size() > max_line) return true;
    }
    if (c == '\r') {
        // Only a look at the next byte tells CR from CRLF. Anything but LF belongs to the next
        // line and is put back.
        int after = getc(file);
        if (after != '\n' && after != EOF) ungetc(after, file);
    }
    ended = c != EOF;
    // Text before the end of the file counts as a line, but nothing after a final line end does:
    // "a\n" is one line, not two.
    return c != EOF || !line.empty();
}

// A whole hash (16 hex digits) or its low 32 bits (8).
bool parse_hash(const std::string& word, hash_record& hash) {
    // The length alone tells the two forms apart, so leading zeros must be written out.
    if (word.size() != 16 && word.size() != 8) return false;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), hash.value, 16);
    hash.low_32 = word.size() == 8;
    return ec == std::errc() && ptr == word.data() + word.size();
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The lines of a recording a script may hold besides its changes.
constexpr int hashes_per_line_max = 200;

}  // namespace

input_script::input_script(const std::string& option, const std::string& path, script_part part)
    : option_(option), name_(shown_path(path)), part_(part) {
    auto unreadable = [&](const std::string& why) {
        throw usage_error(option_ + " " + name_ + ": cannot be read (" + why + ")");
    };
    // A folder is refused here because fopen can succeed on one for reading, and the failure would
    // show only at the first read.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) unreadable(strerror(errno));
    if (S_ISDIR(st.st_mode)) unreadable("it is a folder");
    file_ = fopen(path.c_str(), "rb");
    if (!file_) unreadable(strerror(errno));
    try {
        if (S_ISREG(st.st_mode))
            check_whole();
        else
            // A pipe or a device: at least its first line is read before the
            // run, so that a file that is no script at all runs nothing.
            read_one();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the file is
        // closed here.
        fclose(file_);
        throw;
    }
}

input_script::input_script(const std::string& option, const std::string& name,
                           const std::string& text, script_part part)
    : option_(option), name_(name), part_(part), text_(text) {
    // The stream reads the member's buffer, not the parameter's, so the text lives as long as
    // file_ does.
    file_ = fmemopen(text_.data(), text_.size(), "rb");
    if (!file_)
        throw usage_error(option_ + " " + name_ + ": cannot be read (" + strerror(errno) + ")");
    try {
        check_whole();
    } catch (...) {
        fclose(file_);
        throw;
    }
}

void input_script::check_whole() {
    // The items themselves are dropped; what counts is the facts they leave in whole_ and the
    // exception a bad line throws.
    while (next_item(whole_) != item::none) {
    }
    rewind(file_);
    checked_ = true;
}

input_script::~input_script() {
    if (file_) fclose(file_);
}

void input_script::fail(const script_facts& facts, const std::string& what) const {
    throw usage_error(option_ + " " + name_ + ":" + std::to_string(facts.line) + ": " + what);
}

// Rewrites line_ to what is surely whole. "hashes 600 H 3fa", with H of 16 digits, loses "3fa" and
// keeps H; even a last word of 8 digits goes, as it may be half of a longer hash. A change line is
// dropped entirely, since "120 LEFT" may have been "120 LEFT Z".
bool input_script::mend_torn_line() {
    std::vector<std::string> words = words_of(line_);
    if (words.empty()) return false;
    size_t before = words.size();
    bool keep = false;
    if (words[0] == "hashes" && words.size() >= 3) {
        // A hash has 16 digits at most: a shorter last word may be cut.
        if (words.back().size() != 16) words.pop_back();
        keep = words.size() >= 3;
    } else if (words[0] == "end" && words.size() == 3) {
        keep = words[2].size() == 16;
    }
    line_.clear();
    // The emptied line then passes through next_item as a blank one.
    if (!keep) return true;
    for (const std::string& word : words) line_ += word + " ";
    return words.size() != before;
}

input_script::item input_script::next_item(script_facts& facts) {
    bool ended = true;
    while (next_line(file_, line_, ended)) {
        facts.line++;
        if (line_.size() > max_line)
            fail(facts, "longer than " + std::to_string(max_line) +
                            " bytes: " + quoted(line_.substr(0, 32)) + "...");
        // Comments go before the mending, so that their words are not taken for hashes.
        if (size_t hash = line_.find('#'); hash != std::string::npos) line_.erase(hash);
        // The last line of a recording cut short, torn part way.
        if (!ended && (facts.options || facts.hashed_to > 0) && !facts.end && mend_torn_line())
            facts.torn = true;
        std::istringstream words(line_);
        std::string word;
        if (!(words >> word)) continue;
        // Blank and comment lines may still follow the end line, but a second end line may not.
        if (facts.end) fail(facts, quoted(word) + " comes after the end line");

        if (word == "options") {
            if (facts.options || facts.last_change != 0 || facts.hashed_to != 0)
                fail(facts, "an options line comes first, once");
            recorded_options options;
            bool seeded = false;
            while (words >> word) {
                // A second --seed, or one without a value, falls through to the refusal below.
                if (word == "--seed" && !seeded && words >> word) {
                    options.seed = parse_number("--seed", word, 0, UINT64_MAX);
                    seeded = true;
                } else if (word == "--invincible" && !options.invincible) {
                    options.invincible = true;
                } else {
                    fail(facts, "options: " + quoted(word) + " is not a recorded option");
                }
            }
            facts.options = options;
            return item::options;
        }
        if (word == "hashes") {
            int first = 0;
            // hashed_to starts at 0, so this also refuses frame 0 and negative frames.
            if (!(words >> word) || !parse_int(word, first) || first <= facts.hashed_to)
                fail(facts, "hashes: not a frame after frame " + std::to_string(facts.hashed_to) +
                                ", the last one hashed");
            new_first_ = first;
            new_hashes_.clear();
            hash_record hash{};
            while (words >> word) {
                if (!parse_hash(word, hash))
                    fail(facts, "hashes: " + quoted(word) + " is not 16 (or 8) hex digits");
                if (new_hashes_.size() == hashes_per_line_max)
                    fail(facts, "hashes: more than " + std::to_string(hashes_per_line_max) +
                                    " on one line");
                new_hashes_.push_back(hash);
            }
            if (new_hashes_.empty()) fail(facts, "hashes: no hash on the line");
            // Keeps the sum below, and the frame numbers read_one derives from it, within int.
            if (new_hashes_.size() > static_cast<size_t>(INT32_MAX - first))
                fail(facts, "hashes: frames past the last one a run can have");
            // Three hashes from frame 601 on cover 601 to 603, so the next line may start at 604.
            facts.hashed_to = first + static_cast<int>(new_hashes_.size()) - 1;
            return item::hashes;
        }
        if (word == "end") {
            recorded_end end{};
            std::string hash;
            hash_record final_hash{};
            // The last test succeeds only if a word is left over, which makes the line too long. A
            // hash of 8 digits is refused, since the end needs the whole one.
            if (!(words >> word) || !parse_int(word, end.frames) || end.frames < 0 ||
                !(words >> hash) || !parse_hash(hash, final_hash) || final_hash.low_32 ||
                words >> word)
                fail(facts, "end: not \"end FRAMES HASH\"");
            end.hash = final_hash.value;
            facts.end = end;
            return item::end;
        }

        // Starts with nothing held: a line replaces the state before it rather than adding to it.
        input_change change{};
        if (!parse_int(word, change.frame) || change.frame < 1)
            fail(facts, quoted(word) + " is not a frame number (1 or more)");
        if (change.frame <= facts.last_change)
            fail(facts, "frame " + word + " does not come after frame " +
                            std::to_string(facts.last_change));
        while (words >> word)
            if (!parse_key(word, change.held)) fail(facts, "unknown key " + quoted(word));
        facts.last_change = change.frame;
        if (change.held.keys & (1u << escape_row)) facts.presses_escape = true;
        change_ = change;
        return item::change;
    }
    // getc gives EOF for a failed read as well, which must not pass for the end of the script.
    if (ferror(file_))
        throw usage_error(option_ + " " + name_ + ": cannot be read (" + strerror(errno) + ")");
    return item::none;
}

// True means that an item was read, not that one was queued: a line of the other part is parsed
// and checked, then dropped. Callers therefore loop.
bool input_script::read_one() {
    item read = next_item(read_);
    if (read == item::change && part_ == script_part::input) changes_.push_back(change_);
    if (read == item::hashes && part_ == script_part::hashes)
        for (size_t i = 0; i < new_hashes_.size(); i++)
            hashes_.push_back({new_first_ + static_cast<int>(i), new_hashes_[i]});
    return read != item::none;
}

// Reads until a change later than `frame` is queued or the script ends. With changes at 10 and 20,
// at(15) applies the first, queues the second and returns the state of 10, which held_ keeps for
// later calls.
held_input input_script::at(int frame) {
    for (;;) {
        while (!changes_.empty() && changes_.front().frame <= frame) {
            held_ = changes_.front().held;
            changes_.pop_front();
        }
        if (!changes_.empty() || !read_one()) return held_;
    }
}

std::optional<hash_record> input_script::recorded_hash(int frame) {
    // Lines of hashes rise, so once the last queued frame reaches `frame` no later line can hold
    // it.
    while (hashes_.empty() || hashes_.back().frame < frame)
        if (!read_one()) break;
    while (!hashes_.empty() && hashes_.front().frame < frame) hashes_.pop_front();
    // In a gap the later hash stays queued: with hashes at 600 and 1200, asking for 700 drops the
    // first, gives nothing and keeps the second. A hash that is found stays too, until a later
    // frame is asked for.
    if (hashes_.empty() || hashes_.front().frame != frame) return std::nullopt;
    return hashes_.front().hash;
}

// Words come in table order, then by pad bit, whatever order a script had them in; parse_key reads
// each one back.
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
    // Higher bits have no PAD word, so they are cut off: 0x10020 becomes 0x20, which is PAD:5.
    held.pad = static_cast<unsigned>(pad) & ((1u << pad_bits) - 1);
    return held;
}

void held_to_keys(const held_input& held, unsigned char keys[256]) {
    // Clears the whole array first, so keys of an earlier frame do not stay down. The pad bits are
    // not passed on here.
    for (int k = 0; k < 256; k++) keys[k] = 0;
    for (int i = 0; i < key_name_count; i++)
        if (held.keys & (1u << i)) keys[key_names[i].scan_code] = 1;
}
