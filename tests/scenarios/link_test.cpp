// Replay links through the runner: a recorded game's link plays and checks
// as its recording does, converts to a recording and back, and a bad link is
// refused in words with status 2; and one run has one ending, whether the
// runner, the recording or the headless driver tells it.
#include <gtest/gtest.h>

#include <string>

#include "sim_process.h"

namespace {

// The line of standard error that starts with `marker`, without it.
std::string line_after(const std::string& text, const std::string& marker) {
    size_t at = text.find(marker);
    if (at == std::string::npos) return "";
    at += marker.size();
    return text.substr(at, text.find('\n', at) - at);
}

// The runner's closing line, "N frames run, final hash H", as "N H".
std::string ending(const sim_result& result) {
    size_t words = result.err.find(" frames run, final hash ");
    if (words == std::string::npos) return "";
    size_t start = result.err.rfind(' ', words - 1) + 1;
    return result.err.substr(start, words - start) + " " +
           line_after(result.err, " frames run, final hash ");
}

std::string script_file(const std::string& name, const std::string& text) {
    write_file(scratch_path(name), text);
    return scratch_path(name);
}

// A recorded game of the second spell, a link printed at its end.
struct recorded_game {
    std::string path, link;
    sim_result result;
};

const recorded_game& game() {
    static const recorded_game made = [] {
        recorded_game g;
        g.path = scratch_path("linked.txt");
        g.result =
            run_sim({"--input", scenario_input("play_spell2.txt"), "--frames", "620", "--seed", "9",
                     "--invincible", "--record", g.path, "--page", "https://example.org/zanverk/"});
        g.link = line_after(g.result.err, "zanverk-sim: the link to this game: ");
        return g;
    }();
    return made;
}

TEST(Link, ARecordedGamesLinkPlaysAndChecksAsItsRecording) {
    const recorded_game& g = game();
    ASSERT_EQ(g.result.status, 0) << g.result.err;
    ASSERT_EQ(g.link.rfind("https://example.org/zanverk/#r=", 0), 0u) << g.result.err;
    const std::string end = ending(g.result);
    ASSERT_NE(end, "");

    sim_result converted = run_sim({"--link", g.path, "--page", "https://example.org/zanverk/"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, g.link + "\n");

    sim_result verified = run_sim({"--verify", g.link});
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_NE(verified.err.find("plays the recorded frames: 620 frames"), std::string::npos)
        << verified.err;
    // Its own options (seed 9, invincible), with none given.
    sim_result played = run_sim({"--input", g.link.substr(g.link.find('#'))});
    EXPECT_EQ(ending(played), end) << played.err;
    sim_result headless = run_program(ZANVERK_HEADLESS, {g.link});
    EXPECT_EQ(headless.out.substr(headless.out.rfind("end ")), "end " + end + "\n");

    // The link's recording checks itself, and packs into the same link.
    std::string from_link = scratch_path("from_link.txt");
    ASSERT_EQ(run_sim({"--from-link", g.link}, from_link).status, 0);
    sim_result checked = run_sim({"--verify", from_link});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(run_sim({"--link", from_link}).out, g.link.substr(g.link.find('#')) + "\n");
}

TEST(Link, AReplayThatDiffersNamesTheFirstStretchThatDoes) {
    const recorded_game& g = game();
    // The spell chosen with X instead of Z on frame 9: the game differs from
    // there, and the link's first checkpoint (frame 600) says so.
    std::string text = read_file(g.path);
    std::string edited =
        script_file("edited_linked.txt", text.replace(text.find("\n9 Z\n"), 5, "\n9 X\n"));
    sim_result linked = run_sim({"--link", edited});
    ASSERT_EQ(linked.status, 0) << linked.err;
    sim_result verified = run_sim({"--verify", linked.out.substr(0, linked.out.size() - 1)});
    EXPECT_EQ(verified.status, 1) << verified.err;
    EXPECT_NE(verified.err.find("differs from the recording between frames 1 and 600"),
              std::string::npos)
        << verified.err;
}

TEST(Link, ABadLinkIsRefusedInWordsWithStatus2) {
    const recorded_game& g = game();
    const std::string payload = g.link.substr(g.link.find("#r=") + 3);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string tampered = payload, newer = payload;
    size_t middle = payload.size() / 2;
    tampered[middle] = tampered[middle] == 'A' ? 'B' : 'A';
    // The first two characters hold the form byte and four bits more: form 2.
    newer[1] = alphabet[(alphabet.find(newer[1]) & 0x0f) | 0x20];
    std::string huge = scratch_path("huge_link.txt");
    write_file(huge, "#r=" + std::string(10 << 20, 'A') + "\n");
    std::string cut_short = script_file("cut_short.txt", read_file(g.path).substr(0, 4000));
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {"one character changed", {"--verify", "#r=" + tampered}, "the link is damaged"},
        {"cut short",
         {"--verify", "#r=" + payload.substr(0, payload.size() / 2 / 4 * 4)},
         "the link is cut short"},
        {"not base64",
         {"--verify", "#r=" + payload.substr(0, 8) + "%2B" + payload.substr(11)},
         "is not one of base64url"},
        {"a newer form", {"--input", "#r=" + newer}, "made by a newer version of the game"},
        {"10 MB in a file", {"--verify", huge}, "characters long; a replay link holds at most"},
        {"an address with no replay",
         {"--verify", "https://example.org/zanverk/"},
         "no replay in it"},
        {"a link of a recording cut short", {"--link", cut_short}, "has no end line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_result result = run_sim(c.args);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
}

// However a run ends, the runner's closing line, the recording's end line
// and the headless driver's say the same frames and hash, and the recording
// replays to them.
TEST(Record, OneRunHasOneEnding) {
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"the title's quit item", {"--input", scenario_input("quit_item.txt"), "--seed", "15"}},
        {"Escape", {"--input", script_file("escape_at_6.txt", "5 Z\n6 ESCAPE\n")}},
        {"the frames asked for", {"--input", scenario_input("play_spell1.txt"), "--frames", "400"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch_path("ending.txt");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--record", path});
        sim_result recorded = run_sim(args);
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        std::string end = ending(recorded);
        EXPECT_EQ(line_after(read_file(path), "\nend "), end);
        sim_result headless = run_program(ZANVERK_HEADLESS, {path});
        EXPECT_EQ(line_after(headless.out, "\nend "), end);
        sim_result verified = run_sim({"--verify", path});
        EXPECT_EQ(verified.status, 0) << verified.err;
        EXPECT_EQ(ending(verified), end);
    }
}

}  // namespace
