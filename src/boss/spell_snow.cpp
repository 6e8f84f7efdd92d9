// 雪: flakes fall and pile up from the bottom.
#include <cmath>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "platform/kit.h"

constexpr int SNOW_MOVE_EVERY = 180;
constexpr int SNOW_FLAKE_EVERY = 2;
constexpr int SNOW_KIND = 0;
constexpr int SNOW_COLOURS = 7;         // highest colour cell
constexpr int SNOW_SETTLED_COLOUR = 6;  // kept for settled flakes only
constexpr int SNOW_X_CELLS = 384;
constexpr double SNOW_X_SPREAD = 0.5;
constexpr double SNOW_START_Y = -30;
constexpr double SNOW_DRIFT = PI / 9;  // within 20 degrees of straight down
constexpr double SNOW_SPEED = 2;
constexpr double SNOW_SPEED_SPREAD = 1;
constexpr int SNOW_RISE_EVERY = 10;
constexpr spell_move SNOW_MOVE = {50, 50, 334, 150, 100, 60};

void spell_snow() {
    const int t = spell_work.count;
    if (t % SNOW_MOVE_EVERY == 0) spell_move_boss(SNOW_MOVE);
    if (t % SNOW_FLAKE_EVERY == 0) {
        if (bullet* b = take_boss_bullet()) {
            int colour = rand_upto(SNOW_COLOURS);
            while (colour == SNOW_SETTLED_COLOUR) colour = rand_upto(SNOW_COLOURS);
            b->kind = SNOW_KIND;
            b->colour = colour;
            const int cell = rand_upto(SNOW_X_CELLS);  // drawn before the spread
            b->x = cell + random_spread(SNOW_X_SPREAD);
            b->y = SNOW_START_Y;
            b->angle = random_spread(SNOW_DRIFT) + PI / 2;
            b->speed = SNOW_SPEED - random_spread(SNOW_SPEED_SPREAD);
        }
    }
    // Free slots are tested too; they stay free, so only the pile changes.
    for (bullet& b : spell_work.boss_bullets) {
        if (b.y < spell_saved.snow_line) continue;
        b.colour = SNOW_SETTLED_COLOUR;
        b.speed = 0;
    }
    if (t % SNOW_RISE_EVERY == 0) spell_saved.snow_line -= 1;
}
