// Preloader: makes pictures off the frame that shows them, on worker threads (in the host's idle
// time where there are none): a scene group decoded ahead (the pack's "groups.tsv": file, tab,
// group), and the pictures and atlas pages a scene asked for. The texture cache takes them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/assets/image.h"

namespace eng {

/// A picture being made in steps, run in order by whoever comes first: a worker, the host's
/// idle time, or the thread that needs it now.
class PendingImage {
 public:
  /// One piece of the work; the first one usually makes `out`, the others fill it.
  using Step = std::function<void(std::optional<Image>& out)>;
  explicit PendingImage(std::vector<Step> steps);
  /// True once every step has run; never waits.
  bool ready() const;
  /// The picture (nothing if it could not be made), waiting for a step on another thread and
  /// running the rest here. Once only: later calls give nothing.
  std::optional<Image> take();
  /// The steps, to make the same picture again (they are kept after running).
  std::vector<Step> steps() const;

 private:
  friend class Preloader;
  /// Runs the next step unless another thread runs one; false when there is nothing to run.
  bool runStep();
  mutable std::mutex mutex_;
  std::condition_variable stepDone_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool running_ = false;
  std::optional<Image> out_;
};

class Preloader {
 public:
  /// The process-wide preloader the texture cache asks.
  static Preloader& instance();
  Preloader() = default;
  ~Preloader();
  Preloader(const Preloader&) = delete;
  Preloader& operator=(const Preloader&) = delete;

  /// Queues the pictures of `group` as the pack's groups.tsv lists them; pictures still waiting
  /// from another group are dropped (one group ahead at a time).
  void preloadGroup(const std::string& group);
  /// Queues pictures by asset name, resolved now against the pack's roots; none where the host
  /// decodes the pictures (TextureCache::setHostDecodes).
  void preload(const std::vector<std::string>& names);
  /// The group groups.tsv gives `name` ("" if none); the file is read on first use.
  std::string groupOf(const std::string& name);
  /// The picture queued under `name`, handed over: the caller now owns its making (nothing if
  /// it was not queued).
  std::shared_ptr<PendingImage> claim(const std::string& name);
  /// Makes a picture that is needed soon, ahead of the groups queued to be decoded ahead.
  std::shared_ptr<PendingImage> start(std::vector<PendingImage::Step> steps);
  /// Where there are no worker threads (the browser), runs queued steps on the calling thread
  /// for up to `seconds`; elsewhere does nothing.
  void runFor(double seconds);
  /// What a scene is about to show was asked for: starts `sceneGroup` (the scene's own group)
  /// ahead when the name belongs to it and it is not the one already queued.
  void sawPicture(const std::string& name, const std::string& sceneGroup);
  /// Drops what is queued or decoded and not claimed, and forgets groups.tsv (new asset roots).
  void clear();
  /// Pictures decoded ahead and not yet claimed (tests, stats).
  std::size_t ready() const;

 private:
  /// What a picture decoded ahead takes of the budget, settled between its worker and the
  /// claim: a picture claimed first is decoded whatever the budget; one past the budget before
  /// it is claimed is skipped, and its claim gives nothing.
  class Share {
   public:
    explicit Share(std::atomic<std::size_t>& total) : total_(total) {}
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    /// True when `bytes` more fit (or the picture is claimed already); false skips it.
    bool reserve(std::size_t bytes);
    /// Hands the bytes over to the claimer; false when the picture was skipped.
    bool claim();
    bool skipped() const;

   private:
    mutable std::mutex mutex_;
    std::atomic<std::size_t>& total_;
    std::size_t bytes_ = 0;
    bool claimed_ = false, skipped_ = false;
  };
  struct Job {
    std::shared_ptr<PendingImage> job;
    std::shared_ptr<Share> share;
  };
  /// Reads groups.tsv once per set of asset roots; new roots drop everything queued before.
  void loadGroups();
  void queue(const std::shared_ptr<PendingImage>& job, bool soon);
  void run();
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::weak_ptr<PendingImage>> queue_;  // in the order they are to be made
  std::atomic<std::size_t> aheadBytes_{0};         // pixels decoded ahead, not yet claimed
  std::unordered_map<std::string, Job> jobs_;      // decoded ahead
  std::unordered_map<std::string, std::string> groupOf_;
  std::unordered_map<std::string, std::vector<std::string>> members_;
  std::string currentGroup_;
  std::vector<std::string> roots_;  // the asset roots groups and paths were resolved against
  bool groupsLoaded_ = false;
  std::atomic<bool> stopping_{false};  // set at exit: workers leave the job in hand
  std::vector<std::thread> workers_;
};

}  // namespace eng
