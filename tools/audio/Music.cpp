/*
 * Turns text tunes and chord charts into notes and voiced chord events, renders each part of a
 * song into a looping mono bus, and mixes the buses into a stereo loop. parseNotes and parseChart
 * share splitWords; parseChart voices each chord by enumerating every placement of its pitch
 * classes in range and keeping the cheapest by voicingCost against the chord before it. renderPart
 * drops each note's instrument buffer into a bus of songFrames length, then may run PartFilter
 * round the loop. mixSong pans every bus into dry, reverb and delay sums, runs echo, then reverb,
 * then MasterFilter, and finally sets the level.
 */
#include "Music.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "Analysis.h"

namespace audio {

namespace {

// Words separated by blanks; a bar line "|" is always a word of its own.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && blank(text[i])) ++i;
        // A '|' is split off even when glued to a word, so "A4:1|B4:1" yields three words.
        if (i < text.size() && text[i] == '|') {
            words.push_back(text.substr(i++, 1));
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !blank(text[i]) && text[i] != '|') ++i;
        // After the blanks are skipped this is false only at the end of the text, so no empty word
        // is pushed.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

double parseNumber(std::string_view text) {
    // The view is copied because strtod needs a null-terminated string.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The whole text must be consumed, so "1.5x" fails; !(value > 0.0) also rejects zero,
    // negatives and NaN.
    if (copy.empty() || end != copy.c_str() + copy.size() || !(value > 0.0))
        throw std::runtime_error("bad length in tune: " + copy);
    return value;
}

// used reports how many characters named the pitch (1 or 2), so the caller can read the rest as
// the quality; "Bb" gives 11 - 1 = 10, and "Cb" gives -1, wrapped to 11.
int pitchClassOf(std::string_view name, size_t& used) {
    static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note name: " + std::string(name));
    int pc = kLetters[name[0] - 'A'];
    used = 1;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
        pc += name[1] == '#' ? 1 : -1;
        used = 2;
    }
    return (pc + 12) % 12;
}

// Upper-voice colours of each chord quality, in semitones above the root. The root
// itself is mostly left to the bass, as a keyboard player would.
const std::map<std::string, std::vector<int>, std::less<>>& qualities() {
    // Intervals above 11 become pitch classes in parseChord, so 14 and 2 land on the same class;
    // several qualities share one list, for example "maj7" and "maj9".
    static const std::map<std::string, std::vector<int>, std::less<>> table = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},          {"maj7", {4, 7, 11, 14}},
        {"maj9", {4, 7, 11, 14}}, {"6/9", {4, 7, 9, 14}},    {"6", {4, 7, 9, 12}},
        {"m7", {0, 3, 7, 10}},    {"m9", {3, 7, 10, 14}},    {"m11", {3, 7, 10, 17}},
        {"m6", {3, 7, 9, 14}},    {"7", {4, 10, 14, 21}},    {"9", {4, 7, 10, 14}},
        {"13", {4, 10, 14, 21}},  {"7sus4", {5, 7, 10, 14}}, {"9sus4", {5, 7, 10, 14}},
        {"add9", {4, 7, 14}},     {"sus2", {2, 7, 12}},      {"maj7#11", {4, 6, 11, 14}},
        {"m7b5", {3, 6, 10, 12}},
    };
    return table;
}

// Every way of placing one note of each pitch class inside [low, high].
void enumerateVoicings(const std::vector<int>& classes, size_t index, int low, int high, std::vector<int>& current,
                       std::vector<std::vector<int>>& out) {
    // At a leaf the candidate is sorted, then dropped if it spans more than 16 semitones, repeats
    // a note, or opens with a gap under 3 semitones below MIDI 60.
    if (index == classes.size()) {
        std::vector<int> sorted = current;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.back() - sorted.front() > 16) return;
        for (size_t i = 1; i < sorted.size(); ++i)
            if (sorted[i] == sorted[i - 1]) return;
        // Seconds low down turn to mud.
        if (sorted.size() > 1 && sorted[1] - sorted[0] < 3 && sorted[0] < 60) return;
        out.push_back(sorted);
        return;
    }
    for (int note = low; note <= high; ++note) {
        // The (note % 12 + 12) % 12 form keeps the class in 0..11 even for negative notes.
        if ((note % 12 + 12) % 12 != classes[index]) continue;
        current.push_back(note);
        enumerateVoicings(classes, index + 1, low, high, current, out);
        current.pop_back();
    }
}

double voicingCost(const std::vector<int>& voicing, const std::vector<int>& previous, int centre) {
    double mean = 0.0;
    for (int note : voicing) mean += note;
    mean /= static_cast<double>(voicing.size());
    // Example: previous {62,66,69,73}, candidate {61,64,69,73}, centre 67: mean 66.75 costs
    // 0.0875, there are no semitone neighbours, the voices move 1+2+0+0 = 3, and the top does not
    // leap, so the total is 3.0875.
    double cost = 0.35 * std::fabs(mean - centre);
    // Neighbouring voices a semitone apart grate in a soft texture.
    for (size_t i = 1; i < voicing.size(); ++i)
        if (voicing[i] - voicing[i - 1] == 1) cost += 4.0;
    // With no previous chord only the centre and semitone terms count, so the first chord sits
    // nearest the centre.
    if (previous.empty()) return cost;
    if (previous.size() == voicing.size()) {
        // Voices are paired in sorted order when the counts match; otherwise each new note is
        // charged its distance to the nearest previous note.
        for (size_t i = 0; i < voicing.size(); ++i) cost += std::abs(voicing[i] - previous[i]);
    } else {
        for (int note : voicing) {
            // 128 is larger than any gap between two MIDI numbers in 0..127.
            int nearest = 128;
            for (int other : previous) nearest = std::min(nearest, std::abs(note - other));
            cost += nearest;
        }
    }
    // A melody-like top voice that leaps is more noticeable than the inner voices.
    cost += 0.5 * std::abs(voicing.back() - previous.back());
    return cost;
}

// The sweep of a part's low-pass, its period a whole fraction of the loop.
struct PartFilter {
    Svf first, second;
    double cutoff, q, sweep, sweepHz;
    size_t position = 0, frames;
    PartFilter(const Part& part, size_t loopFrames, double loopSeconds)
        : cutoff(part.lowpassHz),
          q(part.lowpassQ),
          sweep(part.lowpassSweep),
          sweepHz(std::max(1.0, std::round(part.lowpassSweepHz * loopSeconds)) / loopSeconds),
          frames(loopFrames) {}
    // This has the same four-argument stereo form as MasterFilter::process and is handed to
    // processLooped; the right input is ignored and the right output is zeroed.
    void process(float in, float, float& out, float& unused) {
        // Coefficients are recomputed only every 32 frames, and the cutoff holds in between.
        if (position % 32 == 0) {
            const double t = static_cast<double>(position) / kSampleRate;
            const double hz = cutoff * (1.0 + sweep * sineCycles(sweepHz * t));
            first.set(hz, q);
            // A second stage at 1.3 times the cutoff and Q 0.6 is cascaded after the first to
            // steepen the slope.
            second.set(hz * 1.3, 0.6);
        }
        // position wraps at frames, so the sweep's time restarts with the loop, in step with the
        // whole-cycle sweepHz.
        position = position + 1 == frames ? 0 : position + 1;
        out = second.process(first.process(in).low).low;
        unused = 0.0f;
    }
};

// Stereo wrapper of the master filters: DC and rumble out, a little presence in, and
// the top rolled off.
struct MasterFilter {
    // Each channel has its own filters, since every Biquad carries its own state.
    Biquad highLeft, highRight, shelfLeft, shelfRight, lowLeft, lowRight;
    MasterFilter(double lowpassHz, double presenceDb)
        : highLeft(Biquad::highpass(24.0)),
          highRight(Biquad::highpass(24.0)),
          shelfLeft(Biquad::highShelf(2500.0, presenceDb)),
          shelfRight(Biquad::highShelf(2500.0, presenceDb)),
          lowLeft(Biquad::lowpass(lowpassHz)),
          lowRight(Biquad::lowpass(lowpassHz)) {}
    void process(float inLeft, float inRight, float& outLeft, float& outRight) {
        // The order is a 24 Hz highpass, then the 2.5 kHz shelf, then the lowpass.
        outLeft = lowLeft.process(shelfLeft.process(highLeft.process(inLeft)));
        outRight = lowRight.process(shelfRight.process(highRight.process(inRight)));
    }
};

}  // namespace

uint64_t hashName(std::string_view text) {
    // This is 64-bit FNV-1a: each byte is xored in and then multiplied by the prime, so a given
    // text always gives the same seed.
    uint64_t hash = 1469598103934665603ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

int noteNumber(std::string_view name) {
    static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G above C
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note name: " + std::string(name));
    int value = kLetters[name[0] - 'A'];
    size_t used = 1;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
        value += name[1] == '#' ? 1 : -1;
        used = 2;
    }
    const std::string octave(name.substr(used));
    // The octave must be one or two characters of digits or '-'; "C-1" gives (-1 + 1) * 12 + 0 = 0
    // and "A4" gives 5 * 12 + 9 = 69.
    if (octave.empty() || octave.size() > 2 ||
        !std::all_of(octave.begin(), octave.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; }))
        throw std::runtime_error("bad note name: " + std::string(name));
    // Scientific pitch: C4 is middle C (MIDI 60); "Cb4" is the B just below it.
    return (std::atoi(octave.c_str()) + 1) * 12 + value;
}

std::vector<Note> parseNotes(std::string_view text, double startBeat, int beatsPerBar, float velocity) {
    std::vector<Note> notes;
    double beat = startBeat;
    for (std::string_view word : splitWords(text)) {
        if (word == "|") {
            // Only the running beat is checked: with 4 beats per bar, a bar line at startBeat + 6
            // is 1.5 bars in and throws.
            const double bars = (beat - startBeat) / beatsPerBar;
            if (std::fabs(bars - std::round(bars)) > 1e-6)
                throw std::runtime_error("bar line off the bar in tune at beat " + std::to_string(beat));
            continue;
        }
        const size_t colon = word.find(':');
        if (colon == std::string_view::npos) throw std::runtime_error("note without length: " + std::string(word));
        const double length = parseNumber(word.substr(colon + 1));
        const std::string_view name = word.substr(0, colon);
        // A rest ("r") advances the beat but adds no note, and every note gets the same velocity.
        if (name != "r") notes.push_back({beat, length, noteNumber(name), velocity});
        beat += length;
    }
    return notes;
}

Chord parseChord(std::string_view symbol) {
    size_t used = 0;
    Chord chord;
    chord.root = pitchClassOf(symbol, used);
    chord.bass = chord.root;
    std::string_view quality = symbol.substr(used);
    // "6/9" is a quality, any other slash names the bass.
    const size_t slash = quality.rfind('/');
    // rfind takes the last slash and a trailing "/9" stays part of the quality, so "C6/9" is a 6/9
    // chord, while "Fmaj9/A" gives bass 9 and quality "maj9".
    if (slash != std::string_view::npos && quality.substr(slash) != "/9") {
        size_t bassUsed = 0;
        chord.bass = pitchClassOf(quality.substr(slash + 1), bassUsed);
        quality = quality.substr(0, slash);
    }
    const auto found = qualities().find(quality);
    if (found == qualities().end()) throw std::runtime_error("unknown chord: " + std::string(symbol));
    // Intervals become pitch classes with repeats dropped, in table order: "7" over C gives
    // {4,10,2,9}.
    for (int interval : found->second) {
        const int pc = (chord.root + interval) % 12;
        if (std::find(chord.colours.begin(), chord.colours.end(), pc) == chord.colours.end())
            chord.colours.push_back(pc);
    }
    return chord;
}

// Example: class 2 with low 55 gives 55 + ((-53 % 12) + 12) % 12 = 55 + 7 = 62.
int noteInOctave(int pitchClass, int low) { return low + ((pitchClass - low) % 12 + 12) % 12; }

std::vector<ChordEvent> parseChart(std::string_view chart, int beatsPerBar, int low, int high, int centre) {
    std::vector<ChordEvent> events;
    std::vector<std::string_view> bar;
    double beat = 0.0;
    auto flush = [&]() {
        if (bar.empty()) throw std::runtime_error("empty bar in chord chart");
        // A bar's beats are split evenly among its chords, so two chords in a 4-beat bar get 2
        // beats each.
        const double each = static_cast<double>(beatsPerBar) / bar.size();
        for (std::string_view symbol : bar) {
            events.push_back({beat, each, parseChord(symbol), {}});
            beat += each;
        }
        bar.clear();
    };
    for (std::string_view word : splitWords(chart)) {
        if (word == "|")
            flush();
        else
            bar.push_back(word);
    }
    // This flushes the last bar, so a chart ending in "|" or containing "||" throws for an empty
    // bar.
    flush();

    std::vector<int> previous;
    for (ChordEvent& event : events) {
        std::vector<std::vector<int>> options;
        std::vector<int> current;
        enumerateVoicings(event.chord.colours, 0, low, high, current, options);
        if (options.empty()) throw std::runtime_error("no voicing fits the range");
        // min_element keeps the first of equal-cost options, and options come in ascending-note
        // order for each colour in turn.
        const auto best = std::min_element(options.begin(), options.end(), [&](const auto& a, const auto& b) {
            return voicingCost(a, previous, centre) < voicingCost(b, previous, centre);
        });
        event.voicing = *best;
        // Each choice depends on the chord before it, so voicing is greedy, chord by chord, not
        // optimised over the whole chart.
        previous = event.voicing;
    }
    return events;
}

void swingNotes(std::vector<Note>& notes, double amount) {
    for (Note& note : notes) {
        const double fraction = note.beat - std::floor(note.beat);
        // Only onsets exactly half way through a beat move, by amount / 6 of a beat: amount 1
        // moves 0.5 to 0.667, the triplet off-beat.
        if (std::fabs(fraction - 0.5) < 1e-6) note.beat += amount / 6.0;
    }
}

size_t songFrames(const Song& song) {
    // 32 bars of 4 at 72 bpm last 106.67 s, and the product is rounded to whole frames.
    return static_cast<size_t>(std::llround(song.bars * song.beatsPerBar * song.secondsPerBeat() * kSampleRate));
}

Buffer renderPart(const Song& song, size_t index) {
    const Part& part = song.parts.at(index);
    const double samplesPerBeat = song.secondsPerBeat() * kSampleRate;
    const size_t frames = songFrames(song);
    const double loopSeconds = static_cast<double>(frames) / kSampleRate;
    // The seed depends only on the song title and the part name, so the jitter repeats from render
    // to render and differs between parts.
    const uint64_t partSeed = hashName(song.title) ^ hashName(part.name);
    Rng rng(partSeed);
    Buffer bus(frames, 0.0f);
    for (size_t n = 0; n < part.notes.size(); ++n) {
        const Note& note = part.notes[n];
        double start = note.beat * samplesPerBeat + rng.bipolar() * part.timingJitter * kSampleRate;
        // Jitter can push an onset below zero; adding frames before fmod wraps it to the loop's
        // end.
        start = std::fmod(start + static_cast<double>(frames), static_cast<double>(frames));
        const double velocity = std::clamp(note.velocity * (1.0 + rng.bipolar() * part.velocityJitter), 0.02, 1.0);
        const Voice voice{midiToHz(note.midi), note.beats * song.secondsPerBeat(), static_cast<float>(velocity),
                          partSeed + n * 7919u};
        // The start is rounded and then reduced mod frames, since rounding can reach frames
        // itself.
        mixInto(bus, part.instrument(voice), static_cast<size_t>(std::llround(start)) % frames, 1.0f, true);
    }
    if (part.lowpassHz > 0.0) {
        PartFilter filter(part, frames, loopSeconds);
        Stereo input;
        input.left = std::move(bus);
        input.right.assign(frames, 0.0f);
        // The warm-up starts the sweep where the loop's last 15 s begin.
        filter.position = frames - std::min(frames, samples(15.0));
        bus = processLooped(filter, input).left;
    }
    return bus;
}

Stereo renderSong(const Song& song, std::vector<PartLevel>* levels) {
    std::vector<Buffer> parts;
    for (size_t p = 0; p < song.parts.size(); ++p) parts.push_back(renderPart(song, p));
    return mixSong(song, parts, levels);
}

Stereo mixSong(const Song& song, const std::vector<Buffer>& buses, std::vector<PartLevel>* levels) {
    const size_t frames = songFrames(song);
    const double loopSeconds = static_cast<double>(frames) / kSampleRate;
    if (buses.size() != song.parts.size()) throw std::runtime_error("a part of " + song.title + " is missing");
    Stereo dry(frames), reverbIn(frames), delayIn(frames);
    for (size_t p = 0; p < song.parts.size(); ++p) {
        const Part& part = song.parts[p];
        const Buffer& bus = buses[p];
        if (bus.size() != frames) throw std::runtime_error("a part of " + song.title + " has the wrong length");

        // A part placed by a slow pan swing (its period divides the loop, so it too
        // joins seamlessly) is panned frame by frame; any other by one pair of gains.
        const bool swinging = part.autoPanDepth > 0.0;
        // cycles is per frame: a whole number of pan cycles per loop, at least one, divided by
        // frames, so the swing ends where it began.
        const double cycles = std::max(1.0, std::round(part.autoPanHz * loopSeconds)) / frames;
        float left = 0.0f, right = 0.0f;
        panGains(part.pan, left, right);
        const float gain = static_cast<float>(part.gain);
        const float reverbSend = static_cast<float>(part.reverbSend), delaySend = static_cast<float>(part.delaySend);
        for (size_t i = 0; i < frames; ++i) {
            if (swinging)
                panGains(part.pan + part.autoPanDepth * sineCycles(cycles * static_cast<double>(i)), left, right);
            const float value = bus[i] * gain;
            const float l = value * left, r = value * right;
            dry.left[i] += l;
            dry.right[i] += r;
            reverbIn.left[i] += l * reverbSend;
            reverbIn.right[i] += r * reverbSend;
            delayIn.left[i] += l * delaySend;
            delayIn.right[i] += r * delaySend;
        }
        if (levels) {
            // Levels are measured on the part times its gain, before pan and sends.
            Buffer scaled(bus);
            for (float& value : scaled) value *= gain;
            levels->push_back({part.name, integratedLoudness({&scaled})});
        }
    }

    PingPong echo(song.delayBeats * song.secondsPerBeat(), song.delayFeedback, song.delayToneHz);
    const Stereo echoes = processLooped(echo, delayIn);
    // Echoes reach the dry mix at delayReturn and the reverb at half of it, so the delay must run
    // before the reverb.
    for (size_t i = 0; i < frames; ++i) {
        dry.left[i] += static_cast<float>(echoes.left[i] * song.delayReturn);
        dry.right[i] += static_cast<float>(echoes.right[i] * song.delayReturn);
        reverbIn.left[i] += static_cast<float>(echoes.left[i] * 0.5 * song.delayReturn);
        reverbIn.right[i] += static_cast<float>(echoes.right[i] * 0.5 * song.delayReturn);
    }
    Reverb reverb(song.reverb);
    const Stereo wet = processLooped(reverb, reverbIn);
    for (size_t i = 0; i < frames; ++i) {
        dry.left[i] += static_cast<float>(wet.left[i] * song.reverbReturn);
        dry.right[i] += static_cast<float>(wet.right[i] * song.reverbReturn);
    }
    MasterFilter master(song.lowpassHz, song.presenceDb);
    Stereo out = processLooped(master, dry);

    const Channels channels{&out.left, &out.right};
    double gain = dbToGain(song.loudness - integratedLoudness(channels));
    // The gain is the smaller of what reaches the target loudness and what holds the peak at
    // peakCeiling: -26 measured against -20 asks for about 1.995, but a 0.5 peak under a 0.8
    // ceiling allows only 1.6. The 1e-9 floor avoids division by zero on silence.
    gain = std::min(gain, song.peakCeiling / std::max(1e-9, peakLevel(channels)));
    for (size_t i = 0; i < frames; ++i) {
        out.left[i] = static_cast<float>(out.left[i] * gain);
        out.right[i] = static_cast<float>(out.right[i] * gain);
    }
    return out;
}

}  // namespace audio
