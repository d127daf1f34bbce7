// Music files are opened on the loader's thread, never the caller's: one at a time, the latest
// request winning, and a file that is no music once only, however often the game's
// once-a-second check asks for it again.
#include "platform/desktop/music_loader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <random>
#include <thread>

#include "../../engine/asset_test_support.h"
#include "platform/desktop/sdl_audio_device.h"

using namespace testsupport;

namespace {

// Opens music through `open`, noting each call and the thread it ran on.
struct CountingOpener {
  std::mutex mutex;
  std::vector<std::string> paths;
  std::vector<std::thread::id> threads;
  plat::MusicLoader::Open open(plat::MusicLoader::Open inner) {
    return [this, inner](const std::string& path) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        paths.push_back(path);
        threads.push_back(std::this_thread::get_id());
      }
      return inner(path);
    };
  }
  std::size_t calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return paths.size();
  }
};

// Waits (a bounded while) until `done` holds.
template <typename F>
bool eventually(F done) {
  for (int i = 0; i < 2000 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

TEST(MusicLoader, OpensOffTheCallersThreadLatestFirstAndAFailureOnce) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  CountingOpener opener;
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, bool>> done;  // request, opened
  plat::MusicLoader loader(opener.open([released](const std::string& path) {
    if (path == "slow") released.wait();
    plat::OpenedMusic music;
    if (path != "bad") music.sound = std::make_shared<const plat::SoundData>();
    return music;
  }),
                           [&](std::uint64_t id, plat::OpenedMusic music) {
                             std::lock_guard<std::mutex> lock(mutex);
                             done.emplace_back(id, !music.empty());
                           });
  // While "slow" is being opened, later requests replace each other: only the last is opened.
  ASSERT_TRUE(loader.request(1, "slow"));
  ASSERT_TRUE(eventually([&] { return opener.calls() == 1; }));
  EXPECT_TRUE(loader.request(2, "skipped"));
  EXPECT_TRUE(loader.request(3, "bad"));
  release.set_value();
  ASSERT_TRUE(eventually([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return done.size() == 2;
  }));
  EXPECT_EQ(done, (std::vector<std::pair<std::uint64_t, bool>>{{1, true}, {3, false}}));
  EXPECT_EQ(opener.paths, (std::vector<std::string>{"slow", "bad"}));
  for (std::thread::id t : opener.threads) EXPECT_NE(t, std::this_thread::get_id());

  // The failed file is not tried again, and it is reported once.
  EXPECT_FALSE(loader.request(4, "bad"));
  EXPECT_EQ(loader.takeFailures(), std::vector<std::string>{"bad"});
  EXPECT_TRUE(loader.takeFailures().empty());
  EXPECT_EQ(opener.calls(), 2u);
}

// The desktop device with the game's check (play the music again whenever it is not playing)
// asked thirty times: 50 MB of random bytes named like the music are read and probed once, on
// the loader's thread, with one warning; a real MP3 is opened once and keeps playing.
TEST(SdlAudioDevice, BadMusicIsTriedOnceOffTheCallersThread) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempDir dir;
  std::string noise(std::size_t{50} << 20, '\0');
  std::mt19937 random(27);
  for (std::size_t i = 0; i < noise.size(); i += 4) {
    const std::uint32_t word = random();
    std::memcpy(&noise[i], &word, 4);
  }
  writeFile(dir / "bgsound.mp3", noise);
  noise = std::string();
  const std::string tune = std::string(TC_SOURCE_DIR) + "/tests/fuzz/corpus/sound/tone.mp3";

  struct Case {
    std::string path;
    bool plays;
  };
  for (const Case& c : {Case{dir / "bgsound.mp3", false}, Case{tune, true}}) {
    WarningLog log;
    CountingOpener opener;
    std::atomic<bool> opened{false};
    plat::SdlAudioDevice device(opener.open([&opened](const std::string& path) {
      plat::OpenedMusic music = plat::openMusicFile(path);
      opened = true;
      return music;
    }));
    for (int second = 0; second < 30; ++second) {
      if (!device.isMusicPlaying()) device.playMusic("bgsound.mp3", c.path, true);
      if (second == 0) {
        ASSERT_TRUE(eventually([&] { return opened.load(); })) << c.path;
        // The result is handed over under the device's lock: once it can be taken, it is in.
        ASSERT_TRUE(eventually([&] { return device.isMusicPlaying() == c.plays; })) << c.path;
      }
    }
    EXPECT_EQ(device.isMusicPlaying(), c.plays) << c.path;
    EXPECT_EQ(opener.calls(), 1u) << c.path;
    EXPECT_NE(opener.threads.at(0), std::this_thread::get_id()) << c.path;
    EXPECT_EQ(log.countMentioning("cannot play the music " + c.path), c.plays ? 0 : 1);
  }
}

// A stop, or another tune, while a file is still being opened drops it: it never starts.
TEST(SdlAudioDevice, MusicStoppedOrReplacedWhileOpeningNeverStarts) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempDir dir;
  const std::string tune = std::string(TC_SOURCE_DIR) + "/tests/fuzz/corpus/sound/tone.mp3";
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  plat::SdlAudioDevice device([&](const std::string& path) {
    released.wait();
    return plat::openMusicFile(path);
  });
  device.playMusic("bgsound.mp3", tune, true);
  EXPECT_TRUE(device.isMusicPlaying());  // asked for: it counts as playing
  device.stopMusic();
  EXPECT_FALSE(device.isMusicPlaying());
  // Files are opened one after the other: once the missing one has failed, the tune has been
  // handed over too, and dropped.
  device.playMusic("bgsound.mp3", dir / "missing.mp3", true);
  release.set_value();
  EXPECT_TRUE(eventually([&] { return !device.isMusicPlaying(); }));
}

}  // namespace
