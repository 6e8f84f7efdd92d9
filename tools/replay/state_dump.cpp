#include "replay/state_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "boss/spells.h"
#include "core/field_count.h"
#include "core/frame.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/player.h"
#include "field/shots.h"
#include "replay/state_hash.h"
#include "screens/gameover.h"
#include "screens/spell_select.h"
#include "screens/title.h"

// The dump shows some fields of the records below and leaves the others to
// the hash, which takes every field. Each count is the fields shown plus
// those left, so a field added to a record stops the build here until it is
// shown in dump_line or counted as left to the hash.
static_assert(field_count<player_t>() == 4 + 2,
              "player_t: show the new field, or count it "
              "with power and fire_count as left to the hash");
static_assert(field_count<boss_t>() == 8 + 4,
              "boss_t: show the new field, or count it with arrival, hp_table, move and "
              "time_limit as left to the hash");
static_assert(field_count<spell_work_t>() == 2 + 3,
              "spell_work_t: show the new field, or count it with angle and the two pools "
              "(their bullets are in the counts) as left to the hash");
static_assert(field_count<active_counts>() == 8, "active_counts: show the new count in dump_line");

namespace {

template <typename T, size_t N>
int count_flagged(const T (&pool)[N]) {
    int n = 0;
    for (const T& item : pool) n += item.flag != 0;
    return n;
}

#if defined(__cpp_lib_to_chars)
std::string shortest(double v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, end);
}
#else
// What std::to_chars writes, for a standard library without it (the
// page's): the fewest significant digits that read back as the same double
// (the nearest such, as printf rounds, or failing that its neighbour, which
// a power of two can need), in fixed notation unless the exponent form is
// shorter.
std::string shortest(double v) {
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    double a = std::fabs(v);
    uint64_t mantissa = 0;
    int exponent = 0;  // of the mantissa's last digit
    char buffer[320];  // a whole double needs 309 digits at most
    for (int precision = 0; precision <= 17; precision++) {
        snprintf(buffer, sizeof buffer, "%.*e", precision, a);
        char* e = strchr(buffer, 'e');
        int x = atoi(e + 1) - precision;
        *e = '\0';
        std::string digits = buffer;
        if (precision > 0) digits.erase(1, 1);
        uint64_t m = std::stoull(digits);
        bool found = false;
        for (uint64_t candidate : {m, m + 1, m - 1}) {
            snprintf(buffer, sizeof buffer, "%llue%d", static_cast<unsigned long long>(candidate),
                     x);
            if (strtod(buffer, nullptr) == a) {
                mantissa = candidate, exponent = x, found = true;
                break;
            }
        }
        if (found) break;
    }
    while (mantissa % 10 == 0) mantissa /= 10, exponent++;
    std::string digits = std::to_string(mantissa);
    int n = static_cast<int>(digits.size());
    int point = exponent + n - 1;  // the power of ten of the first digit
    std::string fixed;
    if (exponent >= 0) {
        // A whole number is written exactly, all its digits.
        snprintf(buffer, sizeof buffer, "%.0f", a);
        fixed = buffer;
    } else if (point >= 0) {
        fixed = digits.substr(0, point + 1) + "." + digits.substr(point + 1);
    } else {
        fixed = "0." + std::string(-point - 1, '0') + digits;
    }
    snprintf(buffer, sizeof buffer, "e%c%02d", point < 0 ? '-' : '+', std::abs(point));
    std::string scientific = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + buffer;
    return (std::signbit(v) ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
}
#endif

// Builds one line; keys are written in the order they are given.
struct json_line {
    std::string text;
    bool first = true;

    void key(const char* name) {
        if (!first) text += ',';
        first = false;
        text += '"';
        text += name;
        text += "\":";
    }
    void put(const char* name, int v) {
        key(name);
        text += std::to_string(v);
    }
    // The shortest text that reads back as the same double.
    void put(const char* name, double v) {
        key(name);
        if (!std::isfinite(v)) {
            text += "null";
            return;
        }
        text += shortest(v);
    }
    void put(const char* name, const std::string& s) {
        key(name);
        text += '"' + s + '"';
    }
    void open(const char* name) {
        key(name);
        text += '{';
        first = true;
    }
    void close() {
        text += '}';
        first = false;
    }
};

}  // namespace

active_counts count_active() {
    active_counts c;
    c.boss_bullets = count_flagged(spell_work.boss_bullets);
    c.second_pool = count_flagged(spell_work.second_pool);
    for (const shot_group& group : shot_groups) {
        if (group.flag == 0) continue;
        c.shot_groups++;
        c.group_bullets += count_flagged(group.bullets);
    }
    c.player_shots = count_flagged(player_shots);
    c.enemies = count_flagged(enemies);
    c.effects = count_flagged(effects);
    c.effect_emitters = count_flagged(effect_emitters);
    return c;
}

std::string dump_line(const active_counts& counts, uint64_t hash) {
    return dump_line(counts, hash, frame_count + 1);
}

std::string dump_line(const active_counts& counts, uint64_t hash, int frame) {
    json_line j;
    j.text = "{";
    j.put("frame", frame);
    j.put("func_state", func_state);
    j.put("play_count", play_count);

    j.open("player");
    j.put("state", player.state);
    j.put("x", player.x);
    j.put("y", player.y);
    j.put("ship_cell", player.ship_cell);
    j.close();

    j.open("boss");
    j.put("flag", boss.flag);
    j.put("state", boss.state);
    j.put("spell", boss.spell);
    j.put("hp", boss.hp);
    j.put("hp_max", boss.hp_max);
    j.put("x", boss.x);
    j.put("y", boss.y);
    j.put("count", boss.count);
    j.close();

    j.open("spell");
    j.put("flag", spell_work.flag);
    j.put("count", spell_work.count);
    j.open("saved");
    visit_spell_saved([&](const char* name, auto v) { j.put(name, v); });
    j.close();
    j.close();

    j.open("counts");
    j.put("boss_bullets", counts.boss_bullets);
    j.put("second_pool", counts.second_pool);
    j.put("group_bullets", counts.group_bullets);
    j.put("shot_groups", counts.shot_groups);
    j.put("player_shots", counts.player_shots);
    j.put("enemies", counts.enemies);
    j.put("effects", counts.effects);
    j.put("effect_emitters", counts.effect_emitters);
    j.close();

    j.key("se");
    j.text += '[';
    bool first_slot = true;
    for (int slot = 0; slot < SE_SLOTS; slot++) {
        if (se_request[slot] != 1) continue;
        if (!first_slot) j.text += ',';
        first_slot = false;
        j.text += std::to_string(slot);
    }
    j.text += ']';

    j.put("victory_timer", victory_timer);
    j.open("cursor");
    j.put("title", Mchoice);
    j.put("spell", spell_cursor);
    j.put("gameover", gameover_cursor);
    j.close();
    j.put("spell_choice", spell_choice);
    j.put("hash", hash_hex(hash));
    j.text += '}';
    return j.text;
}
