// 握りつぶし: nine bullets appear round the player's spot, then close in.
#include <cmath>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "field/player.h"

constexpr int CRUSH_PERIOD = 60;
constexpr int CRUSH_PLACE_EVERY = 5;
constexpr int CRUSH_PLACING = 45;  // bullets come at p = 0, 5, ..., 40
constexpr double CRUSH_STEP = 2 * PI / 45;
constexpr double CRUSH_RADIUS = 200;
constexpr int CRUSH_KIND = 1;
constexpr int CRUSH_COLOUR = 1;
// Outlives the removal box for a while: the circle may reach far outside the field.
constexpr int CRUSH_KEEP = 60;
constexpr int CRUSH_LAUNCH = 55;
constexpr double CRUSH_SPEED = 2.5;
enum { CRUSH_WAITING = 0, CRUSH_LAUNCHED = 1 };
constexpr spell_move CRUSH_MOVE = {40, 50, 344, 150, 100, 30};

void spell_crush() {
    const int p = spell_work.count % CRUSH_PERIOD;
    if (p == 0) {
        spell_saved.crush_x = player.x;
        spell_saved.crush_y = player.y;
        spell_move_boss(CRUSH_MOVE);
    }
    if (p % CRUSH_PLACE_EVERY == 0 && p < CRUSH_PLACING) {
        // Clockwise on screen from straight above the spot, each pointing at it.
        const double a = CRUSH_STEP * p;
        if (bullet* b = take_boss_bullet()) {
            b->colour = CRUSH_COLOUR;
            b->x = spell_saved.crush_x + CRUSH_RADIUS * sin(a);
            b->y = spell_saved.crush_y - CRUSH_RADIUS * cos(a);
            b->kind = CRUSH_KIND;
            b->angle = a + PI / 2;
            b->speed = 0;
            b->state = CRUSH_WAITING;
            b->keep_frames = CRUSH_KEEP;
            se_request[SE_ENEMY_SHOT] = 1;
        }
    }
    if (p == CRUSH_LAUNCH) {
        // Free slots are swept too; they stay free, and a placement rewrites all three fields.
        for (bullet& b : spell_work.boss_bullets) {
            if (b.state != CRUSH_WAITING) continue;
            b.count = 0;  // the keep frames run from the launch
            b.speed = CRUSH_SPEED;
            b.state = CRUSH_LAUNCHED;
        }
    }
}
