// The band the music is played on: a few synth voices and a drum kit that
// each add one note into a stereo mix, plus the note-text reader the two
// scores are written in ("E5:1.5 D5:0.5 -:1", beats after the colon).
#pragma once

#include <string>
#include <vector>

#include "synth.h"

namespace band {

struct Note {
    double beat, beats;
    int midi;  // -1 for a rest
};

int note_number(const std::string& name);  // "C#4" -> 61
std::vector<Note> read_line(const std::string& text, double start_beat);
std::vector<int> read_chord(const std::string& text);  // "A3 C4 E4"

// Times in seconds; vel about 0..1; pan -1..1.
void lead(synth::Mix& m, double t0, double dur, int midi, double vel, double pan, synth::Wave wave,
          double brightness);
void pad(synth::Mix& m, double t0, double dur, const std::vector<int>& chord, double vel,
         double attack);
void bass(synth::Mix& m, double t0, double dur, int midi, double vel, double cutoff);
void pluck(synth::Mix& m, double t0, int midi, double vel, double pan, double decay);
void kick(synth::Mix& m, double t0, double vel);
void snare(synth::Mix& m, double t0, double vel);
void hat(synth::Mix& m, double t0, double vel, bool open, double pan);
void crash(synth::Mix& m, double t0, double vel);

// Ping-pong echo of `src` added into `dst`.
void echo(const synth::Mix& src, synth::Mix& dst, double delay_s, double feedback, double wet);

}  // namespace band
