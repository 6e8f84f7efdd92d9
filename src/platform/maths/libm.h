// What the musl sources beside this file take from musl's own internal
// header, for both compilers we build with (GCC on the desktop, Emscripten's
// clang for the web): word access to doubles, forced evaluation, and the
// kernels, renamed so they never meet a C library's own.
#ifndef _LIBM_H
#define _LIBM_H

#include <float.h>
#include <math.h>
#include <stdint.h>

#define hidden __attribute__((__visibility__("hidden")))
#define predict_false(x) __builtin_expect(x, 0)

#define __sin zk_maths_sin_kernel
#define __cos zk_maths_cos_kernel
#define __rem_pio2 zk_maths_rem_pio2
#define __rem_pio2_large zk_maths_rem_pio2_large

static inline void fp_force_eval(double x) {
    volatile double y;
    y = x;
    (void)y;
}
#define FORCE_EVAL(x) fp_force_eval(x)

#define asuint64(f)  \
    ((union {        \
        double _f;   \
        uint64_t _i; \
    }){f})           \
        ._i
#define EXTRACT_WORDS(hi, lo, d)    \
    do {                            \
        uint64_t __u = asuint64(d); \
        (hi) = __u >> 32;           \
        (lo) = (uint32_t)__u;       \
    } while (0)
#define GET_HIGH_WORD(hi, d)      \
    do {                          \
        (hi) = asuint64(d) >> 32; \
    } while (0)
#define GET_LOW_WORD(lo, d)           \
    do {                              \
        (lo) = (uint32_t)asuint64(d); \
    } while (0)

hidden int __rem_pio2_large(double*, double*, int, int, int);
hidden int __rem_pio2(double, double*);
hidden double __sin(double, double, int);
hidden double __cos(double, double);

#endif
