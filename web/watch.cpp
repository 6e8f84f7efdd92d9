#include "watch.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "boss/boss.h"
#include "boss/spells.h"
#include "core/frame.h"
#include "input/buttons.h"
#include "platform/web/kit_web.h"
#include "replay/link_script.h"
#include "replay/recording.h"
#include "replay/state_hash.h"
#include "replay/words.h"

namespace {

struct watch_state {
    bool on = false;
    replay_link link;
    std::unique_ptr<input_script> input, hashes;
    std::unique_ptr<recording_check> check;
    bool paused = false;
    int speed = 1;
    int steps = 0;        // frames asked for one at a time while paused
    int spell_told = -1;  // the spell the page names, -1 before any
};

watch_state watch;
int prelude_spell = 0;

// clang-format off
EM_JS(void, page_watch_start, (int frames), {
    if (Module['zkWatchStart']) Module['zkWatchStart'](frames);
});
EM_JS(void, page_watch_frame, (int frame), {
    if (Module['zkWatchFrame']) Module['zkWatchFrame'](frame);
});
EM_JS(void, page_watch_spell, (int spell, const char* label, const char* name), {
    if (Module['zkWatchSpell']) Module['zkWatchSpell'](spell, UTF8ToString(label), UTF8ToString(name));
});
EM_JS(void, page_watch_ended, (int frames, int plays, const char* words), {
    if (Module['zkWatchEnded']) Module['zkWatchEnded'](frames, !!plays, UTF8ToString(words));
});
EM_JS(void, page_link_refused, (const char* why), {
    if (Module['zkLinkRefused']) Module['zkLinkRefused'](UTF8ToString(why));
});
EM_JS(char*, page_setting, (const char* key), {
    var v = Module[UTF8ToString(key)];
    return v === undefined || v === null ? 0 : allocateUTF8(String(v));
});
// clang-format on

// What the end says under the picture: that the replay is the recorded game,
// or where it first differs (between two checkpoints: the link keeps the
// hash of every 600th frame).
std::string verdict_words(verdict result, const std::string& message) {
    const recording_check& check = *watch.check;
    if (result == verdict_plays)
        return "The replay plays the recorded game, frame for frame: " +
               with_commas(watch.link.frames) + " frames, to the recorded final hash.";
    if (check.differs_at() != 0)
        return "The replay differs from the recorded game, first between frames " +
               with_commas(check.differs_from()) + " and " + with_commas(check.differs_at()) +
               ": it was made by a version of the game that plays differently, or changed.";
    return "The replay differs from the recorded game at its end: " + message + ".";
}

std::string setting(const char* key) {
    char* v = page_setting(key);
    if (!v) return "";
    std::string s(v);
    std::free(v);
    return s;
}

// The link to watch; false, with the reason, if it holds no replay.
bool watch_open(const std::string& fragment, std::string& why) {
    std::optional<std::string> payload = link_payload(fragment, why);
    std::optional<replay_link> link;
    if (payload) link = decode_link(*payload, why);
    if (!link) return false;
    std::string name = link_name(*payload), text = link_recording_text(*link);
    watch.link = *link;
    watch.input = std::make_unique<input_script>("link", name, text);
    watch.hashes = std::make_unique<input_script>("link", name, text, script_part::hashes);
    watch.check = std::make_unique<recording_check>(*watch.hashes);
    watch.on = true;
    return true;
}

}  // namespace

void watch_read_page() {
    std::string fragment = setting("zkLink"), why;
    if (!fragment.empty() && !watch_open(fragment, why)) page_link_refused(why.c_str());
    std::string spell = setting("zkSpell");
    if (spell.size() == 1 && spell[0] >= '1' && spell[0] <= '0' + SPELL_COUNT)
        prelude_spell = spell[0] - '0';
}

bool watching() {
    return watch.on;
}

recorded_options watch_options() {
    return watch.link.options;
}

frame_hooks watch_hooks(frame_driver& driver) {
    driver.set_frame_limit(watch.link.frames);
    page_watch_start(watch.link.frames);
    frame_hooks hooks;
    hooks.input = [](int frame) -> std::optional<held_input> { return watch.input->at(frame); };
    // A replay that differs plays on to its end, which says so.
    hooks.between = [](int frame) {
        watch.check->frame(frame, game_state_hash());
        return true;
    };
    hooks.after = [](int frame, const frame_times&) {
        page_watch_frame(frame);
        if (func_state == STATE_PLAY && spell_choice != watch.spell_told && spell_choice >= 0 &&
            spell_choice < SPELL_COUNT) {
            watch.spell_told = spell_choice;
            page_watch_spell(spell_choice + 1, spell_table[spell_choice].label,
                             spell_table[spell_choice].name);
        }
    };
    return hooks;
}

bool watch_run_due(int due, bool (*run_frame)()) {
    int n = watch.paused ? watch.steps : due * watch.speed;
    watch.steps = 0;
    for (; n > 0; --n) {
        // Only the last of the frames run now is put on the page.
        zk::set_page_every_frame(n == 1);
        if (!run_frame()) return false;
    }
    return true;
}

void watch_ended(const frame_driver& driver) {
    std::string message;
    verdict result = watch.check->result(driver.frames_to_replay(), game_state_hash(), message);
    page_watch_ended(driver.frames_to_replay(), result == verdict_plays,
                     verdict_words(result, message).c_str());
}

// Why a link (an address's fragment) holds no replay to watch, or "" if it
// does: the page asks before it opens another link pasted into its address.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zk_link_check(const char* fragment) {
    static std::string why;
    why.clear();
    std::optional<std::string> payload = link_payload(fragment, why);
    if (payload) decode_link(*payload, why);
    return why.c_str();
}

// The page's controls: 0 pause (1) or play (0), 1 the speed, 2 one frame on.
extern "C" EMSCRIPTEN_KEEPALIVE void zk_watch(int command, int value) {
    if (command == 0) watch.paused = value != 0;
    if (command == 1 && (value == 1 || value == 2 || value == 4)) watch.speed = value;
    if (command == 2 && watch.paused) watch.steps++;
}

void prelude_keys(int frame, unsigned char keys[256]) {
    if (prelude_spell == 0 || frame > 2 * prelude_spell + 6) return;
    // The title shows from frame 4: Z opens the spell select, Down walks
    // the cursor a line every other frame, and Z chooses.
    std::memset(keys, 0, 256);
    int choose = 2 * prelude_spell + 5;
    if (frame == 5 || frame == choose) keys[KEY_Z] = 1;
    if (frame >= 7 && frame < choose && frame % 2 == 1) keys[KEY_DOWN] = 1;
}
