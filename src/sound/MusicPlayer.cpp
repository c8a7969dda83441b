/*
 * Runs the music player: a background thread wakes every 100 ms and calls update, which ramps the
 * volume of the two streams, counts down the current track's time and starts the next track on a
 * free stream. Public calls only set fields under lock_, such as nextTrack_ or fades_, and update
 * acts on them. The play order is a shuffle of track indices in order_, walked by orderPos_;
 * tracks that fail to open are marked in broken_ and skipped by advance. Each stream has one fade
 * value: positive counts the seconds left of a fade-out, negative counts up to zero through a
 * fade-in.
 */
#include "sound/MusicPlayer.h"

#include "platform/Files.h"
#include "shell/Log.h"

#include <algorithm>
#include <chrono>

namespace {

uint32_t tickMs() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // A steady clock, so a change of wall-clock time cannot disturb the fades; the count is cut to
    // 32 bits and wraps, which the unsigned difference in update absorbs.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

constexpr auto kUpdatePeriod = std::chrono::milliseconds(100);

}  // namespace

YMusicPlayer::YMusicPlayer() : YMusicPlayer(Options()) {}

YMusicPlayer::YMusicPlayer(const Options& options) {
    tracks_.reserve(10);
    // Two draws of the game's generator on the main thread, so that a replayed
    // session shuffles its music the same way.
    uint32_t high = static_cast<uint32_t>(gRandom().draw());
    uint32_t low = static_cast<uint32_t>(gRandom().draw());
    // Combines the two draws into one seed.
    random_.seed(high << 16 | low);
    for (auto& stream : streams_) {
        stream = std::make_unique<YSoundStream>(options.bufferSize, options.streamWorker);
        // Streams start silent, so nothing is heard before the first fade-in.
        stream->setVolume(0);
        stream->applyVolume();
    }
    // Started last, once the streams exist, because update uses them.
    if (options.startThread) thread_ = std::thread([this] { runThread(); });
}

YMusicPlayer::~YMusicPlayer() {
    for (auto& stream : streams_) {
        stream->setVolume(0);
        stream->applyVolume();
    }
    {
        std::lock_guard<std::mutex> guard(threadMutex_);
        // Set under threadMutex_ so the thread cannot test quit_ and then miss the notify.
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // The streams are closed only after the join, so no update can still reach them.
    for (auto& stream : streams_) stream.reset();
}

void YMusicPlayer::runThread() {
    std::unique_lock<std::mutex> guard(threadMutex_);
    while (!quit_) {
        // Wakes after 100 ms or on the destructor's notify; quit_ is tested again before any
        // update.
        wake_.wait_for(guard, kUpdatePeriod);
        if (quit_) break;
        // threadMutex_ is released during the update, so the destructor can set quit_ without
        // waiting behind it.
        guard.unlock();
        update(tickMs());
        guard.lock();
    }
}

void YMusicPlayer::scanFolder(const std::string& folder) {
    std::lock_guard<std::mutex> guard(lock_);
    for (const std::string& name : listFolder(folder + "\\*.ogg")) {
        tracks_.push_back(folder + "\\" + name);
        // broken_ stays the same length as tracks_ and is indexed by track.
        broken_.push_back(false);
        rebuildOrder();
    }
    rebuildOrder();
}

void YMusicPlayer::requestTrack(int index) {
    std::lock_guard<std::mutex> guard(lock_);
    nextTrack_ = index;
}

void YMusicPlayer::nextTrack() {
    std::lock_guard<std::mutex> guard(lock_);
    // A request already pending wins; otherwise the next track of the order is chosen at once.
    if (nextTrack_ == -1) nextTrack_ = advance();
}

void YMusicPlayer::fadeOutAll() {
    std::lock_guard<std::mutex> guard(lock_);
    for (int i = 0; i < 2; ++i) startFade(i);
}

void YMusicPlayer::setTimes(float meanTime, float spreadTime, float fadeTime) {
    std::lock_guard<std::mutex> guard(lock_);
    meanTime_ = meanTime;
    spreadTime_ = spreadTime;
    // Kept above zero because update divides by it.
    fadeTime_ = std::max(fadeTime, 0.001f);
}

void YMusicPlayer::setAutoAdvance(bool autoAdvance) {
    std::lock_guard<std::mutex> guard(lock_);
    autoAdvance_ = autoAdvance;
}

void YMusicPlayer::rebuildOrder() {
    uint32_t n = static_cast<uint32_t>(tracks_.size());
    order_.resize(n);
    for (uint32_t i = 0; i < n; ++i) order_[i] = i;
    // With one or two tracks there is nothing to shuffle, since index 0 stays in place.
    if (n <= 2) return;
    // The first entry stays: a cycle always starts with track 0.
    for (uint32_t k = 0; k < n; ++k) {
        // n random swaps among positions 1 to n-1: with 4 tracks, i and j each fall in 1..3.
        uint32_t i = static_cast<uint32_t>(random_.draw()) % (n - 1) + 1;
        uint32_t j = static_cast<uint32_t>(random_.draw()) % (n - 1) + 1;
        std::swap(order_[i], order_[j]);
    }
}

int YMusicPlayer::advance() {
    uint32_t n = static_cast<uint32_t>(tracks_.size());
    for (uint32_t attempt = 0; attempt < n; ++attempt) {
        // Pre-increment, so the entry after the current one is tried first. Past the end the order
        // is reshuffled and restarts at 0, which holds track 0: with 3 tracks, orderPos_ 2 becomes
        // 3, the order is rebuilt and track 0 follows.
        if (++orderPos_ >= n) {
            rebuildOrder();
            orderPos_ = 0;
        }
        uint32_t track = order_[orderPos_];
        if (!broken_[track]) return static_cast<int>(track);
    }
    // After n tries every track is broken, or there are none.
    return -1;
}

void YMusicPlayer::startFade(int index) {
    YSoundStream& stream = *streams_[index];
    if (!stream.isPlaying()) return;
    // From the volume it has now, so that a stream still fading in never jumps up.
    fades_[index] = std::max(stream.volume() * fadeTime_, 0.001f);
}

void YMusicPlayer::update(uint32_t nowMs) {
    std::lock_guard<std::mutex> guard(lock_);
    SoundSystem& sound = streams_[0]->soundSystem();
    if (!sound.isEnabled() || !sound.hasSound()) return;
    try {
        // The first update counts as 0.2 s so that it passes the 0.1 s gate below; later the
        // unsigned difference survives a wrap of the tick.
        float dt = firstUpdate_ ? 0.2f : static_cast<float>(nowMs - lastTick_) / 1000.0f;
        // Calls closer than 0.1 s return without moving lastTick_, so their time is counted at the
        // next update.
        if (dt < 0.1f) return;
        lastTick_ = nowMs;
        firstUpdate_ = false;

        for (int i = 0; i < 2; ++i) {
            float& fade = fades_[i];
            // 0 means no fade on this stream; a stream that stopped on its own drops its fade.
            if (fade == 0) continue;
            YSoundStream& stream = *streams_[i];
            if (!stream.isPlaying()) {
                fade = 0;
                continue;
            }
            float volume;
            if (fade > 0) {
                fade -= dt;
                if (fade <= 0) {
                    fade = 0;
                    // The fade-out is done: the stream stops and plays no track.
                    stream.stop();
                    streamTrack_[i] = -1;
                }
                volume = fade / fadeTime_;
            } else {
                fade += dt;
                if (fade >= 0) fade = 0;
                // Fade-in from -fadeTime_: with fade time 4 and dt 0.2, -4 becomes -3.8 and the
                // volume 0.05.
                volume = fade / fadeTime_ + 1.0f;
            }
            stream.setVolume(volume);
            stream.applyVolume();
        }

        if (tracks_.empty()) return;
        if (nextTrack_ == -1) {
            // With auto-advance on, the timer stops at its first negative value, and each update
            // tries advance until a track is found; with it off, the timer keeps running down.
            if (timer_ >= 0 || !autoAdvance_) timer_ -= dt;
            if (timer_ < 0 && autoAdvance_) nextTrack_ = advance();
        }
        if (nextTrack_ != -1) startRequested();
    } catch (const SoundError& error) {
        gLog().printf("DirectSound error: %s", error.what());
    }
}

void YMusicPlayer::startRequested() {
    // The first stream not playing; when both play, a fade-out is still running.
    int free = !streams_[0]->isPlaying() ? 0 : !streams_[1]->isPlaying() ? 1 : -1;
    if (free < 0) return;  // a fade is still running: wait for a free stream

    int n = static_cast<int>(tracks_.size());
    // An out-of-range or broken request falls back to the next track of the order.
    if (nextTrack_ < 0 || nextTrack_ >= n || broken_[nextTrack_]) {
        nextTrack_ = advance();
        if (nextTrack_ < 0) return;
    }
    int track = nextTrack_;
    YSoundStream& stream = *streams_[free];
    try {
        stream.open(tracks_[track], true);
    } catch (const SoundError& error) {
        // A damaged file is left out from now on; the next track gets its turn.
        gLog().printf("DirectSound error: %s", error.what());
        broken_[track] = true;
        streamTrack_[free] = -1;
        // The new choice is started by the next update.
        nextTrack_ = advance();
        return;
    }
    stream.setVolume(0);
    stream.applyVolume();
    stream.play();
    streamTrack_[free] = track;
    // The new stream fades in from zero while the other fades out from its present volume.
    fades_[free] = -fadeTime_;
    startFade(1 - free);
    nextTrack_ = -1;
    // The new track's time: the mean plus the spread times a signed draw from the player's own
    // generator.
    timer_ = random_.signedUnit() * spreadTime_ + meanTime_;
}

std::vector<std::string> YMusicPlayer::tracks() {
    std::lock_guard<std::mutex> guard(lock_);
    // Returns a copy taken under the lock, as the other getters below do.
    return tracks_;
}

std::vector<uint32_t> YMusicPlayer::order() {
    std::lock_guard<std::mutex> guard(lock_);
    return order_;
}

uint32_t YMusicPlayer::orderPos() {
    std::lock_guard<std::mutex> guard(lock_);
    return orderPos_;
}

int YMusicPlayer::requestedTrack() {
    std::lock_guard<std::mutex> guard(lock_);
    return nextTrack_;
}

float YMusicPlayer::timer() {
    std::lock_guard<std::mutex> guard(lock_);
    return timer_;
}

std::array<float, 2> YMusicPlayer::fades() {
    std::lock_guard<std::mutex> guard(lock_);
    return fades_;
}

std::array<int, 2> YMusicPlayer::streamTracks() {
    std::lock_guard<std::mutex> guard(lock_);
    return streamTrack_;
}
