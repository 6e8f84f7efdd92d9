// A small additive synthesiser: oscillators, envelopes, a resonant filter
// and a stereo mix bus, enough for the effects and the two pieces of music.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generators.h"

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { sine, triangle, saw, square, pulse25, noise };

// Deterministic white noise source.
struct Noise {
    uint32_t s = 0x1234567u;
    explicit Noise(uint32_t seed = 0x1234567u) : s(seed ? seed : 1u) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s & 0xFFFFFF) / double(0x7FFFFF) - 1.0;
    }
};

// Oscillator with a running phase; band-limited edges on saw and square.
struct Osc {
    Wave wave = Wave::sine;
    double phase = 0;
    Noise noise;
    explicit Osc(Wave w = Wave::sine) : wave(w) {}
    double step(double freq);
};

// Chamberlin state-variable filter; low-pass or high-pass output.
struct Filter {
    double low = 0, band = 0;
    double lp(double in, double cutoff, double q);
    double hp(double in, double cutoff, double q);
};

// Attack-decay-sustain-release envelope at time t of a note held `hold` s.
double adsr(double t, double hold, double a, double d, double s, double r);

struct Mix {
    std::vector<float> l, r;
    explicit Mix(double seconds) : l(size_t(seconds * kRate) + 1), r(l.size()) {}
    void add(std::size_t i, double v, double pan) {  // pan -1 left .. +1 right
        if (i >= l.size()) return;
        l[i] += float(v * (1 - pan) * 0.5 * 1.41421356);
        r[i] += float(v * (1 + pan) * 0.5 * 1.41421356);
    }
};

double midi_hz(double note);

// Scale to the given peak (in dBFS), fade the ends by `fade_ms` and convert.
Sound finish_mono(std::vector<float>& mono, double peak_db, double fade_ms);
Sound finish_stereo(Mix& mix, double peak_db, double fade_ms);

}  // namespace synth
