// The boss and its hit-point gauge.
#include "boss/boss.h"
#include "core/assets.h"
#include "core/frame.h"
#include "field/geometry.h"
#include "field/player.h"
#include "platform/kit.h"

constexpr double BOSS_SCALE = 2.0;
constexpr double GAUGE_LENGTH = 376.32;  // columns of a full gauge, as a fraction
constexpr int GAUGE_X = 35;              // window point of the first column
constexpr int GAUGE_Y = 18;

void graph_boss() {
    if (boss.flag == 0) return;
    draw_sprite_f(boss.x + FIELD_X, boss.y + FIELD_Y, BOSS_SCALE, 0, enemy_anim_now, 1, 0);
    if (boss.hp_max == 0) {
        dbg_print("graph_boss内0割り\n");
        return;
    }
    const double columns = boss.hp * GAUGE_LENGTH / boss.hp_max;
    for (int i = 0; i < columns; i++) gfx_draw(GAUGE_X + i, GAUGE_Y, img_boss_hp, 0);
}
