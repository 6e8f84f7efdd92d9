// The flares where an enemy died.
#pragma once

enum { EFFECT_EMITTER_MAX = 30, EFFECT_MAX = 100 };

struct effect_emitter {
    int flag;   // 0 free, 1 emitting
    int count;  // frames since claimed
    int cell;   // cell of img_effect
    double x, y;
};

struct effect {
    int flag;   // 0 free, 1 shown
    int count;  // frames since release
    int image;  // image handle
    int blend;  // 1: additive at alpha
    int alpha;
    double x, y;
    double scale;
    double angle;
};

extern effect_emitter effect_emitters[EFFECT_EMITTER_MAX];
extern effect effects[EFFECT_MAX];

void start_effect_emitter(int enemy_index);
void effects_step();
void update_effect_emitters();
void update_effects();
void graph_effects();
