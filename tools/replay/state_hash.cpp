// The records are hashed field by field, never as raw bytes. Most of them
// hold an int next to doubles, so they carry padding, and padding is not
// part of the game: a struct copied from a local (as a pattern may do with a
// bullet it builds up) can bring any bytes into it. Raw bytes would then make
// two identical games differ. Each record's list of fields is checked
// against the record's own count (core/field_count.h), so a field added to
// it later, in the padding or not, stops the build until it is hashed.
#include "replay/state_hash.h"

#include <cstdio>
#include <cstring>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "boss/spells.h"
#include "core/field_count.h"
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
    // Every field of a record, in the order given (the order the hash has
    // always had: a recording's hashes depend on it).
    template <typename Record, typename... Field>
    void fields(const Field&... field) {
        static_assert(sizeof...(Field) == field_count<Record>(),
                      "a field of the record is not hashed: add it to its list");
        (add(field), ...);
    }
    void add(const bullet& b) {
        fields<bullet>(b.flag, b.kind, b.count, b.colour, b.state, b.keep_frames, b.additive, b.x,
                       b.y, b.angle, b.speed, b.vx, b.vy, b.speed_saved, b.bounces);
    }
    void add(const shot_group& g) {
        fields<shot_group>(g.flag, g.pattern, g.count, g.enemy, g.bullets);
    }
    void add(const player_t& p) {
        fields<player_t>(p.state, p.power, p.ship_cell, p.fire_count, p.x, p.y);
    }
    void add(const death_piece& d) { fields<death_piece>(d.x, d.y, d.count); }
    void add(const player_shot& s) {
        fields<player_shot>(s.flag, s.damage, s.count, s.image, s.x, s.y, s.angle, s.speed);
    }
    void add(const enemy& e) {
        fields<enemy>(e.flag, e.count, e.radius_class, e.hp, e.fire_frame, e.shot_pattern,
                      e.fire_kind, e.fire_colour, e.effect_cell, e.x, e.y);
    }
    void add(const effect_emitter& e) { fields<effect_emitter>(e.flag, e.count, e.cell, e.x, e.y); }
    void add(const effect& e) {
        fields<effect>(e.flag, e.count, e.image, e.blend, e.alpha, e.x, e.y, e.scale, e.angle);
    }
    void add(const boss_move_t& m) {
        fields<boss_move_t>(m.flag, m.count, m.frames, m.ax, m.vx, m.ay, m.vy, m.x0, m.y0);
    }
    void add(const boss_t& b) {
        fields<boss_t>(b.flag, b.spell, b.count, b.state, b.hp, b.hp_max, b.arrival, b.time_limit,
                       b.hp_table, b.x, b.y, b.move);
    }
    void add(const spell_work_t& s) {
        fields<spell_work_t>(s.flag, s.count, s.angle, s.boss_bullets, s.second_pool);
    }
    void add(const bullet_kind& k) { fields<bullet_kind>(k.width, k.height, k.colours, k.radius); }
    void add(const button_roles& r) {
        fields<button_roles>(r.left, r.up, r.right, r.down, r.shot, r.back, r.slow, r.enter);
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
