// The eight sound effects. The game plays the busiest ones (enemy shot,
// player shot) at very low volume and many times a second, so those are
// short and soft-edged; the rare ones (death, boss defeated) are big.
#include <cmath>

#include "synth.h"

using namespace synth;

namespace {

std::vector<float> buffer(double seconds) {
    return std::vector<float>(size_t(seconds * kRate));
}

}  // namespace

// Soft rounded blip falling a fifth.
Sound sfx_enemy_shot() {
    auto v = buffer(0.09);
    Osc o{Wave::triangle};
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / kRate;
        double f = 880 * std::pow(0.66, t / 0.09);
        v[i] = float(o.step(f) * adsr(t, 0.05, 0.003, 0.03, 0.5, 0.035));
    }
    return finish_mono(v, -3, 1);
}

// Dry tick of a cursor: a short sine click with a whisper of noise.
Sound sfx_cursor() {
    auto v = buffer(0.05);
    Osc o{Wave::sine};
    Noise n(77);
    Filter hp;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / kRate;
        double env = std::exp(-t / 0.009);
        v[i] = float(o.step(1800) * env * 0.8 + hp.hp(n.next(), 5000, 0.7) * env * 0.3);
    }
    return finish_mono(v, -3, 0.5);
}

// Tiny zap: a square chirping downward through a closing filter.
Sound sfx_player_shot() {
    auto v = buffer(0.06);
    Osc o{Wave::square};
    Filter f;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / kRate;
        double pitch = 1500 * std::exp(-t / 0.02) + 400;
        double env = adsr(t, 0.03, 0.001, 0.015, 0.4, 0.03);
        v[i] = float(f.lp(o.step(pitch), 6000 * std::exp(-t / 0.03) + 800, 0.8) * env);
    }
    return finish_mono(v, -3, 1);
}

// Explosion: filtered noise burst with a falling thump underneath.
Sound sfx_player_death() {
    auto v = buffer(1.6);
    Osc thump{Wave::sine}, growl{Wave::saw};
    Noise n(4242);
    Filter f, g;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / kRate;
        double env = std::exp(-t / 0.35) * std::min(1.0, t / 0.004);
        double cut = 3000 * std::exp(-t / 0.3) + 150;
        double noise = f.lp(n.next(), cut, 0.6);
        double low = thump.step(110 * std::exp(-t / 0.25) + 35) * std::exp(-t / 0.4);
        double rough = g.lp(growl.step(70 * std::exp(-t / 0.5) + 25), 500, 1.0) * env;
        v[i] = float(noise * env * 1.1 + low * 0.9 + rough * 0.4);
    }
    return finish_mono(v, -1, 3);
}

// Boss defeated: a long rumbling blast with a bright falling shimmer on top.
Sound sfx_boss_defeated() {
    const double len = 3.2;
    Mix m(len);
    Noise n(9001);
    Filter fl, fr;
    Osc boom{Wave::sine};
    for (size_t i = 0; i < m.l.size(); ++i) {
        double t = double(i) / kRate;
        double env = std::exp(-t / 0.7) * std::min(1.0, t / 0.005);
        double cut = 5000 * std::exp(-t / 0.5) + 120;
        double a = fl.lp(n.next(), cut, 0.5), b = fr.lp(n.next(), cut * 0.9, 0.5);
        double low = boom.step(80 * std::exp(-t / 0.6) + 30) * std::exp(-t / 0.9);
        m.add(i, a * env + low * 0.8, -0.3);
        m.add(i, b * env + low * 0.8, 0.3);
    }
    // Shimmer: bell partials of a falling arpeggio, spread across the field.
    const double notes[] = {96, 91, 88, 84, 79, 76, 72};
    for (int k = 0; k < 7; ++k) {
        double t0 = 0.15 + k * 0.12, f = midi_hz(notes[k]);
        for (double ratio : {1.0, 2.76, 5.4}) {
            Osc o{Wave::sine};
            size_t start = size_t(t0 * kRate);
            for (size_t i = start; i < m.l.size(); ++i) {
                double t = double(i - start) / kRate;
                double env = std::exp(-t / (0.5 / ratio)) * std::min(1.0, t / 0.002);
                m.add(i, o.step(f * ratio) * env * 0.12 / ratio, k % 2 ? 0.6 : -0.6);
            }
        }
    }
    return finish_stereo(m, -1, 4);
}

// Bright two-note chime: a fifth then the octave, with bell overtones.
Sound sfx_decide() {
    auto v = buffer(0.75);
    const double notes[2] = {midi_hz(81), midi_hz(88)};
    for (int k = 0; k < 2; ++k) {
        size_t start = size_t(k * 0.08 * kRate);
        Osc a{Wave::sine}, b{Wave::sine}, c{Wave::triangle};
        for (size_t i = start; i < v.size(); ++i) {
            double t = double(i - start) / kRate;
            double env = std::exp(-t / 0.16) * std::min(1.0, t / 0.002);
            v[i] += float((a.step(notes[k]) * 0.6 + b.step(notes[k] * 3.01) * 0.15 +
                           c.step(notes[k] * 2) * 0.2) *
                          env);
        }
    }
    return finish_mono(v, -2, 2);
}

// Whoosh and shimmer: rising band-passed noise under a sparkling tremolo.
Sound sfx_flash() {
    const double len = 0.9;
    Mix m(len);
    Noise n(314);
    Filter f;
    Osc s1{Wave::sine}, s2{Wave::sine};
    for (size_t i = 0; i < m.l.size(); ++i) {
        double t = double(i) / kRate;
        double env =
            std::sin(kPi * std::min(1.0, t / len)) * std::sin(kPi * std::min(1.0, t / len));
        double sweep = 400 * std::pow(20.0, t / len);
        f.lp(n.next(), sweep, 0.25);
        double whoosh = f.band * 1.2;
        double trem = 0.5 + 0.5 * std::sin(2 * kPi * 24 * t);
        double shimmer = (s1.step(2637) + s2.step(3520)) * trem * 0.12;
        double pan = std::sin(2 * kPi * 1.2 * t) * 0.7;
        m.add(i, (whoosh + shimmer) * env, pan);
    }
    return finish_stereo(m, -2, 3);
}

// Short low blip, a step down: going back, or a shot striking an enemy.
Sound sfx_cancel() {
    auto v = buffer(0.12);
    Osc o{Wave::square};
    Filter f;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / kRate;
        double pitch = t < 0.045 ? 330 : 220;
        double env = adsr(t, 0.08, 0.002, 0.04, 0.6, 0.04);
        v[i] = float(f.lp(o.step(pitch), 1400, 0.9) * env);
    }
    return finish_mono(v, -3, 1);
}
