// Composition and mixing of looping tunes: notes written as text, chord symbols with
// automatic voice leading, parts with their instruments and sends, and a renderer
// whose output joins its own start without a seam.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Dsp.h"
#include "Instruments.h"

namespace audio {

struct Note {
    double beat = 0.0;   // onset, in beats from the start of the tune
    double beats = 1.0;  // how long it is held
    int midi = 60;
    float velocity = 0.8f;
};

// Parses a line of notes such as "r:1 A4:.5 B4:.5 D5:1.5 E5:.5 | F#5:2 E5:1 D5:1".
// Each token is a note name with octave (or "r" for a rest) and a length in beats;
// "|" marks a bar line and must fall on a whole bar. Throws std::runtime_error on
// malformed text, so a typo in a tune stops the build instead of playing wrong notes.
std::vector<Note> parseNotes(std::string_view text, double startBeat, int beatsPerBar, float velocity);

// MIDI number of a note name such as "F#4" or "Bb2". Throws on malformed names.
int noteNumber(std::string_view name);

struct Chord {
    int root = 0;              // pitch class, 0 = C
    int bass = 0;              // pitch class of the bass note (the root unless "/X")
    std::vector<int> colours;  // pitch classes the upper voices play
};

// Parses a chord symbol such as "Dmaj9", "F#m7", "A9sus4", "C6/9" or "Fmaj9/A".
Chord parseChord(std::string_view symbol);

struct ChordEvent {
    double beat = 0.0;
    double beats = 0.0;
    Chord chord;
    std::vector<int> voicing;  // upper voices, MIDI numbers, low to high
};

// Reads a chord chart, one bar between bar lines, several chords in a bar sharing it
// evenly ("Dmaj9 | Bm11 | Em9 A9sus4"), and voices every chord so that the upper
// voices stay in [low, high] around `centre` and move as little as they can.
std::vector<ChordEvent> parseChart(std::string_view chart, int beatsPerBar, int low, int high, int centre);

// The MIDI note of pitch class `pitchClass` in the octave starting at `low`.
int noteInOctave(int pitchClass, int low);

using Instrument = std::function<Buffer(const Voice&)>;

struct Part {
    std::string name;
    Instrument instrument;
    std::vector<Note> notes;
    double gain = 1.0;
    double pan = 0.0;  // -1 left .. +1 right
    double reverbSend = 0.2;
    double delaySend = 0.0;
    double autoPanDepth = 0.0;  // a slow swing of the pan position
    double autoPanHz = 0.0;
    double timingJitter = 0.006;  // seconds, a hand's unevenness
    double velocityJitter = 0.06;
    // Optional low-pass over the whole part (0 = none), its cutoff swept slowly by
    // +-lowpassSweep (a fraction) at about lowpassSweepHz.
    double lowpassHz = 0.0;
    double lowpassQ = 0.7;
    double lowpassSweep = 0.0;
    double lowpassSweepHz = 0.1;
};

struct Song {
    std::string title;
    double bpm = 72.0;
    int beatsPerBar = 4;
    int bars = 32;
    std::vector<Part> parts;
    Reverb::Settings reverb;
    double reverbReturn = 1.0;
    double delayBeats = 0.75;
    double delayFeedback = 0.35;
    double delayToneHz = 3500.0;
    double delayReturn = 0.5;
    double lowpassHz = 16000.0;  // master tone: the top rolled off above this
    double presenceDb = 3.0;     // and a high shelf from 2.5 kHz
    double loudness = -20.0;     // target integrated loudness
    double peakCeiling = 0.8;    // linear; the level is lowered if a peak would pass it

    double secondsPerBeat() const { return 60.0 / bpm; }
    double seconds() const { return bars * beatsPerBar * secondsPerBeat(); }
};

struct PartLevel {
    std::string name;
    double loudness;  // gated loudness of the part alone, before the master level
};

// Length of a tune in frames: its bars at its tempo.
size_t songFrames(const Song& song);

// The mono signal of one part of a tune that loops: notes that ring past the end
// continue at the start, and the part's filter runs round so that its state wraps too.
Buffer renderPart(const Song& song, size_t index);

// Pans the rendered parts and sends them to echo and reverb, which also run round the
// loop; then filters the master and levels it to the tune's loudness.
Stereo mixSong(const Song& song, const std::vector<Buffer>& parts, std::vector<PartLevel>* levels = nullptr);

// renderPart for every part, then mixSong.
Stereo renderSong(const Song& song, std::vector<PartLevel>* levels = nullptr);

// Delays every note on an eighth-note off-beat by `amount` of a triplet swing
// (1 = full triplet feel).
void swingNotes(std::vector<Note>& notes, double amount);

uint64_t hashName(std::string_view text);

// The tunes of the game, composed in Tracks.cpp.
Song songDrift();
Song songStillWater();
Song songLanterns();

}  // namespace audio
