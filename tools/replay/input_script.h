// Input scripts: which keys and pad bits are held from which frame on.
//
// One line per change, "FRAME KEY KEY ...": from frame FRAME (1 is the boot
// frame) exactly these are held until the next line; no keys releases all.
// Keys: LEFT RIGHT UP DOWN Z X LSHIFT RETURN ESCAPE, and PAD:n for bit n of
// joypad 1. "#" starts a comment.
#pragma once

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

// The changes of a script file, in rising frame order. Throws usage_error
// naming the file and line.
std::vector<input_change> read_input_script(const std::string& path);

// Whether a script ever holds Escape, which ends the run.
bool presses_escape(const std::vector<input_change>& changes);

// The script line for a change, e.g. "120 LEFT Z PAD:5".
std::string format_input_line(const input_change& change);

// Between the kit's keyboard snapshot (by scan code) and held_input. Keys
// without a name are dropped: the game reads none of them.
held_input held_from_device(const unsigned char keys[256], int pad);
void held_to_keys(const held_input& held, unsigned char keys[256]);

// Walks a script frame by frame.
class input_player {
  public:
    explicit input_player(std::vector<input_change> changes) : changes_(std::move(changes)) {}
    // What is held in `frame`; frames must be asked for in rising order.
    held_input at(int frame);

  private:
    std::vector<input_change> changes_;
    size_t next_ = 0;
    held_input held_;
};

// Collects the changes of a live game, frame by frame.
class input_recorder {
  public:
    void frame(int frame, const held_input& held);
    const std::vector<input_change>& changes() const { return changes_; }

  private:
    std::vector<input_change> changes_;
    held_input last_;
};
