// The two pieces. Each starts from silence and dies away to silence, so the
// game's replay from the start loops without a click.
//
// Menu, "boukyaku": A minor, 84 bpm, 24 bars. Four bars of pad and harp
// arpeggio, the theme over i-VI-III-VII / i-VI-VII-V, the theme an octave up
// with soft drums, and a closing bar on A minor.
// Play, "shape-a": E minor, 150 bpm, 40 bars. Drums and bass in, the lead
// theme twice over i-VI-III-VII, a climbing bridge on iv-i-VI-VII, the theme
// again and a final hit.
#include <string>
#include <vector>

#include "instruments.h"

using namespace synth;
using namespace band;

namespace {

struct Song {
    double bpm;
    double beat_s() const { return 60.0 / bpm; }
    double at(double beat) const { return beat * beat_s(); }
};

// A melody line is written bar by bar; this joins bars into one text.
std::string join(const std::vector<std::string>& bars) {
    std::string s;
    for (const std::string& b : bars) s += b + " ";
    return s;
}

void play_line(Mix& m, const Song& song, const std::string& text, double start_beat, double vel,
               double pan, Wave wave, double bright, int transpose = 0) {
    for (const Note& n : read_line(text, start_beat))
        lead(m, song.at(n.beat), song.at(n.beats) * 0.92, n.midi + transpose, vel, pan, wave,
             bright);
}

}  // namespace

Sound music_menu() {
    const Song song{84};
    const int bars = 24;
    const double len = song.at(bars * 4) + 2.5;
    Mix m(len), leads(len);
    const std::vector<std::string> chords = {"A3 C4 E4 B4", "F3 A3 C4 E4", "C4 E4 G4 B4",
                                             "G3 B3 D4 A4", "A3 C4 E4 B4", "F3 A3 C4 E4",
                                             "G3 B3 D4 F4", "E3 G#3 B3 D4"};
    const std::string theme = join(
        {"E5:1.5 D5:0.5 C5:1 B4:1", "A4:2 C5:1 F5:1", "E5:1.5 D5:0.5 E5:1 G5:1", "D5:3 -:1",
         "C5:1.5 B4:0.5 A4:1 E5:1", "F5:1.5 E5:0.5 D5:1 C5:1", "B4:1 D5:1 G5:1 F5:1", "E5:3 -:1"});
    const std::string theme_high =
        join({"A5:2 G5:1 E5:1", "F5:1.5 E5:0.5 C5:2", "G5:1.5 E5:0.5 C5:1 E5:1", "D5:2 B4:1 D5:1",
              "E5:1.5 A5:0.5 G5:1 E5:1", "F5:1 A5:1 C6:1 A5:1", "G5:1.5 F5:0.5 D5:1 B4:1",
              "G#5:2 B5:1 -:1"});
    for (int bar = 0; bar < bars; ++bar) {
        bool last = bar == bars - 1;
        std::vector<int> chord = read_chord(last ? "A3 C4 E4 A4" : chords[bar % 8]);
        double b0 = bar * 4.0;
        pad(m, song.at(b0), song.at(last ? 3 : 4) - 0.05, chord, 0.2, bar == 0 ? 1.5 : 0.35);
        // Bass: root on 1, fifth on 3 (after the intro).
        int root = chord[0] - 12;
        if (bar >= 4 || last) {
            bass(m, song.at(b0), song.at(last ? 3 : 1.8), root, 0.32, 500);
            if (!last) bass(m, song.at(b0 + 2), song.at(1.8), root + 7, 0.26, 500);
        }
        // Harp arpeggio in eighths across the chord.
        if (!last) {
            const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
            for (int e = 0; e < 8; ++e) {
                int note = chord[order[e]] + (e >= 3 && e <= 5 ? 12 : 0);
                pluck(m, song.at(b0 + e * 0.5), note, 0.16, e % 2 ? 0.45 : -0.45, 0.25);
            }
        } else {
            for (int k = 0; k < 4; ++k)
                pluck(m, song.at(b0) + k * 0.06, chord[k] + 12, 0.18, -0.4 + k * 0.27, 0.9);
        }
        // Soft drums in the second half: kick on 1 and 3, rim on 4, shaker eighths.
        if (bar >= 12 && !last) {
            kick(m, song.at(b0), 0.45);
            kick(m, song.at(b0 + 2.5), 0.3);
            snare(m, song.at(b0 + 3), 0.12);
            for (int e = 0; e < 8; ++e)
                hat(m, song.at(b0 + e * 0.5), e % 2 ? 0.05 : 0.08, false, 0.3);
        }
    }
    play_line(leads, song, theme, 16, 0.22, -0.1, Wave::triangle, 5);
    play_line(leads, song, theme_high, 48, 0.2, 0.1, Wave::triangle, 5);
    play_line(leads, song, theme_high, 48, 0.06, -0.3, Wave::square, 3, -12);
    lead(leads, song.at(92), song.at(3), note_number("A5"), 0.2, 0, Wave::triangle, 5);
    echo(leads, m, song.beat_s() * 0.75, 0.35, 0.45);
    return finish_stereo(m, -1.5, 6);
}

Sound music_play() {
    const Song song{150};
    const int bars = 40;
    const double len = song.at(bars * 4) + 1.6;
    Mix m(len), leads(len);
    // Chords by section: verse i-VI-III-VII (last bar V), bridge iv-i-VI-VII.
    const std::vector<std::string> verse = {"E3 G3 B3", "C3 E3 G3", "G3 B3 D4",  "D3 F#3 A3",
                                            "E3 G3 B3", "C3 E3 G3", "D3 F#3 A3", "B2 D#3 F#3"};
    const std::vector<std::string> bridge = {"A3 C4 E4", "E3 G3 B3", "C3 E3 G3", "D3 F#3 A3"};
    const std::string theme =
        join({"E5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 F#5:0.5 G5:0.5", "E5:1.5 G5:0.5 C6:1 B5:1",
              "D6:0.5 B5:0.5 G5:1 A5:0.5 B5:0.5 D6:1", "A5:2 F#5:1 D5:1",
              "E5:0.5 G5:0.5 B5:1 E6:1 D6:0.5 B5:0.5", "C6:1 B5:0.5 A5:0.5 G5:1 E5:1",
              "F#5:1 A5:1 D6:1 C6:0.5 A5:0.5", "B5:2 D#5:1 F#5:1"});
    const std::string climb =
        join({"A5:1 C6:1 E6:1.5 D6:0.5", "B5:1 G5:1 E5:2", "C6:0.5 B5:0.5 A5:0.5 G5:0.5 E5:1 G5:1",
              "F#5:2 A5:2", "A5:0.5 B5:0.5 C6:1 E6:1 A6:1", "G6:1 F#6:0.5 E6:0.5 B5:2",
              "C6:1 E6:1 G6:1 E6:1", "F#6:3 -:1"});
    for (int bar = 0; bar < bars; ++bar) {
        double b0 = bar * 4.0;
        bool last = bar == bars - 1;
        std::string name;
        if (bar < 4)
            name = verse[bar];
        else if (bar < 20)
            name = verse[(bar - 4) % 8];
        else if (bar < 28)
            name = bridge[(bar - 20) % 4];
        else if (bar < 36)
            name = verse[(bar - 28) % 8];
        else
            name = verse[(bar - 36) % 4];
        if (last) name = "E3 G3 B3";
        std::vector<int> chord = read_chord(name);
        int root = chord[0] - 12;
        if (last) {  // final hit and let it ring
            crash(m, song.at(b0), 0.25);
            kick(m, song.at(b0), 0.9);
            bass(m, song.at(b0), song.at(2), root, 0.45, 900);
            std::vector<int> hit = chord;
            hit.push_back(chord[0] + 12);
            pad(m, song.at(b0), song.at(2), hit, 0.3, 0.01);
            continue;
        }
        if (bar >= 4) pad(m, song.at(b0), song.at(4) - 0.03, chord, 0.14, 0.05);
        // Driving eighth-note bass, octave jumps on the off-beats.
        for (int e = 0; e < 8; ++e)
            bass(m, song.at(b0 + e * 0.5), song.at(0.38), root + (e % 2 ? 12 : 0), 0.34, 1100);
        // Drums: four on the floor, backbeat snare, eighth hats, open hat at the end.
        for (int q = 0; q < 4; ++q) kick(m, song.at(b0 + q), 0.6);
        if (bar >= 2) {
            snare(m, song.at(b0 + 1), 0.5);
            snare(m, song.at(b0 + 3), 0.5);
        }
        for (int e = 0; e < 8; ++e) {
            bool open = e == 7 && bar % 2 == 1;
            hat(m, song.at(b0 + e * 0.5), open ? 0.12 : (e % 2 ? 0.11 : 0.07), open, 0.35);
        }
        if (bar == 3 || bar == 19 || bar == 27) {  // fills into each section
            for (int s = 0; s < 4; ++s) snare(m, song.at(b0 + 3 + s * 0.25), 0.3 + s * 0.08);
        }
        if (bar == 4 || bar == 20 || bar == 28) crash(m, song.at(b0), 0.18);
        // Sixteenth arpeggio behind the lead.
        if (bar >= 4) {
            for (int s = 0; s < 16; ++s) {
                int note = chord[s % 3] + 12 + (s % 6 >= 3 ? 12 : 0);
                pluck(m, song.at(b0 + s * 0.25), note, 0.07, s % 2 ? 0.5 : -0.5, 0.07);
            }
        }
    }
    play_line(leads, song, theme, 16, 0.27, 0.05, Wave::pulse25, 4);
    play_line(leads, song, theme, 48, 0.27, 0.05, Wave::pulse25, 4);
    play_line(leads, song, theme, 48, 0.08, -0.2, Wave::saw, 3, -12);
    play_line(leads, song, climb, 80, 0.25, 0.05, Wave::square, 4);
    play_line(leads, song, theme, 112, 0.27, 0.05, Wave::pulse25, 4);
    play_line(leads, song, theme, 112, 0.08, -0.2, Wave::saw, 3, 12);
    echo(leads, m, song.beat_s() * 0.75, 0.3, 0.35);
    return finish_stereo(m, -1.5, 6);
}
