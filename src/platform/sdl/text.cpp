// Text in the default font, the cache of rendered texts, and the debug log.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas/paint.h"
#include "platform/kit.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/kit_sdl.h"

namespace zk {

namespace {

struct FontState {
    std::string face;  // empty: the kit's own
    int size = 16;
    int thickness = 6;
    int type = 0;  // bit 0 edged, bit 1 anti-aliased
};
FontState font;

// Menus draw the same texts every frame; each is rasterised once and kept
// while it is drawn. Least recently drawn texts go first.
struct Rendered {
    std::vector<uint32_t> px;  // premultiplied, w x h
    int w = 0, h = 0, edge = 0;
    uint64_t used = 0;
};
std::unordered_map<std::string, Rendered> rendered;
constexpr size_t rendered_max = 512;
constexpr uint64_t rendered_idle_frames = 600;

std::deque<std::string> log_lines;
constexpr size_t log_max = 64;
std::string last_to_stderr;

int edge_width(const FontState& f) {
    return f.type & 1 ? (f.size >= 28 ? 2 : 1) : 0;
}

SDL_Color colour_of(unsigned c) {
    return SDL_Color{Uint8(c >> 16), Uint8(c >> 8), Uint8(c), 255};
}

SDL_Surface* rasterise(TTF_Font* f, const char* text, SDL_Color c, bool smooth) {
    SDL_Surface* s = smooth ? TTF_RenderUTF8_Blended(f, text, c) : TTF_RenderUTF8_Solid(f, text, c);
    if (!s) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

// The text's picture: the edge in the edge colour, the body on top of it.
Rendered render(const FontState& f, const char* text, unsigned colour, unsigned edge_colour) {
    Rendered r;
    TTF_Font* body_font = font_for(f.face, f.size, f.thickness, 0, text);
    if (!body_font) return r;
    bool smooth = f.type & 2;
    SDL_Surface* picture = rasterise(body_font, text, colour_of(colour), smooth);
    if (!picture) return r;
    r.edge = edge_width(f);
    TTF_Font* edge_font = r.edge ? font_for(f.face, f.size, f.thickness, r.edge, text) : nullptr;
    SDL_Surface* edged =
        edge_font ? rasterise(edge_font, text, colour_of(edge_colour), smooth) : nullptr;
    if (edged) {
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_Rect at{r.edge, r.edge, picture->w, picture->h};
        SDL_BlitSurface(picture, nullptr, edged, &at);
        SDL_FreeSurface(picture);
        picture = edged;
    } else {
        r.edge = 0;
    }
    r.w = picture->w;
    r.h = picture->h;
    r.px.resize(size_t(r.w) * size_t(r.h));
    for (int y = 0; y < r.h; ++y) {
        auto row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                     size_t(y) * size_t(picture->pitch));
        for (int x = 0; x < r.w; ++x)
            r.px[size_t(y) * size_t(r.w) + size_t(x)] = premultiply(row[x]);
    }
    SDL_FreeSurface(picture);
    return r;
}

void forget_oldest() {
    auto oldest = rendered.begin();
    for (auto it = rendered.begin(); it != rendered.end(); ++it)
        if (it->second.used < oldest->second.used) oldest = it;
    if (oldest == rendered.end()) return;
    rendered.erase(oldest);
}

const Rendered* rendered_text(const FontState& f, const char* text, unsigned colour,
                              unsigned edge) {
    char head[96];
    std::snprintf(head, sizeof head, "%d|%d|%d|%06x|%06x|", f.size, f.thickness, f.type, colour,
                  edge);
    std::string key = f.face + '\x1f' + head + text;
    auto it = rendered.find(key);
    if (it == rendered.end()) {
        Rendered r = render(f, text, colour, edge);
        if (r.px.empty()) return nullptr;
        if (rendered.size() >= rendered_max) forget_oldest();
        it = rendered.emplace(std::move(key), r).first;
    }
    it->second.used = core.frame;
    return &it->second;
}

int draw_text(const FontState& f, int x, int y, const char* text, unsigned colour, unsigned edge) {
    if (!core.up || !text) return -1;
    if (!*text) return 0;
    const Rendered* r = rendered_text(f, text, colour, edge);
    if (!r) return -1;
    paint_plain(Source{r->px.data(), r->w, r->w, r->h}, x - r->edge, y - r->edge, false,
                ink_now(true));
    return 0;
}

std::string format(const char* fmt, va_list args) {
    va_list again;
    va_copy(again, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    std::string out;
    if (n < 0) {
        out.clear();
    } else if (size_t(n) < sizeof small) {
        out.assign(small, size_t(n));
    } else {
        std::vector<char> big(size_t(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, again);
        out.assign(big.data(), size_t(n));
    }
    va_end(again);
    return out;
}

}  // namespace

bool text_start() {
    return fonts_start();
}

void text_stop() {
    rendered.clear();
    log_lines.clear();
    fonts_stop();
}

void text_frame_done() {
    if (core.frame % rendered_idle_frames != 0) return;
    for (auto it = rendered.begin(); it != rendered.end();) {
        if (core.frame - it->second.used < rendered_idle_frames) {
            ++it;
            continue;
        }
        it = rendered.erase(it);
    }
}

void text_draw_log() {
    if (log_lines.empty()) return;
    const FontState log_font{"", 16, 3, 3};
    TTF_Font* f = font_for(log_font.face, log_font.size, log_font.thickness, 0);
    int skip = f ? TTF_FontLineSkip(f) + 1 : 18;
    size_t fits = size_t(screen_h / skip);
    DrawState game_state = draw_state;
    draw_state = DrawState{};
    size_t first = log_lines.size() > fits ? log_lines.size() - fits : 0;
    for (size_t i = first; i < log_lines.size(); ++i)
        draw_text(log_font, 1, 1 + int(i - first) * skip, log_lines[i].c_str(), 0xffffff, 0);
    draw_state = game_state;
}

}  // namespace zk

using namespace zk;

int txt_set_size(int size) {
    font.size = size > 0 ? size : 16;
    return 0;
}

int txt_set_thickness(int thickness) {
    font.thickness = thickness < 0 ? 0 : thickness > 9 ? 9 : thickness;
    return 0;
}

int txt_set_face(const char* face, int /*charset*/) {
    font.face = face ? face : "";
    return 0;
}

int txt_set_style(int type) {
    font.type = type & 3;
    return 0;
}

int txt_draw(int x, int y, const char* text, unsigned colour, unsigned edge_colour) {
    DrawClock clock;
    return draw_text(font, x, y, text, colour, edge_colour);
}

int txt_draw_format(int x, int y, unsigned colour, const char* fmt, ...) {
    DrawClock clock;
    if (!fmt) return -1;
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    return draw_text(font, x, y, text.c_str(), colour, 0);
}

int txt_width(const char* text, int length, int /*flag*/) {
    DrawClock clock;
    if (!text || length <= 0) return 0;
    size_t n = std::min(size_t(length), std::strlen(text));
    // A cut inside a character leaves that character out.
    auto lead = [&](size_t i) { return (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80; };
    while (n > 0 && n < std::strlen(text) && !lead(n)) --n;
    if (n == 0) return 0;
    std::string head(text, n);
    TTF_Font* f = font_for(font.face, font.size, font.thickness, 0, head.c_str());
    int w = 0;
    if (!f || TTF_SizeUTF8(f, head.c_str(), &w, nullptr) != 0) return 0;
    return w;
}

int dbg_print(const char* fmt, ...) {
    DrawClock clock;
    if (!fmt) return -1;
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // A line repeated every frame reaches the terminal once.
        if (line != last_to_stderr) std::fprintf(stderr, "%s\n", line.c_str());
        last_to_stderr = line;
        log_lines.push_back(std::move(line));
        if (log_lines.size() > log_max) log_lines.pop_front();
    }
    return 0;
}
