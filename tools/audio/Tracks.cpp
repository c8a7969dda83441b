// The game's three tunes. Each is a chord chart, written melodies, and accompaniment
// patterns laid over the chart. Every tune ends on a chord that leads back to its first
// one, and its last bars thin out to the texture of its first bars, so that the loop
// joins in phrase as well as in waveform.
#include <algorithm>
#include <cmath>
#include <functional>

#include "Music.h"

namespace audio {

namespace {

// One stroke of an accompaniment pattern, relative to the start of a chord.
struct Hit {
    // Beats after the start of the chord, or of the bar when drums uses it; comp and bassLine skip
    // a stroke whose offset is not before the chord's end.
    double offset;
    // Length in beats; comp and bassLine trim it so that a stroke never rings past the end of its
    // chord.
    double length;
    float velocity;
};

// Chooses the bass pitch from the chord's root: Root itself, Fifth seven semitones up or five
// down, Octave twelve up, Approach one semitone beside the next chord's root.
enum class BassStep { Root, Fifth, Octave, Approach };

// A bass stroke with timing and velocity as in Hit, plus the step that tells bassLine which pitch
// to derive.
struct BassHit {
    double offset;
    double length;
    float velocity;
    BassStep step;
};

std::string repeatChart(std::initializer_list<const char*> sections) {
    // Joins the sections with the bar separator so they read as one continuous chart: {"A | B",
    // "C"} becomes "A | B | C".
    std::string chart;
    for (const char* section : sections) {
        if (!chart.empty()) chart += " | ";
        chart += section;
    }
    return chart;
}

// The chords that start within bars [first, last] (1-based, inclusive).
std::vector<ChordEvent> bars(const std::vector<ChordEvent>& events, int beatsPerBar, int first, int last) {
    std::vector<ChordEvent> chosen;
    for (const ChordEvent& event : events) {
        // The cast truncates the bar index: in 4/4, beats 8 and 9 both give 2, so both fall in bar
        // 3. A chord that starts mid-bar belongs to the bar it starts in.
        const int bar = static_cast<int>(event.beat / beatsPerBar) + 1;
        if (bar >= first && bar <= last) chosen.push_back(event);
    }
    return chosen;
}

void append(std::vector<Note>& notes, const std::vector<Note>& more) {
    notes.insert(notes.end(), more.begin(), more.end());
}

// A melody line starting at the given bar (1-based), phrased the way a player would:
// a little weight on the downbeat and on long notes, lighter off-beat eighths.
std::vector<Note> line(const char* text, int bar, int beatsPerBar, float velocity) {
    // Bars are 1-based, so bar 9 in 4/4 starts the line at beat 32.
    std::vector<Note> notes = parseNotes(text, (bar - 1) * beatsPerBar, beatsPerBar, velocity);
    for (Note& note : notes) {
        // The position within the bar sets the accent: exactly on the downbeat multiplies by 1.08,
        // exactly halfway between two beats by 0.9, and any other position keeps 1.0.
        const double inBar = std::fmod(note.beat, beatsPerBar);
        float accent = 1.0f;
        if (inBar < 1e-6)
            accent = 1.08f;
        else if (std::fabs(inBar - std::floor(inBar) - 0.5) < 1e-6)
            accent = 0.9f;
        // Notes of two beats or more gain another 4 percent, so a downbeat note of two beats at
        // 0.7 becomes 0.7 * 1.08 * 1.04, about 0.786; min keeps every result at or below 1.
        if (note.beats >= 2.0) accent *= 1.04f;
        note.velocity = std::min(1.0f, note.velocity * accent);
    }
    return notes;
}

// Held chords: tones shared with the next chord are tied over instead of struck again.
std::vector<Note> sustain(const std::vector<ChordEvent>& events, float velocity) {
    // sounding holds only the previous chord's notes. A voice is tied when that chord held the
    // same MIDI pitch and its note ends exactly where this chord begins.
    std::vector<Note> notes;
    std::vector<std::pair<int, size_t>> sounding;  // MIDI note, index into notes
    for (const ChordEvent& event : events) {
        std::vector<std::pair<int, size_t>> next;
        for (int midi : event.voicing) {
            bool tied = false;
            for (const auto& [held, index] : sounding) {
                // The tied note grows by this chord's length and can keep growing: pitch 62 in
                // three 4-beat chords from beat 0 becomes one note at beat 0 lasting 12 beats. A
                // gap before a chord breaks the tie, because the end no longer meets event.beat.
                if (held == midi && std::fabs(notes[index].beat + notes[index].beats - event.beat) < 1e-6) {
                    notes[index].beats += event.beats;
                    next.push_back({midi, index});
                    tied = true;
                }
            }
            if (!tied) {
                notes.push_back({event.beat, event.beats, midi, velocity});
                next.push_back({midi, notes.size() - 1});
            }
        }
        // Pitches missing from this chord are dropped here, so a tone that comes back after one
        // chord's absence is struck again rather than tied.
        sounding = next;
    }
    return notes;
}

// Struck chords following a rhythm; `strum` spreads the voices from the bottom up.
std::vector<Note> comp(const std::vector<ChordEvent>& events, const std::vector<Hit>& pattern, double strum) {
    std::vector<Note> notes;
    for (const ChordEvent& event : events) {
        for (const Hit& hit : pattern) {
            // A 2-beat chord drops a stroke at offset 2.5 and trims a stroke of length 3.6 at
            // offset 0 down to 2 beats.
            if (hit.offset >= event.beats - 1e-9) continue;
            const double length = std::min(hit.length, event.beats - hit.offset);
            // Voice v starts v * strum beats late, lowest voice first; with strum 0.03 the fourth
            // voice starts 0.09 beats after the first. The trimmed length leaves that delay out.
            for (size_t v = 0; v < event.voicing.size(); ++v)
                notes.push_back({event.beat + hit.offset + v * strum, length, event.voicing[v], hit.velocity});
        }
    }
    return notes;
}

// Broken chords: `order` indexes the voicing (low to high), one note per step.
std::vector<Note> arpeggio(const std::vector<ChordEvent>& events, const std::vector<std::vector<int>>& orders,
                           double step, double length, float accent, float velocity) {
    std::vector<Note> notes;
    for (const ChordEvent& event : events) {
        // A 3-beat chord at step 0.5 gets 6 steps; an order shorter than that repeats from its
        // start.
        const int steps = static_cast<int>(std::round(event.beats / step));
        // The chord's start beat divided by its own length picks the order: a 3-beat chord at beat
        // 6 gives 2, which selects orders[0] when there are two.
        const int barOfChord = static_cast<int>(event.beat / event.beats);
        const std::vector<int>& order = orders[barOfChord % orders.size()];
        for (int s = 0; s < steps; ++s) {
            const int index = order[s % order.size()];
            // A negative index leaves that step silent, but time still advances by one step.
            if (index < 0) continue;
            const size_t voices = event.voicing.size();
            // Indices past the voicing wrap and climb one octave per wrap: with four voices, index
            // 5 is voice 1 plus 12 and index 9 is voice 1 plus 24.
            const size_t wrapped = static_cast<size_t>(index) % voices;
            const int midi = event.voicing[wrapped] + 12 * static_cast<int>(static_cast<size_t>(index) / voices);
            notes.push_back({event.beat + s * step, length, midi, s == 0 ? accent : velocity});
        }
    }
    return notes;
}

// all is the whole chart and events the slice to play; the whole chart lets approach notes see the
// chord after the slice.
std::vector<Note> bassLine(const std::vector<ChordEvent>& all, const std::vector<ChordEvent>& events,
                           const std::vector<BassHit>& pattern, int low) {
    std::vector<Note> notes;
    for (const ChordEvent& event : events) {
        const int root = noteInOctave(event.chord.bass, low);
        // The chord after this one (wrapping round), for approach notes.
        size_t index = 0;
        while (index < all.size() && all[index].beat < event.beat + 1e-6) ++index;
        const ChordEvent& next = all[index % all.size()];
        const int target = noteInOctave(next.chord.bass, low);
        for (const BassHit& hit : pattern) {
            if (hit.offset >= event.beats - 1e-9) continue;
            int midi = root;
            switch (hit.step) {
                case BassStep::Root:
                    break;
                case BassStep::Fifth:
                    // The fifth goes up unless it would pass low + 14; then the fourth below, the
                    // same pitch class, is played instead. With low 36 and root 45, 52 exceeds 50,
                    // so 40 is played.
                    midi = root + 7 > low + 14 ? root - 5 : root + 7;
                    break;
                case BassStep::Octave:
                    midi = root + 12;
                    break;
                case BassStep::Approach:
                    // A semitone under the next root, or above it when under would fall below low:
                    // with low 36 and target 36, 35 is too low, so 37 is played.
                    midi = target - 1 >= low ? target - 1 : target + 1;
                    break;
            }
            notes.push_back(
                {event.beat + hit.offset, std::min(hit.length, event.beats - hit.offset), midi, hit.velocity});
        }
    }
    return notes;
}

// Drum strokes at fixed offsets in every bar of [first, last].
std::vector<Note> drums(int first, int last, int beatsPerBar, const std::vector<Hit>& pattern) {
    // Bars are 1-based and inclusive, and every stroke is given pitch 60; offset 2.5 in bar 9 of
    // 4/4 lands on beat 34.5.
    std::vector<Note> notes;
    for (int bar = first; bar <= last; ++bar)
        for (const Hit& hit : pattern)
            notes.push_back({(bar - 1) * beatsPerBar + hit.offset, hit.length, 60, hit.velocity});
    return notes;
}

Instrument struck(const StruckTone& tone) {
    return [&tone](const Voice& voice) { return renderStruck(voice, tone); };
}

Instrument pad(PadTone tone) {
    // The lambda keeps its own copy of the PadTone, so the local settings in each song need not
    // outlive it.
    return [tone](const Voice& voice) { return renderPad(voice, tone); };
}

Part makePart(const char* name, Instrument instrument, std::vector<Note> notes, double gain, double pan, double reverb,
              double delay) {
    Part part;
    part.name = name;
    part.instrument = std::move(instrument);
    part.notes = std::move(notes);
    part.gain = gain;
    part.pan = pan;
    part.reverbSend = reverb;
    part.delaySend = delay;
    return part;
}

}  // namespace

// Drift: D major, 72 beats a minute, electric piano over a warm pad, a celesta
// melody with echoes, a plucked bass and brushes in a half-time feel.
Song songDrift() {
    Song song;
    song.title = "Drift";
    song.bpm = 72.0;
    song.beatsPerBar = 4;
    song.bars = 32;
    const int B = song.beatsPerBar;

    const char* sectionA = "Dmaj9 | Bm11 | Gmaj9 | A9sus4 | Dmaj9 | F#m7 | Gmaj9 | Em9 A9sus4";
    const char* sectionB = "Gmaj9 | F#m7 | Em9 | Dmaj9/F# | Gmaj9 | Bm11 | Em9 | A9sus4";
    // Four eight-bar sections in A A B A order make the 32 bars set in song.bars.
    const std::string chart = repeatChart({sectionA, sectionA, sectionB, sectionA});
    // keys and warm are the same chart voiced by parseChart with different numeric ranges. keys
    // drives the piano and the bass, warm only the pad.
    const auto keys = parseChart(chart, B, 54, 74, 64);
    const auto warm = parseChart(chart, B, 50, 69, 59);

    std::vector<Note> piano;
    // Piano density rises from one held stroke per chord to two, then three in bars 17-24, and
    // falls back again.
    append(piano, comp(bars(keys, B, 1, 8), {{0.0, 3.6, 0.5f}}, 0.03));
    append(piano, comp(bars(keys, B, 9, 16), {{0.0, 2.3, 0.6f}, {2.5, 1.4, 0.42f}}, 0.02));
    append(piano, comp(bars(keys, B, 17, 24), {{0.0, 1.4, 0.62f}, {1.5, 1.0, 0.4f}, {3.0, 0.9, 0.45f}}, 0.015));
    append(piano, comp(bars(keys, B, 25, 28), {{0.0, 2.3, 0.58f}, {2.5, 1.4, 0.4f}}, 0.02));
    append(piano, comp(bars(keys, B, 29, 32), {{0.0, 3.6, 0.5f}}, 0.03));

    std::vector<Note> bass;
    const std::vector<BassHit> held = {{0.0, 3.6, 0.55f, BassStep::Root}};
    const std::vector<BassHit> walking = {{0.0, 1.9, 0.7f, BassStep::Root},
                                          {2.5, 0.5, 0.5f, BassStep::Fifth},
                                          {3.0, 0.45, 0.45f, BassStep::Octave},
                                          {3.5, 0.45, 0.5f, BassStep::Approach}};
    // One held root in bars 1-8 and 29-32, walking in bars 9-28. keys is passed whole, so the
    // approach note at the end of bar 28 still targets the chord in bar 29.
    append(bass, bassLine(keys, bars(keys, B, 1, 8), held, 36));
    append(bass, bassLine(keys, bars(keys, B, 9, 28), walking, 36));
    append(bass, bassLine(keys, bars(keys, B, 29, 32), held, 36));

    std::vector<Note> melody;
    // Melody phrases begin at bars 9, 17 and 25, leaving bars 1-8 to the chimes. The last phrase
    // spans seven bars, so bar 32 has no melody.
    append(melody, line("r:1 A4:.5 B4:.5 D5:1.5 E5:.5 | F#5:2 E5:1 D5:1 | B4:1.5 A4:.5 B4:1 D5:1 | E5:3 r:1 |"
                        "r:1 A4:.5 B4:.5 D5:1.5 E5:.5 | A5:2 F#5:1 E5:1 | D5:1.5 B4:.5 A4:1 B4:1 | E5:2 D5:1 B4:1",
                        9, B, 0.7f));
    append(melody, line("B5:1.5 A5:.5 F#5:1 D5:1 | E5:1 F#5:1 A5:2 | B5:1.5 A5:.5 F#5:2 | E5:1 D5:1 A4:2 |"
                        "B4:1 D5:1 E5:1 A5:1 | B5:2 A5:1 F#5:1 | E5:1.5 F#5:.5 A5:1 B5:1 | A5:3 r:1",
                        17, B, 0.72f));
    append(melody, line("r:1 A4:.5 B4:.5 D5:1.5 E5:.5 | F#5:2 E5:1 D5:1 | B4:1.5 A4:.5 B4:1 D5:1 | E5:3 r:1 |"
                        "r:1 A4:.5 B4:.5 D5:1 A4:1 | F#5:2 E5:2 | D5:4",
                        25, B, 0.62f));

    // Far-off chimes that open the tune, one colour tone every other bar.
    std::vector<Note> chimes = line("r:2 E6:2 | r:4 | r:2 F#6:2 | r:4 | r:2 E6:2 | r:4 | r:2 B5:2 | r:4", 1, B, 0.45f);

    // Kick runs in three segments over bars 9-30, tap and sweep over bars 9-30, and shaker over
    // bars 17-28, so bars 1-8 and 31-32 carry no percussion.
    std::vector<Note> kick, tap, sweep, shaker;
    append(kick, drums(9, 16, B, {{0.0, 0.5, 0.55f}, {2.5, 0.5, 0.3f}}));
    append(kick, drums(17, 24, B, {{0.0, 0.5, 0.6f}, {2.5, 0.5, 0.4f}}));
    append(kick, drums(25, 30, B, {{0.0, 0.5, 0.55f}, {2.5, 0.5, 0.3f}}));
    append(tap, drums(9, 30, B, {{2.0, 0.5, 0.5f}, {3.75, 0.2, 0.12f}}));
    append(sweep, drums(9, 30, B, {{0.0, 1.6, 0.14f}, {2.0, 1.6, 0.11f}}));
    append(shaker, drums(17, 28, B,
                         {{0.0, 0.2, 0.16f},
                          {0.5, 0.2, 0.1f},
                          {1.0, 0.2, 0.15f},
                          {1.5, 0.2, 0.1f},
                          {2.0, 0.2, 0.16f},
                          {2.5, 0.2, 0.1f},
                          {3.0, 0.2, 0.15f},
                          {3.5, 0.2, 0.11f}}));
    // Only the shaker is swung, and only after all its strokes exist, so every bar shifts alike.
    swingNotes(shaker, 0.35);

    PadTone warmPad;
    warmPad.attack = 1.6;
    warmPad.release = 1.8;

    // After the notes, makePart takes gain, pan, reverb send and delay send. The autoPan fields
    // then change the part just pushed, which is why they follow each push_back.
    song.parts.push_back(makePart("piano", renderElectricPiano, piano, 0.2, -0.1, 0.25, 0.05));
    song.parts.back().autoPanDepth = 0.3;
    song.parts.back().autoPanHz = 0.45;
    // Only the pad gets its own lowpass with a slow sweep, set right after it is added.
    song.parts.push_back(makePart("pad", pad(warmPad), sustain(warm, 0.5f), 0.31, 0.0, 0.45, 0.0));
    song.parts.back().lowpassHz = 1100.0;
    song.parts.back().lowpassQ = 0.8;
    song.parts.back().lowpassSweep = 0.2;
    song.parts.back().lowpassSweepHz = 0.06;
    song.parts.push_back(makePart("bass", renderPluckBass, bass, 0.42, 0.0, 0.05, 0.0));
    song.parts.push_back(makePart("melody", struck(celestaTone()), melody, 0.5, 0.2, 0.35, 0.35));
    song.parts.push_back(makePart("chimes", struck(glassTone()), chimes, 0.44, -0.35, 0.5, 0.45));
    song.parts.push_back(makePart("kick", renderKick, kick, 0.68, 0.0, 0.02, 0.0));
    song.parts.push_back(makePart("tap", renderBrushTap, tap, 0.6, 0.15, 0.2, 0.0));
    song.parts.push_back(makePart("sweep", renderBrushSweep, sweep, 0.37, -0.15, 0.15, 0.0));
    song.parts.push_back(makePart("shaker", renderShaker, shaker, 0.63, 0.35, 0.1, 0.0));

    song.reverb.decaySeconds = 3.2;
    song.reverb.dampingHz = 4500.0;
    song.reverb.size = 1.15;
    song.reverb.preDelay = 0.03;
    song.reverbReturn = 0.8;
    song.delayBeats = 0.75;
    song.delayFeedback = 0.38;
    song.delayToneHz = 3000.0;
    song.delayReturn = 0.55;
    song.lowpassHz = 12500.0;
    song.loudness = -20.0;
    return song;
}

// Still Water: F major in a slow three, a kalimba rippling in broken chords over a
// glassy pad and a round bass; a breathy flute sings long notes in the middle.
Song songStillWater() {
    Song song;
    song.title = "Still Water";
    song.bpm = 90.0;
    song.beatsPerBar = 3;
    song.bars = 48;
    const int B = song.beatsPerBar;

    const char* sectionA =
        "Fmaj9 | Fmaj9 | Am7 | Am7 | Bbmaj9 | Bbmaj9 | C6/9 | C9sus4 | "
        "Fmaj9 | Fmaj9 | Dm9 | Dm9 | Bbmaj9 | Bbmaj9 | Gm9 | C9sus4";
    const char* sectionB =
        "Dm9 | Dm9 | Bbmaj9 | Bbmaj9 | Fmaj9/A | Fmaj9/A | Gm9 | C9sus4 | "
        "Dm9 | Dm9 | Bbmaj9 | Bbmaj9 | Gm9 | Gm9 | C9sus4 | C9sus4";
    // Three sixteen-bar sections in A B A order make the 48 bars set in song.bars.
    const std::string chart = repeatChart({sectionA, sectionB, sectionA});
    // ripple and glass are the chart voiced by parseChart with different numeric ranges: ripple
    // feeds the kalimba and the bass, glass the pad.
    const auto ripple = parseChart(chart, B, 62, 82, 72);
    const auto glass = parseChart(chart, B, 53, 72, 62);

    // Eighth notes through the voicing; index 4 is the lowest voice an octave up.
    const std::vector<std::vector<int>> flowing = {{0, 2, 1, 3, 2, 1}, {0, 2, 3, 4, 3, 1}};
    // calm sounds only on every other eighth. In a 3-beat chord each order fills exactly one chord
    // of six steps.
    const std::vector<std::vector<int>> calm = {{0, -1, 2, -1, 1, -1}, {0, -1, 3, -1, 2, -1}};
    std::vector<Note> kalimba;
    // The kalimba alternates calm and flowing patterns. The calm middle, bars 17-32, is also
    // quieter, and the flute's first phrase plays over it.
    append(kalimba, arpeggio(bars(ripple, B, 1, 2), calm, 0.5, 1.5, 0.6f, 0.42f));
    append(kalimba, arpeggio(bars(ripple, B, 3, 16), flowing, 0.5, 1.5, 0.62f, 0.45f));
    append(kalimba, arpeggio(bars(ripple, B, 17, 32), calm, 0.5, 1.5, 0.5f, 0.36f));
    append(kalimba, arpeggio(bars(ripple, B, 33, 44), flowing, 0.5, 1.5, 0.6f, 0.44f));
    append(kalimba, arpeggio(bars(ripple, B, 45, 48), calm, 0.5, 1.5, 0.55f, 0.4f));

    std::vector<Note> bass;
    // One root per bar throughout, except bars 17-32, which add a fifth on the third beat.
    append(bass, bassLine(ripple, bars(ripple, B, 1, 16), {{0.0, 2.8, 0.6f, BassStep::Root}}, 36));
    append(bass, bassLine(ripple, bars(ripple, B, 17, 32),
                          {{0.0, 1.9, 0.62f, BassStep::Root}, {2.0, 0.9, 0.42f, BassStep::Fifth}}, 36));
    append(bass, bassLine(ripple, bars(ripple, B, 33, 48), {{0.0, 2.8, 0.6f, BassStep::Root}}, 36));

    std::vector<Note> flute;
    // Flute phrases start at bars 17 and 33; the second spans ten bars and ends in bar 42.
    append(flute, line("r:1 A5:1 C6:1 | D6:2 C6:1 | A5:3 | F5:1.5 G5:1.5 | A5:2 G5:1 | F5:3 | D5:1 F5:1 G5:1 | G5:3 |"
                       "r:1 A5:1 C6:1 | F6:2 D6:1 | C6:3 | A5:1.5 G5:1.5 | F5:3 | G5:1 A5:1 C6:1 | D6:3 | C6:3",
                       17, B, 0.62f));
    append(flute, line("A5:3 | G5:1 A5:1 C6:1 | C6:2 A5:1 | G5:3 | F5:1.5 D5:1.5 | D5:3 | G5:2 A5:1 | G5:3 |"
                       "r:1 F5:1 A5:1 | C6:3",
                       33, B, 0.55f));

    // Single drops of glass high above, answering the kalimba in the opening.
    std::vector<Note> drops = line(
        "r:3 | r:3 | r:3 | r:3 | r:3 | r:3 | r:3 | r:3 | "
        "r:1.5 C7:1.5 | r:3 | r:1.5 A6:1.5 | r:3 | r:1.5 D7:1.5 | r:3 | r:1.5 G6:1.5 | r:3",
        1, B, 0.35f);

    PadTone glassPad;
    glassPad.attack = 2.2;
    glassPad.release = 2.5;
    glassPad.detuneCents = 9.0;

    song.parts.push_back(makePart("kalimba", struck(kalimbaTone()), kalimba, 0.39, -0.15, 0.35, 0.3));
    song.parts.back().autoPanDepth = 0.25;
    song.parts.back().autoPanHz = 0.07;
    song.parts.push_back(makePart("pad", pad(glassPad), sustain(glass, 0.5f), 0.27, 0.0, 0.5, 0.0));
    song.parts.back().lowpassHz = 1300.0;
    song.parts.back().lowpassQ = 1.1;
    song.parts.back().lowpassSweep = 0.25;
    song.parts.back().lowpassSweepHz = 0.05;
    song.parts.push_back(makePart("bass", renderPluckBass, bass, 0.33, 0.0, 0.08, 0.0));
    song.parts.push_back(makePart("flute", renderFlute, flute, 0.64, 0.2, 0.45, 0.2));
    song.parts.push_back(makePart("drops", struck(glassTone()), drops, 0.39, 0.4, 0.55, 0.5));

    song.reverb.decaySeconds = 4.2;
    song.reverb.dampingHz = 4000.0;
    song.reverb.size = 1.4;
    song.reverb.preDelay = 0.04;
    song.reverbReturn = 0.85;
    song.delayBeats = 1.0;
    song.delayFeedback = 0.3;
    song.delayToneHz = 2800.0;
    song.delayReturn = 0.45;
    song.lowpassHz = 14000.0;
    // Only this song sets presenceDb.
    song.presenceDb = 4.5;
    song.loudness = -21.0;
    return song;
}

// Lanterns: A dorian at 80 beats a minute with a lazy swing: electric piano comping,
// a vibraphone tune, a walking plucked bass and a soft brush kit.
Song songLanterns() {
    Song song;
    song.title = "Lanterns";
    song.bpm = 80.0;
    song.beatsPerBar = 4;
    song.bars = 32;
    const int B = song.beatsPerBar;

    const char* sectionA = "Am9 | D9 | Fmaj7 | E7sus4 | Am9 | D9 | Fmaj7 | E7sus4";
    const char* sectionB = "Dm9 | G9sus4 | Cmaj9 | Fmaj9 | Dm9 | Em7 | Fmaj9 | E7sus4";
    // A A B A of eight-bar sections again makes 32 bars.
    const std::string chart = repeatChart({sectionA, sectionA, sectionB, sectionA});
    const auto keys = parseChart(chart, B, 52, 72, 62);
    const auto warm = parseChart(chart, B, 48, 67, 57);
    // One swing amount is shared by the piano, bass, vibes, kick and hats; tap is never passed to
    // swingNotes.
    const double swing = 0.5;

    std::vector<Note> piano;
    append(piano, comp(bars(keys, B, 1, 8), {{0.0, 1.6, 0.55f}, {2.5, 1.2, 0.42f}}, 0.012));
    append(piano, comp(bars(keys, B, 9, 30), {{0.0, 1.25, 0.6f}, {1.5, 0.4, 0.3f}, {2.5, 1.25, 0.5f}}, 0.01));
    append(piano, comp(bars(keys, B, 31, 32), {{0.0, 1.6, 0.55f}, {2.5, 1.2, 0.42f}}, 0.012));
    swingNotes(piano, swing);

    std::vector<Note> bass;
    const std::vector<BassHit> light = {{0.0, 2.0, 0.6f, BassStep::Root}, {2.5, 1.0, 0.45f, BassStep::Fifth}};
    const std::vector<BassHit> walking = {{0.0, 1.25, 0.75f, BassStep::Root},
                                          {1.5, 0.45, 0.42f, BassStep::Root},
                                          {2.5, 0.75, 0.6f, BassStep::Fifth},
                                          {3.5, 0.45, 0.5f, BassStep::Approach}};
    // The bass range starts at 33 here rather than 36, which also moves the Fifth limit (low + 14)
    // and the Approach floor.
    append(bass, bassLine(keys, bars(keys, B, 1, 8), light, 33));
    append(bass, bassLine(keys, bars(keys, B, 9, 30), walking, 33));
    append(bass, bassLine(keys, bars(keys, B, 31, 32), light, 33));
    swingNotes(bass, swing);

    std::vector<Note> vibes;
    // Vibes phrases start at bars 9, 17 and 25. The last spans seven bars, so bar 32 has no vibes.
    append(vibes, line("r:.5 E5:.5 G5:.5 A5:1.5 G5:.5 E5:.5 | F#5:1 E5:1 D5:2 | C5:1.5 D5:.5 E5:1 A4:1 | B4:3 r:1 |"
                       "r:.5 E5:.5 G5:.5 A5:1 C6:1 B5:.5 | A5:1.5 G5:.5 F#5:1 E5:1 | E5:1 C5:1 D5:1 E5:1 | D5:2 B4:2",
                       9, B, 0.68f));
    append(vibes, line("A5:1.5 G5:.5 E5:1 D5:1 | C5:1 D5:1 G5:2 | E5:1.5 D5:.5 C5:1 G4:1 | A4:2 C5:1 E5:1 |"
                       "G5:1.5 A5:.5 C6:1 A5:1 | B5:2 G5:1 E5:1 | A5:1 G5:1 E5:1 C5:1 | D5:1 E5:1 B4:2",
                       17, B, 0.7f));
    append(vibes, line("r:.5 E5:.5 G5:.5 A5:1.5 G5:.5 E5:.5 | F#5:1 E5:1 D5:2 | C5:1.5 D5:.5 E5:1 A4:1 | B4:2 r:2 |"
                       "r:.5 E5:.5 G5:.5 A5:2.5 | F#5:2 E5:2 | E5:4",
                       25, B, 0.62f));
    swingNotes(vibes, swing);

    std::vector<Note> kick, tap, hats;
    // Kick plays one stroke per bar in bars 1-4 and 31-32 and two in bars 5-30; tap plays only in
    // bars 5-30; hats play in every bar.
    append(kick, drums(1, 4, B, {{0.0, 0.5, 0.45f}}));
    append(kick, drums(5, 30, B, {{0.0, 0.5, 0.65f}, {2.5, 0.5, 0.45f}}));
    append(kick, drums(31, 32, B, {{0.0, 0.5, 0.45f}}));
    append(tap, drums(5, 30, B, {{1.0, 0.5, 0.55f}, {3.0, 0.5, 0.55f}, {3.75, 0.2, 0.1f}}));
    append(hats, drums(1, 32, B,
                       {{0.0, 0.2, 0.14f},
                        {0.5, 0.2, 0.22f},
                        {1.0, 0.2, 0.14f},
                        {1.5, 0.2, 0.22f},
                        {2.0, 0.2, 0.14f},
                        {2.5, 0.2, 0.22f},
                        {3.0, 0.2, 0.14f},
                        {3.5, 0.2, 0.24f}}));
    // Swing is applied after all strokes are appended, so every segment shifts alike.
    swingNotes(kick, swing);
    swingNotes(hats, swing);

    PadTone softPad;
    softPad.attack = 1.5;
    softPad.release = 1.5;

    song.parts.push_back(makePart("piano", renderElectricPiano, piano, 0.165, -0.15, 0.22, 0.0));
    song.parts.back().autoPanDepth = 0.35;
    song.parts.back().autoPanHz = 0.3;
    song.parts.push_back(makePart("pad", pad(softPad), sustain(warm, 0.4f), 0.26, 0.0, 0.4, 0.0));
    song.parts.back().lowpassHz = 900.0;
    song.parts.back().lowpassSweep = 0.2;
    song.parts.back().lowpassSweepHz = 0.08;
    song.parts.push_back(makePart("bass", renderPluckBass, bass, 0.37, 0.0, 0.04, 0.0));
    song.parts.push_back(makePart("vibes", struck(vibraphoneTone()), vibes, 0.45, 0.25, 0.3, 0.25));
    song.parts.push_back(makePart("kick", renderKick, kick, 0.57, 0.0, 0.02, 0.0));
    song.parts.push_back(makePart("tap", renderBrushTap, tap, 0.4, 0.1, 0.18, 0.0));
    song.parts.push_back(makePart("hats", renderShaker, hats, 0.46, 0.3, 0.08, 0.0));

    // This song has the shortest reverb decay and the smallest size of the three.
    song.reverb.decaySeconds = 2.4;
    song.reverb.dampingHz = 5000.0;
    song.reverb.size = 0.9;
    song.reverb.preDelay = 0.02;
    song.reverbReturn = 0.75;
    song.delayBeats = 0.75;
    song.delayFeedback = 0.3;
    song.delayToneHz = 2800.0;
    song.delayReturn = 0.45;
    song.lowpassHz = 11000.0;
    song.loudness = -20.0;
    return song;
}

}  // namespace audio
