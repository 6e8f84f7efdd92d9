// The drawing of every bullet in the game: the groups', then the boss's.
#include "boss/boss_bullets.h"
#include "core/assets.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "field/player.h"
#include "platform/kit.h"

enum { BULLET_COLOURS = 8 };

// kind and colour come from records any pattern may write; a value outside
// the image table draws nothing instead of reading a stray handle.
static void graph_one_bullet(const bullet& b) {
    if (b.kind < 0 || b.kind >= BULLET_KINDS) return;
    if (b.colour < 0 || b.colour >= BULLET_COLOURS) return;
    if (b.additive == 1) gfx_set_blend(2, 255);
    // The images point up; a bullet's angle of 0 points along +x.
    draw_sprite_f(b.x + FIELD_X, b.y + FIELD_Y, 1.0, b.angle + PI / 2, img_bullet[b.kind][b.colour],
                  1, 0);
    if (b.additive == 1) gfx_set_blend(0, 0);
}

void graph_bullets() {
    gfx_set_filter(1);
    for (const shot_group& g : shot_groups) {
        if (g.flag <= 0) continue;
        for (const bullet& b : g.bullets) {
            if (b.flag != 0) graph_one_bullet(b);
        }
    }
    if (spell_work.flag > 0) {
        for (const bullet& b : spell_work.second_pool) {
            if (b.flag != 0) graph_one_bullet(b);
        }
    }
    // Drawn last, so the boss's own bullets lie on top.
    for (const bullet& b : spell_work.boss_bullets) {
        if (b.flag != 0) graph_one_bullet(b);
    }
    gfx_set_filter(0);
}
