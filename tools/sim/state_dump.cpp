/*
 * Writes the state of the game at one frame as a single line of JSON. count_active scans the
 * object pools for entries in use, and dump_line joins those counts and a hash with values it
 * reads straight from the game's globals, building the text through json_line. The counts and the
 * hash come in as arguments, so the caller must take them at the same moment as the line for all
 * three to describe one state.
 */
#include "state_dump.h"

#include <charconv>
#include <cmath>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "boss/spells.h"
#include "core/frame.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/player.h"
#include "field/shots.h"
#include "screens/gameover.h"
#include "screens/spell_select.h"
#include "screens/title.h"
#include "state_hash.h"

namespace {

// Takes the array by reference so that its length N comes from its type; a bare pointer would not
// compile.
template <typename T, size_t N>
int count_flagged(const T (&pool)[N]) {
    int n = 0;
    // The comparison adds 1 for any nonzero flag, so flags 0, 2 and 1 count as 2, not 3.
    for (const T& item : pool) n += item.flag != 0;
    return n;
}

// Builds one line; keys are written in the order they are given.
struct json_line {
    std::string text;
    // True while the current object has no member yet, which is when key leaves out the comma.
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
        // JSON has no way to write NaN or infinity.
        if (!std::isfinite(v)) {
            text += "null";
            return;
        }
        // The longest shortest-form double takes 24 characters, such as -2.2250738585072014e-308,
        // so the conversion always fits and ec needs no check. No closing null is written, hence
        // the append up to end.
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        text.append(buffer, end);
    }
    // Nothing is escaped, so the string must hold no quotes, backslashes or control characters.
    void put(const char* name, const std::string& s) {
        key(name);
        text += '"' + s + '"';
    }
    void open(const char* name) {
        key(name);
        text += '{';
        first = true;
    }
    // The enclosing object now has at least this member, so whatever follows needs a comma.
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
        // Bullets of a group not in use are left out, even if their own flags are still set.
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
    json_line j;
    j.text = "{";
    // frame_count starts from 0 while the dump numbers frames from 1.
    j.put("frame", frame_count + 1);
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
    // The lambda is generic so that each value's own type picks the int or the double form of put.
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

    // An array is written by hand; key has already cleared first, so the next put still adds its
    // comma. Requests in slots 3 and 7 give [3,7], and none give [].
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
    // Written as a string because many JSON readers hold numbers as doubles, which lose digits
    // above 2^53.
    j.put("hash", hash_hex(hash));
    // Closes the brace that was set as the starting text. No newline is added.
    j.text += '}';
    return j.text;
}
