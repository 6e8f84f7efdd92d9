/*
 * Opens a script given as a path, a link or a file that holds a link, and converts between links
 * and recordings. open_script hands anything but a link straight to input_script; a link is
 * decoded, written out as recording text by link_recording_text and parsed from memory, so it
 * meets the same checks as a file. link_from_recording goes the other way, walking two readers
 * frame by frame.
 */
#include "replay/link_script.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>

#include "replay/recording.h"
#include "replay/state_hash.h"
#include "replay/words.h"

namespace {

// The link a regular file holds, if it holds one rather than a script; one
// too long to be a link is left unread, and `size` says how long it is.
bool read_link_file(const std::string& path, std::string& link, uint64_t& size) {
    struct stat st;
    // A pipe is left unopened, as bytes read from it here would be lost to input_script.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    char head[8];
    std::string start(head, fread(head, 1, sizeof head, file));
    bool holds_link = false;
    for (const char* opening : {"#r=", "http://", "https://", "file://"})
        if (start.rfind(opening, 0) == 0) holds_link = true;
    size = static_cast<uint64_t>(st.st_size);
    // Past this limit the function still returns true but leaves `link` empty, which open_script
    // reports as too long.
    if (holds_link && size <= link_form::max_characters + 4096) {
        link = start;
        char chunk[65536];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) link.append(chunk, n);
        while (!link.empty() && (link.back() == '\n' || link.back() == '\r' || link.back() == ' '))
            link.pop_back();
    }
    fclose(file);
    return holds_link;
}

}  // namespace

std::unique_ptr<input_script> open_script(const std::string& option, const std::string& given,
                                          script_part part) {
    std::string link;
    uint64_t size = 0;
    struct stat st;
    // A file that exists under the given name wins, even if its name looks like a link.
    bool named_link = (given.rfind('#', 0) == 0 || given.find("://") != std::string::npos) &&
                      stat(given.c_str(), &st) != 0;
    if (named_link)
        link = given;
    else if (!read_link_file(given, link, size))
        return std::make_unique<input_script>(option, given, part);
    if (link.empty())
        throw usage_error(option + " " + shown_path(given) + ": " + link_too_long(size));
    std::string why;
    std::optional<std::string> payload = link_payload(link, why);
    std::string name = !named_link ? shown_path(given)
                       : payload   ? link_name(*payload)
                                   : quoted(given, 40);
    std::optional<replay_link> decoded;
    if (payload) decoded = decode_link(*payload, why);
    if (!decoded) throw usage_error(option + " " + name + ": " + why);
    return std::make_unique<input_script>(option, name, link_recording_text(*decoded), part);
}

std::string link_recording_text(const replay_link& link) {
    std::string text =
        "# zanverk-sim recording made from a replay link: the input, the low 32 bits of the\n"
        "# hash of every " +
        std::to_string(link.checkpoint_every) +
        "th frame, and the end. Check it with zanverk-sim --verify FILE.\n"
        "options " +
        recorded_option_words(link.options) + "\n";
    int frame = 1;
    bool first = true;
    held_input last;
    for (const replay_link::run& r : link.runs) {
        // Neighbouring runs with equal input share one line, though `frame` still moves on. Runs
        // of 10 and 5 frames that differ give lines at frames 1 and 11.
        if (first || r.held != last) text += format_input_line({frame, r.held}) + "\n";
        first = false;
        last = r.held;
        frame += r.frames;
    }
    for (size_t i = 0; i < link.checkpoints.size(); i++) {
        char line[64];
        // Checkpoint i belongs to frame (i + 1) * checkpoint_every. The zeros in front matter:
        // parse_hash accepts a short hash only at exactly 8 digits.
        snprintf(line, sizeof line, "hashes %zu %08" PRIx32 "\n", (i + 1) * link.checkpoint_every,
                 link.checkpoints[i]);
        text += line;
    }
    return text + "end " + std::to_string(link.frames) + " " + hash_hex(link.final_hash) + "\n";
}

// Needs two readers because each queues only its own part, and both must still be at their start,
// since frames are asked for from 1 upwards.
replay_link link_from_recording(input_script& input, input_script& hashes) {
    const script_facts& facts = input.facts();
    const std::string name = input.name();
    // The length must be known before the first frame is asked for, and a reader that was checked
    // whole knows its end line by then.
    if (!facts.end)
        throw usage_error(name +
                          ": has no end line (it was cut short); a link needs its final hash");
    replay_link link;
    if (facts.options) link.options = *facts.options;
    link.frames = facts.end->frames;
    link.final_hash = facts.end->hash;
    link.checkpoint_every = link_form::checkpoint_every;
    if (link.frames < 1 || link.frames > link_form::max_frames)
        throw usage_error(name + ": " + link_frames_refused(link.frames));
    for (int frame = 1; frame <= link.frames; frame++) {
        held_input held = input.at(frame);
        // A new run starts at 0 and the next line counts this frame in: LEFT for 3 frames and then
        // nothing for 2 gives runs of 3 and 2.
        if (link.runs.empty() || held != link.runs.back().held) link.runs.push_back({0, held});
        link.runs.back().frames++;
        if (frame % link.checkpoint_every != 0) continue;
        std::optional<hash_record> hash = hashes.recorded_hash(frame);
        if (!hash)
            throw usage_error(name + ": has no hash of frame " + std::to_string(frame) +
                              ", which the link checks");
        // The cast cuts a whole hash to its low 32 bits and leaves a short one unchanged, so
        // recordings with either kind give the same checkpoint.
        link.checkpoints.push_back(static_cast<uint32_t>(hash->value));
    }
    return link;
}
