// The two looking-glass modes: --verify, which decodes every file and holds
// it to its catalogue entry, and --contact-sheet, which lays every picture
// out at twice its size on dark and light checkers.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue.h"
#include "media.h"

namespace {

// Reads the generated files back and holds them against the catalogue, in two modes that return 0
// on success and 1 on failure. verify_all picks a picture or sound check for each entry and counts
// the failures; a check reports through fail, whose false becomes its own result. contact_sheet
// loads the pictures, places them and only then draws, because the sheet's height is known only
// after placing. It owns each loaded surface until that one is drawn or the run gives up.
bool fail(const Asset& a, const std::string& why) {
    std::printf("FAIL %-30s %s\n", a.path, why.c_str());
    return false;
}

// The size must be exactly the cell grid: a 32x42 cell with across 3 and down 1 wants 96x42. The
// surface is freed before the comparison, so no return leaks it.
bool verify_picture(const Asset& a, const std::string& path) {
    std::string err;
    cairo_surface_t* s = read_picture(path, err);
    if (!s) return fail(a, "does not decode: " + err);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_destroy(s);
    if (w != a.cw * a.across || h != a.ch * a.down) {
        char msg[128];
        std::snprintf(msg, sizeof msg, "is %dx%d, wants %d x %d cells of %dx%d", w, h, a.across,
                      a.down, a.cw, a.ch);
        return fail(a, msg);
    }
    std::printf("ok   %-30s %dx%d", a.path, w, h);
    if (a.across * a.down > 1)
        std::printf(" (%d x %d cells of %dx%d)", a.across, a.down, a.cw, a.ch);
    std::printf("\n");
    return true;
}

// An mp3 entry is judged as music, any other as a WAV effect, and the first check to fail is the
// one reported. The 1e-6 on the effects' limit lets a peak of -1 dBFS pass despite rounding.
bool verify_sound(const Asset& a, const std::string& path) {
    bool music = a.format == Format::mp3;
    SoundFacts f = music ? check_mp3(path) : check_wav(path);
    if (!f.error.empty()) return fail(a, "does not decode: " + f.error);
    char msg[160];
    std::snprintf(msg, sizeof msg, "%.2f s, %d ch, peak %.1f dBFS, ends %.0f / %.0f dBFS",
                  f.seconds, f.channels, f.peak_dbfs, f.head_dbfs, f.tail_dbfs);
    // Effects must stay under -1 dBFS; the decoded music must not clip.
    if (!music && f.peak_dbfs > -1.0 + 1e-6) return fail(a, std::string("too loud: ") + msg);
    // Exactly 60 seconds passes, and so does a peak of exactly -0.1 dBFS.
    if (music && (f.seconds < 60 || f.channels != 2 || f.peak_dbfs > -0.1))
        return fail(a, std::string("wants 60 s stereo without clipping: ") + msg);
    // A loop seam must be silent, or the replay clicks.
    if (music && (f.head_dbfs > -40 || f.tail_dbfs > -40))
        return fail(a, std::string("loop seam not silent: ") + msg);
    std::printf("ok   %-30s %s\n", a.path, msg);
    return true;
}

// Lays 8-pixel squares from the corner (x, y). The last ones may overshoot, so the clip trims
// them: a width of 100 takes 13 squares, or 104 pixels.
void checker(cairo_t* cr, double x, double y, double w, double h, bool dark) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    double a = dark ? 0.1 : 0.78, b = dark ? 0.16 : 0.9;
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            double v = (i + j) % 2 ? a : b;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

}  // namespace

int verify_all(const std::string& outdir) {
    int bad = 0;
    for (const Asset& a : catalogue()) {
        std::string path = outdir + "/" + a.path;
        bool ok = a.paint ? verify_picture(a, path) : verify_sound(a, path);
        bad += !ok;
    }
    std::printf("%s: %d of %zu files fail\n", bad ? "FAILED" : "PASSED", bad, catalogue().size());
    return bad ? 1 : 0;
}

int contact_sheet(const std::string& outdir, const std::string& sheet_path) {
    // a points into the catalogue's own vector, so the loop below must take entries by reference.
    // x and y stay 0 until the packing sets them.
    struct Item {
        const Asset* a;
        cairo_surface_t* s;
        int x, y, w, h;  // one copy at 2x
    };
    const int zoom = 2, gap = 14, label = 18, width = 2400;
    std::vector<Item> items;
    int bad = 0;
    int pictures = 0;
    for (const Asset& a : catalogue()) {
        if (!a.paint) continue;
        ++pictures;
        std::string err;
        std::string path = outdir + "/" + a.path;
        cairo_surface_t* s = read_picture(path, err);
        if (!s) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), err.c_str());
            // Carries on, so that every unreadable picture is named before giving up.
            ++bad;
            continue;
        }
        items.push_back({&a, s, 0, 0, cairo_image_surface_get_width(s) * zoom,
                         cairo_image_surface_get_height(s) * zoom});
    }
    // A sheet with holes would pass for the whole set: write none.
    if (bad) {
        for (Item& it : items) cairo_surface_destroy(it.s);
        std::fprintf(stderr, "no contact sheet written: %d of %d pictures unreadable in %s\n", bad,
                     pictures, outdir.c_str());
        return 1;
    }
    // Shelf packing, tallest first, keeps the sheet compact.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& p, const Item& q) { return p.h > q.h; });
    // With the tallest first, a row's first item sets its height, and the stable sort keeps equal
    // heights in catalogue order.
    int x = gap, y = gap, row_h = 0;
    for (Item& it : items) {
        bool opaque = it.a->format == Format::jpeg;
        // A picture 96 wide is 192 at twice its size, so two copies with 4 between them take 388.
        // The floor of 150 leaves a narrow picture's name some room.
        int span = std::max(opaque ? it.w : 2 * it.w + 4, 150);  // transparent ones twice
        if (x + span + gap > width) {
            x = gap;
            y += row_h + gap;
            row_h = 0;
        }
        it.x = x;
        it.y = y + label;
        x += span + gap;
        row_h = std::max(row_h, it.h + label);
    }
    // The last row was never closed by a wrap, so its height is added here.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, y + row_h + gap);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.33);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    for (const Item& it : items) {
        // The cut is by count, not by comparison, so picture paths in the catalogue must begin
        // with those eight characters.
        std::string name = it.a->path + 8;  // drop "dat/img/"
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, it.x, it.y - 5);
        cairo_show_text(cr, name.c_str());
        int copies = it.a->format == Format::jpeg ? 1 : 2;
        for (int c = 0; c < copies; ++c) {
            double ox = it.x + c * (it.w + 4);
            checker(cr, ox, it.y, it.w, it.h, c == 0);
            cairo_save(cr);
            cairo_translate(cr, ox, it.y);
            cairo_scale(cr, zoom, zoom);
            cairo_set_source_surface(cr, it.s, 0, 0);
            // The filter belongs to the source pattern, so it is set after the source. Nearest
            // keeps the doubled pixels sharp.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            // Cell grid, faintly, so a sheet's cutting is visible.
            cairo_set_source_rgba(cr, 1, 0.2, 0.8, 0.45);
            cairo_set_line_width(cr, 1);
            // Starting at 1 marks only the borders between cells, so a single cell gets no lines.
            // The 0.5 centres the line on a pixel column: cells 32 wide put the first at ox +
            // 64.5.
            for (int i = 1; i < it.a->across; ++i) {
                cairo_move_to(cr, ox + i * it.a->cw * zoom + 0.5, it.y);
                cairo_line_to(cr, ox + i * it.a->cw * zoom + 0.5, it.y + it.h);
            }
            for (int j = 1; j < it.a->down; ++j) {
                cairo_move_to(cr, ox, it.y + j * it.a->ch * zoom + 0.5);
                cairo_line_to(cr, ox + it.w, it.y + j * it.a->ch * zoom + 0.5);
            }
            cairo_stroke(cr);
        }
        cairo_surface_destroy(it.s);
    }
    cairo_destroy(cr);
    cairo_status_t written = cairo_surface_write_to_png(sheet, sheet_path.c_str());
    cairo_surface_destroy(sheet);
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s: %s\n", sheet_path.c_str(),
                     cairo_status_to_string(written));
        return 1;
    }
    std::printf("wrote %s\n", sheet_path.c_str());
    return 0;
}
