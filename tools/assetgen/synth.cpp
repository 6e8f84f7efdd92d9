/*
 * Makes sound one sample at a time and turns finished buffers into 16-bit PCM. Oscillators and
 * filters carry state from call to call, so each voice needs its own and must step it once per
 * sample, in order. The finishing functions fade the caller's buffer in place, then scale it to
 * the wanted peak.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
// PolyBLEP correction for a discontinuity at phase 0, t in [0, 1), dt = f/rate.
double blep(double t, double dt) {
    // Just after the wrap. At t 0 this gives -1, which puts a saw at 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
}  // namespace

double Osc::step(double freq) {
    double dt = freq / kRate, t = phase, v = 0;
    switch (wave) {
        case Wave::sine:
            v = std::sin(2 * kPi * t);
            break;
        case Wave::triangle:
            v = 4 * std::fabs(t - 0.5) - 1;
            break;
        case Wave::saw:
            v = 2 * t - 1 - blep(t, dt);
            break;
        case Wave::square:
        case Wave::pulse25: {
            double width = wave == Wave::square ? 0.5 : 0.25;
            // The second term shifts the phase so that the falling edge at width lands on 0, where
            // blep expects it.
            v = (t < width ? 1 : -1) + blep(t, dt) - blep(std::fmod(t + 1 - width, 1.0), dt);
            break;
        }
        case Wave::noise:
            v = noise.next();
            break;
    }
    phase += dt;
    phase -= std::floor(phase);
    return v;
}

double Filter::lp(double in, double cutoff, double q) {
    // The cap, 7056 Hz, holds f below 1, as this filter turns unstable at high settings. A smaller
    // q damps less and rings more.
    double f = 2 * std::sin(kPi * std::min(cutoff, kRate * 0.16) / kRate);
    low += f * band;
    double high = in - low - q * band;
    band += f * high;
    return low;
}

double Filter::hp(double in, double cutoff, double q) {
    double f = 2 * std::sin(kPi * std::min(cutoff, kRate * 0.16) / kRate);
    low += f * band;
    double high = in - low - q * band;
    band += f * high;
    return high;
}

double adsr(double t, double hold, double a, double d, double s, double r) {
    if (t < 0) return 0;
    auto level = [&](double x) {
        if (x < a) return x / a;
        if (x < a + d) return 1 - (1 - s) * (x - a) / d;
        return s;
    };
    if (t < hold) return level(t);
    // Starting from the level reached at hold avoids a jump when a note ends during its attack or
    // decay.
    double at_release = level(hold), x = (t - hold) / r;
    return x >= 1 ? 0 : at_release * (1 - x) * (1 - x);
}

double midi_hz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

namespace {
void fade(std::vector<float>& v, size_t n) {
    // Keeps the two fades from overlapping; an empty buffer gets n 0 and skips the loop.
    n = std::min(n, v.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        float g = float(i) / float(n);
        v[i] *= g;
        v[v.size() - 1 - i] *= g;
    }
}
int16_t pcm(float v) {
    return int16_t(std::lround(std::clamp(double(v), -1.0, 1.0) * 32767.0));
}
}  // namespace

Sound finish_mono(std::vector<float>& mono, double peak_db, double fade_ms) {
    fade(mono, size_t(fade_ms * kRate / 1000));
    // The tiny floor avoids dividing by zero on silence.
    float peak = 1e-9f;
    for (float v : mono) peak = std::max(peak, std::fabs(v));
    float gain = float(std::pow(10.0, peak_db / 20.0)) / peak;
    Sound s;
    s.channels = 1;
    for (float v : mono) s.samples.push_back(pcm(v * gain));
    return s;
}

Sound finish_stereo(Mix& mix, double peak_db, double fade_ms) {
    fade(mix.l, size_t(fade_ms * kRate / 1000));
    fade(mix.r, size_t(fade_ms * kRate / 1000));
    float peak = 1e-9f;
    // One peak for both channels preserves the stereo balance.
    for (size_t i = 0; i < mix.l.size(); ++i)
        peak = std::max({peak, std::fabs(mix.l[i]), std::fabs(mix.r[i])});
    float gain = float(std::pow(10.0, peak_db / 20.0)) / peak;
    Sound s;
    s.channels = 2;
    s.samples.reserve(mix.l.size() * 2);
    for (size_t i = 0; i < mix.l.size(); ++i) {
        s.samples.push_back(pcm(mix.l[i] * gain));
        s.samples.push_back(pcm(mix.r[i] * gain));
    }
    return s;
}

}  // namespace synth
