// Pictures of texts for the kit's shared text front
// (platform/common/text_front.cpp), on SDL_ttf and the faces fontconfig finds.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

#include "platform/canvas/paint.h"
#include "platform/kit_impl.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/kit_sdl.h"

namespace zk {

namespace {

// Bit 0 of the type asks for an edge: 2 pixels wide from size 28 up, 1 below that, and 0 without
// the bit.
int edge_width(const TextStyle& f) {
    return f.type & 1 ? (f.size >= 28 ? 2 : 1) : 0;
}

// Reads 0xRRGGBB and ignores the top byte: 0xff8000 gives 255, 128, 0, opaque.
SDL_Color colour_of(unsigned c) {
    return SDL_Color{Uint8(c >> 16), Uint8(c >> 8), Uint8(c), 255};
}

// Both ways of drawing end as ARGB8888, so render_text can read the pixels as 32-bit words. The
// caller frees the surface; null means that drawing or converting failed.
SDL_Surface* rasterise(TTF_Font* f, const char* text, SDL_Color c, bool smooth) {
    SDL_Surface* s = smooth ? TTF_RenderUTF8_Blended(f, text, c) : TTF_RenderUTF8_Solid(f, text, c);
    if (!s) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

}  // namespace

// The text's picture: the edge in the edge colour, the body on top of it.
TextPicture render_text(const TextStyle& f, const char* text, unsigned colour,
                        unsigned edge_colour) {
    TextPicture r;
    TTF_Font* body_font = font_for(f.face, f.size, f.thickness, 0, text);
    if (!body_font) return r;
    bool smooth = f.type & 2;
    SDL_Surface* picture = rasterise(body_font, text, colour_of(colour), smooth);
    if (!picture) return r;
    int edge = edge_width(f);
    // If the edge's font or picture cannot be had, the body is still returned, without an edge and
    // with no offset.
    TTF_Font* edge_font = edge ? font_for(f.face, f.size, f.thickness, edge, text) : nullptr;
    SDL_Surface* edged =
        edge_font ? rasterise(edge_font, text, colour_of(edge_colour), smooth) : nullptr;
    if (edged) {
        // Blending lets the edge show through the body's transparent pixels. The outlined picture
        // extends `edge` pixels further on each side, so the body goes in at (edge, edge), and
        // left and top report that offset.
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_Rect at{edge, edge, picture->w, picture->h};
        SDL_BlitSurface(picture, nullptr, edged, &at);
        SDL_FreeSurface(picture);
        picture = edged;
        r.left = r.top = edge;
    }
    r.w = picture->w;
    r.h = picture->h;
    r.px.resize(size_t(r.w) * size_t(r.h));
    for (int y = 0; y < r.h; ++y) {
        // Rows are found by pitch, as a surface may pad them beyond w * 4 bytes.
        auto row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                     size_t(y) * size_t(picture->pitch));
        for (int x = 0; x < r.w; ++x)
            r.px[size_t(y) * size_t(r.w) + size_t(x)] = premultiply(row[x]);
    }
    SDL_FreeSurface(picture);
    return r;
}

// Measures only the first `length` bytes, copied because SDL_ttf wants a terminated string. The
// edge is not included, and a failure gives 0.
int text_width(const TextStyle& f, const char* text, size_t length) {
    std::string head(text, length);
    TTF_Font* font = font_for(f.face, f.size, f.thickness, 0, head.c_str());
    int w = 0;
    if (!font || TTF_SizeUTF8(font, head.c_str(), &w, nullptr) != 0) return 0;
    return w;
}

// Without a font the height falls back to 17, so lines still advance.
int line_height(const TextStyle& f) {
    TTF_Font* font = font_for(f.face, f.size, f.thickness, 0);
    return font ? TTF_FontLineSkip(font) : 17;
}

bool text_can_draw() {
    return core.up;
}

}  // namespace zk
