// Whole-game scenarios: the runner plays the real game headless from an
// input script, and the tests read its per-frame dump.
//
// Which game features each group needs:
//   OptionErrors, Dump, Screens, Record              - frame loop, menus
//   Play*                                            - ship, shots, boss arrival
//   Spell1 (determinism across seeds, bench)          - a spell drawing random numbers
//   Invincible                                       - the collision code's rule_invincible
//   Victory                                          - a whole spell won, then a new game
//   Spells                                           - the table and the scripts of each spell
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "sim_process.h"

namespace {

using namespace std::string_literals;

bool has_se(const json_value& frame, int slot) {
    for (const json_value& s : frame["se"].items)
        if (s.as_int() == slot) return true;
    return false;
}

// The dump of a run that must end normally.
std::vector<json_value> play(std::vector<std::string> args) {
    // The dump goes to standard output, so it comes back inside the result and needs no scratch
    // file. A bad status is an EXPECT and does not stop the caller: a test that indexes the frames
    // should assert their number first.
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
    // Must not be empty: the loop reads args[0] to decide whether to add a dump, and to name the
    // case in the trace.
    std::vector<std::string> args;
    std::string message;  // a part of the one-line message
};

// Each case runs the runner once and looks for its message inside standard error. In bad_bytes the
// literal is split after \x01 because the B behind it would be read as one more hex digit, and the
// s suffix keeps the bytes after the NUL.
TEST(OptionErrors, EndWithStatusTwoAndOneLineNamingTheCulprit) {
    std::string bad_key = script_file("bad_key.txt", "# keys\n5 Z\n\n7 LEFT FOO\n");
    std::string bad_frame = script_file("bad_frame.txt", "5 Z\nz6 X\n");
    std::string zero_frame = script_file("zero_frame.txt", "0 Z\n");
    std::string backwards = script_file("backwards.txt", "5 Z\n9\n8 X\n");
    std::string bad_pad = script_file("bad_pad.txt", "5 PAD:16\n");
    // Control bytes, a NUL and a terminal escape in a word; words and lines
    // far longer than any key.
    std::string bad_bytes = script_file("bad_bytes.txt",
                                        "5 Z\n6 A\x01"
                                        "B\0C\x1b[2J\n"s);
    std::string long_word = script_file("long_word.txt", "5 Z\n6 " + std::string(1000, 'Q') + "\n");
    std::string long_line =
        script_file("long_line.txt", "5 Z\n6 " + std::string(100000, 'Q') + "\n");
    // Outputs that would destroy the input or each other, however spelled.
    std::string moves = script_file("moves.txt", "5 Z\n");
    // A symbolic link and, below, a path with ./ in it both lead to moves.txt. The strings differ
    // from the input's, so a comparison of the spelled paths would not find the clash.
    std::string moves_link = scratch_path("moves_link.txt");
    symlink(moves.c_str(), moves_link.c_str());
    // File names are joined to this directly below, so it has to end in a slash.
    std::string folder = scratch_path("");
    std::string moves_other = folder + "./moves.txt";
    const option_error_case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames", "abc"}, "--frames: 'abc' is not a whole number"},
        {{"--frames", "0"}, "--frames: '0' is not a whole number"},
        {{"--frames", "12x"}, "--frames: '12x'"},
        {{"--seed", "-1"}, "--seed: '-1'"},
        {{"--seed"}, "--seed: a value is missing"},
        {{"--bench=yes"}, "--bench: takes no value"},
        {{"--frames", "10", "--frames=20"}, "--frames: given twice"},
        {{"--link", moves, "--frames", "10"}, "--link: cannot be combined with --frames"},
        {{"--page", "https://example.org/"}, "--page: goes with --record or --link"},
        {{"--shot", "12"}, "--shot: '12' is not FRAME:FILE.png"},
        {{"--shot", "x:a.png"}, "--shot: 'x'"},
        {{"--input", "/nonexistent/moves.txt"}, "--input /nonexistent/moves.txt: cannot be read"},
        {{"--dump", "/nonexistent/dir/d.jsonl"}, "--dump /nonexistent/dir/d.jsonl: cannot be"},
        {{"--verify", moves, "--seed", "3"}, "--verify: cannot be combined with --seed"},
        {{"--verify", moves}, "--verify " + moves + ": not a recording"},
        {{"--input", bad_key}, bad_key + ":4: unknown key 'FOO'"},
        {{"--input", bad_frame}, bad_frame + ":2: 'z6' is not a frame number"},
        {{"--input", zero_frame}, zero_frame + ":1: '0' is not a frame number"},
        {{"--input", backwards}, backwards + ":3: frame 8 does not come after frame 9"},
        {{"--input", bad_pad}, bad_pad + ":1: unknown key 'PAD:16'"},
        {{"--input", folder}, "--input " + folder + ": cannot be read (it is a folder)"},
        {{"--input", bad_bytes}, bad_bytes + ":2: unknown key 'A\\x01B\\x00C\\x1b[2J'"},
        {{"--input", long_word},
         ":2: unknown key 'QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ...' (1000 bytes)"},
        {{"--input", long_line}, ":2: longer than 4096 bytes: '6 QQQ"},
        {{"--input", "/dev/zero"}, "/dev/zero:1: longer than 4096 bytes: '\\x00\\x00"},
        {{"--dump", moves_other, "--input", moves}, "names the --input file"},
        {{"--shot", "4:" + moves_link, "--input", moves}, "names the --input file"},
        {{"--dump", folder + "d.jsonl", "--shot", "4:" + folder + "./d.jsonl"},
         "--shot 4:" + folder + "./d.jsonl: names the same file as --dump " + folder + "d.jsonl"},
        {{"--shot", "4:" + folder + "a.png", "--shot", "5:" + folder + "a.png"},
         "names the same file as --shot 4:"},
    };
    for (const option_error_case& c : cases) {
        std::string dump = scratch_path("never_written.jsonl");
        std::vector<std::string> args = c.args;
        // A case that opens an input gets a dump as well. A run that got past the check of its
        // input would leave that file behind, and the access call below would find it.
        if (c.args[0] == "--input" || c.args[0] == "--verify")
            args.insert(args.end(), {"--dump", dump});
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        sim_result result = run_sim(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // One newline in the whole of standard error means one line, so the control bytes of
        // bad_bytes must be printed as escapes and nothing else may be reported beside the
        // message.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_LT(result.err.size(), 400u) << "a message quotes only a short part";
        EXPECT_EQ(result.out, "");
        EXPECT_NE(access(dump.c_str(), F_OK), 0) << "the run started";
    }
    // Several cases name this file as an output under other spellings. Its text is intact only if
    // they were refused before the output was opened for writing.
    EXPECT_EQ(read_file(moves), "5 Z\n") << "the input was overwritten";
}

// ---- The dump itself ----

TEST(Dump, OneLinePerFrameWithExactlyTheListedKeys) {
    std::vector<json_value> frames = play({"--frames", "6"});
    ASSERT_EQ(frames.size(), 6u);
    // Compared as a list with key_order, so a key that is added, dropped or moved fails the test,
    // not just a missing one. A new key in the dump has to be entered here at its place.
    const std::vector<std::string> top = {"frame",         "func_state", "play_count",   "player",
                                          "boss",          "spell",      "counts",       "se",
                                          "victory_timer", "cursor",     "spell_choice", "hash"};
    const std::map<std::string, std::vector<std::string>> nested = {
        {"player", {"state", "x", "y", "ship_cell"}},
        {"boss", {"flag", "state", "spell", "hp", "hp_max", "x", "y", "count"}},
        {"spell", {"flag", "count", "saved"}},
        {"counts",
         {"boss_bullets", "second_pool", "group_bullets", "shot_groups", "player_shots", "enemies",
          "effects", "effect_emitters"}},
        {"cursor", {"title", "spell", "gameover"}},
    };
    for (size_t i = 0; i < frames.size(); i++) {
        const json_value& f = frames[i];
        EXPECT_EQ(f.key_order, top);
        // If the key is missing altogether, operator[] throws and the test ends there, after the
        // comparison of the top keys has already reported it.
        for (const auto& [key, fields] : nested) EXPECT_EQ(f[key].key_order, fields) << key;
        EXPECT_EQ(f["frame"].as_int(), static_cast<int>(i) + 1);
        // The recordings write hashes at the same width; the offsets in
        // VerifyNamesTheFirstFrameThatDiffers count on 16 characters.
        EXPECT_EQ(f["hash"].str.size(), 16u);
    }
    // Boot, loading, new game, then the title from frame 4.
    EXPECT_EQ(frames[0]["func_state"].as_int(), 10);
    EXPECT_EQ(frames[1]["func_state"].as_int(), 50);
    EXPECT_EQ(frames[2]["func_state"].as_int(), 60);
    EXPECT_EQ(frames[3]["func_state"].as_int(), 60);
    EXPECT_NE(frames[0]["hash"].str, frames[1]["hash"].str);
    // The spells' saved values by name: the start-up's, then the new game's snow line.
    const json_value& boot = frames[0]["spell"]["saved"];
    const json_value& title = frames[3]["spell"]["saved"];
    EXPECT_EQ(boot["ring_radius"].as_int(), 35);
    EXPECT_EQ(boot["snow_line"].num, 0);
    EXPECT_EQ(title["snow_line"].num, 470);
}

TEST(Dump, ShotSavesThePngOfThatFrameAndAMissedFrameIsAnError) {
    std::string png = scratch_path("title.png");
    sim_result result = run_sim({"--frames", "5", "--shot", "4:" + png});
    EXPECT_EQ(result.status, 0) << result.err;
    // The first eight bytes are the signature that opens a PNG file; the picture itself is not
    // compared.
    EXPECT_EQ(read_file(png).substr(0, 8), "\x89PNG\r\n\x1a\n");

    // Status 1, not 2: the command line is well formed, and the run ends after frame 5 without
    // having reached frame 9.
    result = run_sim({"--frames", "5", "--shot", "9:" + scratch_path("late.png")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("--shot 9"), std::string::npos) << result.err;
}

// ---- Outputs that cannot be written ----

// A tmpfs of `kib` KiB mounted on `dir` in a mount namespace of this test
// program's own (so nothing outside sees it, and it goes with the program),
// holding old.png ("old") and filled up to `free_bytes`; unmounted again
// when this goes. Needs root.
class small_file_system {
  public:
    small_file_system(const std::string& dir, int kib, int free_bytes) : dir_(dir) {
        // Static, so the program leaves the shared namespace once, however many disks the cases
        // make. Making the whole tree private stops mounts from spreading back to the namespace it
        // came from. Child processes inherit the new namespace, which is how the runner sees the
        // disk.
        static const bool own_namespace =
            unshare(CLONE_NEWNS) == 0 &&
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        mkdir(dir.c_str(), 0700);
        std::string size = "size=" + std::to_string(kib) + "k";
        mounted_ = own_namespace && mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) == 0;
        // Without the rights to mount, dir stays an ordinary empty folder with neither old.png nor
        // filler, so callers must ask mounted() before they use it.
        if (!mounted_) return;
        std::ofstream(dir + "/old.png") << "old";
        // Fill in small blocks to the last byte, then give back the free room.
        std::string filler = dir + "/filler";
        // Each block is flushed at once. Left in the stdio buffer, the writes would seem to
        // succeed after the disk was full, and the loop would not stop at the block that failed.
        FILE* fill = fopen(filler.c_str(), "w");
        std::string block(512, 'f');
        while (fill && fwrite(block.data(), 1, block.size(), fill) == block.size() &&
               fflush(fill) == 0) {
        }
        if (fill) fclose(fill);
        struct stat st;
        stat(filler.c_str(), &st);
        // The size reached is the room there was; cutting the file gives back free_bytes of it. A
        // filler of 61440 bytes cut by 8192 becomes 53248. With free_bytes 0 the length does not
        // change and the disk stays full; the max keeps a larger request from giving a negative
        // length.
        truncate(filler.c_str(), std::max<off_t>(0, st.st_size - free_bytes));
    }
    ~small_file_system() {
        // MNT_DETACH takes the mount out of the tree even if something still holds it open. It
        // must come before rmdir, which cannot remove a folder that is a mount point.
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
        rmdir(dir_.c_str());
    }
    bool mounted() const { return mounted_; }
    // The names in the folder, dot-files included.
    std::set<std::string> names() const {
        // Taken before and after a run and compared. The dot-files matter because the runner's
        // temporary files start with a dot, as the signal test's .mine.txt. prefix shows.
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            found.insert(entry.path().filename().string());
        return found;
    }

  private:
    std::string dir_;
    bool mounted_ = false;
};

struct failing_output_case {
    const char* name;
    std::vector<std::string> args;  // FULL/ stands for the small file system
    std::string message;            // a part of the line naming the output
    std::string stdout_to;          // where standard output goes, if not to the test
    int free_bytes;                 // >= 0: needs the small file system, this full
};

// Writes to /dev/full fail with no space left, which needs no special rights. The cases with FULL/
// use a real file system instead, because only there can a temporary file or a half-written output
// be left behind and found.
TEST(Outputs, AFailureNamesTheOutputEndsWithOneAndLeavesNothingHalfWritten) {
    // Both the mount point and a part of the expected messages, so the two agree on the path.
    const std::string full = scratch_path("full");
    // With 8192 bytes free an output can be begun and then run out of room; with 0 the first byte
    // already has nowhere to go. The value -1 asks for no disk.
    const failing_output_case cases[] = {
        {"shot on a full device",
         {"--frames", "5", "--shot", "4:/dev/full"},
         "--shot 4:/dev/full: could not be written whole (No space left on device)",
         "",
         -1},
        {"dump on a full device",
         {"--frames", "30", "--dump", "/dev/full"},
         "--dump /dev/full: could not be written whole (No space left on device)",
         "",
         -1},
        {"record on a full device",
         {"--frames", "5", "--record", "/dev/full"},
         "--record /dev/full: could not be written whole",
         "",
         -1},
        {"bench on a full standard output",
         {"--frames", "5", "--bench"},
         "standard output (--bench): could not be written whole",
         "/dev/full",
         -1},
        {"dump on a full standard output",
         {"--frames", "30", "--dump", "-"},
         "standard output (--dump -): could not be written whole",
         "/dev/full",
         -1},
        {"shot on a nearly full disk",
         {"--frames", "5", "--shot", "4:FULL/new.png"},
         "--shot 4:" + full + "/new.png: could not be written whole (No space left on device)",
         "",
         8192},
        {"shot over a picture on a nearly full disk",
         {"--frames", "5", "--shot", "4:FULL/old.png"},
         "--shot 4:" + full + "/old.png: could not be written whole",
         "",
         8192},
        {"dump on a nearly full disk",
         {"--frames", "30", "--dump", "FULL/run.jsonl"},
         "--dump " + full + "/run.jsonl: could not be written whole",
         "",
         8192},
        {"record on a disk full to the last byte",
         {"--frames", "5", "--record", "FULL/mine.txt"},
         "--record " + full + "/mine.txt: could not be written whole",
         "",
         0},
    };
    for (const failing_output_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the disk is unmounted and its folder removed when the case
        // ends, also by continue, and the next case starts on a fresh one.
        std::unique_ptr<small_file_system> disk;
        std::set<std::string> before;
        if (c.free_bytes >= 0) {
            disk = std::make_unique<small_file_system>(full, 64, c.free_bytes);
            // Skipped with a note, not failed, so the suite still passes for a user who may not
            // mount; the /dev/full cases run all the same.
            if (!disk->mounted()) {
                std::cout << "[  NOTE    ] " << c.name
                          << ": skipped, no tmpfs can be mounted here\n";
                continue;
            }
            before = disk->names();
        }
        std::vector<std::string> args = c.args;
        // Replaces the four letters and keeps the slash: 4:FULL/new.png becomes 4:, the folder's
        // path and /new.png. Arguments without the mark pass unchanged.
        for (std::string& arg : args)
            if (size_t at = arg.find("FULL/"); at != std::string::npos) arg.replace(at, 4, full);
        sim_result result = run_sim(args, c.stdout_to);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find("zanverk-sim: " + c.message), std::string::npos) << result.err;
        if (disk) {
            // The same names as before mean that neither the output nor a temporary file stayed.
            // The content of old.png shows that the case which shoots over it did not touch the
            // old picture before the new one was whole.
            EXPECT_EQ(disk->names(), before) << "something was left behind";
            EXPECT_EQ(read_file(full + "/old.png"), "old");
        }
    }
}

// Standard output by other names, and files the runner must not replace:
// refused before anything runs, or written in place.
TEST(Outputs, StandardOutputIsOneFileAndWriteProtectedFilesAreRefused) {
    const std::string log = scratch_path("log.txt");
    const std::string protected_file = scratch_path("protected.jsonl");
    write_file(protected_file, "keep\n");
    // The suite may run as root, whom the kernel lets write despite these bits. The refusal
    // expected below therefore has to come from looking at the file's mode, not from a failed
    // open.
    chmod(protected_file.c_str(), 0444);
    struct refusal_case {
        const char* name;
        std::vector<std::string> args;
        std::string stdout_to;  // where standard output goes
        int status;
        std::string message;  // a part of the one line on standard error
    };
    const refusal_case cases[] = {
        {"/dev/stdout beside --bench",
         {"--dump", "/dev/stdout", "--bench"},
         log,
         2,
         "--dump /dev/stdout: writes to standard output, as --bench does"},
        {"a shot on /dev/stdout beside --dump -",
         {"--dump", "-", "--shot", "4:/dev/stdout"},
         log,
         2,
         "--shot 4:/dev/stdout: writes to standard output, as --dump - does"},
        {"/dev/fd/1 and /proc/self/fd/1",
         {"--dump", "/dev/fd/1", "--record", "/proc/self/fd/1"},
         log,
         2,
         "--record /proc/self/fd/1: writes to standard output, as --dump /dev/fd/1 does"},
        {"the file standard output goes to, by its name",
         {"--dump", log, "--bench"},
         log,
         2,
         "--dump " + log + ": writes to standard output, as --bench does"},
        {"a write-protected file",
         {"--dump", protected_file},
         "",
         1,
         "--dump " + protected_file + ": cannot be written (it is write-protected)"},
        {"a file of the system",
         {"--record", "/proc/version"},
         "",
         1,
         "--record /proc/version: cannot be written (it is write-protected)"},
        {"a folder where no file can be made",
         {"--dump", "/proc/self/run.jsonl"},
         "",
         2,
         "--dump /proc/self/run.jsonl: cannot be written (no temporary file can be made in "
         "/proc/self/: No such file or directory)"},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, so the check after the run starts from a known text
        // whatever the case before it did.
        write_file(log, "an earlier line\n");
        std::vector<std::string> args = c.args;
        // An end for the run, should a case that ought to be refused start after all.
        args.insert(args.end(), {"--frames", "5"});
        // Standard output is appended to the log, so opening it does not wipe the earlier line. If
        // that line is gone or followed by more, the runner wrote where it should have refused.
        sim_result result = run_sim(args, c.stdout_to, true);
        EXPECT_EQ(result.status, c.status) << result.err;
        // The whole of standard error is compared here, not a part of it, so a second message
        // would fail the case.
        EXPECT_EQ(result.err, "zanverk-sim: " + c.message + "\n");
        EXPECT_EQ(read_file(log), "an earlier line\n");
        EXPECT_EQ(read_file(protected_file), "keep\n");
    }

    // Appended to (>>), standard output keeps what it held.
    write_file(log, "an earlier line\n");
    sim_result appended = run_sim({"--dump", "/dev/stdout", "--frames", "3"}, log, true);
    EXPECT_EQ(appended.status, 0) << appended.err;
    std::string text = read_file(log);
    // The earlier line is 16 characters long with its newline; it must still be at the front.
    EXPECT_EQ(text.substr(0, 16), "an earlier line\n");
    // One earlier line and three frames of dump make four newlines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
}

// head leaves after 100 bytes, and a later write to the pipe fails with EPIPE. The runner has to
// live through that to name the output, so status 1 is expected and not a death by SIGPIPE, which
// the shell would report as 141.
TEST(Outputs, AClosedPipeEndsTheRunWithOneAndNamesTheOutput) {
    std::string err = scratch_path("pipe.err");
    // Without pipefail the pipeline's status would be that of head, which is 0. The option is the
    // reason for calling bash, as the plain shell behind system may not have it.
    std::string command = "set -o pipefail; '" ZANVERK_SIM "' --frames 300 --dump - 2>'" + err +
                          "' | head -c 100 >/dev/null";
    int status = system(("bash -c \"" + command + "\"").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1) << read_file(err);
    EXPECT_NE(read_file(err).find("zanverk-sim: standard output (--dump -): could not be written "
                                  "whole (Broken pipe)"),
              std::string::npos)
        << read_file(err);
}

// ---- Determinism and bench (need a spell that draws random numbers) ----

// Stage1 to frame 300: the spell starts on frame 249. Seed 1 runs twice, the
// second time with the bench as well; seed 2 once.
class Spell1 : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. The tests share the three runs and only read
    // them, so their order does not matter.
    static void SetUpTestSuite() {
        auto run = [](const char* seed, bool bench) {
            std::vector<std::string> args = {
                "--input", scenario_input("play_spell1.txt"), "--frames", "300", "--seed", seed};
            // Both runs of seed 1 write to the same file. The dump is read into the result
            // straight after its run, before the next one replaces it.
            std::string dump = scratch_path(std::string("spell1_seed") + seed + ".jsonl");
            args.insert(args.end(), {"--dump", dump});
            if (bench) args.push_back("--bench");
            sim_result result = run_sim(args);
            spell1_run r{result, read_file(dump)};
            return r;
        };
        first_ = run("1", false);
        // The dump goes to a file, so standard output holds the bench line alone, and comparing
        // this run with the first also shows that measuring does not change the game.
        again_ = run("1", true);
        other_ = run("2", false);
    }
    struct spell1_run {
        sim_result result;
        std::string dump;
        // dump_frames reads the out member of a result, so the saved dump is put into an empty
        // one. The text is parsed anew at each call; a test that needs many frames should keep the
        // vector.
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
    // A plain comparison, because EXPECT_EQ would print both dumps of 300 lines when they differ.
    EXPECT_TRUE(first_.dump == again_.dump) << "the dumps differ";
    EXPECT_EQ(final_hash(first_.result), final_hash(again_.result));
}

TEST_F(Spell1, SeedChangesTheHashOnceRandomNumbersAreDrawn) {
    std::vector<json_value> one = first_.frames(), two = other_.frames();
    ASSERT_EQ(one.size(), 300u);
    ASSERT_EQ(two.size(), 300u);
    // The menus draw no random numbers.
    for (int i = 0; i < 9; i++) EXPECT_EQ(one[i]["hash"].str, two[i]["hash"].str) << i + 1;
    // Guards the last check: unless the script reached the spell, two runs with different seeds
    // have had no chance to part.
    EXPECT_GT(one.back()["spell"]["count"].as_int(), 0) << "the spell has not started";
    EXPECT_NE(one.back()["hash"].str, two.back()["hash"].str);
}

TEST_F(Spell1, BenchIsOneLineOverThePlayFrames) {
    ASSERT_EQ(again_.result.status, 0) << again_.result.err;
    // parse_json throws on anything after the value, so a successful parse proves that standard
    // output held one bench object and nothing more.
    json_value bench = parse_json(again_.result.out);
    EXPECT_EQ(bench.key_order,
              (std::vector<std::string>{"frames", "logic_ms", "draw_ms", "frame_ms", "cpu_ms",
                                        "peak_bullets", "full_pool"}));
    // Frames are counted at both ends: 300 - 10 + 1 = 291.
    EXPECT_EQ(bench["frames"].as_int(), 291);  // frames 10 to 300
    for (const char* part : {"logic_ms", "draw_ms", "frame_ms", "cpu_ms"}) {
        SCOPED_TRACE(part);
        const json_value& p = bench[part];
        // The times differ from machine to machine, so the order of the figures is checked and not
        // their size.
        EXPECT_LE(p["median"].num, p["p99"].num);
        EXPECT_LE(p["p99"].num, p["max"].num);
    }
    EXPECT_GT(bench["frame_ms"]["max"].num, 0);
    // The bench's peak is worked out a second time from the dump: the largest sum of the three
    // bullet counts on one frame, not the sum of each count's own maximum. With 10 + 5 + 0 on one
    // frame and 3 + 9 + 0 on another it is 15, not 19.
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
    // The vector starts at 0 and the frames at 1, so f[4] is frame 5.
    EXPECT_EQ(f[4]["cursor"]["title"].as_int(), 1);  // frame 5
    EXPECT_TRUE(has_se(f[4], 1));
    EXPECT_EQ(f[6]["func_state"].as_int(), 200);  // frame 7: Z
    EXPECT_TRUE(has_se(f[6], 5));
    // The screen must stay without a key: Z opened it on frame 7, and it is still there on frame
    // 9, before X leaves it.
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
    // Of the 100 frames asked for, seven are dumped. The seventh shows state 900, and the frame
    // after it ends the program without a line of its own.
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[4]["cursor"]["title"].as_int(), 2);
    EXPECT_EQ(f[6]["func_state"].as_int(), 900);
    EXPECT_TRUE(has_se(f[6], 5));
}

TEST(Screens, EscapeEndsTheProgramOnTheFrameOfThePress) {
    // Frame 1 is the boot and frame 3 the new game, both before the title can be used; frame 6 is
    // the title itself. Escape must work in each of them.
    for (int press : {1, 3, 6}) {
        SCOPED_TRACE(press);
        std::string path = script_file("escape.txt", std::to_string(press) + " ESCAPE\n");
        sim_result result = run_sim({"--input", path, "--frames", "100", "--dump", "-"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(dump_frames(result).size(), static_cast<size_t>(press));
        // The frame of the press is run but not shown; a replay runs it too.
        EXPECT_NE(result.err.find(std::to_string(press) + " frames run"), std::string::npos)
            << result.err;
    }
}

// A script can end the game through the title's quit item, which no check
// of the script can foresee; so a run without an end in sight is not
// refused but says so at its start.
TEST(Screens, ARunWithNoFrameCountAndNoEscapeSaysItGoesOnUntilStopped) {
    std::string escape = script_file("escape_at_3.txt", "3 ESCAPE\n");
    std::string quit = scenario_input("quit_item.txt");
    const struct {
        std::vector<std::string> args;
        bool says;
    } cases[] = {
        {{"--input", quit}, true},
        {{"--input", quit, "--frames", "100"}, false},
        {{"--input", escape}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size());
        sim_result result = run_sim(c.args);
        EXPECT_EQ(result.status, 0) << result.err;
        // The message must be present exactly when says is true, so a warning given without need
        // fails as well.
        EXPECT_EQ(result.err.find("zanverk-sim: no --frames and no ESCAPE in the input") !=
                      std::string::npos,
                  c.says)
            << result.err;
    }
}

// ---- Play (needs the ship, its shots and the boss) ----

class Play : public ::testing::Test {
  protected:
    // One run for the whole suite. The boss arrives on frame 109, and the three frames after it
    // show what stays as it was.
    static void SetUpTestSuite() {
        frames_ = play({"--input", scenario_input("play_spell2.txt"), "--frames", "112"});
    }
    // Takes the game's frame number, counted from 1. A number beyond the run throws through at()
    // and does not read past the vector.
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
    // The play begins on frame 9 with a count of 1, so frame 10 is its second.
    EXPECT_EQ(frame(10)["play_count"].as_int(), 2);
}

TEST_F(Play, ShipMovesFourPixelsAFrameAndAThirdOfThatSlowed) {
    ASSERT_EQ(frames_.size(), 112u);
    EXPECT_DOUBLE_EQ(frame(9)["player"]["x"].num, 192);
    for (int n = 10; n <= 19; n++) {
        SCOPED_TRACE(n);
        // Nine frames have passed before the first step: frame 10 gives 192 - 4 = 188 and frame 19
        // gives 192 - 40 = 152. These are whole numbers that a double holds exactly.
        EXPECT_DOUBLE_EQ(frame(n)["player"]["x"].num, 192 - 4 * (n - 9));
        EXPECT_EQ(frame(n)["player"]["ship_cell"].as_int(), 1);
        EXPECT_DOUBLE_EQ(frame(n)["player"]["y"].num, 336);
    }
    // Slowed, each frame moves 4/3 of a pixel, which has no exact binary form; hence a tolerance,
    // and the step from the frame before instead of a position counted from the start.
    for (int n = 20; n <= 24; n++)
        EXPECT_NEAR(frame(n)["player"]["x"].num - frame(n - 1)["player"]["x"].num, -4.0 / 3, 1e-9)
            << n;
    // The key is up after frame 24: the ship stops at once, and its picture is back at cell 0.
    EXPECT_DOUBLE_EQ(frame(29)["player"]["x"].num, frame(24)["player"]["x"].num);
    EXPECT_EQ(frame(29)["player"]["ship_cell"].as_int(), 0);
}

TEST_F(Play, HoldingZFiresShots) {
    ASSERT_EQ(frames_.size(), 112u);
    int fired = 0, most = 0;
    for (int n = 30; n < 60; n++) {
        // Counts frames on which sound 2 is played, one for each volley. One volley in three
        // frames gives 10 over the 30 frames looked at; the bound of 9 leaves room for where in
        // the three the first one falls.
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
    // Frames 109 and 112 both say 100, so the count stands still once the boss is there.
    EXPECT_EQ(frame(112)["play_count"].as_int(), 100);
}

// ---- Victory and the next game ----

// The spell runs once more on the defeat frame, after the boss's bullets
// were cleared; what it placed then stays still on the field with the
// message, and must go with that game when Enter leaves it.
// The scripts of tools/sim/scripts are what the benchmarks, the soak and the
// web page's tests fight each spell with: one per spell, each reaching its
// spell on the frame its first line says.
TEST(Spells, EachSpellHasAScriptThatStartsIt) {
    // The number of spells comes from the runner, so a spell added to the game without a script
    // fails here with no change to the test.
    sim_result count = run_sim({"--spell-count"});
    ASSERT_EQ(count.status, 0) << count.err;
    const int spells = std::stoi(count.out);
    ASSERT_GE(spells, 9);
    // Goes one past the last spell on purpose: that round checks that no script is left over, and
    // then leaves the loop.
    for (int spell = 1; spell <= spells + 1; spell++) {
        SCOPED_TRACE(spell);
        const std::string script = SIM_SCRIPTS "/stage"s + std::to_string(spell) + ".txt";
        if (spell > spells) {
            EXPECT_FALSE(std::filesystem::exists(script)) << "a script for no spell";
            break;
        }
        const std::string text = read_file(script);
        const size_t at = text.find("spell starts on frame ");
        ASSERT_NE(at, std::string::npos) << script;
        // The text searched for is 22 characters long with its last space, so the number starts
        // there. stoi stops at the first character that is not a digit.
        const int start = std::stoi(text.substr(at + 22));
        std::vector<json_value> frames =
            play({"--input", script, "--frames", std::to_string(start)});
        ASSERT_EQ(frames.size(), static_cast<size_t>(start));
        const json_value& last = frames.back();
        // The dump counts spells from 0 and the scripts from 1, so stage1 is spell 0.
        EXPECT_EQ(last["boss"]["spell"].as_int(), spell - 1);
        EXPECT_EQ(last["boss"]["state"].as_int(), 2);
        EXPECT_EQ(last["spell"]["count"].as_int(), 1) << "the spell's first frame";
        // The index start - 2 is the frame before the promised one. Its count of 0 shows that the
        // spell did not begin any earlier.
        EXPECT_EQ(frames[start - 2]["spell"]["count"].as_int(), 0);
    }
}

TEST(Victory, NoBulletOfTheBeatenSpellReachesTheNextGame) {
    std::vector<json_value> frames = play(
        {"--input", scenario_input("win_spell2_again.txt"), "--invincible", "--frames", "1300"});
    ASSERT_EQ(frames.size(), 1300u);
    auto at = [&](int n) -> const json_value& { return frames[n - 1]; };
    int defeat = 0;
    // Finds the first frame with a running victory timer, up to 1259, the last frame before Enter
    // leaves the message. If there is none, defeat stays 0 and the next check ends the test.
    for (int n = 250; n <= 1259 && !defeat; n++)
        if (at(n)["victory_timer"].as_int() != 0) defeat = n;
    ASSERT_NE(defeat, 0) << "the boss was not beaten";
    ASSERT_GT(at(1259)["victory_timer"].as_int(), 50) << "no message before Enter";
    // Exactly two bullets must lie there until Enter. Without them the zero counts further down
    // would hold even if nothing were cleared between games.
    for (int n = defeat; n <= 1259; n++)
        ASSERT_EQ(at(n)["counts"]["boss_bullets"].as_int(), 2) << "frame " << n;

    ASSERT_EQ(at(1260)["func_state"].as_int(), 70);
    ASSERT_EQ(at(1264)["func_state"].as_int(), 100);
    // Starts on the frame that leaves the message and runs on into the new play, which begins on
    // frame 1264. A boss comes 100 frames into a play, so none may be there by 1300 and any bullet
    // counted would be from the old game.
    for (int n = 1260; n <= 1300; n++) {
        ASSERT_EQ(at(n)["counts"]["boss_bullets"].as_int(), 0) << "frame " << n;
        ASSERT_EQ(at(n)["boss"]["flag"].as_int(), 0) << "frame " << n;
    }
}

// ---- Record and replay ----

// A recording of scripted play (headless, the script's keys) and one of a
// "window" with no devices; each checks itself, and each replays by the
// command its header gives to the hash its end line holds.
TEST(Record, ARecordingChecksItselfAndReplaysByItsOwnCommand) {
    struct record_case {
        const char* name;
        // Two rules for the cases: --frames must be among the arguments, as its value is looked up
        // for the end line, and --invincible, if used, must come last, where the test looks for
        // it.
        std::vector<std::string> args;
    };
    const record_case cases[] = {
        {"scripted",
         {"--input", scenario_input("play_spell2.txt"), "--frames", "300", "--seed", "5",
          "--invincible"}},
        {"live", {"--frames", "30", "--seed", "5"}},
    };
    for (const record_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The space and the apostrophe are there for the header's command: pasted into a shell, it
        // works only if the runner quoted the name properly.
        std::string path = scratch_path(std::string(c.name) + " it's mine.txt");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--record", path});
        sim_result recorded = run_sim(args);
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        std::string text = read_file(path);
        // Points at the value behind --frames, 300 or 30, which is also the frame number the end
        // line must carry.
        auto frames = std::find(c.args.begin(), c.args.end(), "--frames") + 1;
        std::string ending = "end " + *frames + " " + final_hash(recorded) + "\n";
        EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << text;

        sim_result verified = run_sim({"--verify", path});
        EXPECT_EQ(verified.status, 0) << verified.err;
        EXPECT_NE(verified.err.find("plays the recorded frames"), std::string::npos);

        // The header's command, pasted into a shell as it stands (headless).
        size_t at = text.find("#   ");
        // The command stands on a line of its own behind a hash sign and three spaces; the 4 skips
        // those.
        std::string command = text.substr(at + 4, text.find('\n', at) - at - 4);
        bool invincible = c.args.back() == "--invincible";
        EXPECT_EQ(command.find(" --invincible ") != std::string::npos, invincible) << command;
        // The option with its space is 9 characters long. It is checked before it is cut off, so
        // the cut cannot take away a part of something else.
        ASSERT_EQ(command.substr(command.size() - 9), " --window");
        command = command.substr(0, command.size() - 9);
        // The first word is the program's name as the header writes it; the path of the runner
        // under test takes its place.
        command.replace(0, command.find(' '), "'" ZANVERK_SIM "'");
        std::string err = scratch_path("pasted.err");
        ASSERT_EQ(system(("(" + command + ") 2>'" + err + "'").c_str()), 0) << read_file(err);
        // The hash is found in the runner's standard error, so that is the one member that needs
        // filling.
        sim_result pasted;
        pasted.err = read_file(err);
        EXPECT_EQ(final_hash(pasted), final_hash(recorded)) << command;
    }
}

// --verify on edited recordings: a key changed (on the frame the game reads
// it), a hash changed, the end cut off or torn (status 3), and files that
// are not recordings.
TEST(Record, VerifyNamesTheFirstFrameThatDiffers) {
    std::string path = scratch_path("to_edit.txt");
    ASSERT_EQ(
        run_sim({"--input", scenario_input("play_spell2.txt"), "--frames", "200", "--record", path})
            .status,
        0);
    const std::string text = read_file(path);
    // Changes the first place that matches. A text that is not there fails the expectation and
    // then makes replace throw, so no case can run on an unchanged recording by mistake.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string copy = text;
        size_t at = copy.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return copy.replace(at, from.size(), to);
    };
    size_t hashes_at = text.find("hashes 121 ");
    // The words before the first hash take 11 characters, and each hash 16 and a space. Frame 130
    // is the tenth on the line that starts at 121, so nine are skipped: 11 + 9 * 17 = 164.
    std::string frame_130_hash = text.substr(hashes_at + 11 + 9 * 17, 16);
    struct verify_case {
        const char* name;
        std::string file;
        int status;
        std::string message;
    };
    // Status 0 is a replay that agrees, 1 one that differs, 2 a file that cannot be used as a
    // recording, 3 a recording without its end. The torn case keeps five whole hashes, frames 121
    // to 125, and seven characters of the sixth, so 125 is the last frame it can vouch for.
    const verify_case cases[] = {
        {"as made", text, 0, "plays the recorded frames: 200 frames, final hash"},
        {"one key changed", edited("\n9 Z\n", "\n9 X\n"), 1, "frame 9 differs from the recording"},
        {"a hash changed", edited(frame_130_hash, "0123456789abcdef"), 1,
         "frame 130 differs from the recording (hash " + frame_130_hash +
             ", recorded 0123456789abcdef)"},
        {"the last second cut off", text.substr(0, hashes_at), 3,
         "the frames up to 120 play the recorded hashes; the recording has no end line"},
        {"the last line torn in a hash", text.substr(0, hashes_at + 11 + 5 * 17 + 7), 3,
         "the frames up to 125 play the recorded hashes; the recording has no end line (it was "
         "cut short, its last line torn)"},
        {"an end that comes later", edited("\nend 200 ", "\nend 210 "), 1,
         "frame 210 differs from the recording (final hash"},
        {"a plain input script", "5 Z\n6\n", 2, "not a recording"},
        {"a line of hashes a frame late", edited("hashes 181 ", "hashes 182 "), 1,
         "differs from the recording between frames 181 and 182"},
        {"a line of hashes out of order", edited("hashes 121 ", "hashes 100 "), 2,
         "hashes: not a frame after frame 120"},
    };
    for (const verify_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = script_file("edited.txt", c.file);
        sim_result result = run_sim({"--verify", file});
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// A recording in a "window" (offscreen, no devices), its runner stopped by a
// signal once a line of hashes is written: the signals a terminal or a
// system sends finish it as Escape would; SIGKILL leaves it under its
// temporary name, complete to its last line of hashes. Either way it replays
// to its own hashes. (A lost display: record_replay_xvfb.sh.)
TEST(Record, ARecordingOutlivesTheSignalsThatEndTheRunner) {
    for (int signal : {SIGHUP, SIGQUIT, SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        // A folder for each signal, so the search for a temporary file cannot find one that an
        // earlier round left, as the SIGKILL round does.
        std::string folder = scratch_path("signal" + std::to_string(signal));
        mkdir(folder.c_str(), 0700);
        std::string path = folder + "/mine.txt";
        // Returns the path of the unfinished recording, known by its dot and the final name in
        // front, or an empty string when there is none.
        auto temporary = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().filename().string().rfind(".mine.txt.", 0) == 0)
                    return entry.path().string();
            return std::string();
        };
        // The function is called with the process id while the runner is at work. The arguments
        // give the run no end of its own, so the signal is what stops it.
        sim_result stopped = run_sim({"--record", path, "--seed", "4"}, "", false, [&](pid_t pid) {
            // Waits for the first line of hashes, without which a killed recording would have
            // nothing to check. The wait is at most 600 times 50 ms, 30 seconds; after that the
            // signal is sent anyway, so the test cannot hang here.
            for (int tries = 0; tries < 600; tries++) {
                std::string written = temporary();
                if (!written.empty() && read_file(written).find("\nhashes 1 ") != std::string::npos)
                    break;
                usleep(50000);
            }
            kill(pid, signal);
        });
        // SIGKILL cannot be caught, so the runner has no chance to give the file its final name;
        // after the other signals it has one.
        std::string kept = signal == SIGKILL ? temporary() : path;
        if (signal == SIGKILL) {
            EXPECT_EQ(stopped.signal, SIGKILL);
            ASSERT_NE(kept, "") << "the recording was not kept";
        } else {
            EXPECT_EQ(stopped.status, 0) << stopped.err;
            EXPECT_NE(stopped.err.find("stopped by "), std::string::npos) << stopped.err;
            EXPECT_EQ(temporary(), "") << "a temporary file was left";
        }
        sim_result verified = run_sim({"--verify", kept});
        // The killed recording lacks its end line, which is status 3 even though its hashes agree;
        // the others were finished and must verify fully.
        EXPECT_EQ(verified.status, signal == SIGKILL ? 3 : 0) << verified.err;
        EXPECT_NE(
            verified.err.find(signal == SIGKILL ? "it was cut short" : "plays the recorded frames"),
            std::string::npos)
            << verified.err;
    }
}

// CR, LF and CRLF all end a line, as a script saved on any system has them;
// a script read through a pipe is checked as the game reads it.
TEST(Scripts, EveryLineEndEndsALine) {
    // The first line is a comment on purpose: if a lone CR did not end a line, the whole script
    // would belong to that comment, no key would be pressed and the play would not be reached.
    const std::string lines[] = {"# into stage 2", "5 Z", "6", "7 DOWN", "8", "9 Z", "10 LEFT"};
    auto script = [&](const std::string& end) {
        std::string text;
        for (const std::string& line : lines) text += line + end;
        return text;
    };
    std::string reference;
    // The last of these adds an empty line after each line. The frames are numbered in the script
    // itself, so that must not change the game.
    for (std::string ending : {"\n", "\r", "\r\n", "\r\r\n"}) {
        SCOPED_TRACE(ending.size());
        std::string path = script_file("line_ends.txt", script(ending));
        sim_result result = run_sim({"--input", path, "--frames", "20", "--dump", "-"});
        ASSERT_EQ(result.status, 0) << result.err;
        std::vector<json_value> frames = dump_frames(result);
        EXPECT_EQ(frames.back()["func_state"].as_int(), 100);
        EXPECT_EQ(frames.back()["spell_choice"].as_int(), 1);
        // The first round, with LF, sets the hash that the other line ends have to reach.
        if (reference.empty()) reference = final_hash(result);
        EXPECT_EQ(final_hash(result), reference);
    }

    std::string dump = scratch_path("from_a_pipe.jsonl");
    std::string err = scratch_path("from_a_pipe.err");
    // The input is a pipe, which can be read only once, so the runner has to check the same bytes
    // it would play. The backslashes are doubled for C++, and printf turns them into CR and LF.
    // FOO must be named without a CR behind it.
    int status = system(("bash -c \"'" ZANVERK_SIM "' --input <(printf '5 Z\\r\\n6 FOO\\r\\n') "
                         "--frames 20 --dump '" +
                         dump + "' 2>'" + err + "'\"")
                            .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2) << read_file(err);
    EXPECT_NE(read_file(err).find(":2: unknown key 'FOO'"), std::string::npos) << read_file(err);
    EXPECT_NE(access(dump.c_str(), F_OK), 0) << "the dump was written";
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
    // Gives the number of the first frame on which the player's state is not 0, or 0 if there is
    // none. Frames count from 1, so the two cannot be confused.
    auto first_death = [](const std::vector<json_value>& frames) {
        for (const json_value& f : frames)
            if (f["player"]["state"].as_int() != 0) return f["frame"].as_int();
        return 0;
    };
    std::vector<json_value> mortal = run(false);
    // Without a hit in the ordinary run, the invincible one would pass and prove nothing.
    ASSERT_NE(first_death(mortal), 0) << "the spell never hit the still ship";
    std::vector<json_value> immortal = run(true);
    EXPECT_EQ(first_death(immortal), 0);
    // State 100 is the play itself: after 400 frames the game must still be going on and not have
    // moved to another screen.
    EXPECT_EQ(immortal.back()["func_state"].as_int(), 100);
}

}  // namespace
