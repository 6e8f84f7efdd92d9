/*
 * Plays a short burst of flares where an enemy died. start_effect_emitter claims a free emitter
 * and copies the enemy's position and cell into it; effects_step lets the running emitters release
 * flares into the effects pool and ages that pool, and graph_effects draws it. Both pools are
 * fixed arrays where flag 0 marks a free slot, and a request that finds none is dropped.
 */
#include "field/effects.h"

#include <cstring>

#include "core/assets.h"
#include "field/bullet.h"
#include "field/enemy.h"
#include "field/geometry.h"
#include "field/player.h"
#include "platform/kit.h"

effect_emitter effect_emitters[EFFECT_EMITTER_MAX];
effect effects[EFFECT_MAX];

// An emitter releases on even counts 0..8, five flares in all.
enum { EMITTER_LAST_COUNT = 8, EFFECT_CELLS = 4 };
// A flare holds full strength for 10 frames and fades over 10 more.
enum { EFFECT_FADE_AFTER = 10, EFFECT_FADE_STEP = 25, EFFECT_LIFE = 20 };
constexpr double EFFECT_GROWTH = 0.08;

void start_effect_emitter(int enemy_index) {
    for (effect_emitter& em : effect_emitters) {
        if (em.flag != 0) continue;
        const enemy& e = enemies[enemy_index];
        em.flag = 1;
        em.count = 0;
        em.cell = e.effect_cell;
        em.x = e.x;
        em.y = e.y;
        return;
    }
}

void effects_step() {
    // Emitters go first, so a new flare is aged once in the same step and has scale 0.08, not 0,
    // when it is first drawn.
    update_effect_emitters();
    update_effects();
}

static int find_free_effect() {
    for (int i = 0; i < EFFECT_MAX; i++) {
        if (effects[i].flag == 0) return i;
    }
    return -1;
}

static void release_effect(const effect_emitter& em) {
    int i = find_free_effect();
    if (i == -1) return;
    effect& fx = effects[i];
    memset(&fx, 0, sizeof fx);
    fx.flag = 1;
    fx.alpha = 255;
    fx.angle = random_spread(PI);
    fx.blend = 1;
    // A cell outside the image table gets the handle that draws nothing.
    fx.image = em.cell >= 0 && em.cell < EFFECT_CELLS ? img_effect[em.cell] : -1;
    fx.x = em.x;
    fx.y = em.y;
}

void update_effect_emitters() {
    for (effect_emitter& em : effect_emitters) {
        if (em.flag <= 0) continue;
        if (em.count % 2 == 0) release_effect(em);
        // Count 9 is odd, so the emitter stops there without a sixth flare.
        if (em.count > EMITTER_LAST_COUNT) em.flag = 0;
        em.count++;
    }
}

void update_effects() {
    for (effect& fx : effects) {
        if (fx.flag <= 0) continue;
        fx.count++;
        fx.scale += EFFECT_GROWTH;
        if (fx.count > EFFECT_FADE_AFTER) fx.alpha -= EFFECT_FADE_STEP;
        // At count 20 alpha is 255 - 10 * 25 = 5; at 21 it turns negative, and the flare is freed
        // before it can be drawn.
        if (fx.count > EFFECT_LIFE) fx.flag = 0;
    }
}

void graph_effects() {
    for (const effect& fx : effects) {
        if (fx.flag <= 0) continue;
        if (fx.blend == 1) gfx_set_blend(2, fx.alpha);
        draw_sprite_f(fx.x + FIELD_X, fx.y + FIELD_Y, fx.scale, fx.angle, fx.image, 1, 0);
        if (fx.blend == 1) gfx_set_blend(0, 0);
    }
}
