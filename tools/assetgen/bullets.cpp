// The six bullet sheets: one kind per sheet, eight colour cells in the
// order of bullet_hue. Each bullet is a near-white core inside a saturated
// rim inside a soft glow, so it stays readable over the dark field.
#include <cmath>

#include "art.h"
#include "generators.h"

using namespace art;

namespace {

struct Cell {
    int w, h;
};
// Indexed by kind, so the order must match the switch in paint_bullet_sheet.
constexpr Cell kCells[6] = {{20, 20}, {14, 20}, {28, 29}, {11, 10}, {63, 63}, {5, 120}};

Rgb core_tint(Rgb c) {
    return mix({1, 1, 1}, c, 0.12);
}
// The hue of cell 6 is almost as light as the core, so a greyer blue stands in for it; otherwise
// the rim would not show.
Rgb rim_tint(Rgb c, int cell) {
    return cell == 6 ? Rgb{0.62, 0.74, 0.95} : c;
}

// Round bullet: glow, saturated disc, bright core; `ring` adds a thin outer ring.
void round_bullet(cairo_t* cr, double x, double y, double r, double core, Rgb c, int cell,
                  double glow_r, bool ring) {
    Rgb rim = rim_tint(c, cell);
    glow(cr, x, y, glow_r, c, cell == 6 ? 0.45 : 0.6);
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    stop(p, 0, {1, 1, 1});
    stop(p, core / r, core_tint(c));
    // For the sizes used here core / r lies between about 0.43 and 0.53, so this stop stays below
    // the rim's at 0.86.
    stop(p, std::min(1.0, core / r + 0.18), mix(rim, {1, 1, 1}, 0.15));
    stop(p, 0.86, rim);
    stop(p, 1, scale(rim, 0.7));
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (ring) {
        set(cr, mix(rim, {1, 1, 1}, 0.35), 0.9);
        cairo_set_line_width(cr, 1.2);
        // The stroke covers r + 1.0 to r + 2.2, leaving a narrow gap round the disc where the glow
        // shows through.
        cairo_arc(cr, x, y, r + 1.6, 0, 2 * kPi);
        cairo_stroke(cr);
    }
}

// Rice-grain bullet pointing up the cell: a pointed oval.
void grain_bullet(cairo_t* cr, double x, double y, Rgb c, int cell) {
    Rgb rim = rim_tint(c, cell);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Squeezes the round glow to an ellipse 6.2 by 10, which fits the 14 by 20 cell; the grain
    // itself is drawn after the restore, unscaled.
    cairo_scale(cr, 0.62, 1.0);
    glow(cr, 0, 0, 10, c, 0.55);
    cairo_restore(cr);
    // hw places the curve's control points and is not the half width: the outline reaches only
    // three quarters of it, so 5.6 gives a grain 8.4 wide.
    auto grain = [&](double hw, double hh) {
        cairo_move_to(cr, x, y - hh);
        cairo_curve_to(cr, x + hw, y - hh * 0.45, x + hw, y + hh * 0.55, x, y + hh);
        cairo_curve_to(cr, x - hw, y + hh * 0.55, x - hw, y - hh * 0.45, x, y - hh);
        cairo_close_path(cr);
    };
    // Painted from the largest outline inwards, so each smaller grain leaves a border of the one
    // beneath: dark edge, rim, then core.
    grain(5.6, 8.6);
    set(cr, scale(rim, 0.75));
    cairo_fill(cr);
    grain(4.6, 7.6);
    set(cr, rim);
    cairo_fill(cr);
    grain(2.4, 5.0);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y - 5, x, y + 5);
    stop(p, 0, {1, 1, 1});
    stop(p, 1, core_tint(c));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Thin beam segment: white centre line, coloured flanks, soft ends.
void beam_bullet(cairo_t* cr, double x0, double h, Rgb c, int cell) {
    Rgb rim = rim_tint(c, cell);
    cairo_pattern_t* across = cairo_pattern_create_linear(x0, 0, x0 + 5, 0);
    stop(across, 0, rim, 0.25);
    stop(across, 0.22, rim, 0.95);
    stop(across, 0.5, {1, 1, 1}, 1);
    stop(across, 0.78, rim, 0.95);
    stop(across, 1, rim, 0.25);
    cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, 0, h);
    stop(along, 0, {0, 0, 0}, 0);
    stop(along, 0.08, {0, 0, 0}, 1);
    stop(along, 0.92, {0, 0, 0}, 1);
    stop(along, 1, {0, 0, 0}, 0);
    cairo_set_source(cr, across);
    // Only the alpha of the along gradient matters here, fading the first and last 8 % of the
    // height, 9.6 of 120 pixels. The mask paints the whole clip area and the gradient extends past
    // its ends, so the caller must clip to the cell.
    cairo_mask(cr, along);
    cairo_pattern_destroy(across);
    cairo_pattern_destroy(along);
}

}  // namespace

// kind must be 0 to 5, as it indexes kCells unchecked. Kind 4 is laid out four by two, making 252
// by 126 pixels; the others are a single row of eight. The caller owns the returned surface.
cairo_surface_t* paint_bullet_sheet(int kind) {
    Cell cell = kCells[kind];
    int across = kind == 4 ? 4 : 8, down = kind == 4 ? 2 : 1;
    cairo_surface_t* s = new_image(cell.w * across, cell.h * down);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < 8; ++i) {
        // In the four by two sheet, cell 5 falls in column 1 of row 1, at (63, 63).
        double ox = (i % across) * cell.w, oy = (i / across) * cell.h;
        double cx = ox + cell.w / 2.0, cy = oy + cell.h / 2.0;
        Rgb c = bullet_hue(i);
        // A clip can only shrink until it is restored, so without this pair the second cell would
        // be left with an empty clip.
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, cell.w, cell.h);
        cairo_clip(cr);
        switch (kind) {
            case 0:
                round_bullet(cr, cx, cy, 6.0, 2.6, c, i, 10.0, false);
                break;
            case 1:
                grain_bullet(cr, cx, cy, c, i);
                break;
            case 2:
                round_bullet(cr, cx, cy, 9.5, 4.6, c, i, 14.0, true);
                break;
            case 3:
                round_bullet(cr, cx, cy, 3.4, 1.5, c, i, 5.2, false);
                break;
            case 4:
                glow(cr, cx, cy, 31.5, c, 0.5);
                round_bullet(cr, cx, cy, 19.0, 10.0, c, i, 26.0, true);
                break;
            default:
                beam_bullet(cr, ox, cell.h, c, i);
                break;
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return s;
}
