// MusicLoader: opens music files on a thread of its own, so that a file that takes long to
// read or to probe (a large file that is no music at all) never holds up a frame. One file is
// opened at a time and the latest request wins; a file that fails to open is remembered and
// never tried again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/mixer.h"

namespace plat {

/// Music ready to play: decoded as it plays (MP3) or whole (WAV, OGG); neither if the file is
/// not music.
struct OpenedMusic {
  std::unique_ptr<SoundStream> stream;
  std::shared_ptr<const SoundData> sound;
  bool empty() const { return !stream && !sound; }
};

/// Reads the file and opens it as music: MP3 as a stream, WAV and OGG decoded whole.
OpenedMusic openMusicFile(const std::string& path);

class MusicLoader {
 public:
  using Open = std::function<OpenedMusic(const std::string& path)>;
  /// Called on the loader's thread with what request `id` opened (empty if it failed).
  using Done = std::function<void(std::uint64_t id, OpenedMusic music)>;
  MusicLoader(Open open, Done done);
  /// Waits for the file being opened, if one is.
  ~MusicLoader();
  MusicLoader(const MusicLoader&) = delete;
  MusicLoader& operator=(const MusicLoader&) = delete;

  /// Opens `path` as request `id`, replacing a request not yet begun; false (and nothing
  /// done) for a path that failed before.
  bool request(std::uint64_t id, const std::string& path);
  /// The paths that failed since the last call, for the caller to report on its own thread.
  std::vector<std::string> takeFailures();

 private:
  struct Request {
    std::uint64_t id;
    std::string path;
  };
  void run();

  Open open_;
  Done done_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Request> next_;
  std::set<std::string> failed_;
  std::vector<std::string> unreported_;
  bool quit_ = false;
  std::thread thread_;  // started by the first request
};

}  // namespace plat
