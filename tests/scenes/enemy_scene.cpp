// An enemy's whole life on the real SDL kit and the real frame loop.
//
// In the game the boss arrives on the very frame the only enemy is created and
// wipes it, so nothing in a normal play ever shows an enemy descend, hover,
// fire, retreat or die. Here the boss is kept away and the play runs frame by
// frame through frame_update/frame_finish, with the ship steered and firing
// through the kit's input override, so every step is the game's own.
//
// Run from the build folder (it needs ./dat); the pictures of each stage are
// written to ./scene-shots/enemy_*.png.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "boss/boss.h"
#include "core/assets.h"
#include "core/frame.h"
#include "core/reset.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/player.h"
#include "input/buttons.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"

namespace {

// The enemy's timeline, as frames of the scene: frame n ends with the enemy's
// count at n, since it is created in frame 1 and counted once per frame.
constexpr int HOVER_FROM = 60;        // y reaches 100 here
constexpr int GROUP_FRAME = 150;      // its fire_frame
constexpr int RETREAT_FROM = 302;     // the first update with count > 300
constexpr int DODGE_LEFT_FROM = 160;  // the ship steps out of the aimed shot's way...
constexpr int DODGE_FRAMES = 18;      // ...by 18 x 4 = 72 pixels
constexpr int RETURN_FROM = 250;      // back under the enemy once the shot has passed
constexpr int FIRE_FROM = 260;        // then Z until the enemy dies
constexpr int LAST_FRAME = 420;

struct frame_record {
    int frame;
    int enemy_flag, enemy_count, enemy_hp;
    double enemy_x, enemy_y;
    int group_flag, group_bullets;
    double bullet_angle;
    int emitters, effects;
    int hit_sound, death_sound;
    double player_x, player_y;
    int player_state;
};

int active_group_bullets(const shot_group& g) {
    int n = 0;
    for (const bullet& b : g.bullets) n += b.flag != 0;
    return n;
}

double first_group_bullet_angle(const shot_group& g) {
    for (const bullet& b : g.bullets)
        if (b.flag != 0) return b.angle;
    return NAN;
}

template <typename T, int N>
int count_flagged(const T (&pool)[N]) {
    int n = 0;
    for (const T& r : pool) n += r.flag != 0;
    return n;
}

frame_record record(int frame) {
    frame_record r{};
    r.frame = frame;
    r.enemy_flag = enemies[0].flag;
    r.enemy_count = enemies[0].count;
    r.enemy_hp = enemies[0].hp;
    r.enemy_x = enemies[0].x;
    r.enemy_y = enemies[0].y;
    r.group_flag = shot_groups[0].flag;
    r.group_bullets = active_group_bullets(shot_groups[0]);
    r.bullet_angle = first_group_bullet_angle(shot_groups[0]);
    r.emitters = count_flagged(effect_emitters);
    r.effects = count_flagged(effects);
    r.hit_sound = se_request[SE_CANCEL];
    r.death_sound = se_request[SE_CURSOR];
    r.player_x = player.x;
    r.player_y = player.y;
    r.player_state = player.state;
    return r;
}

void hold_for_frame(int frame) {
    unsigned char keys[256] = {};
    if (frame >= DODGE_LEFT_FROM && frame < DODGE_LEFT_FROM + DODGE_FRAMES) keys[KEY_LEFT] = 1;
    if (frame >= RETURN_FROM && frame < RETURN_FROM + DODGE_FRAMES) keys[KEY_RIGHT] = 1;
    if (frame >= FIRE_FROM) keys[KEY_Z] = 1;
    kit_override_input(1, keys, 0);
}

class EnemyScene : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        kit_seed(1);
        kit_set_pacing(0);
        kit_set_hold_inactive(0);
        ChangeWindowMode(1);
        kit_up = sys_init() == 0 && gfx_set_draw_target(-2) == 0;
        mkdir("scene-shots", 0755);
    }
    static void TearDownTestSuite() {
        if (kit_up) sys_end();
    }

    static bool kit_up;
};
bool EnemyScene::kit_up = false;

TEST_F(EnemyScene, DescendsHoversFiresRetreatsAndDiesInFiveFlares) {
    ASSERT_TRUE(kit_up) << "the SDL kit did not start";
    load_assets();
    init_settings();
    new_game_reset();
    ASSERT_GT(img_enemy, 0) << "run from the build folder, beside ./dat";
    // The play as a spell choice leaves it, but with the boss far off, so that
    // the enemy of play_count 100 lives on: it is created in the first frame.
    func_state = STATE_PLAY;
    boss.arrival = 100000;
    play_count = 100;

    const std::vector<std::pair<int, const char*>> pictures = {
        {30, "enemy_1_descent"},
        {100, "enemy_2_hover"},
        {152, "enemy_3_group_fired"},
        {200, "enemy_4_shot_in_flight"},
        {320, "enemy_5_retreat_under_fire"},
    };
    // Frames after the death: the flares come on alternate frames from D + 1.
    const std::vector<std::pair<int, const char*>> death_pictures = {
        {0, "enemy_6_death"},
        {3, "enemy_7_flares_2"},
        {9, "enemy_8_flares_5"},
        {16, "enemy_9_flares_fading"},
    };
    std::vector<frame_record> frames;
    std::set<double> flare_angles;
    int death_frame = 0;
    for (int frame = 1; frame <= LAST_FRAME; frame++) {
        hold_for_frame(frame);
        ASSERT_EQ(frame_update(), FRAME_GO_ON) << "frame " << frame;
        frames.push_back(record(frame));
        ASSERT_EQ(frame_finish(), 0);
        if (death_frame == 0 && frames.back().enemy_flag == 0 && frames.back().enemy_hp < 0)
            death_frame = frame;
        if (death_frame != 0 && frame == death_frame + 9)
            for (const effect& e : effects)
                if (e.flag != 0) flare_angles.insert(e.angle);
        std::string name;
        for (const auto& [at, what] : pictures)
            if (at == frame) name = what;
        for (const auto& [after, what] : death_pictures)
            if (death_frame != 0 && frame == death_frame + after) name = what;
        if (!name.empty()) {
            EXPECT_EQ(kit_save_shown_png(("scene-shots/" + name + ".png").c_str()), 0) << name;
        }
    }
    auto at = [&](int frame) -> const frame_record& { return frames.at(frame - 1); };

    // The boss never came; the ship lived through the scene.
    EXPECT_EQ(boss.flag, 0);
    for (const frame_record& r : frames) ASSERT_EQ(r.player_state, PLAYER_ALIVE) << r.frame;

    // Descent: 2 px per frame from y = -20, to 100 on the 60th frame, then hover.
    EXPECT_EQ(at(1).enemy_flag, 1);
    EXPECT_DOUBLE_EQ(at(1).enemy_y, -18);
    EXPECT_DOUBLE_EQ(at(HOVER_FROM - 1).enemy_y, 98);
    EXPECT_DOUBLE_EQ(at(HOVER_FROM).enemy_y, 100);
    for (int f = HOVER_FROM; f < RETREAT_FROM; f++) ASSERT_DOUBLE_EQ(at(f).enemy_y, 100) << f;
    EXPECT_DOUBLE_EQ(at(RETREAT_FROM).enemy_y, 98);

    // The group starts when the count reaches 150 and fires one bullet, aimed
    // at where the ship stood then.
    EXPECT_EQ(at(GROUP_FRAME - 1).group_flag, 0);
    EXPECT_EQ(at(GROUP_FRAME).enemy_count, 150);
    EXPECT_EQ(at(GROUP_FRAME).group_flag, 1);
    EXPECT_EQ(at(GROUP_FRAME).group_bullets, 1);
    const frame_record& fired = at(GROUP_FRAME);
    EXPECT_NEAR(fired.bullet_angle,
                std::atan2(fired.player_y - fired.enemy_y, fired.player_x - fired.enemy_x), 1e-9);
    for (int f = GROUP_FRAME; f < GROUP_FRAME + 60; f++) ASSERT_LE(at(f).group_bullets, 1) << f;

    // The shots bring it down during the retreat, after its group fired: 44
    // hits of 23 leave 1000 - 44 x 23 = -12.
    ASSERT_NE(death_frame, 0) << "the enemy never died";
    std::printf(
        "enemy: y 100 from frame %d, group fired on frame %d, retreat from frame %d, "
        "killed on frame %d at y %.0f\n",
        HOVER_FROM, GROUP_FRAME, RETREAT_FROM, death_frame, at(death_frame).enemy_y);
    EXPECT_GT(death_frame, RETREAT_FROM);
    EXPECT_EQ(at(death_frame).enemy_hp, 1000 - 44 * 23);
    EXPECT_EQ(at(death_frame).hit_sound, 1);
    EXPECT_EQ(at(death_frame).death_sound, 1);
    EXPECT_EQ(at(death_frame).group_flag, 2) << "its group retires with it";
    EXPECT_EQ(at(death_frame).emitters, 1);
    EXPECT_EQ(at(death_frame).effects, 0) << "the first flare comes the frame after";

    // Five flares on alternate frames from the frame after the death, each
    // shown for 20 frames.
    const int expected_effects[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 5, 5, 5,
                                    5, 5, 5, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0};
    for (int i = 0; i < (int)std::size(expected_effects); i++)
        EXPECT_EQ(at(death_frame + 1 + i).effects, expected_effects[i]) << "frame D+" << i + 1;
    EXPECT_EQ(at(death_frame + 9).emitters, 1);
    EXPECT_EQ(at(death_frame + 10).emitters, 0);

    // Five flares, five independent random angles.
    EXPECT_EQ(flare_angles.size(), 5u);
}

}  // namespace
