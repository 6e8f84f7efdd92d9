// zanverk-assetgen: paints, synthesises and writes every picture and sound
// the game loads, the same bytes on every run.
//
//   zanverk-assetgen <outdir>                          write <outdir>/dat/...
//   zanverk-assetgen --verify <outdir>                 check every file
//   zanverk-assetgen --contact-sheet <outdir> <png>    all pictures on one sheet
//   zanverk-assetgen --icons <outdir>                  write the desktop icons
//   zanverk-assetgen --web-icons <outdir>              write the web page's icons
//   zanverk-assetgen --preview <png>                   the page's picture for shared links
//   zanverk-assetgen --jpeg-kinds <outdir>             small JPEGs of each layout the
//                                                      game's loader takes (fuzz seeds)
#include <cstdio>
#include <cstring>
#include <string>

#include "catalogue.h"
#include "media.h"

namespace {

// Each instantiation such as bullets<4> is an ordinary function with no parameters, so the table
// can hold it in the same painter slot as the paint_ functions, which leaves no room for passing a
// sheet number.
template <int K>
cairo_surface_t* bullets() {
    return paint_bullet_sheet(K);
}

using F = Format;

}  // namespace

// The first two numbers of a picture row are the size of one cell and the next two how many cells
// stand across and down: Shot5.png is 63 x 63 in 4 x 2 cells, so its painter must return 252 x
// 126. Sound rows carry a null painter and a sound function after it, and that null is how
// generate_all tells the two sorts apart.
const std::vector<Asset>& catalogue() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<Asset> table = {
        {"dat/img/char/hero.png", F::png, 32, 43, 3, 1, paint_hero_ship},
        {"dat/img/board/1.png", F::png, 416, 16, 1, 1, paint_board_top},
        {"dat/img/board/2.png", F::png, 32, 448, 1, 1, paint_board_side},
        {"dat/img/board/3.png", F::png, 416, 16, 1, 1, paint_board_bottom},
        {"dat/img/board/4.png", F::png, 224, 480, 1, 1, paint_board_right},
        {"dat/img/board/enemyline.png", F::png, 64, 16, 1, 1, paint_boss_marker},
        {"dat/img/char/MyShot.png", F::png, 10, 28, 1, 1, paint_player_shot},
        {"dat/img/char/death.png", F::png, 16, 16, 1, 1, paint_death_piece},
        {"dat/img/enemy/effects.png", F::png, 128, 128, 4, 1, paint_effects},
        {"dat/img/enemy/enemy.png", F::png, 40, 36, 1, 1, paint_enemy_fighter},
        {"dat/img/enemy/imp.png", F::png, 32, 32, 1, 1, paint_imp},
        {"dat/img/board/hp.png", F::png, 32, 16, 1, 1, paint_hp_label},
        {"dat/se/k_enshot.wav", F::wav, 0, 0, 1, 1, nullptr, sfx_enemy_shot},
        {"dat/se/k_idou.wav", F::wav, 0, 0, 1, 1, nullptr, sfx_cursor},
        {"dat/se/k_cshot.wav", F::wav, 0, 0, 1, 1, nullptr, sfx_player_shot},
        {"dat/se/k_cdeath.wav", F::wav, 0, 0, 1, 1, nullptr, sfx_player_death},
        {"dat/se/k_defeatboss.wav", F::wav, 0, 0, 1, 1, nullptr, sfx_boss_defeated},
        {"dat/se/k_decide.wav", F::wav, 0, 0, 1, 1, nullptr, sfx_decide},
        {"dat/se/k_flash.wav", F::wav, 0, 0, 1, 1, nullptr, sfx_flash},
        {"dat/se/k_cansel.wav", F::wav, 0, 0, 1, 1, nullptr, sfx_cancel},
        {"dat/se/boukyaku_eq.mp3", F::mp3, 0, 0, 1, 1, nullptr, music_menu},
        {"dat/se/shape-a.mp3", F::mp3, 0, 0, 1, 1, nullptr, music_play},
        {"dat/img/bullet/Shot.png", F::png, 20, 20, 8, 1, bullets<0>},
        {"dat/img/bullet/Shot2.png", F::png, 14, 20, 8, 1, bullets<1>},
        {"dat/img/bullet/Shot3.png", F::png, 28, 29, 8, 1, bullets<2>},
        {"dat/img/bullet/Shot4.png", F::png, 11, 10, 8, 1, bullets<3>},
        {"dat/img/bullet/Shot5.png", F::png, 63, 63, 4, 2, bullets<4>},
        {"dat/img/bullet/Shot6.png", F::png, 5, 120, 8, 1, bullets<5>},
        {"dat/img/char/atari.png", F::png, 28, 28, 1, 1, paint_hit_marker},
        {"dat/img/enemy/hp.png", F::png, 1, 7, 1, 1, paint_hp_gauge},
        {"dat/img/enemy/hp_boss.png", F::png, 128, 12, 1, 1, paint_hp_gauge_alt},
        {"dat/img/board/howto.png", F::png, 160, 96, 1, 1, paint_howto_card},
        {"dat/img/face/hero_w.png", F::png, 32, 42, 3, 1, paint_hero_anim},
        {"dat/img/face/enemy_w.png", F::png, 32, 46, 3, 1, paint_witch_anim},
        {"dat/img/face/hero.png", F::png, 100, 164, 1, 1, paint_hero_portrait},
        {"dat/img/face/enemy.png", F::png, 100, 164, 1, 1, paint_witch_portrait},
        {"dat/img/board/bg.jpg", F::jpeg, 640, 480, 1, 1, paint_space},
    };
    return table;
}

// Walks the table in order and carries on after a failed row, so one run reports each file that
// went wrong.
int generate_all(const std::string& outdir) {
    int failures = 0;
    for (const Asset& a : catalogue()) {
        std::string path = outdir + "/" + a.path;
        // A failed folder does not skip the row: the asset is still made, but the && chains below
        // then leave the writer uncalled.
        bool ok = make_parent_dirs(path);
        if (a.paint) {
            cairo_surface_t* s = a.paint();
            // The painter's surface has to match the table exactly, since the cell sizes are
            // stated only there. A 32 x 43 cell three across needs 96 x 43.
            bool size_ok = cairo_image_surface_get_width(s) == a.cw * a.across &&
                           cairo_image_surface_get_height(s) == a.ch * a.down;
            if (!size_ok) std::fprintf(stderr, "%s: painted at the wrong size\n", a.path);
            // A picture of the wrong size is never written, and it prints two messages: the one
            // above and the general one at the end of the loop.
            ok = ok && size_ok &&
                 (a.format == Format::jpeg ? write_jpeg(s, path, 90) : write_png(s, path));
            cairo_surface_destroy(s);
        } else {
            // Reached for each row without a painter, so such a row must have a sound function.
            // Any format other than mp3 is written as WAV here.
            Sound snd = a.sound();
            ok = ok && (a.format == Format::mp3 ? write_mp3(snd, path, 160) : write_wav(snd, path));
        }
        if (!ok) {
            std::fprintf(stderr, "%s: could not write\n", path.c_str());
            ++failures;
        }
    }
    // The count is folded to 0 or 1 because it becomes the exit status, where many systems keep
    // only the low eight bits and 256 failures would read as success.
    return failures ? 1 : 0;
}

// The sizes desktops look for in the hicolor theme, written as
// <outdir>/<n>x<n>/apps/zanverk.png so the folder installs as it stands.
int write_icons(const std::string& outdir) {
    int failures = 0;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        std::string n = std::to_string(size);
        std::string path = outdir + "/" + n + "x" + n + "/apps/zanverk.png";
        cairo_surface_t* s = paint_icon(size);
        // Each size lives in a folder of its own, so the parent is made anew every time round.
        // When that fails, || skips the PNG and the failure is counted once.
        if (!make_parent_dirs(path) || !write_png(s, path)) {
            std::fprintf(stderr, "%s: could not write\n", path.c_str());
            ++failures;
        }
        cairo_surface_destroy(s);
    }
    return failures ? 1 : 0;
}

// The web page's icons, as its manifest names them: 192 and 512 pixels, and
// a maskable 512 for launchers that crop icons to a shape of their own.
int write_web_icons(const std::string& outdir) {
    struct Icon {
        const char* name;
        int size;
        bool maskable;
    };
    int failures = 0;
    // Two entries share the size 512, so the flag, not the size, has to choose the painter.
    for (Icon icon : {Icon{"icon-192.png", 192, false}, Icon{"icon-512.png", 512, false},
                      Icon{"icon-maskable-512.png", 512, true}}) {
        std::string path = outdir + "/" + icon.name;
        cairo_surface_t* s = icon.maskable ? paint_maskable_icon(icon.size) : paint_icon(icon.size);
        if (!make_parent_dirs(path) || !write_png(s, path)) {
            std::fprintf(stderr, "%s: could not write\n", path.c_str());
            ++failures;
        }
        // Reached whether or not the write worked, so the surface is released once per icon.
        cairo_surface_destroy(s);
    }
    return failures ? 1 : 0;
}

// Unlike the other writers here, this takes the full name of the picture, not a folder to put it
// in.
int write_preview(const std::string& path) {
    cairo_surface_t* s = paint_preview();
    bool written = make_parent_dirs(path) && write_png(s, path);
    // Released before the result is looked at, so both outcomes free it.
    cairo_surface_destroy(s);
    if (!written) std::fprintf(stderr, "%s: could not write\n", path.c_str());
    return written ? 0 : 1;
}

// A 24 x 20 red-to-blue gradient as <outdir>/jpeg-<kind>.jpg, one file for
// each layout a JPEG decoder treats apart.
int write_jpeg_kinds(const std::string& outdir) {
    struct Kind {
        const char* name;
        JpegLayout layout;
    };
    // Neither side is a multiple of 16. With chroma halved both ways a JPEG is coded in 16 x 16
    // units, so this picture takes 2 x 2 of them, with the right and bottom ones only partly
    // filled.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 24, 20);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 24, 0);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0, 0, 1);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    // The context holds its own reference to the pattern from cairo_set_source, so dropping this
    // one is fine while cr still exists.
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    int failures = 0;
    // The three flags are progressive, grey and full_chroma, in the order JpegLayout declares
    // them. "baseline" keeps colour at every pixel, while "subsampled" sets nothing and so matches
    // the default layout; "progressive" has halved chroma too.
    for (const Kind& kind :
         {Kind{"baseline", {false, false, true}}, Kind{"progressive", {true, false, false}},
          Kind{"grey", {false, true, false}}, Kind{"subsampled", {false, false, false}}}) {
        std::string path = outdir + "/jpeg-" + kind.name + ".jpg";
        // write_jpeg only reads the surface, so one drawing serves all four files.
        if (!make_parent_dirs(path) || !write_jpeg(s, path, 70, kind.layout)) {
            std::fprintf(stderr, "%s: could not write\n", path.c_str());
            ++failures;
        }
    }
    cairo_surface_destroy(s);
    return failures ? 1 : 0;
}

// Each mode wants an exact argument count, so an option with a missing or extra argument matches
// nothing and ends at the usage text.
int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "--verify")) return verify_all(argv[2]);
    if (argc == 4 && !std::strcmp(argv[1], "--contact-sheet"))
        return contact_sheet(argv[2], argv[3]);
    if (argc == 3 && !std::strcmp(argv[1], "--icons")) return write_icons(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "--web-icons")) return write_web_icons(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "--jpeg-kinds")) return write_jpeg_kinds(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "--preview")) return write_preview(argv[2]);
    // Refusing a leading dash keeps a mistyped or incomplete option, such as "--verify" alone,
    // from being taken as a folder name and filled with assets.
    if (argc == 2 && argv[1][0] != '-') return generate_all(argv[1]);
    std::fprintf(stderr,
                 "usage: %s <outdir>\n"
                 "       %s --verify <outdir>\n"
                 "       %s --contact-sheet <outdir> <sheet.png>\n"
                 "       %s --icons <outdir>\n"
                 "       %s --web-icons <outdir>\n"
                 "       %s --jpeg-kinds <outdir>\n"
                 "       %s --preview <png>\n",
                 argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0]);
    // Distinct from the 1 that the generating modes return when a file fails, so a script can tell
    // bad usage from a failed write.
    return 2;
}
