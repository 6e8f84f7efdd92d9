// 渦巻き: two opposite streams from a point turning ever faster.
#include <cmath>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "field/bullet.h"
#include "field/geometry.h"

constexpr double WHIRL_X = 192;  // the field's centre
constexpr double WHIRL_Y = 224;
constexpr double WHIRL_TURN_GROWTH = PI / 1500;  // added to the turn per frame, every frame
constexpr double WHIRL_OFFSET = 5;
constexpr int WHIRL_KIND = 1;
constexpr int WHIRL_COLOUR_A = 2;
constexpr int WHIRL_COLOUR_B = 5;
constexpr double WHIRL_SPEED = 2;

void spell_whirl() {
    const int t = spell_work.count;
    if (t == 0) {
        boss.x = WHIRL_X;
        boss.y = WHIRL_Y;
    }
    spell_work.angle += t * WHIRL_TURN_GROWTH;
    const double a = spell_work.angle;
    // Both offsets take cos(a), so the two streams start on the diagonal through the boss.
    const double off = WHIRL_OFFSET * cos(a);
    spawn_boss_fan({.x = boss.x + off,
                    .y = boss.y + off,
                    .angle = a,
                    .speed = WHIRL_SPEED,
                    .kind = WHIRL_KIND,
                    .colour = WHIRL_COLOUR_A});
    spawn_boss_fan({.x = boss.x - off,
                    .y = boss.y - off,
                    .angle = a + PI,
                    .speed = WHIRL_SPEED,
                    .kind = WHIRL_KIND,
                    .colour = WHIRL_COLOUR_B});
}
