#include "platform/desktop/music_loader.h"

#include <utility>

#include "engine/assets/asset_pack.h"
#include "platform/desktop/mp3_stream.h"
#include "platform/desktop/sound_decoder.h"

namespace plat {

OpenedMusic openMusicFile(const std::string& path) {
  OpenedMusic music;
  std::optional<std::string> bytes = eng::AssetPack::readFile(path);
  if (!bytes) return music;
  const bool wav = bytes->size() >= 12 && bytes->compare(0, 4, "RIFF") == 0;
  const bool ogg = bytes->size() >= 4 && bytes->compare(0, 4, "OggS") == 0;
  if (wav || ogg) {
    if (auto sound = decodeSound(*bytes))
      music.sound = std::make_shared<const SoundData>(std::move(*sound));
  } else {
    // Anything else can only be MP3, which streams; one probe of the bytes settles it.
    music.stream = Mp3Stream::open(std::move(*bytes));
  }
  return music;
}

MusicLoader::MusicLoader(Open open, Done done) : open_(std::move(open)), done_(std::move(done)) {}

MusicLoader::~MusicLoader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    next_.reset();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

bool MusicLoader::request(std::uint64_t id, const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failed_.count(path)) return false;
    next_ = Request{id, path};
    if (!thread_.joinable()) thread_ = std::thread(&MusicLoader::run, this);
  }
  wake_.notify_one();
  return true;
}

std::vector<std::string> MusicLoader::takeFailures() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(unreported_, {});
}

void MusicLoader::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return quit_ || next_; });
    if (quit_) return;
    Request request = std::move(*next_);
    next_.reset();
    lock.unlock();
    OpenedMusic music = open_(request.path);
    lock.lock();
    // Remembered before anyone hears of it, so that no later request tries it again.
    if (music.empty() && failed_.insert(request.path).second) unreported_.push_back(request.path);
    lock.unlock();
    // Handed over without the lock held: the receiver takes its own.
    done_(request.id, std::move(music));
    lock.lock();
  }
}

}  // namespace plat
