// The text operations of kit.h over each kit's own rasteriser
// (render_text and the rest of platform/kit_impl.h): the font the game has
// set, the cache of rendered texts, formatting, and the debug log drawn over
// the picture.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <unordered_map>

#include "platform/canvas/draw.h"
#include "platform/canvas/paint.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"

namespace zk {

namespace {

TextStyle font;

// Menus draw the same texts every frame; each is rasterised once and kept
// while it is drawn. Least recently drawn texts go first.
struct Rendered {
    TextPicture picture;
    uint64_t used = 0;
};
std::unordered_map<std::string, Rendered> rendered;
constexpr size_t rendered_max = 512;
constexpr uint64_t rendered_idle_frames = 600;
uint64_t frame_now = 0;

std::deque<std::string> log_lines;
constexpr size_t log_max = 64;
std::string last_to_console;

void forget_oldest() {
    auto oldest = rendered.begin();
    for (auto it = rendered.begin(); it != rendered.end(); ++it)
        if (it->second.used < oldest->second.used) oldest = it;
    if (oldest != rendered.end()) rendered.erase(oldest);
}

const TextPicture* rendered_text(const TextStyle& f, const char* text, unsigned colour,
                                 unsigned edge) {
    char head[96];
    std::snprintf(head, sizeof head, "%d|%d|%d|%06x|%06x|", f.size, f.thickness, f.type, colour,
                  edge);
    // The key's buffer is kept: menus look up the same texts every frame.
    static std::string key;
    key.assign(f.face);
    key += '\x1f';
    key += head;
    key += text;
    auto it = rendered.find(key);
    if (it == rendered.end()) {
        TextPicture picture = render_text(f, text, colour, edge);
        if (picture.px.empty()) return nullptr;
        static uint64_t serials = 0;
        picture.serial = ++serials;
        if (rendered.size() >= rendered_max) forget_oldest();
        it = rendered.emplace(key, Rendered{std::move(picture), 0}).first;
    }
    it->second.used = frame_now;
    return &it->second.picture;
}

// A text that does not fit in memory draws nothing, as one whose face is
// missing.
int draw_text(const TextStyle& f, int x, int y, const char* text, unsigned colour, unsigned edge) {
    if (!text_can_draw() || !text) return -1;
    if (!*text) return 0;
    try {
        const TextPicture* p = rendered_text(f, text, colour, edge);
        if (!p) return -1;
        draw_picture(Source{p->px.data(), p->w, p->w, p->h}, p->serial, x - p->left, y - p->top,
                     ink_now(true));
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// false when the text does not fit in memory.
bool format(std::string& out, const char* fmt, va_list args) {
    va_list again;
    va_copy(again, args);
    bool fits = true;
    out.clear();
    try {
        char small[256];
        int n = std::vsnprintf(small, sizeof small, fmt, args);
        if (n >= 0 && size_t(n) < sizeof small) {
            out.assign(small, size_t(n));
        } else if (n >= 0) {
            std::vector<char> big(size_t(n) + 1);
            std::vsnprintf(big.data(), big.size(), fmt, again);
            out.assign(big.data(), size_t(n));
        }
    } catch (const std::bad_alloc&) {
        fits = false;
    }
    va_end(again);
    return fits;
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

void text_frame_done(uint64_t frame) {
    frame_now = frame;
    if (frame % rendered_idle_frames != 0) return;
    for (auto it = rendered.begin(); it != rendered.end();) {
        if (frame - it->second.used < rendered_idle_frames)
            ++it;
        else
            it = rendered.erase(it);
    }
}

void text_draw_log() {
    if (log_lines.empty()) return;
    const TextStyle log_font{"", 16, 3, 3};
    int skip = line_height(log_font) + 1;
    size_t fits = size_t(screen_h / skip);
    size_t first = log_lines.size() > fits ? log_lines.size() - fits : 0;
    // The log is drawn plainly, whatever blend the game left behind.
    DrawState game_state = draw_state;
    draw_state = DrawState{};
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
    font.thickness = std::clamp(thickness, 0, 9);
    return 0;
}

int txt_set_face(const char* face, int /*charset*/) {
    try {
        font.face = face ? face : "";
    } catch (const std::bad_alloc&) {
        font.face.clear();
        return -1;
    }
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
    static std::string text;  // kept, as the cache's key
    bool fits = format(text, fmt, args);
    va_end(args);
    return fits ? draw_text(font, x, y, text.c_str(), colour, 0) : -1;
}

int txt_width(const char* text, int length, int /*flag*/) {
    DrawClock clock;
    if (!text || length <= 0) return 0;
    size_t whole = std::strlen(text);
    size_t n = std::min(size_t(length), whole);
    // A cut inside a character leaves that character out.
    auto lead = [&](size_t i) { return (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80; };
    while (n > 0 && n < whole && !lead(n)) --n;
    if (n == 0) return 0;
    try {
        return text_width(font, text, n);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int dbg_print(const char* fmt, ...) {
    DrawClock clock;
    if (!fmt) return -1;
    va_list args;
    va_start(args, fmt);
    std::string text;
    bool fits = format(text, fmt, args);
    va_end(args);
    if (!fits) return -1;
    try {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            // A line repeated every frame reaches the console once.
            if (line != last_to_console) std::fprintf(stderr, "%s\n", line.c_str());
            last_to_console = line;
            log_lines.push_back(std::move(line));
            if (log_lines.size() > log_max) log_lines.pop_front();
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}
