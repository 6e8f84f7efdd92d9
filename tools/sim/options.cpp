/*
 * Turns the command line into a sim_options record, or throws usage_error with a message that
 * names the offending word. parse_options walks argv once, one option per turn, and only then
 * checks which options may stand together, so the order they are typed in does not matter there.
 * check_output_names is a second step on the finished record: it asks same_file and
 * is_standard_output about the real files, so it has to run before any output is opened.
 */
#include "options.h"

#include <charconv>
#include <cstdio>
#include <set>

#include "output_file.h"

const char* const sim_usage =
    "usage: zanverk-sim [--seed N] [--frames N] [--input FILE|LINK] [--dump FILE|-]\n"
    "                   [--shot FRAME:FILE.png]... [--invincible] [--bench]\n"
    "                   [--window] [--record FILE [--page URL]] [--progress N]\n"
    "       zanverk-sim --verify RECORDING|LINK [--dump FILE|-] [--shot FRAME:FILE.png]...\n"
    "                   [--bench] [--window] [--progress N]\n"
    "       zanverk-sim --link RECORDING [--page URL]\n"
    "       zanverk-sim --from-link LINK\n"
    "       zanverk-sim --spell-count\n";

static shot_request parse_shot(const std::string& text) {
    // Splits at the first colon, so 12:a:b.png is frame 12 and the file a:b.png. With nothing
    // after the colon, as in 12:, colon + 1 equals the size and the word is refused. The ending of
    // the file name is not checked.
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        throw usage_error("--shot: " + quoted(text, 64) + " is not FRAME:FILE.png");
    int frame = static_cast<int>(parse_number("--shot", text.substr(0, colon), 1, INT32_MAX));
    return {frame, text.substr(colon + 1)};
}

sim_options parse_options(int argc, char** argv) {
    sim_options options;
    // Option names as typed, without any =value part. It catches repeats during the loop and tells
    // the conversion check below what else was given.
    std::set<std::string> given;
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        std::string value;
        bool has_value = false;
        // Only words that start with two dashes are split, and at the first equals sign:
        // --input=a=b gives the value a=b.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        // Which of two values would hold is nothing a command should leave
        // to guesswork; only --shot adds up.
        if (name.rfind("-", 0) == 0 && !given.insert(name).second && name != "--shot")
            throw usage_error(name + ": given twice");
        // Takes the part after the equals sign or else the next word, moving i past it so that the
        // loop does not read it as an option. The next word is taken whatever it looks like:
        // --dump --bench names a file called --bench. An empty value is refused because an empty
        // string in sim_options means the option was not given.
        auto take_value = [&]() -> std::string {
            if (!has_value) {
                if (i + 1 >= argc) throw usage_error(name + ": a value is missing");
                value = argv[++i];
            }
            if (value.empty()) throw usage_error(name + ": a value is missing");
            return value;
        };
        // Catches --bench=1 only. In --bench 1 the 1 is left for the next turn, which refuses it
        // as an unexpected argument.
        auto no_value = [&]() {
            if (has_value) throw usage_error(name + ": takes no value");
        };

        if (name == "--seed") {
            options.seed = parse_number(name, take_value(), 0, UINT64_MAX);
            // The seed has a default of 1, so its value alone cannot tell whether --seed was
            // given; the --verify check needs to know.
            options.seed_given = true;
        } else if (name == "--frames") {
            // Starts at 1 because 0 in this field means no limit, which also lets the --verify
            // check read nonzero as given.
            options.frames = static_cast<int>(parse_number(name, take_value(), 1, INT32_MAX));
        } else if (name == "--input") {
            options.input_path = take_value();
        } else if (name == "--dump") {
            options.dump_path = take_value();
        } else if (name == "--shot") {
            options.shots.push_back(parse_shot(take_value()));
        } else if (name == "--record") {
            options.record_path = take_value();
        } else if (name == "--verify") {
            options.verify_path = take_value();
        } else if (name == "--link") {
            options.link_path = take_value();
        } else if (name == "--from-link") {
            options.from_link = take_value();
        } else if (name == "--page") {
            options.page = take_value();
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
            // Parsing goes on after this, so a wrong word later on the line still throws.
            options.help = true;
        } else if (name.rfind("-", 0) == 0) {
            throw usage_error("unknown option " + quoted(name));
        } else {
            throw usage_error("unexpected argument " + quoted(name));
        }
    }
    // A conversion runs no game and writes only its result.
    for (const char* conversion : {"--link", "--from-link"}) {
        if (!given.count(conversion)) continue;
        // The set is sorted, so the option named in the message is the first by name, not the
        // first typed. --page passes beside --link but not beside --from-link.
        for (const std::string& other : given)
            if (other != conversion && !(other == "--page" && conversion == std::string("--link")))
                throw usage_error(std::string(conversion) + ": cannot be combined with " + other);
    }
    if (!options.page.empty() && options.link_path.empty() && options.record_path.empty())
        throw usage_error("--page: goes with --record or --link, whose links it starts");
    // A recording to check says itself how its game was started and played.
    if (!options.verify_path.empty()) {
        // Takes the first clash in this fixed order, so one message names one option even if
        // several clash. --dump, --shot, --bench, --window and --progress are left out because
        // they may go with --verify.
        const char* taken = options.seed_given             ? "--seed"
                            : options.invincible           ? "--invincible"
                            : options.frames != 0          ? "--frames"
                            : !options.input_path.empty()  ? "--input"
                            : !options.record_path.empty() ? "--record"
                                                           : nullptr;
        if (taken)
            throw usage_error(std::string("--verify: cannot be combined with ") + taken +
                              " (the recording holds its own)");
    }
    return options;
}

void check_output_names(const sim_options& options) {
    struct named_output {
        std::string label, path;
    };
    std::vector<named_output> outputs;
    if (!options.dump_path.empty())
        outputs.push_back({"--dump " + options.dump_path, options.dump_path});
    if (!options.record_path.empty())
        outputs.push_back({"--record " + options.record_path, options.record_path});
    // Each shot is an output of its own, so two shots to one file clash below even when their
    // frames differ.
    for (const shot_request& shot : options.shots)
        outputs.push_back({"--shot " + std::to_string(shot.frame) + ":" + shot.path, shot.path});

    // Standard output is one file however it is named: two outputs on it
    // would mix their lines and bytes.
    std::vector<std::string> on_stdout;
    // Goes in first, so a clash with it is reported against the other output, as in --dump -:
    // writes to standard output, as --bench does.
    if (options.bench) on_stdout.push_back("--bench");
    for (const named_output& output : outputs)
        if (is_standard_output(output.path)) on_stdout.push_back(shown_path(output.label));
    if (on_stdout.size() > 1)
        throw usage_error(on_stdout[1] + ": writes to standard output, as " + on_stdout[0] +
                          " does");

    for (size_t i = 0; i < outputs.size(); i++) {
        const std::string label = shown_path(outputs[i].label);
        // The pairs hold references to the strings in options, so no path is copied. An option
        // that was not given has an empty path and is skipped.
        for (const auto& [option, read] :
             {std::pair<const char*, const std::string&>{"--input", options.input_path},
              {"--verify", options.verify_path}})
            if (!read.empty() && same_file(outputs[i].path, read))
                throw usage_error(label + ": names the " + option +
                                  " file, which it would overwrite");
        // Looking only at earlier outputs compares each pair once and never an output with itself.
        // Two outputs to /dev/null pass, since same_file does not count devices.
        for (size_t j = 0; j < i; j++)
            if (same_file(outputs[i].path, outputs[j].path))
                throw usage_error(label + ": names the same file as " +
                                  shown_path(outputs[j].label));
    }
}
