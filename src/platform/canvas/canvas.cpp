/*
 * Blends runs of 32-bit pixels in software and keeps two screen pictures, one being drawn while
 * the other is shown. ink_now turns the shared draw_state into an Ink, a blend kind with four
 * channel multipliers, and blend_spans applies it to a batch of spans. Depending on the build,
 * WebAssembly or SSE2 loops take four pixels at a time and blend_tail does the rest, or blend_tail
 * does the whole span. Source colours are taken as already multiplied by their alpha. canvas_swap
 * exchanges the roles of the two pictures.
 */
#include "platform/canvas/canvas.h"

#include <algorithm>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zk {

DrawState draw_state;

namespace {

alignas(64) uint32_t pictures[2][screen_w * screen_h];
int drawing = 0;

// Channel 0 is the lowest byte; channel 3, the top byte, is alpha.
uint32_t channel(uint32_t p, int c) {
    return (p >> (8 * c)) & 0xff;
}

// One pixel of each kind; the vector loops below compute exactly this.
uint32_t scaled(uint32_t s, const uint8_t* mul) {
    uint32_t out = 0;
    // Alpha is scaled along with the colours, whose multipliers already contain the ink's alpha,
    // so the pixel stays premultiplied.
    for (int c = 0; c < 4; ++c) out |= div255(channel(s, c) * mul[c]) << (8 * c);
    return out;
}

// t is premultiplied, so its colour is added whole and just the background is weakened: an alpha
// of 128 keeps 127/255 of d, turning 200 into 100 before t is added.
uint32_t over_one(uint32_t d, uint32_t t) {
    uint32_t keep = 255 - (t >> 24), out = 0;
    for (int c = 0; c < 3; ++c)
        out |= std::min<uint32_t>(255, channel(t, c) + div255(channel(d, c) * keep)) << (8 * c);
    return out;
}

// The source's alpha plays no part here; strength comes from the multipliers applied earlier. A
// sum such as 200 + 100 stops at 255 instead of carrying into the next channel.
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

#if defined(__wasm_simd128__)

// WebAssembly's own vector instructions, four pixels at a time in byte lanes:
// the same results as the SSE2 loops below, but SSE2's multiply-high has no
// counterpart there (it becomes five instructions), while widening
// multiplies, saturating byte adds and a shift-and-add division by 255 are
// single or cheap instructions on every browser's machines.

// x / 255 rounded in 16-bit lanes, x in 0..65025: with y = x + 128,
// (y + (y >> 8)) >> 8 equals (y * 257) >> 16 there and never leaves 16 bits.
inline v128_t div255_16(v128_t x) {
    // At the top of the range y is 65025 + 128 = 65153 and y >> 8 adds 254, giving 65407, still
    // under 65536. Such values need the unsigned shift.
    v128_t y = wasm_i16x8_add(x, wasm_i16x8_splat(128));
    return wasm_u16x8_shr(wasm_i16x8_add(y, wasm_u16x8_shr(y, 8)), 8);
}

// a * b / 255 rounded, byte by byte.
inline v128_t scale_bytes(v128_t a, v128_t b) {
    return wasm_u8x16_narrow_i16x8(div255_16(wasm_u16x8_extmul_low_u8x16(a, b)),
                                   div255_16(wasm_u16x8_extmul_high_u8x16(a, b)));
}

template <Ink::Kind kind, bool plain>
inline v128_t blend_four(v128_t d, v128_t s, v128_t mul) {
    v128_t t = plain ? s : scale_bytes(s, mul);
    if constexpr (kind == Ink::copy) {
        return t;
    } else if constexpr (kind == Ink::over) {
        // 255 - alpha is the alpha byte's complement.
        v128_t keep = wasm_v128_not(
            wasm_i8x16_shuffle(t, t, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15));
        return wasm_u8x16_add_sat(t, scale_bytes(d, keep));
    } else {
        return wasm_u8x16_add_sat(t, d);
    }
}

template <Ink::Kind kind, bool plain>
void blend_vector(const Span* spans, int count, const Ink& ink) {
    const v128_t ones = wasm_i8x16_splat(-1);
    uint32_t m = uint32_t(ink.mul[0]) | uint32_t(ink.mul[1]) << 8 | uint32_t(ink.mul[2]) << 16 |
                 uint32_t(ink.mul[3]) << 24;
    const v128_t mul = wasm_i32x4_splat(int32_t(m));
    for (const Span* span = spans; span != spans + count; ++span) {
        uint32_t* dst = span->dst;
        const uint32_t* src = span->src;
        int n = span->n, i = 0;
        for (; i + 4 <= n; i += 4) {
            v128_t s = wasm_v128_load(src + i);
            // Both shortcuts hold for an unscaled over: a zero source leaves d as it is, and an
            // alpha of 255 keeps nothing of d. The first tests whole pixels, not alpha, because
            // premultiplied colour with alpha 0 would still add light.
            if constexpr (kind == Ink::over && plain) {
                // Fully transparent runs are common around round shapes.
                if (!wasm_v128_any_true(s)) continue;
                // And fully opaque runs inside them: the four alpha bytes
                // all 255, read from one byte mask, which browsers test in
                // fewer instructions than a whole-lane comparison.
                if ((wasm_i8x16_bitmask(wasm_i8x16_eq(s, ones)) & 0x8888) == 0x8888) {
                    wasm_v128_store(dst + i, s);
                    continue;
                }
            }
            wasm_v128_store(dst + i, blend_four<kind, plain>(wasm_v128_load(dst + i), s, mul));
        }
        // For n = 10 the loop covers 8 pixels and this call the last 2; a span shorter than 4
        // comes here whole.
        blend_tail(dst + i, src + i, n - i, ink);
    }
}

#elif defined(__SSE2__)

// Two pixels as eight 16-bit channels.
inline __m128i div255_16(__m128i x) {
    // Rounds to nearest: 127 gives 255 * 257 >> 16 = 0, and 128 gives 256 * 257 >> 16 = 1. The
    // multiply is unsigned because the sum reaches 65153.
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Spreads each pixel's alpha over its four lanes: 0xff selects lane 3 four times, once for the low
// pixel and once for the high one.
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
        // The sum may pass 255 in its 16-bit lane; the saturating pack in blend_vector brings it
        // back to 255.
        return _mm_add_epi16(t, div255_16(_mm_mullo_epi16(d, keep)));
    } else {
        return _mm_add_epi16(t, d);
    }
}

template <Ink::Kind kind, bool plain>
void blend_vector(const Span* spans, int count, const Ink& ink) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int32_t(0xff000000u));
    uint64_t m = 0;
    for (int c = 0; c < 4; ++c) m |= uint64_t(ink.mul[c]) << (16 * c);
    const __m128i mul = _mm_set1_epi64x(int64_t(m));
    for (const Span* span = spans; span != spans + count; ++span) {
        uint32_t* dst = span->dst;
        const uint32_t* src = span->src;
        int n = span->n, i = 0;
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            if constexpr (kind == Ink::over && plain) {
                // Fully transparent runs are common around round shapes.
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
                // And fully opaque runs inside them.
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) ==
                    0xffff) {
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
}

#endif

}  // namespace

Ink ink_now(bool honour_alpha) {
    Ink ink;
    int mode = draw_state.blend_mode;
    // Mode 0 ignores blend_alpha. In other modes it has to lie in 0..255, since the alpha
    // multiplier keeps just its low byte.
    uint32_t alpha = mode == 0 ? 255u : uint32_t(draw_state.blend_alpha);
    ink.kind = mode == 2 ? Ink::add : (mode == 1 || honour_alpha) ? Ink::over : Ink::copy;
    ink.mul[3] = uint8_t(alpha);
    // The order is reversed: bright[0] scales channel 2 and bright[2] channel 0. Alpha 128 with
    // brightness 128 gives 16384 / 255, rounded to 64.
    for (int c = 0; c < 3; ++c) ink.mul[2 - c] = uint8_t(div255(alpha * draw_state.bright[c]));
    ink.plain = ink.mul[0] == 255 && ink.mul[1] == 255 && ink.mul[2] == 255 && ink.mul[3] == 255;
    return ink;
}

void blend_spans(const Span* spans, int count, const Ink& ink) {
    if (ink.kind == Ink::copy && ink.plain) {
        // A span with n of 0 or less is skipped; a negative n would turn into a huge size in the
        // copy.
        for (int i = 0; i < count; ++i)
            if (spans[i].n > 0) std::memcpy(spans[i].dst, spans[i].src, size_t(spans[i].n) * 4);
        return;
    }
#if defined(__wasm_simd128__) || defined(__SSE2__)
    // An unscaled copy has returned above, so copy needs just its scaled variant here.
    switch (ink.kind) {
        case Ink::copy:
            return blend_vector<Ink::copy, false>(spans, count, ink);
        case Ink::over:
            return ink.plain ? blend_vector<Ink::over, true>(spans, count, ink)
                             : blend_vector<Ink::over, false>(spans, count, ink);
        case Ink::add:
            return ink.plain ? blend_vector<Ink::add, true>(spans, count, ink)
                             : blend_vector<Ink::add, false>(spans, count, ink);
    }
#endif
    for (int i = 0; i < count; ++i) blend_tail(spans[i].dst, spans[i].src, spans[i].n, ink);
}

void blend_span(uint32_t* dst, const uint32_t* src, int n, const Ink& ink) {
    Span span{dst, src, n};
    blend_spans(&span, 1, ink);
}

// After canvas_swap a pointer taken earlier refers to the shown picture, so it has to be fetched
// again.
uint32_t* canvas_drawing() {
    return pictures[drawing];
}

const uint32_t* canvas_shown() {
    return pictures[drawing ^ 1];
}

void canvas_swap() {
    // Nothing is cleared or copied: the picture now drawn into still holds its old contents until
    // they are painted over.
    drawing ^= 1;
}

void canvas_fill(uint32_t rgb) {
    std::fill_n(pictures[drawing], screen_w * screen_h, rgb);
}

}  // namespace zk
