// The music player driven by a test clock: its order, its track timer, requests,
// cross-fades, broken files; and once with its own thread and real time.
#include "SoundTestSupport.h"
#include "sound/MusicPlayer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// The player starts no thread of its own (startThread is false), and its streams use the Manual
// worker rather than Thread. That leaves the test's update calls as the only thing that moves
// playback, timed by the test clock.
YMusicPlayer::Options testOptions() {
    YMusicPlayer::Options options;
    options.startThread = false;
    options.bufferSize = 8192;
    options.streamWorker = YSoundStream::Worker::Manual;
    return options;
}

}  // namespace

class MusicPlayerTest : public SoundTest {
protected:
    // A music folder with the given number of short tracks (and broken files).
    std::string makeFolder(int tracks, int broken = 0) {
        // Every call uses the same "music" path. A test that builds two folders must remove the
        // first one so that each scan finds exactly the files it asked for.
        std::string folder = dir.file("music");
        std::filesystem::create_directories(folder);
        // The tone is 0.2 s of 330 Hz at 8000 Hz mono. Because it is static, it is encoded once
        // and then shared by every call in every test of the process.
        static const std::string ogg = fixtures::encodeOgg(fixtures::tone(330, 0.2, 8000, 1), 1, 8000);
        for (int i = 0; i < tracks; ++i) fixtures::writeFile(folder + "/track" + std::to_string(i) + ".ogg", ogg);
        // Broken file i is the first 30 + 50·i bytes of the good file, so the three broken files
        // are 30, 80 and 130 bytes long.
        for (int i = 0; i < broken; ++i)
            fixtures::writeFile(folder + "/broken" + std::to_string(i) + ".ogg", ogg.substr(0, 30 + i * 50));
        return folder;
    }

    // Runs the player's updates every 100 ms for the given time.
    void run(YMusicPlayer& player, double seconds) {
        // The 1e-6 margin stops float drift from adding an extra step. With it, 0.1 s gives
        // exactly one update and 2.0 s gives twenty.
        for (double t = 0; t < seconds - 1e-6; t += 0.1) {
            // The clock moves before each update, so the first update comes at 1100 ms.
            now += 100;
            player.update(now);
        }
    }

    // The test clock in milliseconds, passed to update(); it starts above zero.
    uint32_t now = 1000;
};

TEST_F(MusicPlayerTest, OrderKeepsTrackZeroFirstAndShufflesOnlyFromThreeTracks) {
    // With only one or two tracks the order must be the plain sequence 0, 1, …
    for (int n : {1, 2}) {
        YMusicPlayer player(testOptions());
        player.scanFolder(makeFolder(n));
        std::vector<uint32_t> order = player.order();
        EXPECT_EQ(order.size(), static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) EXPECT_EQ(order[i], static_cast<uint32_t>(i));
        // Removing the folder keeps the next makeFolder from inheriting files from this pass.
        std::filesystem::remove_all(dir.file("music"));
    }
    YMusicPlayer player(testOptions());
    player.scanFolder(makeFolder(6));
    std::vector<std::string> tracks = player.tracks();
    ASSERT_EQ(tracks.size(), 6u);
    // The player joins the folder and the file name with a backslash, whatever separator dir.file
    // uses.
    EXPECT_EQ(tracks[0], dir.file("music") + "\\track0.ogg");
    bool shuffled = false;
    for (int cycle = 0; cycle < 5; ++cycle) {
        std::vector<uint32_t> order = player.order();
        // Track zero heads the order in every cycle, including each one drawn after a wrap.
        EXPECT_EQ(order[0], 0u);
        std::vector<uint32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // Once sorted, the order is exactly 0..5, so it is a permutation with no repeats or gaps.
        for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(sorted[i], i);
        // One unsorted order in five cycles is enough to show that shuffling happens at all.
        shuffled = shuffled || !std::is_sorted(order.begin(), order.end());
        // Walking the whole cycle comes back to position 0 with a fresh order.
        for (int i = 0; i < 6; ++i) {
            // -1 is the "no request" value (requestedTrack() reads -1 once a request has been
            // served), so each nextTrack just advances along the order.
            player.requestTrack(-1);
            player.nextTrack();
        }
        // Six steps over six tracks wrap the position back to 0.
        EXPECT_EQ(player.orderPos(), 0u);
    }
    EXPECT_TRUE(shuffled);
}

TEST_F(MusicPlayerTest, PlaysTrackZeroFirstFadingInThenCrossFadesWhenTheTimerRunsOut) {
    YMusicPlayer player(testOptions());
    player.scanFolder(makeFolder(3));
    std::vector<uint32_t> order = player.order();

    run(player, 0.1);  // the first update counts as 0.2 s and starts track 0
    EXPECT_EQ(player.streamTracks()[0], 0);
    EXPECT_TRUE(player.stream(0).isPlaying());
    // A negative fade counts up toward zero while a stream fades in. The volume is 1 − |fade|/4,
    // so -4 is silent and -2 is half volume.
    EXPECT_FLOAT_EQ(player.fades()[0], -4.0f);
    EXPECT_FLOAT_EQ(player.stream(0).volume(), 0.0f);
    float timer = player.timer();
    // The track timer is drawn between 150 and 210 s.
    EXPECT_GE(timer, 150.0f);
    EXPECT_LE(timer, 210.0f);

    run(player, 2.0);
    // Twenty more steps of 0.1 s bring the fade from -4 to -2, and -2 gives half volume.
    EXPECT_NEAR(player.stream(0).volume(), 0.5f, 0.01f);
    // The device stream gets the combination of the music volume (1.0) and the stream volume
    // (0.5), as computed by soundVolume.
    EXPECT_EQ(dynamic_cast<NullAudioStream*>(player.stream(0).audioStream())->volume(), soundVolume(1.0f, 0.5f));
    run(player, 2.1);  // a hair over four seconds, as the steps add up in floats
    EXPECT_FLOAT_EQ(player.fades()[0], 0.0f);
    EXPECT_FLOAT_EQ(player.stream(0).volume(), 1.0f);
    // The timer counts down in the same steps as the fade, so 4.1 s have come off it.
    EXPECT_NEAR(player.timer(), timer - 4.1f, 0.01f);

    // The timer runs out: the next track of the order fades in on the other stream.
    run(player, timer - 4.1f + 0.05f);
    // When the timer expires, the next entry of the shuffled order, not simply track 1, starts on
    // the free stream 1.
    EXPECT_EQ(player.streamTracks()[1], static_cast<int>(order[1]));
    // The two signs show the cross-fade: stream 1 is negative (fading in) and stream 0 is positive
    // (fading out).
    EXPECT_LT(player.fades()[1], 0.0f);
    EXPECT_GT(player.fades()[0], 0.0f);
    run(player, 2.0);
    // Halfway through the cross-fade the two volumes still add up to full volume.
    EXPECT_NEAR(player.stream(0).volume() + player.stream(1).volume(), 1.0f, 0.01f);
    run(player, 2.1);
    EXPECT_FALSE(player.stream(0).isPlaying());
    // -1 in streamTracks marks a stream that is free for the next track or request.
    EXPECT_EQ(player.streamTracks()[0], -1);
    EXPECT_FLOAT_EQ(player.stream(1).volume(), 1.0f);
}

TEST_F(MusicPlayerTest, UpdatesCloserThanATenthOfASecondDoNothing) {
    YMusicPlayer player(testOptions());
    player.scanFolder(makeFolder(1));
    player.update(now);
    float fade = player.fades()[0];
    // 99 ms is under the 100 ms minimum, so this update is ignored.
    player.update(now + 99);
    EXPECT_FLOAT_EQ(player.fades()[0], fade);
    // Time is measured from the last accepted update, so 150 ms moves the fade by 0.15 s and not
    // by a fixed step.
    player.update(now + 150);
    EXPECT_FLOAT_EQ(player.fades()[0], fade + 0.15f);
}

TEST_F(MusicPlayerTest, OnlyTheLastOfTwoRequestsStartsAndARequestWaitsForAFreeStream) {
    YMusicPlayer player(testOptions());
    player.scanFolder(makeFolder(4));
    player.requestTrack(2);
    // The second request replaces the first before any update serves it.
    player.requestTrack(3);
    run(player, 0.1);
    EXPECT_EQ(player.streamTracks()[0], 3);
    // Five seconds lets the fade-in of track 3 finish, so stream 1 is free for the next request.
    run(player, 5.0);

    player.requestTrack(1);
    run(player, 0.1);
    // The request takes the free stream 1 and pushes track 3 on stream 0 into a fade-out.
    EXPECT_EQ(player.streamTracks()[1], 1);  // track 3 fades out on stream 0
    player.requestTrack(2);
    run(player, 1.0);
    // Track 1 is fading in and track 3 is fading out, so request 2 stays pending.
    EXPECT_EQ(player.requestedTrack(), 2);  // both streams busy: it waits
    // About 4.2 s after request 1 the fade-out on stream 0 has finished, and the pending request
    // starts there.
    run(player, 3.1);
    EXPECT_EQ(player.requestedTrack(), -1);
    EXPECT_EQ(player.streamTracks()[0], 2);
}

TEST_F(MusicPlayerTest, FadingOutStartsFromTheVolumeAStreamHasNow) {
    YMusicPlayer player(testOptions());
    player.scanFolder(makeFolder(2));
    // The first update starts the track at -4 with no progress. The next ten steps make up 1.0 s
    // of the 4 s fade, which gives volume 0.25.
    run(player, 1.1);  // a quarter of the way in
    float volume = player.stream(0).volume();
    EXPECT_NEAR(volume, 0.25f, 0.01f);
    // The fade-out starts from the 0.25 reached so far, so it ends after about a quarter of the
    // full 4 s.
    player.fadeOutAll();
    run(player, 0.1);
    EXPECT_LT(player.stream(0).volume(), volume);
    run(player, 1.0);
    // About 1.1 s of fading is enough to stop both streams, because the fade started from a
    // quarter of full volume.
    EXPECT_FALSE(player.stream(0).isPlaying());
    EXPECT_FALSE(player.stream(1).isPlaying());
}

TEST_F(MusicPlayerTest, AnEmptyFolderLeavesThePlayerIdle) {
    YMusicPlayer player(testOptions());
    // The folder does not exist, so the scan finds no tracks.
    player.scanFolder(dir.file("nothing-here"));
    // 3000 updates, well past any track timer, still start nothing.
    run(player, 300);
    EXPECT_FALSE(player.stream(0).isPlaying());
    EXPECT_FALSE(player.stream(1).isPlaying());
    EXPECT_TRUE(player.tracks().empty());
}

TEST_F(MusicPlayerTest, BrokenFilesAreLoggedAndSkippedAndTheGoodOnesPlay) {
    YMusicPlayer player(testOptions());
    player.scanFolder(makeFolder(2, 3));
    // The times are shortened so that at least ten track starts fit in the 30 s loop below.
    player.setTimes(1.0f, 0.0f, 0.3f);
    std::vector<std::string> tracks = player.tracks();
    ASSERT_EQ(tracks.size(), 5u);
    std::vector<int> started;
    // 300 rounds of one 0.1 s step each, 30 s in all.
    for (int i = 0; i < 300; ++i) {
        run(player, 0.1);
        for (int s = 0; s < 2; ++s) {
            int track = player.streamTracks()[s];
            // A track is recorded only when it differs from the last one recorded, across both
            // streams. This records track starts rather than every update in which a track sounds.
            if (track >= 0 && (started.empty() || started.back() != track)) started.push_back(track);
        }
    }
    ASSERT_GE(started.size(), 10u);
    // Only the "track" files ever played; no "broken" file did.
    for (int track : started) EXPECT_NE(tracks[track].find("track"), std::string::npos) << tracks[track];
    // Each broken file was tried once, not again at every turn of the order.
    std::string log = logText();
    int errors = 0;
    // This counts every occurrence of the error prefix in the captured log.
    for (size_t at = log.find("DirectSound error: "); at != std::string::npos;
         at = log.find("DirectSound error: ", at + 1))
        ++errors;
    // Three broken files and three errors: each failed file was reported once, over many turns of
    // the order.
    EXPECT_EQ(errors, 3) << log;
    EXPECT_NE(log.find("DirectSound error: Could not open Ogg stream."), std::string::npos) << log;
}

TEST_F(MusicPlayerTest, PausedSoundOrNoDeviceStopsTheUpdates) {
    YMusicPlayer player(testOptions());
    player.scanFolder(makeFolder(1));
    // While sound is disabled, updates start nothing.
    setSoundEnabled(false);
    run(player, 1.0);
    EXPECT_FALSE(player.stream(0).isPlaying());
    setSoundEnabled(true);
    // releaseSound leaves no device at all; the player must do nothing until initSound brings one
    // back.
    releaseSound();
    run(player, 1.0);
    EXPECT_FALSE(player.stream(0).isPlaying());
    initSound(device);
    run(player, 0.1);
    // One update after the device returns, track 0 is playing.
    EXPECT_TRUE(player.stream(0).isPlaying());
}

// The threads together: the player's own thread, two stream workers, a device
// clock moving in real time, and the main thread changing volumes and tracks.
TEST_F(MusicPlayerTest, RunsOnItsOwnThreadsAlongsideTheGame) {
    // Unlike testOptions, these are the default Options with only a smaller buffer, so the player
    // runs on its own thread as the comment above describes.
    YMusicPlayer::Options options;
    options.bufferSize = 4096;
    YMusicPlayer player(options);
    player.scanFolder(makeFolder(3));
    player.setTimes(0.5f, 0.2f, 0.3f);
    std::atomic<bool> stop{false};
    // This thread stands in for the hardware clock, advancing the null device by 5 ms about every
    // 5 ms until stop is set.
    std::thread clock([&] {
        while (!stop) {
            device->advance(0.005);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // 30 steps of 40 ms, about 1.2 s. The volume toggles every step, nextTrack fires at steps 0,
    // 7, 14, 21 and 28, track 1 is requested at steps 0, 11 and 22, and sound is off between steps
    // 20 and 22.
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        setMusicVolume(i % 2 ? 0.5f : 1.0f);
        if (i % 7 == 0) player.nextTrack();
        if (i % 11 == 0) player.requestTrack(1);
        if (i == 20) setSoundEnabled(false);
        if (i == 22) setSoundEnabled(true);
    }
    player.fadeOutAll();
    // The clock thread is stopped and joined before the stream stats are read.
    stop = true;
    clock.join();
    uint64_t refills = player.stream(0).stats().refills + player.stream(1).stats().refills;
    // More than four refills between the two streams shows the stream workers kept up with the
    // device clock.
    EXPECT_GT(refills, 4u);
    EXPECT_EQ(logText().find("error"), std::string::npos) << logText();
}
