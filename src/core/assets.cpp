#include "core/assets.h"

#include "platform/kit.h"

int img_player[3];
int img_board_top;
int img_board_side;
int img_board_bottom;
int img_board_right;
int img_boss_marker;
int img_player_shot[2];
int img_player_death;
int img_effect[4];
int img_enemy;
int img_imp;
int img_hp_label;
int img_bullet[6][8];
int img_hit_marker;
int img_boss_hp;
int img_boss_hp_alt;
int img_howto;
int img_hero_anim[3];
int img_enemy_anim[3];
int img_face_hero;
int img_face_enemy;
int img_back;
int se_handle[100];
int bgm_menu;
int bgm_play;

// One row per file, in loading order. A row with cells cuts its image into
// `count` cells of w x h, `across` per row; a row of kind SOUND loads with
// three play buffers.
enum asset_kind { IMAGE, CELLS, SOUND };

struct asset_row {
    asset_kind kind;
    const char* path;
    int* into;
    int count = 0, across = 0, down = 0, w = 0, h = 0;  // cells only
};

static const asset_row catalogue[] = {
    {CELLS, "./dat/img/char/hero.png", img_player, 3, 3, 1, 32, 43},         // ship
    {IMAGE, "./dat/img/board/1.png", &img_board_top},                        // board top
    {IMAGE, "./dat/img/board/2.png", &img_board_side},                       // board left
    {IMAGE, "./dat/img/board/3.png", &img_board_bottom},                     // board bottom
    {IMAGE, "./dat/img/board/4.png", &img_board_right},                      // board right
    {IMAGE, "./dat/img/board/enemyline.png", &img_boss_marker},              // boss marker
    {IMAGE, "./dat/img/char/MyShot.png", &img_player_shot[0]},               // player shot
    {IMAGE, "./dat/img/char/MyShot.png", &img_player_shot[1]},               // the same again
    {IMAGE, "./dat/img/char/death.png", &img_player_death},                  // death piece
    {CELLS, "./dat/img/enemy/effects.png", img_effect, 4, 4, 1, 128, 128},   // flares
    {IMAGE, "./dat/img/enemy/enemy.png", &img_enemy},                        // enemy
    {IMAGE, "./dat/img/enemy/imp.png", &img_imp},                            // unused
    {IMAGE, "./dat/img/board/hp.png", &img_hp_label},                        // HP label
    {SOUND, "./dat/se/k_enshot.wav", &se_handle[0]},                         // bullets fired
    {SOUND, "./dat/se/k_idou.wav", &se_handle[1]},                           // cursor
    {SOUND, "./dat/se/k_cshot.wav", &se_handle[2]},                          // player fires
    {SOUND, "./dat/se/k_cdeath.wav", &se_handle[3]},                         // player hit
    {SOUND, "./dat/se/k_defeatboss.wav", &se_handle[4]},                     // boss defeated
    {SOUND, "./dat/se/k_decide.wav", &se_handle[5]},                         // decide
    {SOUND, "./dat/se/k_flash.wav", &se_handle[6]},                          // flash
    {SOUND, "./dat/se/k_cansel.wav", &se_handle[8]},                         // cancel
    {SOUND, "./dat/se/boukyaku_eq.mp3", &bgm_menu},                          // menu music
    {SOUND, "./dat/se/shape-a.mp3", &bgm_play},                              // play music
    {CELLS, "./dat/img/bullet/Shot.png", img_bullet[0], 8, 8, 1, 20, 20},    // kind 0
    {CELLS, "./dat/img/bullet/Shot2.png", img_bullet[1], 8, 8, 1, 14, 20},   // kind 1
    {CELLS, "./dat/img/bullet/Shot3.png", img_bullet[2], 8, 8, 1, 28, 29},   // kind 2
    {CELLS, "./dat/img/bullet/Shot4.png", img_bullet[3], 8, 8, 1, 11, 10},   // kind 3
    {CELLS, "./dat/img/bullet/Shot5.png", img_bullet[4], 8, 4, 2, 63, 63},   // kind 4
    {CELLS, "./dat/img/bullet/Shot6.png", img_bullet[5], 8, 8, 1, 5, 120},   // kind 5
    {IMAGE, "./dat/img/char/atari.png", &img_hit_marker},                    // hit marker
    {IMAGE, "./dat/img/enemy/hp.png", &img_boss_hp},                         // gauge column
    {IMAGE, "./dat/img/enemy/hp_boss.png", &img_boss_hp_alt},                // unused
    {IMAGE, "./dat/img/board/howto.png", &img_howto},                        // unused
    {CELLS, "./dat/img/face/hero_w.png", img_hero_anim, 3, 3, 1, 32, 42},    // hero anim
    {CELLS, "./dat/img/face/enemy_w.png", img_enemy_anim, 3, 3, 1, 32, 46},  // enemy anim
    {IMAGE, "./dat/img/face/hero.png", &img_face_hero},                      // portrait
    {IMAGE, "./dat/img/face/enemy.png", &img_face_enemy},                    // portrait
    {IMAGE, "./dat/img/board/bg.jpg", &img_back},                            // background
};
static_assert(sizeof catalogue / sizeof catalogue[0] == 38, "the catalogue has 38 rows");

struct volume_row {
    int* sound;
    int volume;
};

// Every other sound keeps the full volume it loads with.
static const volume_row volumes[] = {
    {&se_handle[0], 10}, {&se_handle[1], 128}, {&se_handle[2], 5},
    {&se_handle[4], 80}, {&se_handle[8], 80},
};

void load_assets() {
    for (const asset_row& row : catalogue) {
        switch (row.kind) {
            case IMAGE:
                *row.into = gfx_load(row.path, 0);
                break;
            case CELLS:
                gfx_load_cells(row.path, row.count, row.across, row.down, row.w, row.h, row.into,
                               0);
                break;
            case SOUND:
                *row.into = snd_load(row.path, 3, -1);
                break;
        }
    }
    for (const volume_row& row : volumes) snd_set_volume(row.volume, *row.sound);
}

enum {
    STANDARD_FONT_THICKNESS = 8,
    STANDARD_FONT_TYPE = 3,  // anti-aliased, edged
    SYSTEM_CHARSET = -1,
};
static const char STANDARD_FONT_FACE[] = "HGS創英角ﾎﾟｯﾌﾟ体";

void font_standard() {
    txt_set_size(STANDARD_FONT_SIZE);
    txt_set_thickness(STANDARD_FONT_THICKNESS);
    txt_set_face(STANDARD_FONT_FACE, SYSTEM_CHARSET);
    txt_set_style(STANDARD_FONT_TYPE);
}
