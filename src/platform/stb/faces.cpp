// The game's texts drawn in two faces read from files, on stb_truetype.
#include "platform/stb/faces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/os/os.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace zk {

namespace {

// The face the game asks for by name for its title and menus.
constexpr const char* pop_face_name = "HGS創英角ﾎﾟｯﾌﾟ体";

// A loaded face. `info` keeps a pointer into `bytes`, so the bytes must stay in place and
// unchanged for as long as `ok` is true.
struct Face {
    const char* file = nullptr;
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool ok = false;
    int ascent = 0, descent = 0, gap = 0;  // font units
    std::set<uint32_t> missing_told;
};
Face pop, plain;

bool load(Face& face, const char* file) {
    // Loading again starts from nothing: the old bytes go, and characters already reported as
    // missing may be reported once more.
    face = Face{};
    face.file = file;
    FILE* f = std::fopen(file, "rb");
    if (f) {
        std::fseek(f, 0, SEEK_END);
        long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        if (size > 0) {
            face.bytes.resize(size_t(size));
            // A short read empties the bytes, so it ends in the same failure as a file that is
            // missing or has no size.
            if (std::fread(face.bytes.data(), 1, face.bytes.size(), f) != face.bytes.size())
                face.bytes.clear();
        }
        std::fclose(f);
    }
    // The emptiness test must come first, as both stb_truetype calls read the bytes. Index 0 takes
    // the first font of a collection.
    face.ok = !face.bytes.empty() &&
              stbtt_InitFont(&face.info, face.bytes.data(),
                             stbtt_GetFontOffsetForIndex(face.bytes.data(), 0)) != 0;
    if (!face.ok) {
        kit_log("cannot load the face %s; its texts are not drawn", file);
        return false;
    }
    stbtt_GetFontVMetrics(&face.info, &face.ascent, &face.descent, &face.gap);
    return true;
}

Face& face_of(const TextStyle& style) {
    return style.face == pop_face_name ? pop : plain;
}

// The next code point of UTF-8 text; a broken sequence reads as U+FFFD.
uint32_t next_code_point(const unsigned char*& p, const unsigned char* end) {
    // The caller makes sure that `p` is before `end`. At least one byte is used up on every path,
    // so a loop over broken text still ends.
    uint32_t c = *p++;
    if (c < 0x80) return c;
    int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
    if (more < 0) return 0xfffd;
    // Keeps the lead byte's payload bits. E3 81 82 has two bytes to follow: E3 & 0F is 3, then 3
    // << 6 | 1 is C1, and C1 << 6 | 2 is U+3042.
    c &= 0x3f >> more;
    for (int i = 0; i < more; ++i) {
        // The byte that breaks a sequence is not consumed: the next call starts on it, so a
        // character after a cut one is kept.
        if (p == end || (*p & 0xc0) != 0x80) return 0xfffd;
        c = c << 6 | (*p++ & 0x3f);
    }
    return c;
}

struct Glyph {
    int index;
    int pen;  // pixels from the start of the text
};

struct Layout {
    std::vector<Glyph> glyphs;
    float scale = 0;
    int ascent = 0, height = 0;  // pixels
    int bold = 0;                // pixels the strokes are widened by
    int width = 0;               // where the pen ends, bold included
};

// Measuring and drawing both go through here, so a text's width agrees with its picture. A face
// that did not load, or a size of zero or less, gives no glyphs and width 0.
Layout lay_out(Face& face, const TextStyle& style, const char* text, size_t length) {
    Layout l;
    if (!face.ok || style.size <= 0) return l;
    l.scale = stbtt_ScaleForMappingEmToPixels(&face.info, float(style.size));
    // Both parts are rounded up so that no row is lost, and descent is negative below the
    // baseline. With 1000 units to the em, ascent 880, descent -120 and size 20, that is 18 + 3 =
    // 21 pixels.
    l.ascent = int(std::ceil(face.ascent * l.scale));
    l.height = l.ascent + int(std::ceil(-face.descent * l.scale));
    // The faces come in one weight; a thick text's strokes are widened by a
    // twentieth of its size.
    l.bold = style.thickness >= 7 ? std::max(1, style.size / 20) : 0;
    auto p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    float pen = 0;
    int previous = 0;
    while (p < end) {
        uint32_t c = next_code_point(p, end);
        // Line breaks take no room and start no new line; the whole text is laid out as one row.
        if (c == '\n' || c == '\r') continue;
        int g = stbtt_FindGlyphIndex(&face.info, int(c));
        // The insert succeeds only the first time, so a missing character is logged once per
        // loaded face. It is still laid out, as glyph 0.
        if (g == 0 && c != ' ' && face.missing_told.insert(c).second)
            kit_log("the face %s has no glyph for U+%04X", face.file, unsigned(c));
        if (previous) pen += stbtt_GetGlyphKernAdvance(&face.info, previous, g) * l.scale;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&face.info, g, &advance, &bearing);
        // Only the stored position is rounded; the pen itself keeps its fraction, so rounding
        // errors do not add up along the text.
        l.glyphs.push_back(Glyph{g, int(std::lround(pen))});
        pen += advance * l.scale + l.bold;
        previous = g;
    }
    l.width = int(std::lround(pen));
    return l;
}

// `a` must be 0 to 255. Adding 127 rounds to the nearest value: a channel of 200 at alpha 128
// becomes 25727 / 255 = 100. No channel comes out above `a`, which the blending in render_text
// relies on.
uint32_t premultiplied(unsigned rgb, unsigned a) {
    auto ch = [&](int shift) { return (((rgb >> shift) & 0xffu) * a + 127) / 255; };
    return a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

}  // namespace

bool faces_open(const char* pop_file, const char* plain_file) {
    // Two separate calls, so that the second face is loaded even if the first fails.
    bool a = load(pop, pop_file);
    bool b = load(plain, plain_file);
    return a && b;
}

void faces_close() {
    pop = Face{};
    plain = Face{};
}

int text_width(const TextStyle& style, const char* text, size_t length) {
    return lay_out(face_of(style), style, text, length).width;
}

int line_height(const TextStyle& style) {
    Face& face = face_of(style);
    // Without a face, lines still get a height to advance by, though nothing is drawn.
    if (!face.ok) return style.size + 2;
    float scale = stbtt_ScaleForMappingEmToPixels(&face.info, float(style.size));
    return int(std::ceil((face.ascent - face.descent + face.gap) * scale));
}

TextPicture render_text(const TextStyle& style, const char* text, unsigned colour,
                        unsigned edge_colour) {
    TextPicture out;
    Face& face = face_of(style);
    size_t length = std::char_traits<char>::length(text);
    Layout l = lay_out(face, style, text, length);
    if (l.glyphs.empty()) return out;

    // The body's coverage, with room for glyphs that reach past the pen.
    int lo = 0, hi = l.width;
    for (const Glyph& g : l.glyphs) {
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&face.info, g.index, l.scale, l.scale, &x0, &y0, &x1, &y1);
        lo = std::min(lo, g.pen + x0);
        hi = std::max(hi, g.pen + x1 + l.bold);
    }
    int edge = style.type & 1 ? (style.size >= 28 ? 2 : 1) : 0;
    int w = hi - lo + 2 * edge, h = l.height + 2 * edge;
    // The signs are tested before the casts to size_t, where a negative value would turn huge.
    // Pictures above 16,777,216 pixels come back empty.
    if (w <= 0 || h <= 0 || size_t(w) * size_t(h) > (size_t(1) << 24)) return out;
    std::vector<uint8_t> body(size_t(w) * size_t(h), 0);
    std::vector<uint8_t> glyph;
    for (const Glyph& g : l.glyphs) {
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&face.info, g.index, l.scale, l.scale, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        // A blank such as the space has an empty box; its advance is already in the later glyphs'
        // pens.
        if (gw <= 0 || gh <= 0) continue;
        glyph.assign(size_t(gw) * size_t(gh), 0);
        stbtt_MakeGlyphBitmap(&face.info, glyph.data(), gw, gh, gw, l.scale, l.scale, g.index);
        // `y0` is measured from the baseline and is negative above it, hence the ascent.
        // Subtracting `lo` puts the leftmost pixel just inside the edge.
        int ox = edge + g.pen + x0 - lo, oy = edge + l.ascent + y0;
        for (int y = 0; y < gh; ++y) {
            int ty = oy + y;
            // The height comes from the face's metrics, not from the glyph boxes, so a taller
            // glyph is cut here.
            if (ty < 0 || ty >= h) continue;
            for (int x = 0; x < gw; ++x) {
                uint8_t v = glyph[size_t(y) * size_t(gw) + size_t(x)];
                // Widened strokes: each pixel also covers `bold` to its right.
                for (int b = 0; b <= l.bold; ++b) {
                    int tx = ox + x + b;
                    if (tx < 0 || tx >= w) continue;
                    uint8_t& d = body[size_t(ty) * size_t(w) + size_t(tx)];
                    // The larger coverage wins, so overlapping glyphs and widened copies cannot
                    // overflow the byte.
                    d = std::max(d, v);
                }
            }
        }
    }
    // Type 0 and 1 are drawn without smoothing.
    if (!(style.type & 2))
        for (uint8_t& v : body) v = v >= 128 ? 255 : 0;

    std::vector<uint8_t> rim;
    // The rim is the body spread outwards: each pixel takes the strongest coverage within reach.
    // It reads the finished body, so it must come after the smoothing step.
    if (edge) {
        rim.assign(body.size(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t best = 0;
                for (int dy = -edge; dy <= edge; ++dy)
                    for (int dx = -edge; dx <= edge; ++dx) {
                        // With an edge of 1 the limit is 2 and the diagonals count; with 2 it is
                        // 5, so (2, 1) counts and (2, 2) does not, which rounds the corners.
                        if (dx * dx + dy * dy > edge * edge + 1) continue;
                        int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                        best = std::max(best, body[size_t(sy) * size_t(w) + size_t(sx)]);
                    }
                rim[size_t(y) * size_t(w) + size_t(x)] = best;
            }
    }
    out.w = w;
    out.h = h;
    // Where the pen's start and the line's top lie inside the picture, so a caller can place the
    // text regardless of its edge and overhang.
    out.left = edge - lo;
    out.top = edge;
    out.px.resize(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        unsigned a = body[i];
        uint32_t p = premultiplied(colour, a);
        // The edge fills only what the body leaves: body 128 over a rim of 255 gives e = 127 and
        // alpha 255. As a + e stays within 255, the channel sums cannot carry into their
        // neighbours.
        if (edge && a < 255) {
            // The body over its edge.
            unsigned e = rim[i] * (255 - a) / 255;
            uint32_t q = premultiplied(edge_colour, e);
            p = (a + e) << 24 | (((p >> 16 & 0xff) + (q >> 16 & 0xff)) << 16) |
                (((p >> 8 & 0xff) + (q >> 8 & 0xff)) << 8) | ((p & 0xff) + (q & 0xff));
        }
        out.px[i] = p;
    }
    return out;
}

}  // namespace zk
