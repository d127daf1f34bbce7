// Preloader: decodes pictures ahead of the scene that needs them, on worker threads, by scene
// group (the pack's "groups.tsv": file, tab, group) or by name. The texture cache takes them.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/assets/image.h"

namespace eng {

class Preloader {
 public:
  /// The process-wide preloader the texture cache asks.
  static Preloader& instance();
  Preloader() = default;
  ~Preloader();
  Preloader(const Preloader&) = delete;
  Preloader& operator=(const Preloader&) = delete;

  /// Queues the pictures of `group` ("level3") as the pack's groups.tsv lists them; pictures
  /// still waiting from another group are dropped (one group ahead at a time).
  void preloadGroup(const std::string& group);
  /// Queues pictures by asset name, resolved now against the pack's roots.
  void preload(const std::vector<std::string>& names);
  /// The group groups.tsv gives `name` ("" if none); the file is read on first use.
  std::string groupOf(const std::string& name);
  /// The texture cache's entry point: the decoded picture if it was queued (waiting for the
  /// worker if it is on it, decoding it here if it has not started), else nothing.
  std::optional<Image> take(const std::string& name);
  /// What a scene is about to show was asked for: starts its group ahead when the name belongs
  /// to a level group that is not the one already queued.
  void sawPicture(const std::string& name);
  /// Drops what is queued or decoded and not taken, and forgets groups.tsv (new asset roots).
  void clear();
  /// Pictures decoded ahead and not yet taken (tests, stats).
  std::size_t ready() const;

 private:
  enum class State { Queued, Decoding, Done };
  struct Job {
    std::string path;
    State state = State::Queued;
    std::optional<Image> image;
  };
  /// Reads groups.tsv once per set of asset roots; new roots drop everything queued before.
  void loadGroups();
  void run();
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::string> queue_;  // names, in the order they were asked for
  std::unordered_map<std::string, Job> jobs_;
  std::unordered_map<std::string, std::string> groupOf_;
  std::unordered_map<std::string, std::vector<std::string>> members_;
  std::string currentGroup_;
  std::vector<std::string> roots_;  // the asset roots groups and paths were resolved against
  bool groupsLoaded_ = false, stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace eng
