#include "platform/web/gpu_draw.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/canvas/draw.h"
#include "platform/canvas/images.h"

namespace zk {

namespace {

// The page's side (gpu.js).
extern "C" {
int zk_gpu_start();
void zk_gpu_texture(int id, const uint32_t* pixels, int w, int h);
void zk_gpu_forget(int first, int last);
void zk_gpu_flush(const void* vertices, int quads, const void* batches, int count);
void zk_gpu_show();
void zk_gpu_read(uint8_t* out);
void zk_gpu_put(const uint8_t* rgba);
}

// As gpu.js reads them: 20 bytes a corner, nine words a batch.
struct Vertex {
    float x, y, u, v;
    uint32_t ink;  // the ink's multipliers, B, G, R, A in memory
};
struct Batch {
    int texture;
    int kind;    // Ink::Kind, or clear
    int filter;  // 0 nearest, 1 bilinear, -1 either
    int first, quads;
    float lo_u, lo_v, hi_u, hi_v;
};
static_assert(sizeof(Vertex) == 20 && sizeof(Batch) == 36, "gpu.js reads these layouts");

constexpr int clear_kind = 3;
constexpr int quads_max = 16384;  // gpu.js's index buffer; 3,000 bullets fill a fifth
constexpr int batches_max = 2048;
Vertex vertices[quads_max * 4];
Batch batches[batches_max];
int quad_count = 0, batch_count = 0;
// What the lists hold: the frame being recorded; the last frame, ended
// but drawn only once it is to be shown (the page's test mode shows few);
// or the last frame drawn, kept to draw it again on a restored context.
// The next frame's first draw clears them.
enum class Lists { recording, ended, drawn };
Lists lists = Lists::recording;
uint64_t frame_now = 0;

bool on = false;

// Texture numbers: the texts' slots first, then two for each sheet (its
// premultiplied cells, then its opaque ones).
constexpr int text_slots_max = 1024;
int sheet_texture(int sheet, bool solid) {
    return text_slots_max + 2 * sheet + (solid ? 1 : 0);
}

struct Size {
    float w = 1, h = 1;
};
std::vector<Size> sheet_sizes;
std::vector<uint32_t> scratch;

// A text's picture kept as a texture while it is drawn.
struct TextSlot {
    uint64_t serial = 0;
    uint64_t used = 0;  // the frame that last drew it
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // for a restored context
};
std::vector<TextSlot> text_slots;

// The last picture as R, G, B, A bytes, read back when the kit stops: the
// page shows it on after the game, and its images are gone by then.
std::vector<uint8_t> final_picture;

void upload_sheet(int sheet) {
    const Sheet* s = sheet_at(sheet);
    if (!s) return;
    int w = 0, h = 0;
    for (int solid = 0; solid < (s->solid.empty() ? 1 : 2); ++solid) {
        bordered_cells(*s, solid != 0, scratch, w, h);
        zk_gpu_texture(sheet_texture(sheet, solid != 0), scratch.data(), w, h);
    }
    scratch = {};
    if (sheet_sizes.size() <= size_t(sheet)) sheet_sizes.resize(size_t(sheet) + 1);
    sheet_sizes[size_t(sheet)] = Size{float(w), float(h)};
}

void draw_lists() {
    if (quad_count > 0 || batch_count > 0) zk_gpu_flush(vertices, quad_count, batches, batch_count);
}

// Draws what the frame recorded so far, and records the rest afresh.
void flush() {
    draw_lists();
    quad_count = 0;
    batch_count = 0;
}

// Ready to record: the last frame's lists cleared, room for one quad.
void make_room() {
    if (lists != Lists::recording) {
        quad_count = 0;
        batch_count = 0;
        lists = Lists::recording;
    }
    if (quad_count == quads_max || batch_count == batches_max) flush();
}

// The picture as far as the game has drawn it.
void draw_all() {
    if (lists == Lists::recording) {
        flush();
    } else if (lists == Lists::ended) {
        draw_lists();
        lists = Lists::drawn;
    }
}

// Where the next quad goes, in a batch of its own unless it can join the
// last: same texture and blend, and a filter that agrees. A plain draw
// samples pixel centres, the same through either filter.
Vertex* add_quad(int texture, int kind, int filter, bool clamp, const float bounds[4]) {
    make_room();
    Batch* last = batch_count ? &batches[batch_count - 1] : nullptr;
    if (!last || clamp || last->texture != texture || last->kind != kind ||
        (filter >= 0 && last->filter >= 0 && last->filter != filter) || last->lo_u != 0.0f ||
        last->hi_u != 1.0f || last->lo_v != 0.0f || last->hi_v != 1.0f) {
        last = &batches[batch_count++];
        *last = Batch{texture, kind, filter, quad_count, 0, 0.0f, 0.0f, 1.0f, 1.0f};
        if (clamp) {
            last->lo_u = bounds[0];
            last->lo_v = bounds[1];
            last->hi_u = bounds[2];
            last->hi_v = bounds[3];
        }
    } else if (last->filter < 0) {
        last->filter = filter;
    }
    last->quads++;
    return &vertices[size_t(quad_count++) * 4];
}

uint32_t ink_word(const Ink& ink) {
    return uint32_t(ink.mul[0]) | uint32_t(ink.mul[1]) << 8 | uint32_t(ink.mul[2]) << 16 |
           uint32_t(ink.mul[3]) << 24;
}

void put(Vertex* v, const Quad& q, float u0, float v0, float u1, float v1, uint32_t ink) {
    v[0] = Vertex{q.x[0], q.y[0], u0, v0, ink};
    v[1] = Vertex{q.x[1], q.y[1], u1, v0, ink};
    v[2] = Vertex{q.x[2], q.y[2], u0, v1, ink};
    v[3] = Vertex{q.x[3], q.y[3], u1, v1, ink};
}

void route_clear() {
    // Nothing drawn before a clear shows, unless the lists were already
    // drawn for want of room.
    make_room();
    batch_count = 0;
    quad_count = 0;
    batches[batch_count++] = Batch{0, clear_kind, -1, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f};
}

void route_cell(const Image& image, int trans, const Quad& q, bool bilinear, bool clamp,
                const Ink& ink) {
    const Sheet* sheet = sheet_at(image.sheet);
    if (!sheet || size_t(image.sheet) >= sheet_sizes.size()) return;
    const Size& size = sheet_sizes[size_t(image.sheet)];
    float su = 1.0f / size.w, sv = 1.0f / size.h;
    float bounds[4] = {(float(image.bx) + 0.5f) * su, (float(image.by) + 0.5f) * sv,
                       (float(image.bx + image.w) - 0.5f) * su,
                       (float(image.by + image.h) - 0.5f) * sv};
    // A plain draw is one to one at whole pixels (q.x is its left edge).
    bool plain = !clamp && q.x[1] - q.x[0] == float(image.w) && q.y[0] == q.y[1] &&
                 q.y[2] - q.y[0] == float(image.h);
    int filter = plain ? -1 : bilinear ? 1 : 0;
    Vertex* v = add_quad(sheet_texture(image.sheet, !trans && !sheet->solid.empty()), ink.kind,
                         filter, clamp && bilinear, bounds);
    put(v, q, (float(image.bx) + q.u[0]) * su, (float(image.by) + q.v[0]) * sv,
        (float(image.bx) + q.u[1]) * su, (float(image.by) + q.v[1]) * sv, ink_word(ink));
}

// The slot holding the text, uploaded if it is new: the one drawn longest
// ago is reused, never one this frame has drawn; -1 if none is free.
int text_slot(const Source& s, uint64_t serial) {
    int oldest = -1;
    for (size_t i = 0; i < text_slots.size(); ++i) {
        TextSlot& slot = text_slots[i];
        if (slot.serial == serial) return int(i);
        // Neither this frame's texts nor the last's, which a restored
        // context draws again.
        if (slot.used + 1 < frame_now &&
            (oldest < 0 || slot.used < text_slots[size_t(oldest)].used))
            oldest = int(i);
    }
    if (oldest < 0 || text_slots.size() < 64) {
        if (text_slots.size() == text_slots_max) return -1;
        text_slots.emplace_back();
        oldest = int(text_slots.size()) - 1;
    }
    TextSlot& slot = text_slots[size_t(oldest)];
    slot.serial = serial;
    slot.w = s.w;
    slot.h = s.h;
    slot.px.resize(size_t(s.w) * size_t(s.h));
    for (int y = 0; y < s.h; ++y)
        std::copy(s.px + size_t(y) * size_t(s.pitch), s.px + size_t(y) * size_t(s.pitch) + s.w,
                  slot.px.begin() + ptrdiff_t(y) * s.w);
    zk_gpu_texture(oldest, slot.px.data(), s.w, s.h);
    return oldest;
}

void route_picture(const Source& s, uint64_t serial, int x, int y, const Ink& ink) {
    if (s.w <= 0 || s.h <= 0) return;
    int slot = text_slot(s, serial);
    if (slot < 0) return;
    text_slots[size_t(slot)].used = frame_now;
    float l = float(x), t = float(y), r = float(x + s.w), b = float(y + s.h);
    Quad q{{l, r, l, r}, {t, t, b, b}, {0.0f, 1.0f}, {0.0f, 1.0f}};
    put(add_quad(slot, ink.kind, -1, false, nullptr), q, 0.0f, 0.0f, 1.0f, 1.0f, ink_word(ink));
}

void route_sheet_kept(int sheet) {
    upload_sheet(sheet);
}

void route_forget() {
    // The last frame may yet be shown, after the kit has stopped.
    draw_all();
    zk_gpu_forget(text_slots_max, sheet_texture(int(sheet_sizes.size()), false));
    sheet_sizes.clear();
}

const uint32_t* route_back_buffer() {
    static std::vector<uint32_t> read_back;
    draw_all();
    read_back.resize(size_t(screen_w) * screen_h);
    zk_gpu_read(reinterpret_cast<uint8_t*>(read_back.data()));
    // R, G, B, A bytes are 0xAABBGGRR words; the kit's are 0xAARRGGBB,
    // opaque.
    for (uint32_t& p : read_back)
        p = 0xff000000u | (p & 0xff) << 16 | (p & 0xff00) | (p >> 16 & 0xff);
    return read_back.data();
}

const DrawRoutes routes{route_clear,      route_cell,   route_picture,
                        route_sheet_kept, route_forget, route_back_buffer};

}  // namespace

bool gpu_draw_start() {
    final_picture = {};
    on = zk_gpu_start() != 0;
    quad_count = batch_count = 0;
    lists = Lists::recording;
    if (on) set_draw_routes(&routes);
    return on;
}

void gpu_draw_stop() {
    if (!on) return;
    final_picture.resize(size_t(screen_w) * screen_h * 4);
    zk_gpu_read(final_picture.data());
    set_draw_routes(nullptr);
    text_slots.clear();
    zk_gpu_forget(0, text_slots_max);
    on = false;
}

bool gpu_drawing() {
    return on;
}

void gpu_frame_end(bool show) {
    if (lists == Lists::recording) lists = Lists::ended;
    frame_now++;
    if (show) gpu_show_again();
}

void gpu_show_again() {
    draw_all();
    zk_gpu_show();
}

}  // namespace zk

// After the GPU came back (gpu.js): every texture again, and the last frame.
extern "C" EMSCRIPTEN_KEEPALIVE void zk_gpu_restored() {
    using namespace zk;
    if (!on) {
        if (!final_picture.empty()) {
            zk_gpu_put(final_picture.data());
            zk_gpu_show();
        }
        return;
    }
    for (size_t i = 0; i < sheet_sizes.size(); ++i) upload_sheet(int(i));
    for (size_t i = 0; i < text_slots.size(); ++i)
        if (!text_slots[i].px.empty())
            zk_gpu_texture(int(i), text_slots[i].px.data(), text_slots[i].w, text_slots[i].h);
    if (lists == Lists::drawn) draw_lists();
    gpu_show_again();
}
