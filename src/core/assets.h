// Image and sound handles, loaded once at start-up, and the standard text style.
#pragma once

extern int img_player[3];       // the ship: level, left, right
extern int img_board_top;       // top strip of the board
extern int img_board_side;      // left strip
extern int img_board_bottom;    // bottom strip
extern int img_board_right;     // right-hand board
extern int img_boss_marker;     // the boss's position on the bottom strip
extern int img_player_shot[2];  // two handles of the player's shot
extern int img_player_death;    // a piece of the player's death burst
extern int img_effect[4];       // flare cells
extern int img_enemy;           // an enemy
extern int img_imp;             // loaded, never drawn
extern int img_hp_label;        // the boss-HP label on the board
extern int img_bullet[6][8];    // bullet kind by colour cell
extern int img_hit_marker;      // the ship's hit marker in slow mode
extern int img_boss_hp;         // one column of the boss's gauge
extern int img_boss_hp_alt;     // loaded, never drawn
extern int img_howto;           // loaded, never drawn
extern int img_hero_anim[3];    // small animated hero
extern int img_enemy_anim[3];   // small animated enemy, also the boss
extern int img_face_hero;       // title portrait, left
extern int img_face_enemy;      // title portrait, right
extern int img_back;            // the background
extern int se_handle[100];      // sound effects by request slot
extern int bgm_menu;            // menu music
extern int bgm_play;            // play music

// Loads the whole catalogue, in its order, then sets the volumes.
void load_assets();

enum { STANDARD_FONT_SIZE = 40 };  // the standard text's height

// Sets the standard text style, the default font of every screen: the pop
// face at size 40, thickness 8, anti-aliased and edged.
void font_standard();
