// The game's once-a-second music check (play the music again whenever it is not playing) on
// the desktop device, with 50 MB of random bytes named like the music: what the check costs
// the frame that makes it, against the probe of the file (read, and searched for MP3 frames)
// that the device's loader thread makes once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/desktop/music_loader.h"
#include "platform/desktop/sdl_audio_device.h"

namespace {

std::string noiseFile() {
  const auto path = std::filesystem::temp_directory_path() / "tc_bench_noise.mp3";
  if (!std::filesystem::exists(path) || std::filesystem::file_size(path) != (50u << 20)) {
    std::string noise(50u << 20, '\0');
    std::mt19937 random(27);
    for (char& c : noise) c = static_cast<char>(random());
    std::ofstream(path, std::ios::binary) << noise;
  }
  return path.string();
}

void BM_MusicCheckWithANoiseFile(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string path = noiseFile();
  plat::SdlAudioDevice device;
  device.playMusic("bgsound.mp3", path, true);
  while (device.isMusicPlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (auto _ : state) {
    if (!device.isMusicPlaying()) device.playMusic("bgsound.mp3", path, true);
  }
}
BENCHMARK(BM_MusicCheckWithANoiseFile)->Unit(benchmark::kMicrosecond);

void BM_ProbeOfANoiseFile(benchmark::State& state) {
  const std::string path = noiseFile();
  for (auto _ : state) benchmark::DoNotOptimize(plat::openMusicFile(path).empty());
}
BENCHMARK(BM_ProbeOfANoiseFile)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
