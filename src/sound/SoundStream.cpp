/*
 * Implements a streamed sound. A decoder's PCM is written into a looping device ring, and each
 * time the play cursor passes a notification point, the span from the write position up to the
 * cursor is refilled. With a worker thread, the refill runs there, woken through signal; without
 * one, takeNotification reports and clears the same flag for whoever drives refill. lock_ guards
 * the decoder, ring and positions, and eventMutex_ guards only the wake-up flags. When the data
 * ends, silence fills the ring, and the stream stops once the last samples and a quarter ring of
 * silence have played.
 */
#include "sound/SoundStream.h"

#include "shell/Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

namespace {

double threadCpuSeconds() {
    timespec t{};
    // Per-thread CPU time, so the stats count only computing done by this refill, not time spent
    // waiting.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace

YSoundStream::YSoundStream(uint32_t bufferSize, Worker worker) : bufferSize_(bufferSize) {
    soundSystem().addStream(this);
    // The thread starts after registration; it runs runWorker on this object.
    if (worker == Worker::Thread) thread_ = std::thread([this] { runWorker(); });
}

YSoundStream::~YSoundStream() {
    {
        std::lock_guard<std::mutex> guard(eventMutex_);
        // Set under eventMutex_ so the worker cannot miss it between its predicate check and its
        // wait.
        quit_ = true;
    }
    event_.notify_all();
    // Joined before teardown, because a refill in progress still uses buffer_ and file_.
    if (thread_.joinable()) thread_.join();
    soundSystem().removeStream(this);
    std::lock_guard<std::mutex> guard(lock_);
    buffer_.reset();
    file_.reset();
}

void YSoundStream::runWorker() {
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(eventMutex_);
            // The predicate covers spurious wakeups and a signal sent before the wait began; quit
            // wins over a pending refill.
            event_.wait(guard, [this] { return signalled_ || quit_; });
            if (quit_) return;
            // Cleared before refilling, so a notification that arrives during the refill causes
            // one more pass.
            signalled_ = false;
        }
        // Runs outside eventMutex_, so signal never blocks behind a long decode.
        refill();
    }
}

void YSoundStream::signal() {
    {
        std::lock_guard<std::mutex> guard(eventMutex_);
        signalled_ = true;
    }
    event_.notify_one();
}

bool YSoundStream::takeNotification() {
    std::lock_guard<std::mutex> guard(eventMutex_);
    bool was = signalled_;
    signalled_ = false;
    return was;
}

void YSoundStream::closeLocked() {
    if (!file_) return;
    // The ring is only stopped, not freed, so the next file can reuse it if the format matches.
    if (buffer_) buffer_->stop();
    playing_ = false;
    file_.reset();
    writePos_ = 0;
    endPos_ = -1;
}

void YSoundStream::open(const std::string& fileName, bool loopFile) {
    std::lock_guard<std::mutex> guard(lock_);
    closeLocked();
    // If this throws, the old file is already closed and file_ stays null.
    file_ = OggFile::open(fileName);
    loopFile_ = loopFile;
    loadLocked();
}

void YSoundStream::open(std::unique_ptr<PcmDecoder> decoder, bool loopFile) {
    std::lock_guard<std::mutex> guard(lock_);
    closeLocked();
    file_ = std::move(decoder);
    loopFile_ = loopFile;
    loadLocked();
}

void YSoundStream::Load() {
    std::lock_guard<std::mutex> guard(lock_);
    loadLocked();
}

void YSoundStream::loadLocked() {
    if (!file_) return;
    std::shared_ptr<AudioDevice> device = soundSystem().device();
    // Without a device the file waits until init's Load pass calls here again.
    if (!device) return;
    if (buffer_ && buffer_->format() != file_->format()) {
        // A ring plays one layout; a file with another one gets a ring of its own.
        buffer_.reset();
    }
    if (buffer_) {
        // A new file in the old ring starts at the ring's start, with none of the
        // last file's sound left in it.
        buffer_->stop();
        buffer_->setCurrentPosition(0);
        writePos_ = 0;
        endPos_ = -1;
        unplayed_ = silence_ = 0;
        refillLocked();
        if (playing_) buffer_->play(true);
        return;
    }
    buffer_ = device->createStream(file_->format(), bufferSize_);
    if (!buffer_) throw SoundError("DS8::CreateSoundBuffer error");
    uint32_t size = buffer_->size();
    // Two notification points give two refills per lap, each of about half the ring. Example: a
    // 65536-byte ring notifies at 32768 and 65535.
    if (!buffer_->setNotifications({size / 2, size - 1}, [this] { signal(); })) return;
    // The new ring gets the current volume before any sound plays.
    applyVolumeLocked();
    writePos_ = 0;
    endPos_ = -1;
    unplayed_ = silence_ = 0;
    // With writePos_ and the cursor both at 0, the request is the whole ring, so the first lap is
    // filled before play.
    refillLocked();
    // A play requested before the ring existed takes effect now.
    if (playing_) buffer_->play(true);
}

void YSoundStream::Unload() {
    std::lock_guard<std::mutex> guard(lock_);
    buffer_.reset();
}

void YSoundStream::play() {
    std::lock_guard<std::mutex> guard(lock_);
    playing_ = true;
    if (buffer_) buffer_->play(true);
}

void YSoundStream::stop() {
    std::lock_guard<std::mutex> guard(lock_);
    playing_ = false;
    if (buffer_) buffer_->stop();
}

bool YSoundStream::isPlaying() {
    std::lock_guard<std::mutex> guard(lock_);
    return playing_;
}

bool YSoundStream::isOpen() {
    std::lock_guard<std::mutex> guard(lock_);
    return file_ != nullptr;
}

void YSoundStream::setVolume(float volume) {
    std::lock_guard<std::mutex> guard(lock_);
    volume_ = volume;
}

float YSoundStream::volume() {
    std::lock_guard<std::mutex> guard(lock_);
    return volume_;
}

void YSoundStream::applyVolume() {
    std::lock_guard<std::mutex> guard(lock_);
    applyVolumeLocked();
}

void YSoundStream::applyVolumeLocked() {
    if (buffer_) buffer_->setVolume(soundVolume(soundSystem().musicVolume(), volume_));
}

void YSoundStream::refill() {
    std::lock_guard<std::mutex> guard(lock_);
    refillLocked();
}

void YSoundStream::refillLocked() {
    if (!file_ || !buffer_) return;
    auto start = std::chrono::steady_clock::now();
    double cpuStart = threadCpuSeconds();
    uint32_t request = 0;
    try {
        uint32_t size = buffer_->size();
        uint32_t play = 0;
        if (!buffer_->getCurrentPosition(play)) throw SoundError("DSB8::GetCurrentPosition error");
        // Distance from the write position forward to the cursor, wrapping. With a 1000-byte ring,
        // write 800 and cursor 300 give 1000 - 800 + 300 = 500; equal positions count as a full
        // ring.
        request = writePos_ < play ? play - writePos_ : size - writePos_ + play;

        // The cursor has moved by the request since the last refill. Once the data
        // has run out, the stream stops when all of it has been played and a little
        // silence after it (so the output's own queue still plays the last of it).
        uint32_t heard = std::min(unplayed_, request);
        unplayed_ -= heard;
        if (endPos_ >= 0) {
            // The part of the cursor's advance beyond the unplayed data has played silence.
            silence_ += request - heard;
            // With a 65536-byte ring, the stream stops after 16384 bytes of silence have played.
            if (unplayed_ == 0 && silence_ >= size / 4) {
                buffer_->stop();
                playing_ = false;
            }
        }

        AudioStream::Region region;
        // The region may wrap at the ring's end, so it comes in two pieces that are filled in
        // order.
        if (!buffer_->lock(writePos_, request, region)) throw SoundError("DS8::Lock error");
        bool ended = false;
        // ended is shared by both pieces, so once the first reaches the end the second is all
        // silence.
        size_t decoded = fillPiece(region.first, region.firstSize, ended);
        decoded += fillPiece(region.second, region.secondSize, ended);
        // Set once, to the write position of the first refill that fell short; -1 means the data
        // has not ended.
        if (decoded < request && endPos_ == -1) endPos_ = static_cast<int32_t>(writePos_);
        // Capped at the ring size, since no more than one ring can be waiting to play.
        unplayed_ = static_cast<uint32_t>(std::min<size_t>(unplayed_ + decoded, size));
        if (!buffer_->unlock(region)) throw SoundError("DS8::Unlock error");
        // Advances by the whole request, silence included, so the next request is measured from
        // here.
        writePos_ = (writePos_ + request) % size;
    } catch (const SoundError& error) {
        gLog().printf("SoundStream error: %s", error.what());
        // A failed refill counts zero bytes in the stats and leaves the positions as they were.
        request = 0;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++stats_.refills;
    stats_.bytes += request;
    stats_.cpuSeconds += threadCpuSeconds() - cpuStart;
    if (seconds > stats_.longestSeconds) stats_.longestSeconds = seconds;
}

size_t YSoundStream::fillPiece(uint8_t* dest, uint32_t size, bool& ended) {
    // 8-bit PCM is unsigned, so its silence is 0x80; 16-bit signed silence is 0.
    const uint8_t silence = file_->format().bitsPerSample == 8 ? 0x80 : 0x00;
    size_t done = 0, decoded = 0;
    // Whether anything decoded since the last jump back to the start: a file that
    // gives nothing right after a rewind would otherwise loop here for ever.
    bool sinceRewind = true;
    while (done < size && !ended) {
        size_t got = file_->read(dest + done, size - done);
        if (got > 0) {
            done += got;
            decoded += got;
            sinceRewind = true;
        } else if (loopFile_ && sinceRewind && file_->rewind()) {
            sinceRewind = false;
        } else {
            ended = true;
        }
    }
    // Whatever was not decoded becomes silence, so the ring never replays old data.
    if (done < size) std::memset(dest + done, silence, size - done);
    return decoded;
}

YSoundStream::Stats YSoundStream::stats() {
    std::lock_guard<std::mutex> guard(lock_);
    return stats_;
}

uint32_t YSoundStream::bufferSize() {
    std::lock_guard<std::mutex> guard(lock_);
    // The requested size until a ring exists, then the ring's actual size.
    return buffer_ ? buffer_->size() : bufferSize_;
}

uint32_t YSoundStream::writePos() {
    std::lock_guard<std::mutex> guard(lock_);
    return writePos_;
}

int32_t YSoundStream::endPos() {
    std::lock_guard<std::mutex> guard(lock_);
    return endPos_;
}

AudioStream* YSoundStream::audioStream() {
    std::lock_guard<std::mutex> guard(lock_);
    // The raw pointer stays valid only while buffer_ holds the ring; Unload or a format change
    // frees it.
    return buffer_.get();
}
