// Damaged asset files: every catalogue file is damaged in every way that
// applies to its format, a dozen files at a time. For each set, one process
// loads the catalogue and checks what each handle draws or plays, and
// zanverk-sim plays a tour of every screen on the same folder; both run
// under the sanitizers in the sanitizer build.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/assets.h"
#include "damage.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"

namespace fs = std::filesystem;

namespace {

// The catalogue as the tests see it: each file and the handles it fills.
struct asset_case {
    // Relative to the folder that holds dat/. It also serves as the key under which run_on files
    // the verdict.
    const char* path;
    // Points at the first of `count` ints in a row. The table keeps addresses, not values, because
    // the handles are only filled in when load_assets runs.
    int* handles;
    int count;
    // Whether "smaller than its grid" applies. Several handles alone do not make a sheet:
    // MyShot.png fills two and is not one.
    bool sheet;
    bool sound;
};
// The order matters a little: damage_sets breaks ties by it, so moving a row can change which
// damages meet in one set and with which seed.
const asset_case assets[] = {
    {"dat/img/char/hero.png", img_player, 3, true, false},
    {"dat/img/board/1.png", &img_board_top, 1, false, false},
    {"dat/img/board/2.png", &img_board_side, 1, false, false},
    {"dat/img/board/3.png", &img_board_bottom, 1, false, false},
    {"dat/img/board/4.png", &img_board_right, 1, false, false},
    {"dat/img/board/enemyline.png", &img_boss_marker, 1, false, false},
    {"dat/img/char/MyShot.png", img_player_shot, 2, false, false},
    {"dat/img/char/death.png", &img_player_death, 1, false, false},
    {"dat/img/enemy/effects.png", img_effect, 4, true, false},
    {"dat/img/enemy/enemy.png", &img_enemy, 1, false, false},
    {"dat/img/enemy/imp.png", &img_imp, 1, false, false},
    {"dat/img/board/hp.png", &img_hp_label, 1, false, false},
    {"dat/se/k_enshot.wav", &se_handle[0], 1, false, true},
    {"dat/se/k_idou.wav", &se_handle[1], 1, false, true},
    {"dat/se/k_cshot.wav", &se_handle[2], 1, false, true},
    {"dat/se/k_cdeath.wav", &se_handle[3], 1, false, true},
    {"dat/se/k_defeatboss.wav", &se_handle[4], 1, false, true},
    {"dat/se/k_decide.wav", &se_handle[5], 1, false, true},
    {"dat/se/k_flash.wav", &se_handle[6], 1, false, true},
    {"dat/se/k_cansel.wav", &se_handle[8], 1, false, true},
    {"dat/se/boukyaku_eq.mp3", &bgm_menu, 1, false, true},
    {"dat/se/shape-a.mp3", &bgm_play, 1, false, true},
    {"dat/img/bullet/Shot.png", img_bullet[0], 8, true, false},
    {"dat/img/bullet/Shot2.png", img_bullet[1], 8, true, false},
    {"dat/img/bullet/Shot3.png", img_bullet[2], 8, true, false},
    {"dat/img/bullet/Shot4.png", img_bullet[3], 8, true, false},
    {"dat/img/bullet/Shot5.png", img_bullet[4], 8, true, false},
    {"dat/img/bullet/Shot6.png", img_bullet[5], 8, true, false},
    {"dat/img/char/atari.png", &img_hit_marker, 1, false, false},
    {"dat/img/enemy/hp.png", &img_boss_hp, 1, false, false},
    {"dat/img/enemy/hp_boss.png", &img_boss_hp_alt, 1, false, false},
    {"dat/img/board/howto.png", &img_howto, 1, false, false},
    {"dat/img/face/hero_w.png", img_hero_anim, 3, true, false},
    {"dat/img/face/enemy_w.png", img_enemy_anim, 3, true, false},
    {"dat/img/face/hero.png", &img_face_hero, 1, false, false},
    {"dat/img/face/enemy.png", &img_face_enemy, 1, false, false},
    {"dat/img/board/bg.jpg", &img_back, 1, false, false},
};
// Given to the simulator and also part of the text that final_hash looks for, so the two have to
// use the same number.
constexpr int tour_frames = 340;

// ---- The loading check, run in a process of its own ----

// A full-screen magenta picture to draw each handle over.
int magenta_backdrop() {
    // Four by four pixels are enough, since draws() stretches the picture over the whole screen.
    // It goes through a file in the working directory because gfx_load takes a path.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xffff00ffu);
    IMG_SavePNG(s, "backdrop.png");
    SDL_FreeSurface(s);
    return gfx_load("backdrop.png", 0);
}

// Whether drawing the handle changes any pixel of the magenta backdrop.
bool draws(int handle, int backdrop) {
    gfx_set_blend(0, 255);
    // The backdrop is drawn afresh for each handle, which wipes out whatever the handle before it
    // left.
    gfx_draw_stretched(0, 0, 640, 480, backdrop, 0);
    gfx_draw(0, 0, handle, 0);
    const uint32_t* px = kit_back_buffer();
    // The mask drops the alpha byte and compares colour only. An image that is fully transparent,
    // or magenta throughout, would count as drawing nothing, as would a missing back buffer.
    return px &&
           std::any_of(px, px + 640 * 480, [](uint32_t p) { return (p & 0xffffff) != 0xff00ff; });
}

bool plays(int handle) {
    // A return of 0 counts as playing; nothing listens to the sound itself. It is stopped at once
    // so that it does not run on under the next one.
    bool played = snd_play(handle, 1, 1) == 0;
    snd_stop(handle);
    return played;
}

// Loads the catalogue from the working directory the way the game does and
// prints one line per file: "loaded", "failed" (every handle draws or plays
// nothing), "mixed" or "shares handles".
int load_check() {
    // SDL reads these when it starts its subsystems, so they have to be set before sys_init. They
    // let the check run without a screen or a sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    kit_set_pacing(0);
    if (sys_init() != 0 || gfx_set_draw_target(-2) != 0) return 1;
    load_assets();
    kit_wait_sounds();  // the music decodes beside the game: wait for its verdict
    int backdrop = magenta_backdrop();
    // Indexed by a.sound, 0 for images and 1 for sounds, so an image and a sound may have the same
    // number without counting as shared.
    std::map<int, std::string> owner[2];  // handle to path, images and sounds
    for (const asset_case& a : assets) {
        int working = 0;
        bool shared = false;
        for (int i = 0; i < a.count; ++i) {
            int h = a.handles[i];
            bool works = a.sound ? plays(h) : draws(h, backdrop);
            working += works;
            // emplace keeps the first path seen for a handle. A repeat is a fault only if the
            // handle works and belongs to another file; handles that failed may well hold equal
            // values.
            auto [at, fresh] = owner[a.sound].emplace(h, a.path);
            if (works && !fresh && at->second != a.path) shared = true;
        }
        // Sharing outranks the count. For hero.png with its 3 handles, 3 working means "loaded", 0
        // "failed", and 1 or 2 "mixed".
        const char* verdict = shared               ? "shares handles"
                              : working == a.count ? "loaded"
                              : working == 0       ? "failed"
                                                   : "mixed";
        // run_on splits this line at the tab, so the format has to change in both places together.
        std::printf("%s\t%s\n", a.path, verdict);
    }
    // Slot 7 is never loaded: it keeps its start value, which plays nothing.
    std::printf("se_handle[7]\t%s\n", plays(se_handle[7]) ? "plays" : "failed");
    sys_end();
    return 0;
}

// ---- The test ----

std::string slurp(const std::string& path) {
    // A file that cannot be opened gives an empty string, so output that was never written shows
    // up as missing text in the tests.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts a program in `dir` with its output in files there; the pid.
pid_t start(const std::string& dir, const std::string& name, std::vector<std::string> args) {
    // The parent returns at once without waiting, which lets run_on have two programs running side
    // by side; finish() collects each one.
    pid_t pid = fork();
    if (pid != 0) return pid;
    // _exit, not exit: the child is a copy of the test process and must not flush its buffers or
    // run its exit handlers. As the folder changes before execv, a relative program path would be
    // looked up in `dir`.
    if (chdir(dir.c_str()) != 0) _exit(127);
    int out = open((name + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((name + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    // execv wants a list that ends in a null pointer. The pointers lead into `args`, the child's
    // own copy, which lives until the program is replaced.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

int finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal becomes 128 plus its number, as in a shell: an abort, signal 6, gives 134.
    // It can therefore never pass for the 0 that the tests ask for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct run_result {
    int check_status, sim_status;
    std::map<std::string, std::string> verdicts;
    std::string check_err, sim_err;
};

// A dat/ of links to the intact files, then the damage.
struct damage {
    // Both pointers lead into tables that last as long as the program, so a damage can be copied
    // freely.
    const asset_case* asset;
    const damage_kind* kind;
};

run_result run_on(const std::string& dir, const std::vector<damage>& set, unsigned seed) {
    fs::remove_all(dir);
    for (const asset_case& a : assets) {
        fs::path to = fs::path(dir) / a.path;
        fs::create_directories(to.parent_path());
        // Links save copying the whole catalogue for every set. damage_file removes the link
        // before it writes; writing through it would destroy the intact asset.
        if (!fs::exists(to)) fs::create_symlink(fs::path(DAT_PARENT) / a.path, to);
    }
    for (const damage& d : set) {
        std::string path = (fs::path(dir) / d.asset->path).string();
        damage_file(path, read_bytes(fs::path(DAT_PARENT) / d.asset->path), *d.kind, seed);
    }
    // The check is this same test program, which main() sends to load_check. It needs a fresh
    // process because a crash there must not take the tests down with it.
    pid_t check = start(dir, "check", {fs::read_symlink("/proc/self/exe"), "--load-check"});
    pid_t sim = start(dir, "sim",
                      {ZANVERK_SIM, "--input", TOUR_INPUT, "--frames", std::to_string(tour_frames),
                       "--invincible", "--seed", "7"});
    run_result r;
    // Both programs have to be over before their output files are read.
    r.check_status = finish(check);
    r.sim_status = finish(sim);
    std::istringstream lines(slurp(dir + "/check.out"));
    std::string path, verdict;
    // If the check dies part way, the files it did not reach have no entry, and looking them up
    // gives "", which matches no verdict.
    while (std::getline(lines, path, '\t') && std::getline(lines, verdict))
        r.verdicts[path] = verdict;
    r.check_err = slurp(dir + "/check.err");
    r.sim_err = slurp(dir + "/sim.err");
    return r;
}

// The exit status is not enough: by default the undefined behaviour sanitizer prints "runtime
// error" and lets the program go on to exit with 0.
bool sanitizer_report(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos ||
           err.find("runtime error") != std::string::npos;
}

// The final hash the sim reports, or "".
std::string final_hash(const std::string& err) {
    std::string shown = std::to_string(tour_frames) + " frames run, final hash ";
    size_t at = err.find(shown);
    return at == std::string::npos ? "" : err.substr(at + shown.size(), 16);
}

// Every applicable (file, damage) pair, packed into sets of at most
// `per_set` files, each file at most once per set.
std::vector<std::vector<damage>> damage_sets(size_t per_set) {
    // One list per file, in the order of the table, holding the damages still to be tried on it.
    std::vector<std::vector<damage>> todo;
    for (const asset_case& a : assets) {
        todo.emplace_back();
        for (const damage_kind& k : damage_kinds())
            if (applies(k, format_of(a.path), a.sheet)) todo.back().push_back({&a, &k});
    }
    std::vector<std::vector<damage>> sets;
    for (size_t round = 0;; ++round) {
        std::vector<size_t> order(todo.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Files with the most damages left go first, so that none is left with a long tail that
        // would need sets of its own. With sets of 20, the first takes the 8 WAV files (13 kinds
        // each), the 10 sheets (12 each) and two of the files with 11.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return todo[a].size() > todo[b].size(); });
        std::vector<damage> set;
        for (size_t i : order) {
            if (todo[i].empty() || set.size() == per_set) continue;
            // One damage per file and set, so two damages never land on the same path.
            set.push_back(todo[i].back());
            todo[i].pop_back();
        }
        // A round comes out empty only when every list is used up, and this is the sole way out of
        // the loop.
        if (set.empty()) return sets;
        sets.push_back(set);
    }
}

// The process id keeps two test runs on one machine out of each other's folders.
const std::string work = fs::temp_directory_path() / ("zanverk-broken-" + std::to_string(getpid()));

TEST(BrokenAssets, TheTableNamesEveryGeneratedFile) {
    std::set<std::string> table, generated;
    for (const asset_case& a : assets) table.insert(a.path);
    // Files whose names start with a dot are left out. Comparing whole sets catches a file missing
    // from the table as well as a row without a file.
    for (const auto& e : fs::recursive_directory_iterator(fs::path(DAT_PARENT) / "dat"))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.')
            generated.insert(fs::relative(e.path(), DAT_PARENT).string());
    EXPECT_EQ(table, generated);
}

TEST(BrokenAssets, EachDamagedFileFailsAloneAndTheGameRunsOn) {
    // An undamaged run comes first, as the baseline. Without it, a "failed" later on could come
    // from the setup, and there would be no hash to compare with.
    run_result intact = run_on(work + "/intact", {}, 0);
    ASSERT_EQ(intact.check_status, 0) << intact.check_err;
    ASSERT_EQ(intact.sim_status, 0) << intact.sim_err;
    for (const asset_case& a : assets) ASSERT_EQ(intact.verdicts[a.path], "loaded") << a.path;
    EXPECT_EQ(intact.verdicts["se_handle[7]"], "failed");
    std::string hash = final_hash(intact.sim_err);
    // Were the hash empty here, runs that report none would match it and the comparison below
    // would mean nothing.
    ASSERT_EQ(hash.size(), 16u) << intact.sim_err;

    int tried = 0, refused = 0;
    std::vector<std::vector<damage>> sets = damage_sets(20);
    for (size_t n = 0; n < sets.size(); ++n) {
        std::string dir = work + "/set" + std::to_string(n);
        // The seed follows from the set's number, so a set that fails can be damaged the same way
        // again.
        run_result r = run_on(dir, sets[n], unsigned(n + 1));
        SCOPED_TRACE("damage set " + std::to_string(n) + " in " + dir);
        EXPECT_EQ(r.check_status, 0) << r.check_err;
        EXPECT_FALSE(sanitizer_report(r.check_err)) << r.check_err;
        EXPECT_EQ(r.sim_status, 0) << r.sim_err;
        EXPECT_FALSE(sanitizer_report(r.sim_err)) << r.sim_err;
        // A lost picture or sound may change what is seen and heard, but not the course of the
        // game.
        EXPECT_EQ(final_hash(r.sim_err), hash) << "the game ran differently:\n" << r.sim_err;
        std::set<std::string> damaged;
        for (const damage& d : sets[n]) {
            damaged.insert(d.asset->path);
            std::string verdict = r.verdicts[d.asset->path];
            std::string what = std::string(d.asset->path) + " (" + d.kind->name + ")";
            ++tried;
            refused += verdict == "failed";
            if (d.kind->must_fail) {
                EXPECT_EQ(verdict, "failed") << what;
                // The kit says which file it could not use.
                EXPECT_NE(r.check_err.find(std::string("./") + d.asset->path), std::string::npos)
                    << what << " without a log line";
            } else {
                // "mixed" and "shares handles" are not allowed even here: a sheet gives all its
                // cells or none.
                EXPECT_TRUE(verdict == "failed" || verdict == "loaded") << what << ": " << verdict;
            }
        }
        for (const asset_case& a : assets) {
            if (!damaged.count(a.path)) {
                EXPECT_EQ(r.verdicts[a.path], "loaded") << a.path;
            }
        }
        // HasFailure looks at the whole test so far, so from the first failure on, the folders
        // stay behind to be looked at.
        if (!testing::Test::HasFailure()) fs::remove_all(dir);
    }
    std::printf("damaged files tried: %d in %zu sets; refused: %d; loaded as best they could: %d\n",
                tried, sets.size(), refused, tried - refused);
    if (!testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before GoogleTest starts, since this process is to print verdicts and nothing
    // else.
    if (argc > 1 && std::string(argv[1]) == "--load-check") return load_check();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
