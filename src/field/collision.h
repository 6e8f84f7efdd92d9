// Hit tests between shots, bullets, enemies, the boss and the ship.
#pragma once

int swept_hit(double x, double y, double tx, double ty, double r1, double r2, double speed,
              double angle);
void hit_player_shots();
void hit_player();
void damage_enemy(int index, int damage);
void enemy_death_check(int index);
void damage_boss(int damage);

// A rule for test runs only (the runner's --invincible): bullets that reach
// the ship are still removed, but the ship is never killed. The game never
// sets it.
extern int rule_invincible;
