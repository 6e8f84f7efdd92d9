// Whole-game scenarios: the runner plays the real game headless from an
// input script, and the tests read its per-frame dump.
//
// Which game features each group needs:
//   OptionErrors, Dump, Screens, Record              - frame loop, menus
//   Play*                                            - ship, shots, boss arrival
//   Spell1 (determinism across seeds, bench)          - a spell drawing random numbers
//   Invincible                                       - the collision code's rule_invincible
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "sim_process.h"

namespace {

bool has_se(const json_value& frame, int slot) {
    for (const json_value& s : frame["se"].items)
        if (s.as_int() == slot) return true;
    return false;
}

// The dump of a run that must end normally.
std::vector<json_value> play(std::vector<std::string> args) {
    args.insert(args.begin(), {"--dump", "-"});
    sim_result result = run_sim(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return dump_frames(result);
}

std::string script_file(const std::string& name, const std::string& text) {
    std::string path = scratch_path(name);
    write_file(path, text);
    return path;
}

// ---- Bad command lines: status 2, one line naming the culprit, no run ----

struct option_error_case {
    std::vector<std::string> args;
    std::string message;  // a part of the one-line message
};

TEST(OptionErrors, EndWithStatusTwoAndOneLineNamingTheCulprit) {
    std::string bad_key = script_file("bad_key.txt", "# keys\n5 Z\n\n7 LEFT FOO\n");
    std::string bad_frame = script_file("bad_frame.txt", "5 Z\nz6 X\n");
    std::string zero_frame = script_file("zero_frame.txt", "0 Z\n");
    std::string backwards = script_file("backwards.txt", "5 Z\n9\n8 X\n");
    std::string bad_pad = script_file("bad_pad.txt", "5 PAD:16\n");
    const option_error_case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames", "abc"}, "--frames: 'abc' is not a whole number"},
        {{"--frames", "0"}, "--frames: '0' is not a whole number"},
        {{"--frames", "12x"}, "--frames: '12x'"},
        {{"--seed", "-1"}, "--seed: '-1'"},
        {{"--seed"}, "--seed: a value is missing"},
        {{"--bench=yes"}, "--bench: takes no value"},
        {{"--shot", "12"}, "--shot: '12' is not FRAME:FILE.png"},
        {{"--shot", "x:a.png"}, "--shot: 'x'"},
        {{"--input", "/nonexistent/moves.txt"}, "--input /nonexistent/moves.txt: cannot be read"},
        {{"--dump", "/nonexistent/dir/d.jsonl"}, "--dump /nonexistent/dir/d.jsonl: cannot be"},
        {{"--record", "r.txt", "--input", bad_key}, "--record: cannot be combined with --input"},
        {{"--input", bad_key}, bad_key + ":4: unknown key 'FOO'"},
        {{"--input", bad_frame}, bad_frame + ":2: 'z6' is not a frame number"},
        {{"--input", zero_frame}, zero_frame + ":1: '0' is not a frame number"},
        {{"--input", backwards}, backwards + ":3: frame 8 does not come after frame 9"},
        {{"--input", bad_pad}, bad_pad + ":1: unknown key 'PAD:16'"},
    };
    for (const option_error_case& c : cases) {
        std::string dump = scratch_path("never_written.jsonl");
        std::vector<std::string> args = c.args;
        if (c.args[0] == "--input") args.insert(args.end(), {"--dump", dump});
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        sim_result result = run_sim(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(access(dump.c_str(), F_OK), 0) << "the run started";
    }
}

// ---- The dump itself ----

TEST(Dump, OneLinePerFrameWithExactlyTheListedKeys) {
    std::vector<json_value> frames = play({"--frames", "6"});
    ASSERT_EQ(frames.size(), 6u);
    const std::vector<std::string> top = {"frame",         "func_state", "play_count",   "player",
                                          "boss",          "spell",      "counts",       "se",
                                          "victory_timer", "cursor",     "spell_choice", "hash"};
    const std::map<std::string, std::vector<std::string>> nested = {
        {"player", {"state", "x", "y", "ship_cell"}},
        {"boss", {"flag", "state", "spell", "hp", "hp_max", "x", "y", "count"}},
        {"spell", {"flag", "count"}},
        {"counts",
         {"boss_bullets", "second_pool", "group_bullets", "shot_groups", "player_shots", "enemies",
          "effects", "effect_emitters"}},
        {"cursor", {"title", "spell", "gameover"}},
    };
    for (size_t i = 0; i < frames.size(); i++) {
        const json_value& f = frames[i];
        EXPECT_EQ(f.key_order, top);
        for (const auto& [key, fields] : nested) EXPECT_EQ(f[key].key_order, fields) << key;
        EXPECT_EQ(f["frame"].as_int(), static_cast<int>(i) + 1);
        EXPECT_EQ(f["hash"].str.size(), 16u);
    }
    // Boot, loading, new game, then the title from frame 4.
    EXPECT_EQ(frames[0]["func_state"].as_int(), 10);
    EXPECT_EQ(frames[1]["func_state"].as_int(), 50);
    EXPECT_EQ(frames[2]["func_state"].as_int(), 60);
    EXPECT_EQ(frames[3]["func_state"].as_int(), 60);
    EXPECT_NE(frames[0]["hash"].str, frames[1]["hash"].str);
}

TEST(Dump, ShotSavesThePngOfThatFrameAndAMissedFrameIsAnError) {
    std::string png = scratch_path("title.png");
    sim_result result = run_sim({"--frames", "5", "--shot", "4:" + png});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(png).substr(0, 8), "\x89PNG\r\n\x1a\n");

    result = run_sim({"--frames", "5", "--shot", "9:" + scratch_path("late.png")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("--shot 9"), std::string::npos) << result.err;
}

// ---- Determinism and bench (need a spell that draws random numbers) ----

// Stage1 to frame 300: the spell starts on frame 249. Seed 1 runs twice, the
// second time with the bench as well; seed 2 once.
class Spell1 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto run = [](const char* seed, bool bench) {
            std::vector<std::string> args = {
                "--input", scenario_input("play_spell1.txt"), "--frames", "300", "--seed", seed};
            std::string dump = scratch_path(std::string("spell1_seed") + seed + ".jsonl");
            args.insert(args.end(), {"--dump", dump});
            if (bench) args.push_back("--bench");
            sim_result result = run_sim(args);
            spell1_run r{result, read_file(dump)};
            return r;
        };
        first_ = run("1", false);
        again_ = run("1", true);
        other_ = run("2", false);
    }
    struct spell1_run {
        sim_result result;
        std::string dump;
        std::vector<json_value> frames() const {
            sim_result as_out;
            as_out.out = dump;
            return dump_frames(as_out);
        }
    };
    static spell1_run first_, again_, other_;
};
Spell1::spell1_run Spell1::first_, Spell1::again_, Spell1::other_;

TEST_F(Spell1, SameSeedAndInputGiveIdenticalDumps) {
    ASSERT_EQ(first_.result.status, 0) << first_.result.err;
    ASSERT_EQ(again_.result.status, 0) << again_.result.err;
    EXPECT_EQ(first_.frames().size(), 300u);
    EXPECT_TRUE(first_.dump == again_.dump) << "the dumps differ";
    EXPECT_EQ(final_hash(first_.result), final_hash(again_.result));
}

TEST_F(Spell1, SeedChangesTheHashOnceRandomNumbersAreDrawn) {
    std::vector<json_value> one = first_.frames(), two = other_.frames();
    ASSERT_EQ(one.size(), 300u);
    ASSERT_EQ(two.size(), 300u);
    // The menus draw no random numbers.
    for (int i = 0; i < 9; i++) EXPECT_EQ(one[i]["hash"].str, two[i]["hash"].str) << i + 1;
    EXPECT_GT(one.back()["spell"]["count"].as_int(), 0) << "the spell has not started";
    EXPECT_NE(one.back()["hash"].str, two.back()["hash"].str);
}

TEST_F(Spell1, BenchIsOneLineOverThePlayFrames) {
    ASSERT_EQ(again_.result.status, 0) << again_.result.err;
    json_value bench = parse_json(again_.result.out);
    EXPECT_EQ(bench.key_order,
              (std::vector<std::string>{"frames", "logic_ms", "draw_ms", "frame_ms", "cpu_ms",
                                        "peak_bullets", "full_pool"}));
    EXPECT_EQ(bench["frames"].as_int(), 291);  // frames 10 to 300
    for (const char* part : {"logic_ms", "draw_ms", "frame_ms", "cpu_ms"}) {
        SCOPED_TRACE(part);
        const json_value& p = bench[part];
        EXPECT_LE(p["median"].num, p["p99"].num);
        EXPECT_LE(p["p99"].num, p["max"].num);
    }
    EXPECT_GT(bench["frame_ms"]["max"].num, 0);
    int peak = 0;
    for (const json_value& f : again_.frames())
        if (f["func_state"].as_int() == 100) {
            const json_value& c = f["counts"];
            peak = std::max(peak, c["boss_bullets"].as_int() + c["second_pool"].as_int() +
                                      c["group_bullets"].as_int());
        }
    EXPECT_GT(peak, 0);
    EXPECT_EQ(bench["peak_bullets"].as_int(), peak);
    EXPECT_EQ(bench["full_pool"]["frames"].as_int(), 0) << "this spell never fills the pool";
}

// ---- Screens ----

TEST(Screens, HowToPlayAndBackKeepsTheTitleCursor) {
    std::vector<json_value> f =
        play({"--input", scenario_input("howto_and_back.txt"), "--frames", "12"});
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(f[4]["cursor"]["title"].as_int(), 1);  // frame 5
    EXPECT_TRUE(has_se(f[4], 1));
    EXPECT_EQ(f[6]["func_state"].as_int(), 200);  // frame 7: Z
    EXPECT_TRUE(has_se(f[6], 5));
    EXPECT_EQ(f[8]["func_state"].as_int(), 200);
    EXPECT_EQ(f[9]["func_state"].as_int(), 60);  // frame 10: X
    EXPECT_TRUE(has_se(f[9], 8));
    EXPECT_EQ(f[11]["func_state"].as_int(), 60);
    EXPECT_EQ(f[11]["cursor"]["title"].as_int(), 1);
}

TEST(Screens, QuitItemEndsTheProgramTheFrameAfter) {
    sim_result result =
        run_sim({"--input", scenario_input("quit_item.txt"), "--frames", "100", "--dump", "-"});
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<json_value> f = dump_frames(result);
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[4]["cursor"]["title"].as_int(), 2);
    EXPECT_EQ(f[6]["func_state"].as_int(), 900);
    EXPECT_TRUE(has_se(f[6], 5));
}

TEST(Screens, EscapeEndsTheProgramOnTheFrameOfThePress) {
    for (int press : {1, 3, 6}) {
        SCOPED_TRACE(press);
        std::string path = script_file("escape.txt", std::to_string(press) + " ESCAPE\n");
        sim_result result = run_sim({"--input", path, "--frames", "100", "--dump", "-"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(dump_frames(result).size(), static_cast<size_t>(press));
        // The frame of the press is not shown.
        EXPECT_NE(result.err.find(std::to_string(press - 1) + " frames shown"), std::string::npos)
            << result.err;
    }
}

// ---- Play (needs the ship, its shots and the boss) ----

class Play : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        frames_ = play({"--input", scenario_input("play_spell2.txt"), "--frames", "112"});
    }
    const json_value& frame(int n) { return frames_.at(n - 1); }
    static std::vector<json_value> frames_;
};
std::vector<json_value> Play::frames_;

TEST_F(Play, SpellSelectStartsThePlayWithTheChosenSpell) {
    ASSERT_EQ(frames_.size(), 112u);
    EXPECT_EQ(frame(5)["func_state"].as_int(), 70);
    EXPECT_EQ(frame(7)["cursor"]["spell"].as_int(), 1);
    EXPECT_EQ(frame(9)["func_state"].as_int(), 100);
    EXPECT_TRUE(has_se(frame(9), 5));
    EXPECT_EQ(frame(9)["spell_choice"].as_int(), 1);
    EXPECT_EQ(frame(9)["boss"]["spell"].as_int(), 1);
    EXPECT_EQ(frame(10)["play_count"].as_int(), 2);
}

TEST_F(Play, ShipMovesFourPixelsAFrameAndAThirdOfThatSlowed) {
    ASSERT_EQ(frames_.size(), 112u);
    EXPECT_DOUBLE_EQ(frame(9)["player"]["x"].num, 192);
    for (int n = 10; n <= 19; n++) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(frame(n)["player"]["x"].num, 192 - 4 * (n - 9));
        EXPECT_EQ(frame(n)["player"]["ship_cell"].as_int(), 1);
        EXPECT_DOUBLE_EQ(frame(n)["player"]["y"].num, 336);
    }
    for (int n = 20; n <= 24; n++)
        EXPECT_NEAR(frame(n)["player"]["x"].num - frame(n - 1)["player"]["x"].num, -4.0 / 3, 1e-9)
            << n;
    EXPECT_DOUBLE_EQ(frame(29)["player"]["x"].num, frame(24)["player"]["x"].num);
    EXPECT_EQ(frame(29)["player"]["ship_cell"].as_int(), 0);
}

TEST_F(Play, HoldingZFiresShots) {
    ASSERT_EQ(frames_.size(), 112u);
    int fired = 0, most = 0;
    for (int n = 30; n < 60; n++) {
        fired += has_se(frame(n), 2);
        most = std::max(most, frame(n)["counts"]["player_shots"].as_int());
    }
    EXPECT_EQ(frame(29)["counts"]["player_shots"].as_int(), 0);
    EXPECT_GE(fired, 9);  // a volley every third held frame
    EXPECT_GT(most, 0);
}

TEST_F(Play, BossArrivesInTheHundredthPlayFrame) {
    ASSERT_EQ(frames_.size(), 112u);
    EXPECT_EQ(frame(108)["boss"]["flag"].as_int(), 0);
    EXPECT_EQ(frame(109)["boss"]["flag"].as_int(), 1);
    EXPECT_EQ(frame(109)["play_count"].as_int(), 100);
    EXPECT_EQ(frame(112)["play_count"].as_int(), 100);
}

// ---- Record and replay ----

// Headless there are no devices, so this checks the file and the replay of
// the frame count; a window run adds the keys.
TEST(Record, ReplayOfARecordingEndsWithTheSameHash) {
    std::string path = scratch_path("recording.txt");
    sim_result recorded = run_sim({"--record", path, "--frames", "30", "--seed", "5"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    std::string text = read_file(path);
    EXPECT_NE(text.find("--seed 5 --frames 30 --input"), std::string::npos) << text;
    sim_result replay = run_sim({"--input", path, "--frames", "30", "--seed", "5"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(final_hash(replay), final_hash(recorded));
    EXPECT_NE(final_hash(replay), "");
}

// ---- Invincible (needs rule_invincible in the collision code) ----

TEST(Invincible, TheShipSurvivesWhatKillsItOtherwise) {
    auto run = [](bool invincible) {
        // With seed 1 the still ship is hit about 80 frames into the spell.
        std::vector<std::string> args = {"--input", scenario_input("play_spell1.txt"), "--frames",
                                         "400"};
        if (invincible) args.push_back("--invincible");
        return play(args);
    };
    auto first_death = [](const std::vector<json_value>& frames) {
        for (const json_value& f : frames)
            if (f["player"]["state"].as_int() != 0) return f["frame"].as_int();
        return 0;
    };
    std::vector<json_value> mortal = run(false);
    ASSERT_NE(first_death(mortal), 0) << "the spell never hit the still ship";
    std::vector<json_value> immortal = run(true);
    EXPECT_EQ(first_death(immortal), 0);
    EXPECT_EQ(immortal.back()["func_state"].as_int(), 100);
}

}  // namespace
