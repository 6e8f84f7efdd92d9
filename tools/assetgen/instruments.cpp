/*
 * Turns note text into numbers and renders instrument voices into a stereo Mix. Each voice
 * converts seconds to samples, steps its own oscillators, noise and filters once per sample,
 * shapes the result with an envelope and hands it to Mix::add. Voices keep no state between calls,
 * so each note starts afresh. echo instead works through a whole mix and adds into another.
 */
#include "instruments.h"

#include <cmath>
#include <sstream>

using namespace synth;

namespace band {

// C4 is 60, so A4 is 12 * 5 + 9 = 69 and Bb3 is 12 * 4 + 10 = 58. The letter must be a capital A
// to G, as it indexes the table directly, and std::stoi throws when no octave follows.
int note_number(const std::string& name) {
    static const int pcs[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int pc = pcs[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') pc++, i++;
    if (i < name.size() && name[i] == 'b') pc--, i++;
    return 12 * (std::stoi(name.substr(i)) + 1) + pc;
}

// Tokens are name:beats, with - as a rest. From beat 0, "A4:1 -:0.5 C5:0.5" puts A4 at 0 and C5 at
// 1.5, since a rest only moves the beat on.
std::vector<Note> read_line(const std::string& text, double beat) {
    std::vector<Note> out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        if (tok == "|") continue;
        size_t colon = tok.find(':');
        double beats = std::stod(tok.substr(colon + 1));
        std::string name = tok.substr(0, colon);
        if (name != "-") out.push_back({beat, beats, note_number(name)});
        beat += beats;
    }
    return out;
}

std::vector<int> read_chord(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) out.push_back(note_number(tok));
    return out;
}

namespace {
// Negative times are raised to 0 first, because converting a negative double to size_t is
// undefined.
size_t at(double t) {
    return size_t(std::max(0.0, t) * kRate);
}
}  // namespace

// Two oscillators 0.4 % apart beat slowly against each other. Vibrato fades in over 0.35 s, so
// short notes stay steady. The loop runs past dur by rel to make room for the release.
void lead(Mix& m, double t0, double dur, int midi, double vel, double pan, Wave wave,
          double brightness) {
    Osc a{wave}, b{wave};
    b.phase = 0.37;
    Filter f;
    double hz = midi_hz(midi), rel = 0.18;
    size_t n = at(dur + rel), s0 = at(t0);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double vib = 1 + 0.005 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.35);
        double env = adsr(t, dur, 0.012, 0.15, 0.7, rel);
        double v = (a.step(hz * vib) + b.step(hz * vib * 1.004)) * 0.5;
        v = f.lp(v, hz * brightness * (0.6 + 0.4 * env) + 300, 0.9);
        m.add(s0 + i, v * env * vel, pan);
    }
}

// Each side has its own filter, since filters carry state. Dividing by the chord's size keeps big
// chords from growing louder, and the sweep follows t0 + t, so it runs on unbroken from chord to
// chord.
void pad(Mix& m, double t0, double dur, const std::vector<int>& chord, double vel, double attack) {
    double rel = 0.8;
    size_t n = at(dur + rel), s0 = at(t0);
    for (size_t k = 0; k < chord.size(); ++k) {
        Osc a{Wave::saw}, b{Wave::saw};
        a.phase = 0.1 * k;
        b.phase = 0.5 + 0.13 * k;
        Filter fl, fr;
        double hz = midi_hz(chord[k]);
        for (size_t i = 0; i < n; ++i) {
            double t = double(i) / kRate;
            double env = adsr(t, dur, attack, 0.5, 0.8, rel) * vel / chord.size();
            double cut = 900 + 500 * std::sin(2 * kPi * 0.15 * (t0 + t));
            double l = fl.lp(a.step(hz * 0.997), cut, 1.2);
            double r = fr.lp(b.step(hz * 1.003), cut, 1.2);
            m.add(s0 + i, l * env, -0.8);
            m.add(s0 + i, r * env, 0.8);
        }
    }
}

void bass(Mix& m, double t0, double dur, int midi, double vel, double cutoff) {
    Osc a{Wave::saw}, sub{Wave::sine};
    Filter f;
    double hz = midi_hz(midi), rel = 0.06;
    size_t n = at(dur + rel), s0 = at(t0);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = adsr(t, dur, 0.004, 0.12, 0.75, rel);
        // Falls from twice cutoff towards half of it: 600 starts at 1200 Hz and settles near 300.
        // The sub sine bypasses the filter.
        double cut = cutoff * (0.5 + 1.5 * std::exp(-t / 0.06));
        double v = f.lp(a.step(hz), cut, 1.0) * 0.7 + sub.step(hz) * 0.6;
        m.add(s0 + i, v * env * vel, 0);
    }
}

void pluck(Mix& m, double t0, int midi, double vel, double pan, double decay) {
    Osc a{Wave::triangle}, b{Wave::sine};
    double hz = midi_hz(midi);
    // After five decay times the envelope is at e^-5, under 1 %, so stopping there is barely
    // heard.
    size_t n = at(decay * 5), s0 = at(t0);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = std::exp(-t / decay) * std::min(1.0, t / 0.002);
        double v = a.step(hz) * 0.7 + b.step(hz * 2) * 0.3 * std::exp(-t / 0.05);
        m.add(s0 + i, v * env * vel, pan);
    }
}

void kick(Mix& m, double t0, double vel) {
    Osc o{Wave::sine};
    size_t n = at(0.35), s0 = at(t0);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double f = 45 + 110 * std::exp(-t / 0.03);
        double env = std::exp(-t / 0.12) * std::min(1.0, t / 0.001);
        double click = t < 0.003 ? (1 - t / 0.003) * 0.5 : 0;
        m.add(s0 + i, (o.step(f) + click) * env * vel, 0);
    }
}

void snare(Mix& m, double t0, double vel) {
    Osc body{Wave::triangle};
    // Seeding from the start time varies the hits along the song yet repeats them exactly on a
    // rerun: t0 = 1.5 gives 1517.
    Noise n(uint32_t(t0 * 1000) + 17);
    Filter f;
    size_t len = at(0.25), s0 = at(t0);
    for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double tone = body.step(190 * (1 + 0.3 * std::exp(-t / 0.01))) * std::exp(-t / 0.05);
        double rattle = f.hp(n.next(), 1500, 0.8) * std::exp(-t / 0.09);
        m.add(s0 + i, (tone * 0.5 + rattle * 0.7) * vel * std::min(1.0, t / 0.001), 0.1);
    }
}

void hat(Mix& m, double t0, double vel, bool open, double pan) {
    Noise n(uint32_t(t0 * 977) + 5);
    Filter f;
    double decay = open ? 0.12 : 0.025;
    size_t len = at(decay * 5), s0 = at(t0);
    for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double v = f.hp(n.next(), 7000, 0.6) * std::exp(-t / decay) * std::min(1.0, t / 0.0005);
        m.add(s0 + i, v * vel, pan);
    }
}

void crash(Mix& m, double t0, double vel) {
    Noise n(uint32_t(t0 * 331) + 9);
    Filter fl, fr;
    size_t len = at(2.0), s0 = at(t0);
    for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double env = std::exp(-t / 0.5) * std::min(1.0, t / 0.001) * vel;
        // Each side draws its own noise, which makes the crash wide.
        m.add(s0 + i, fl.hp(n.next(), 4000, 0.5) * env, -0.5);
        m.add(s0 + i, fr.hp(n.next(), 4200, 0.5) * env, 0.5);
    }
}

// dst must be at least as long as src, and it receives the dry sound too. A left click of 1
// returns on the right after one delay at 0.5 * wet, then on the left after two at 0.5 * feedback
// * wet. Echoes past the end of src are dropped.
void echo(const Mix& src, Mix& dst, double delay_s, double feedback, double wet) {
    size_t d = at(delay_s);
    std::vector<float> bl(src.l.size(), 0), br(src.r.size(), 0);
    for (size_t i = 0; i < src.l.size(); ++i) {
        float inl = src.l[i], inr = src.r[i];
        float outl = i >= d ? bl[i - d] : 0, outr = i >= d ? br[i - d] : 0;
        // Each side's line takes the other side's input and echo: ping-pong.
        bl[i] = float(inr * 0.5 + outr * feedback);
        br[i] = float(inl * 0.5 + outl * feedback);
        dst.l[i] += float(inl + outl * wet);
        dst.r[i] += float(inr + outr * wet);
    }
}

}  // namespace band
