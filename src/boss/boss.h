// The boss: its record, its step, its movements, its spells and its drawing.
#pragma once

enum { BOSS_ARRIVING = 1, BOSS_SPELL = 2, BOSS_HP_TABLE = 50 };

struct boss_move_t {
    int flag;               // 1 while a movement is under way
    int count;              // steps done
    int frames;             // length in steps
    double ax, vx, ay, vy;  // deceleration and start-speed terms per axis
    double x0, y0;          // where the movement started
};

struct boss_t {
    int flag;   // 0 no boss, 1 present
    int spell;  // index into spell_table (boss/spells.h)
    int count;  // frames spent in the arrival wait
    int state;  // 1 arriving, 2 spell running
    int hp;
    int hp_max;   // full scale of the gauge
    int arrival;  // play_count at which the boss arrives
    int hp_table[BOSS_HP_TABLE];
    double x, y;
    boss_move_t move;
    int time_limit;  // set by the arrival, never counted down
};

extern boss_t boss;
extern int spell_choice;   // the spell of the next game, an index of spell_table (boss/spells.h)
extern int victory_timer;  // 0 = no message pending; counts passes from the defeat

void boss_step();
void boss_arrive();
void boss_wait();
void spell_start();
void boss_end();
void boss_move_to(double x, double y, int frames);
void boss_move_home(int frames);
void boss_move_step();
int boss_move_random(double x_min, double y_min, double x_max, double y_max, double distance,
                     int frames);
void graph_boss();
