// The music: every "*.ogg" of a folder, played in a shuffled cycle on two
// streams. Each track loops for a random 150 to 210 seconds, then the next one
// cross-fades in over 4 seconds. A player thread runs the update ten times a
// second; the requests of the game (a given track, the next one, fade out) are
// taken up by the next update.
//
// Locks: the player's lock, then a stream's lock, never the other way round.
#pragma once

#include "core/Random.h"
#include "sound/SoundStream.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class YMusicPlayer {
public:
    struct Options {
        // Without the thread the owner calls update() itself (tests drive it with their own clock).
        bool startThread = true;
        uint32_t bufferSize = YSoundStream::kDefaultBufferSize;
        YSoundStream::Worker streamWorker = YSoundStream::Worker::Thread;
    };

    YMusicPlayer();
    explicit YMusicPlayer(const Options& options);
    // Silences both streams, stops the thread after its update, closes the streams.
    ~YMusicPlayer();
    YMusicPlayer(const YMusicPlayer&) = delete;
    YMusicPlayer& operator=(const YMusicPlayer&) = delete;

    // Adds every "*.ogg" of the folder (a game path such as "music") as a track.
    void scanFolder(const std::string& folder);
    // Plays this track (an index into tracks()) at the next update.
    void requestTrack(int index);
    // Moves on to the next track of the order, unless a track is requested already.
    void nextTrack();
    // Fades both streams out (when the game closes).
    void fadeOutAll();

    // One update at the given millisecond tick; the thread calls it every 100 ms.
    // Nothing happens while sound is paused or there is no device (in the sound
    // system the player was made under).
    void update(uint32_t nowMs);

    // Seconds: mean and spread of a track's time, length of a cross-fade.
    void setTimes(float meanTime, float spreadTime, float fadeTime);
    void setAutoAdvance(bool autoAdvance);

    // What the player is doing, for tests and diagnostics.
    std::vector<std::string> tracks();
    std::vector<uint32_t> order();
    uint32_t orderPos();
    int requestedTrack();
    float timer();
    std::array<float, 2> fades();
    // The track each stream plays (-1 when it plays none).
    std::array<int, 2> streamTracks();
    YSoundStream& stream(int index) { return *streams_[index]; }

private:
    void rebuildOrder();
    // The next track of the order that is not known to be broken, or -1.
    int advance();
    void startFade(int index);
    void startRequested();
    void runThread();

    std::mutex lock_;
    std::vector<std::string> tracks_;
    std::vector<bool> broken_;  // tracks that failed to open: skipped from then on
    std::vector<uint32_t> order_;
    std::array<std::unique_ptr<YSoundStream>, 2> streams_;
    std::array<int, 2> streamTrack_{-1, -1};
    float timer_ = 0;
    float meanTime_ = 180.0f;
    float spreadTime_ = 30.0f;
    float fadeTime_ = 4.0f;
    std::array<float, 2> fades_{0, 0};
    bool autoAdvance_ = true;
    int nextTrack_ = 0;
    uint32_t lastTick_ = 0;
    bool firstUpdate_ = true;
    uint32_t orderPos_ = 0;
    // The player's own generator, seeded from the game's: the player thread never
    // draws from the game's generator, so it cannot disturb a deal in progress.
    Random random_;

    std::mutex threadMutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread thread_;
};
