// The records are hashed field by field, never as raw bytes. Most of them
// hold an int next to doubles, so they carry padding, and padding is not
// part of the game: a struct copied from a local (as a pattern may do with a
// bullet it builds up) can bring any bytes into it. Raw bytes would then make
// two identical games differ. The static_asserts on the sizes catch a field
// added to a record later, which would otherwise be left out of the hash.
#include "replay/state_hash.h"

#include <cstdio>
#include <cstring>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "boss/spells.h"
#include "core/frame.h"
#include "field/bullet.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/player.h"
#include "field/shots.h"
#include "input/buttons.h"
#include "screens/gameover.h"
#include "screens/spell_select.h"
#include "screens/title.h"

static_assert(sizeof(bullet) == 96, "a bullet field was added: hash it below");
static_assert(sizeof(shot_group) == 16 + GROUP_BULLET_MAX * sizeof(bullet), "shot_group changed");
static_assert(sizeof(player_t) == 40, "a player field was added: hash it below");
static_assert(sizeof(death_piece) == 24, "a death_piece field was added: hash it below");
static_assert(sizeof(player_shot) == 48, "a player_shot field was added: hash it below");
static_assert(sizeof(enemy) == 56, "an enemy field was added: hash it below");
static_assert(sizeof(effect_emitter) == 32, "an effect_emitter field was added: hash it below");
static_assert(sizeof(effect) == 56, "an effect field was added: hash it below");
static_assert(sizeof(boss_move_t) == 64, "a boss_move_t field was added: hash it below");
static_assert(sizeof(boss_t) == 320, "a boss field was added: hash it below");
static_assert(sizeof(bullet_kind) == 24, "a bullet_kind field was added: hash it below");
static_assert(sizeof(button_roles) == 32, "a button role was added: hash it below");

namespace {

// An xxhash64-style round per 64-bit word, and its final avalanche: fast
// enough to hash all 34 000 bullets every frame of a dump.
constexpr uint64_t prime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t prime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t prime3 = 0x165667B19E3779F9ull;

struct hasher {
    uint64_t acc = prime3;

    void word(uint64_t v) {
        acc += v * prime2;
        acc = (acc << 31) | (acc >> 33);
        acc *= prime1;
    }
    void add(int v) { word(static_cast<uint32_t>(v)); }
    void add(double v) {
        uint64_t bits;
        memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
    template <typename T, size_t N>
    void add(const T (&items)[N]) {
        for (const T& item : items) add(item);
    }
    void add(const bullet& b) {
        for (int v : {b.flag, b.kind, b.count, b.colour, b.state, b.keep_frames, b.additive})
            add(v);
        for (double v : {b.x, b.y, b.angle, b.speed, b.vx, b.vy, b.speed_saved}) add(v);
        add(b.bounces);
    }
    void add(const shot_group& g) {
        for (int v : {g.flag, g.pattern, g.count, g.enemy}) add(v);
        add(g.bullets);
    }
    void add(const player_t& p) {
        for (int v : {p.state, p.power, p.ship_cell, p.fire_count}) add(v);
        for (double v : {p.x, p.y}) add(v);
    }
    void add(const death_piece& d) {
        add(d.x);
        add(d.y);
        add(d.count);
    }
    void add(const player_shot& s) {
        for (int v : {s.flag, s.damage, s.count, s.image}) add(v);
        for (double v : {s.x, s.y, s.angle, s.speed}) add(v);
    }
    void add(const enemy& e) {
        for (int v : {e.flag, e.count, e.radius_class, e.hp, e.fire_frame, e.shot_pattern,
                      e.fire_kind, e.fire_colour, e.effect_cell})
            add(v);
        for (double v : {e.x, e.y}) add(v);
    }
    void add(const effect_emitter& e) {
        for (int v : {e.flag, e.count, e.cell}) add(v);
        for (double v : {e.x, e.y}) add(v);
    }
    void add(const effect& e) {
        for (int v : {e.flag, e.count, e.image, e.blend, e.alpha}) add(v);
        for (double v : {e.x, e.y, e.scale, e.angle}) add(v);
    }
    void add(const boss_move_t& m) {
        for (int v : {m.flag, m.count, m.frames}) add(v);
        for (double v : {m.ax, m.vx, m.ay, m.vy, m.x0, m.y0}) add(v);
    }
    void add(const boss_t& b) {
        for (int v : {b.flag, b.spell, b.count, b.state, b.hp, b.hp_max, b.arrival, b.time_limit})
            add(v);
        add(b.hp_table);
        for (double v : {b.x, b.y}) add(v);
        add(b.move);
    }
    void add(const spell_work_t& s) {
        add(s.flag);
        add(s.count);
        add(s.angle);
        add(s.boss_bullets);
        add(s.second_pool);
    }
    void add(const bullet_kind& k) {
        for (int v : {k.width, k.height, k.colours}) add(v);
        add(k.radius);
    }
    void add(const button_roles& r) {
        for (int v : {r.left, r.up, r.right, r.down, r.shot, r.back, r.slow, r.enter}) add(v);
    }

    uint64_t finish() const {
        uint64_t h = acc;
        h ^= h >> 33;
        h *= prime2;
        h ^= h >> 29;
        h *= prime3;
        h ^= h >> 32;
        return h;
    }
};

}  // namespace

uint64_t game_state_hash() {
    return game_state_hash_at(frame_count);
}

uint64_t game_state_hash_at(int frames_shown) {
    hasher h;
    // The counters and the screens' state.
    for (int v : {func_state, frames_shown, play_count, hero_anim_count, enemy_anim_count,
                  victory_timer, Mchoice, spell_cursor, gameover_cursor, spell_choice})
        h.add(v);
    // Input as the game saw it, and the settings of the start-up.
    h.add(key_hold);
    h.add(pad_hold);
    h.add(button_config);
    h.add(bullet_kinds);
    // The field.
    h.add(player);
    h.add(death_pieces);
    h.add(player_shots);
    h.add(enemies);
    h.add(shot_groups);
    h.add(effect_emitters);
    h.add(effects);
    // The boss, its pools and what the patterns keep between frames.
    h.add(boss);
    h.add(spell_work);
    visit_spell_saved([&](const char*, auto v) { h.add(v); });
    return h.finish();
}

std::string hash_hex(uint64_t hash) {
    char text[17];
    snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
