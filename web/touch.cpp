#include "touch.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
// The game's tests drive the same controls natively.
#define EMSCRIPTEN_KEEPALIVE
#endif

#include <cmath>
#include <cstring>

#include "field/player.h"
#include "input/buttons.h"
#include "page_screen.h"

namespace {

// A finger that moves less than this (picture pixels) is a tap.
constexpr double tap_slop = 24;
constexpr double step_fast = PLAYER_STEP, step_slow = step_fast / PLAYER_SLOW_DIVISOR;

struct Finger {
    int id;
    double x, y;  // where it is now
    double start_x, start_y;
    page_screen began;  // the screen it went down on
};

constexpr int max_fingers = 10;
Finger fingers[max_fingers];
int finger_count = 0;
int flying_finger = -1;  // the id whose drag flies the ship, -1 none

// Where the drag wants the ship (field coordinates).
bool aiming = false;
double aim_x = 0, aim_y = 0;

// A tap waiting for the frame loop: at a picture row, or on one of the
// page's buttons for the menu's items (tap_item, -1 for a row).
bool tap_waiting = false;
page_screen tap_screen = PAGE_OTHER;
double tap_y = 0;
int tap_item = -1;

// A menu choice on its way: the cursor is walked to `goal_item`, then the
// shot button chooses it. A button is pressed for one frame and let go for
// the next, so that each press is a fresh one.
bool goal_on = false;
page_screen goal_screen = PAGE_OTHER;
int goal_item = 0;
bool pressed_last_frame = false;

// One press of a single button (back on how-to-play, Enter on the message).
int single_key = 0;

// The page's back control: held, and a press not yet seen by a frame.
bool back_held = false;
bool back_unseen = false;

double clamp(double v, double lo, double hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

Finger* find(int id) {
    for (int i = 0; i < finger_count; ++i)
        if (fingers[i].id == id) return &fingers[i];
    return nullptr;
}

bool flies(page_screen s) {
    return s == PAGE_FLYING || s == PAGE_VICTORY;
}

int field_fingers() {
    int n = 0;
    for (int i = 0; i < finger_count; ++i)
        if (flies(fingers[i].began)) ++n;
    return n;
}

void finger_down(int id, double x, double y) {
    if (find(id) || finger_count == max_fingers) return;
    page_screen s = page_screen_now();
    fingers[finger_count++] = {id, x, y, x, y, s};
    if (flies(s) && flying_finger < 0) {
        // A new drag starts from where the ship is.
        flying_finger = id;
        aiming = true;
        aim_x = player.x;
        aim_y = player.y;
    }
}

void finger_moved(int id, double x, double y) {
    Finger* f = find(id);
    if (!f) return;
    if (id == flying_finger && flies(page_screen_now())) {
        aim_x = clamp(aim_x + (x - f->x), PLAYER_MIN_X, PLAYER_MAX_X);
        aim_y = clamp(aim_y + (y - f->y), PLAYER_MIN_Y, PLAYER_MAX_Y);
    }
    f->x = x;
    f->y = y;
}

void finger_up(int id, double x, double y, bool cancelled) {
    Finger* f = find(id);
    if (!f) return;
    finger_moved(id, x, y);
    bool tap = !cancelled && std::hypot(x - f->start_x, y - f->start_y) < tap_slop &&
               f->began == page_screen_now() && !flies(f->began);
    // On the boss-defeated message, a tap leaves it; a drag keeps flying.
    if (!cancelled && f->began == PAGE_VICTORY && page_screen_now() == PAGE_VICTORY &&
        std::hypot(x - f->start_x, y - f->start_y) < tap_slop)
        tap = true;
    if (tap) {
        tap_waiting = true;
        tap_screen = f->began;
        tap_y = y;
        tap_item = -1;
    }
    *f = fingers[--finger_count];
    if (id == flying_finger) {
        // Another finger on the field carries the drag on; the ship goes
        // on to where the lifted finger left it.
        flying_finger = -1;
        for (int i = 0; i < finger_count; ++i)
            if (flies(fingers[i].began)) {
                flying_finger = fingers[i].id;
                break;
            }
    }
}

void take_tap(page_screen now) {
    if (!tap_waiting) return;
    tap_waiting = false;
    if (tap_screen != now) return;
    page_menu m;
    if (page_menu_of(now, m)) {
        int item = tap_item >= 0 ? tap_item : page_menu_item_at(m, tap_y);
        if (item < 0 || item >= m.items) return;
        goal_on = true;
        goal_screen = now;
        goal_item = item;
    } else if (now == PAGE_HOWTO) {
        single_key = KEY_X;
    } else if (now == PAGE_VICTORY) {
        single_key = KEY_RETURN;
    }
}

// The next press of a menu choice under way: a cursor move toward the item
// (the shorter way round), or the choice once the cursor is on it.
void walk_menu(page_screen now, unsigned char keys[256]) {
    page_menu m;
    if (!page_menu_of(now, m)) {
        goal_on = false;
        return;
    }
    int cursor = *m.cursor;
    if (cursor == goal_item) {
        keys[KEY_Z] = 1;
        goal_on = false;
    } else {
        int down = (goal_item - cursor + m.items) % m.items;
        keys[down <= m.items / 2 ? KEY_DOWN : KEY_UP] = 1;
    }
}

// Toward where the drag wants the ship, a direction while the distance left
// is more than half a step: the ship stops within half a step, never beyond.
void fly(unsigned char keys[256]) {
    int on_field = field_fingers();
    if (on_field > 0) keys[KEY_Z] = 1;
    bool slow = on_field >= 2;
    if (slow) keys[KEY_LSHIFT] = 1;
    if (!aiming) return;
    double half = (slow ? step_slow : step_fast) / 2;
    double dx = aim_x - player.x, dy = aim_y - player.y;
    if (dx > half) keys[KEY_RIGHT] = 1;
    if (dx < -half) keys[KEY_LEFT] = 1;
    if (dy > half) keys[KEY_DOWN] = 1;
    if (dy < -half) keys[KEY_UP] = 1;
}

}  // namespace

void touch_frame_keys(unsigned char keys[256]) {
    std::memset(keys, 0, 256);
    page_screen now = page_screen_now();
    take_tap(now);
    if (goal_on && goal_screen != now) goal_on = false;
    // Menu presses last one frame, with a frame let go between two.
    bool pressed = false;
    if (!pressed_last_frame) {
        if (single_key) {
            keys[single_key] = 1;
            single_key = 0;
            pressed = true;
        } else if (goal_on) {
            walk_menu(now, keys);
            pressed = true;
        }
    }
    pressed_last_frame = pressed;
    if (flies(now))
        fly(keys);
    else
        aiming = false;
    if (back_held || back_unseen) keys[KEY_X] = 1;
    back_unseen = false;
}

void touch_reset() {
    finger_count = 0;
    flying_finger = -1;
    aiming = false;
    tap_waiting = false;
    goal_on = false;
    single_key = 0;
    back_held = back_unseen = false;
}

extern "C" EMSCRIPTEN_KEEPALIVE void zk_touch(int kind, int id, double x, double y) {
    switch (kind) {
        case 0:
            finger_down(id, x, y);
            break;
        case 1:
            finger_moved(id, x, y);
            break;
        case 2:
        case 3:
            finger_up(id, x, y, kind == 3);
            break;
        default:
            break;
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void zk_touch_choose(int item) {
    tap_waiting = true;
    tap_screen = page_screen_now();
    tap_item = item;
}

extern "C" EMSCRIPTEN_KEEPALIVE void zk_touch_back(int down) {
    if (down) back_unseen = true;
    back_held = down != 0;
}
