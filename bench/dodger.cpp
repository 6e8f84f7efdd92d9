// zanverk-dodger: a scripted player that goes into a spell and dodges its
// bullets as a person would, writing what it played as a recording. It
// stands in for real games when the replay link's size is measured: a player
// holds the shot, changes direction a few times a second, slows down in a
// dense pattern, retries after a death and goes on after a win.
//
//   zanverk-dodger [--seed N] [--spell S] [--frames N] [--invincible] RECORDING
//
// It runs the game's code on the test kit (no SDL, no data files), as
// zanverk-headless does; the recording verifies with zanverk-sim --verify.
// The same arguments give the same recording.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "core/frame.h"
#include "field/bullet.h"
#include "field/collision.h"
#include "field/player.h"
#include "platform/kit.h"
#include "replay/frame_driver.h"
#include "replay/input_script.h"
#include "replay/recording.h"
#include "replay/state_hash.h"
#include "replay/words.h"
#include "screens/gameover.h"
#include "test_kit.h"

namespace {

// Bits of held_input::keys, in the order of the script's key names.
constexpr unsigned K_LEFT = 1, K_RIGHT = 2, K_UP = 4, K_DOWN = 8, K_Z = 16, K_SHIFT = 64,
                   K_RETURN = 128;

struct options {
    uint64_t seed = 1;
    int spell = 7;  // from 1
    int frames = 7200;
    bool invincible = false;
    std::string out;
};

// A bullet as the player sees it: where it is and where it went last frame.
struct seen_bullet {
    double x, y, vx, vy, radius;
};

class dodger {
  public:
    dodger(int spell, uint64_t seed) : spell_(spell), rng_(seed * 7919 + 17) {}

    held_input next(int frame) {
        held_input held;
        held.keys = keys_for(frame);
        return held;
    }

  private:
    unsigned keys_for(int frame) {
        // The menus: Z on the title, down to the spell, Z; each press one frame.
        if (func_state == STATE_TITLE || func_state == STATE_SPELL_SELECT) {
            int step = frame - menu_from_;
            if (func_state == STATE_TITLE) {
                if (menu_from_ == 0 || menu_state_ != STATE_TITLE) menu_from_ = frame, step = 0;
                menu_state_ = STATE_TITLE;
                return step == 8 ? K_Z : 0;
            }
            if (menu_state_ != STATE_SPELL_SELECT)
                menu_from_ = frame, step = 0, menu_state_ = func_state;
            int downs = spell_ - 1 - cursor_moves_;
            if (step % 8 == 4 && downs > 0) {
                cursor_moves_++;
                return K_DOWN;
            }
            return step > 8 * spell_ + 4 && step % 8 == 4 ? K_Z : 0;
        }
        menu_state_ = func_state;
        if (func_state == STATE_PLAY_HALTED) {
            // The game over menu: a moment of regret, then retry.
            if (++halted_frames_ == 50) return K_Z;
            return 0;
        }
        halted_frames_ = 0;
        if (func_state != STATE_PLAY) return 0;
        if (victory_timer != 0) {
            // The boss-defeated message: Return once it shows, then Z on the
            // select screen, whose cursor stays on the spell just won.
            return victory_timer > 150 && frame % 20 == 0 ? K_RETURN : 0;
        }
        look();
        return K_Z | fly(frame);
    }

    // Every bullet near the ship, with its motion since the frame before.
    void look() {
        near_.clear();
        auto from_pool = [&](bullet* pool, int size, std::vector<double>& last) {
            if (last.size() != static_cast<size_t>(size) * 3) last.assign(size * 3, -1e9);
            for (int i = 0; i < size; i++) {
                const bullet& b = pool[i];
                double* was = &last[i * 3];
                if (b.flag != 1 || b.kind < 0 || b.kind >= BULLET_KINDS) {
                    was[2] = -1;
                    continue;
                }
                double vx = std::cos(b.angle) * b.speed, vy = std::sin(b.angle) * b.speed;
                if (was[2] == b.count - 1) vx = b.x - was[0], vy = b.y - was[1];
                was[0] = b.x, was[1] = b.y, was[2] = b.count;
                if (std::fabs(b.x - player.x) < 160 && std::fabs(b.y - player.y) < 160)
                    near_.push_back({b.x, b.y, vx, vy, bullet_kinds[b.kind].radius});
            }
        };
        if (spell_work.flag > 0) {
            from_pool(spell_work.boss_bullets, BOSS_BULLET_MAX, last_boss_);
            from_pool(spell_work.second_pool, SECOND_POOL_MAX, last_second_);
        }
        for (int g = 0; g < SHOT_GROUP_MAX; g++)
            if (shot_groups[g].flag > 0)
                from_pool(shot_groups[g].bullets, GROUP_BULLET_MAX, last_group_[g]);
    }

    // How dangerous holding `keys` for the next frames is, and how far from
    // where a player likes to be (below the boss, low on the field).
    double cost(unsigned keys) const {
        double dx = ((keys & K_RIGHT) ? 1 : 0) - ((keys & K_LEFT) ? 1 : 0);
        double dy = ((keys & K_DOWN) ? 1 : 0) - ((keys & K_UP) ? 1 : 0);
        double step = (keys & K_SHIFT) ? 4.0 / 3 : 4;
        if (dx != 0 && dy != 0) step /= std::sqrt(2.0);
        double danger = 0;
        for (int k = 1; k <= 16; k += 3) {
            double x = std::clamp(player.x + dx * step * k, 10.0, 374.0);
            double y = std::clamp(player.y + dy * step * k, 5.0, 443.0);
            for (const seen_bullet& b : near_) {
                double gap = std::hypot(b.x + b.vx * k - x, b.y + b.vy * k - y) - b.radius - 2;
                if (gap < 20) danger += (20 - gap) * (20 - gap) * (gap < 3 ? 40 : 1) / k;
            }
        }
        double x = std::clamp(player.x + dx * step * 10, 10.0, 374.0);
        double y = std::clamp(player.y + dy * step * 10, 5.0, 443.0);
        double home_x = (boss.flag ? boss.x : 192) + home_dx_;
        double place = std::fabs(x - home_x) * 1.5 + std::fabs(y - home_y_) * 1.0;
        return danger + place;
    }

    unsigned fly(int frame) {
        static const unsigned moves[] = {0,
                                         K_LEFT,
                                         K_RIGHT,
                                         K_UP,
                                         K_DOWN,
                                         K_LEFT | K_UP,
                                         K_LEFT | K_DOWN,
                                         K_RIGHT | K_UP,
                                         K_RIGHT | K_DOWN};
        double now = cost(move_);
        bool urgent = now > urgent_cost_ + 400 * (1 + near_.size() / 200.0);
        if (frame < hold_until_ && !urgent) return move_;
        unsigned best = move_;
        double best_cost = now * 0.99;  // a player keeps a good course
        for (unsigned m : moves)
            for (unsigned slow : {0u, unsigned(K_SHIFT)}) {
                double c = cost(m | slow) + (slow ? 15 : 0);
                if (c < best_cost) best = m | slow, best_cost = c;
            }
        move_ = best;
        urgent_cost_ = best_cost;
        // A person holds a course for a moment, and now and then picks
        // another place to fight from.
        hold_until_ = frame + std::uniform_int_distribution<int>(3, 14)(rng_);
        if (frame >= wander_at_) {
            home_dx_ = std::uniform_real_distribution<double>(-70, 70)(rng_);
            home_y_ = std::uniform_real_distribution<double>(300, 430)(rng_);
            wander_at_ = frame + std::uniform_int_distribution<int>(15, 60)(rng_);
        }
        return move_;
    }

    int spell_;
    std::mt19937_64 rng_;
    int menu_from_ = 0, menu_state_ = -1, cursor_moves_ = 0, halted_frames_ = 0;
    std::vector<seen_bullet> near_;
    std::vector<double> last_boss_, last_second_, last_group_[SHOT_GROUP_MAX];
    unsigned move_ = 0;
    int hold_until_ = 0;
    int wander_at_ = 0;
    double urgent_cost_ = 0, home_y_ = 380, home_dx_ = 0;
};

options parse(int argc, char** argv) {
    options o;
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw usage_error(word + ": a value is missing");
            return argv[++i];
        };
        if (word == "--seed")
            o.seed = parse_number(word, value(), 0, UINT64_MAX);
        else if (word == "--spell")
            o.spell = static_cast<int>(parse_number(word, value(), 1, 9));
        else if (word == "--frames")
            o.frames = static_cast<int>(parse_number(word, value(), 1, INT32_MAX));
        else if (word == "--invincible")
            o.invincible = true;
        else if (word.rfind("-", 0) == 0 || !o.out.empty())
            throw usage_error("unexpected argument " + quoted(word));
        else
            o.out = word;
    }
    if (o.out.empty()) throw usage_error("no RECORDING given");
    return o;
}

int play(const options& o) {
    FILE* out = fopen(o.out.c_str(), "w");
    if (!out) throw usage_error(o.out + ": cannot be written");
    recorded_options started{o.seed, o.invincible};
    tk_reset();
    tk_log_calls = false;
    kit_seed(started.seed);
    rule_invincible = o.invincible ? 1 : 0;
    ChangeWindowMode(1);
    if (sys_init() == -1 || gfx_set_draw_target(-2) != 0) {
        fprintf(stderr, "zanverk-dodger: the test kit did not start\n");
        return 1;
    }
    std::string words = recorded_option_words(started);
    recording_writer recording(out, started,
                               "zanverk-sim " + words + " --input " + o.out + " --window",
                               "zanverk-sim --verify " + o.out);
    dodger player(o.spell, o.seed);
    frame_driver driver(o.frames);
    frame_hooks hooks;
    hooks.input = [&](int frame) -> std::optional<held_input> {
        held_input held = player.next(frame);
        recording.input(frame, held);
        return held;
    };
    hooks.between = [&](int frame) {
        recording.hash(frame, game_state_hash());
        return true;
    };
    hooks.after = [&](int frame, const frame_times&) { recording.shown(frame, game_state_hash()); };
    driver.set_hooks(hooks);
    driver.run();
    recording.finish(driver.end(), driver.frame(), game_state_hash());
    return fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return play(parse(argc, argv));
    } catch (const usage_error& error) {
        fprintf(stderr,
                "zanverk-dodger: %s\nusage: zanverk-dodger [--seed N] [--spell S] [--frames N] "
                "[--invincible] RECORDING\n",
                error.what());
        return 2;
    }
}
