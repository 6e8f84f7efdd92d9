#include "options.h"

#include <charconv>
#include <cstdio>

#include "output_file.h"

const char* const sim_usage =
    "usage: zanverk-sim [--seed N] [--frames N] [--input FILE] [--dump FILE|-]\n"
    "                   [--shot FRAME:FILE.png]... [--invincible] [--bench]\n"
    "                   [--window] [--record FILE] [--progress N]\n"
    "       zanverk-sim --spell-count\n";

static std::string escaped(const std::string& text, size_t max, bool ascii_only) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < max; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f || (ascii_only && c >= 0x80)) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else if (ascii_only && (c == '\\' || c == '\'')) {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string quoted(const std::string& text, size_t max) {
    std::string out = "'" + escaped(text, max, true);
    if (text.size() > max) return out + "...' (" + std::to_string(text.size()) + " bytes)";
    return out + "'";
}

std::string shown_path(const std::string& path) {
    return escaped(path, path.size(), false);
}

// Whole decimal numbers only: "12abc", "-3" and "" are all refused, so a
// typo never quietly becomes a different run.
uint64_t parse_number(const std::string& option, const std::string& text, uint64_t min,
                      uint64_t max) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
        throw usage_error(option + ": " + quoted(text) + " is not a whole number from " +
                          std::to_string(min) + " to " + std::to_string(max));
    return value;
}

static shot_request parse_shot(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        throw usage_error("--shot: " + quoted(text, 64) + " is not FRAME:FILE.png");
    int frame = static_cast<int>(parse_number("--shot", text.substr(0, colon), 1, INT32_MAX));
    return {frame, text.substr(colon + 1)};
}

sim_options parse_options(int argc, char** argv) {
    sim_options options;
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        std::string value;
        bool has_value = false;
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        auto take_value = [&]() -> std::string {
            if (!has_value) {
                if (i + 1 >= argc) throw usage_error(name + ": a value is missing");
                value = argv[++i];
            }
            if (value.empty()) throw usage_error(name + ": a value is missing");
            return value;
        };
        auto no_value = [&]() {
            if (has_value) throw usage_error(name + ": takes no value");
        };

        if (name == "--seed") {
            options.seed = parse_number(name, take_value(), 0, UINT64_MAX);
        } else if (name == "--frames") {
            options.frames = static_cast<int>(parse_number(name, take_value(), 1, INT32_MAX));
        } else if (name == "--input") {
            options.input_path = take_value();
        } else if (name == "--dump") {
            options.dump_path = take_value();
        } else if (name == "--shot") {
            options.shots.push_back(parse_shot(take_value()));
        } else if (name == "--record") {
            options.record_path = take_value();
        } else if (name == "--progress") {
            options.progress_every =
                static_cast<int>(parse_number(name, take_value(), 1, INT32_MAX));
        } else if (name == "--invincible") {
            no_value();
            options.invincible = true;
        } else if (name == "--bench") {
            no_value();
            options.bench = true;
        } else if (name == "--window") {
            no_value();
            options.window = true;
        } else if (name == "--spell-count") {
            no_value();
            options.spell_count = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name.rfind("-", 0) == 0) {
            throw usage_error("unknown option " + quoted(name));
        } else {
            throw usage_error("unexpected argument " + quoted(name));
        }
    }
    // A recording takes its keys from the devices; a script would fight them.
    if (!options.record_path.empty() && !options.input_path.empty())
        throw usage_error("--record: cannot be combined with --input");
    return options;
}

void check_output_names(const sim_options& options) {
    struct named_output {
        std::string label, path;
    };
    std::vector<named_output> outputs;
    if (!options.dump_path.empty() && options.dump_path != "-")
        outputs.push_back({"--dump " + options.dump_path, options.dump_path});
    if (!options.record_path.empty())
        outputs.push_back({"--record " + options.record_path, options.record_path});
    for (const shot_request& shot : options.shots)
        outputs.push_back({"--shot " + std::to_string(shot.frame) + ":" + shot.path, shot.path});
    for (size_t i = 0; i < outputs.size(); i++) {
        const std::string label = shown_path(outputs[i].label);
        if (!options.input_path.empty() && same_file(outputs[i].path, options.input_path))
            throw usage_error(label + ": names the --input file, which it would overwrite");
        for (size_t j = 0; j < i; j++)
            if (same_file(outputs[i].path, outputs[j].path))
                throw usage_error(label + ": names the same file as " +
                                  shown_path(outputs[j].label));
    }
}
