// Input scripts: which keys and pad bits are held from which frame on.
//
// One line per change, "FRAME KEY KEY ...": from frame FRAME (1 is the boot
// frame) exactly these are held until the next line; no keys releases all.
// Keys: LEFT RIGHT UP DOWN Z X LSHIFT RETURN ESCAPE, and PAD:n for bit n of
// joypad 1. "#" starts a comment. A line ends at LF, CR or CRLF.
//
// A recording holds three more kinds of line (recording.h):
//   options --seed N [--invincible]   how the recorded game was started
//   hashes FRAME HASH HASH ...        the state hash of FRAME, FRAME + 1, ...
//   end FRAMES HASH                   the run ended after FRAMES frames on HASH
// A script with an end line ends there, as if --frames said so. Lines of
// hashes rise but may leave frames out (a replay link's recording holds one
// hash every 600 frames); a hash of 8 hex digits is the low 32 bits of one.
//
// A recording cut short may end in a torn line, with no line end: of such a
// last line only the hashes it holds whole are kept.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// What is held in one frame: a bit per named key, and the pad's bits.
struct held_input {
    unsigned keys = 0;
    unsigned pad = 0;
    bool operator==(const held_input&) const = default;
};

struct input_change {
    int frame;
    held_input held;
};

// The settings a recording was made with: everything besides the input that
// decides the frames.
struct recorded_options {
    uint64_t seed = 1;
    bool invincible = false;
    bool operator==(const recorded_options&) const = default;
};

// A frame's recorded hash: whole, or its low 32 bits.
struct hash_record {
    uint64_t value;
    bool low_32;
    bool matches(uint64_t hash) const { return value == (low_32 ? hash & 0xffffffffu : hash); }
};

// How a recorded run ended: the frames it ran and its final hash.
struct recorded_end {
    int frames;
    uint64_t hash;
};

// The script line for a change, e.g. "120 LEFT Z PAD:5".
std::string format_input_line(const input_change& change);

// Between the kit's keyboard snapshot (by scan code) and held_input. Keys
// without a name are dropped: the game reads none of them.
held_input held_from_device(const unsigned char keys[256], int pad);
void held_to_keys(const held_input& held, unsigned char keys[256]);

// What the lines of a script read so far say, and the rules they must keep.
struct script_facts {
    int line = 0;  // the number of the line read last
    bool presses_escape = false;
    std::optional<recorded_options> options;
    std::optional<recorded_end> end;
    int last_change = 0;  // the frame of the last change
    int hashed_to = 0;    // the last frame with a hash
    bool torn = false;    // the last line was torn part way (a recording cut short)
};

// Which lines of a script a reader keeps: the input, or the recorded hashes.
// Each reads ahead only as far as its own next line, so a reader of each over
// the same file keeps memory flat whatever the order of the lines.
enum class script_part { input, hashes };

// A script read as the game runs, a line at a time, so that memory stays the
// same however long it is. A regular file is first read through once, so a
// bad line is refused before anything runs and what the script holds (an
// Escape, an end, hashes) is known from the start; a pipe is checked as it is
// read.
class input_script {
  public:
    // Opens the file, and checks it if it is a regular file. Throws
    // usage_error naming the file (and line) if it cannot be read or holds a
    // bad line.
    // `option` names it in messages ("--input").
    input_script(const std::string& option, const std::string& path,
                 script_part part = script_part::input);
    // The same over a script held in memory (a replay link's), named `name`
    // in messages; it is checked as a regular file is.
    input_script(const std::string& option, const std::string& name, const std::string& text,
                 script_part part = script_part::input);
    ~input_script();
    input_script(const input_script&) = delete;
    input_script& operator=(const input_script&) = delete;

    // What is held in `frame` (a reader of the input); frames must be asked
    // for in rising order. Throws usage_error for a bad line met only now (in
    // a pipe).
    held_input at(int frame);
    // The recorded state hash of `frame` (a reader of the hashes), if the
    // script holds one; frames in rising order.
    std::optional<hash_record> recorded_hash(int frame);

    // Whether the whole script was read through before the run.
    bool checked() const { return checked_; }
    // The whole script's when checked, else the lines read so far.
    const script_facts& facts() const { return checked_ ? whole_ : read_; }
    bool is_recording() const { return facts().hashed_to != 0 || facts().end.has_value(); }
    // The file as messages name it.
    const std::string& name() const { return name_; }

  private:
    enum class item { none, change, hashes, end, options };
    // Reads on to the next line that says something; none at the end.
    item next_item(script_facts& facts);
    [[noreturn]] void fail(const script_facts& facts, const std::string& what) const;
    // Reads one item into the queues; false at the end of the file.
    bool read_one();
    // Reads the whole file once, before the run, and goes back to its start.
    void check_whole();
    // Keeps of a torn last line (`line_`, which has no line end) what a
    // recording cut short can trust: the hashes it holds whole, or an end
    // line with its whole hash. true if anything of it was lost.
    bool mend_torn_line();

    std::string option_, name_;
    script_part part_;
    FILE* file_ = nullptr;
    bool checked_ = false;
    script_facts whole_, read_;
    std::string line_;
    input_change change_{};  // the item last read
    int new_first_ = 0;      // the frame of the hashes last read
    std::vector<hash_record> new_hashes_;
    std::string text_;  // a script held in memory

    // Read but not yet asked for: one change, or one line of hashes.
    std::deque<input_change> changes_;
    struct frame_hash {
        int frame;
        hash_record hash;
    };
    std::deque<frame_hash> hashes_;
    held_input held_;
};
