#include "field/effects.h"

effect_emitter effect_emitters[EFFECT_EMITTER_MAX];
effect effects[EFFECT_MAX];

void start_effect_emitter(int) {}

void effects_step() {}
void update_effect_emitters() {}
void update_effects() {}
void graph_effects() {}
