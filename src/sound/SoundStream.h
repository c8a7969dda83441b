// A sound played while it decodes: a ring of 256 KiB that loops on the device,
// refilled half by half by a worker thread each time the device tells it that
// the play cursor passed the middle or the end of the ring.
#pragma once

#include "sound/OggFile.h"
#include "sound/Sound.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class YSoundStream : public YSoundResource {
public:
    static constexpr uint32_t kDefaultBufferSize = 0x40000;

    // Thread: a worker refills at each notification. Manual: nobody does; the owner
    // calls refill() itself (tests step the stream this way).
    enum class Worker { Thread, Manual };

    explicit YSoundStream(uint32_t bufferSize = kDefaultBufferSize, Worker worker = Worker::Thread);
    // Stops the worker (after a refill it is in) and closes the file.
    ~YSoundStream() override;

    // Stops what plays, closes the open file and opens an OGG file in its place;
    // with a device, the ring is filled from the new file's start. loopFile: at
    // the end of the data go back to its start; otherwise play silence after it
    // and stop once the end was heard. Raises the errors of OggFile::open and
    // "DS8::CreateSoundBuffer error".
    void open(const std::string& fileName, bool loopFile = true);
    // The same with any decoder.
    void open(std::unique_ptr<PcmDecoder> decoder, bool loopFile = true);

    // Creates the ring for the open file, fills it and, if the stream was playing
    // before the device went away, plays on.
    void Load() override;
    void Unload() override;

    // Starts the ring looping (on the device) and marks the stream playing.
    void play();
    void stop();
    bool isPlaying();
    bool isOpen();

    // Own volume 0..1, on top of the music volume; applyVolume hands it to the device.
    void setVolume(float volume);
    float volume();
    void applyVolume();

    // Decodes into the part of the ring the play cursor has passed since the last
    // refill. Errors are logged as "SoundStream error: MESSAGE" and change nothing.
    void refill();

    // Manual worker: true (once) when a notification came since the last call.
    bool takeNotification();

    struct Stats {
        uint64_t refills = 0;
        uint64_t bytes = 0;
        double longestSeconds = 0;  // wall time of the longest refill
        double cpuSeconds = 0;      // processor time of all refills
    };
    Stats stats();

    uint32_t bufferSize();
    uint32_t writePos();
    int32_t endPos();
    // The device's ring, or null (for tests and diagnostics).
    AudioStream* audioStream();

private:
    void loadLocked();
    // Stops and forgets the open file, if any (lock held).
    void closeLocked();
    void refillLocked();
    size_t fillPiece(uint8_t* dest, uint32_t size, bool& ended);
    void applyVolumeLocked();
    void signal();
    void runWorker();

    std::mutex lock_;  // guards everything below against the worker
    std::unique_ptr<AudioStream> buffer_;
    std::unique_ptr<PcmDecoder> file_;
    uint32_t bufferSize_;
    uint32_t writePos_ = 0;
    int32_t endPos_ = -1;    // where the fill began in which the data ran out; -1 while data remains
    uint32_t unplayed_ = 0;  // bytes of sound in the ring the play cursor has not passed yet
    uint32_t silence_ = 0;   // bytes of silence after the end the play cursor has passed
    float volume_ = 1.0f;
    bool loopFile_ = false;
    bool playing_ = false;
    Stats stats_;

    // The auto-reset event the device's notifications set.
    std::mutex eventMutex_;
    std::condition_variable event_;
    bool signalled_ = false;
    bool quit_ = false;
    std::thread thread_;
};
