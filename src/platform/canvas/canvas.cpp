#include "platform/canvas/canvas.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zk {

DrawState draw_state;

namespace {

alignas(64) uint32_t pictures[2][screen_w * screen_h];
int drawing = 0;

uint32_t channel(uint32_t p, int c) {
    return (p >> (8 * c)) & 0xff;
}

// One pixel of each kind; the vector loops below compute exactly this.
uint32_t scaled(uint32_t s, const uint8_t* mul) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) out |= div255(channel(s, c) * mul[c]) << (8 * c);
    return out;
}

uint32_t over_one(uint32_t d, uint32_t t) {
    uint32_t keep = 255 - (t >> 24), out = 0;
    for (int c = 0; c < 3; ++c)
        out |= std::min<uint32_t>(255, channel(t, c) + div255(channel(d, c) * keep)) << (8 * c);
    return out;
}

uint32_t add_one(uint32_t d, uint32_t t) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= std::min<uint32_t>(255, channel(d, c) + channel(t, c)) << (8 * c);
    return out;
}

void blend_tail(uint32_t* dst, const uint32_t* src, int n, const Ink& ink) {
    for (int i = 0; i < n; ++i) {
        uint32_t t = ink.plain ? src[i] : scaled(src[i], ink.mul);
        if (ink.kind == Ink::copy) {
            dst[i] = t;
        } else if (ink.kind == Ink::over) {
            dst[i] = over_one(dst[i], t);
        } else {
            dst[i] = add_one(dst[i], t);
        }
    }
}

#if defined(__SSE2__)

// Two pixels as eight 16-bit channels.
inline __m128i div255_16(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

inline __m128i alpha_16(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xff), 0xff);
}

template <Ink::Kind kind, bool plain>
inline __m128i blend_two(__m128i d, __m128i s, __m128i mul) {
    __m128i t = plain ? s : div255_16(_mm_mullo_epi16(s, mul));
    if constexpr (kind == Ink::copy) {
        return t;
    } else if constexpr (kind == Ink::over) {
        __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha_16(t));
        return _mm_add_epi16(t, div255_16(_mm_mullo_epi16(d, keep)));
    } else {
        return _mm_add_epi16(t, d);
    }
}

template <Ink::Kind kind, bool plain>
void blend_vector(uint32_t* dst, const uint32_t* src, int n, const Ink& ink) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int32_t(0xff000000u));
    uint64_t m = 0;
    for (int c = 0; c < 4; ++c) m |= uint64_t(ink.mul[c]) << (16 * c);
    const __m128i mul = _mm_set1_epi64x(int64_t(m));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if constexpr (kind == Ink::over && plain) {
            // Fully transparent runs are common around round shapes.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
            // And fully opaque runs inside them.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
                continue;
            }
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo =
            blend_two<kind, plain>(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), mul);
        __m128i hi =
            blend_two<kind, plain>(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), mul);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
    blend_tail(dst + i, src + i, n - i, ink);
}

#endif

}  // namespace

Ink ink_now(bool honour_alpha) {
    Ink ink;
    int mode = draw_state.blend_mode;
    uint32_t alpha = mode == 0 ? 255u : uint32_t(draw_state.blend_alpha);
    ink.kind = mode == 2 ? Ink::add : (mode == 1 || honour_alpha) ? Ink::over : Ink::copy;
    ink.mul[3] = uint8_t(alpha);
    for (int c = 0; c < 3; ++c) ink.mul[2 - c] = uint8_t(div255(alpha * draw_state.bright[c]));
    ink.plain = ink.mul[0] == 255 && ink.mul[1] == 255 && ink.mul[2] == 255 && ink.mul[3] == 255;
    return ink;
}

void blend_span(uint32_t* dst, const uint32_t* src, int n, const Ink& ink) {
    if (n <= 0) return;
    if (ink.kind == Ink::copy && ink.plain) {
        std::memcpy(dst, src, size_t(n) * 4);
        return;
    }
#if defined(__SSE2__)
    switch (ink.kind) {
        case Ink::copy:
            return blend_vector<Ink::copy, false>(dst, src, n, ink);
        case Ink::over:
            return ink.plain ? blend_vector<Ink::over, true>(dst, src, n, ink)
                             : blend_vector<Ink::over, false>(dst, src, n, ink);
        case Ink::add:
            return ink.plain ? blend_vector<Ink::add, true>(dst, src, n, ink)
                             : blend_vector<Ink::add, false>(dst, src, n, ink);
    }
#endif
    blend_tail(dst, src, n, ink);
}

uint32_t* canvas_drawing() {
    return pictures[drawing];
}

const uint32_t* canvas_shown() {
    return pictures[drawing ^ 1];
}

void canvas_swap() {
    drawing ^= 1;
}

void canvas_fill(uint32_t rgb) {
    std::fill_n(pictures[drawing], screen_w * screen_h, rgb);
}

}  // namespace zk
