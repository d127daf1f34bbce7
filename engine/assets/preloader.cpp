#include "engine/assets/preloader.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "engine/assets/asset_pack.h"
#include "engine/assets/texture.h"
#include "engine/core/lines.h"

namespace eng {

namespace {

// Pixels decoded ahead and not yet claimed may take this much; the pictures past it are left
// to the texture cache to decode when a scene asks for them.
constexpr std::size_t kAheadBudget = 32u << 20;  // a level group of the game takes under 30

// The match is case-sensitive, and a bare ".png" with nothing before it does not count.
bool isPicture(const std::string& name) {
  auto endsWith = [&](const char* ext) {
    const std::string e(ext);
    return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
  };
  return endsWith(".png");  // the only kind the decoder takes
}

}  // namespace

bool Preloader::Share::reserve(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (claimed_) return true;  // the cache's own now
  std::size_t used = total_.load();
  do {
    if (used + bytes > kAheadBudget) {
      skipped_ = true;
      return false;
    }
  } while (!total_.compare_exchange_weak(used, used + bytes));
  bytes_ = bytes;
  return true;
}

bool Preloader::Share::claim() {
  std::lock_guard<std::mutex> lock(mutex_);
  claimed_ = true;
  total_ -= std::exchange(bytes_, 0);
  return !skipped_;
}

bool Preloader::Share::skipped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return skipped_;
}

Preloader::Share::~Share() {
  total_ -= bytes_;
}

// With no steps the job is ready at once and take() gives nothing.
PendingImage::PendingImage(std::vector<Step> steps) : steps_(std::move(steps)) {}

bool PendingImage::ready() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return next_ == steps_.size() && !running_;
}

bool PendingImage::runStep() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (running_ || next_ == steps_.size()) return false;
  running_ = true;
  Step step = steps_[next_];  // kept: steps() makes the picture again
  // The steps write `out_` one at a time, and only ever the one holding `running_`.
  lock.unlock();
  step(out_);
  lock.lock();
  ++next_;
  running_ = false;
  stepDone_.notify_all();
  return next_ < steps_.size();
}

std::vector<PendingImage::Step> PendingImage::steps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return steps_;
}

// Another thread may start a step between the wait and runStep(); runStep() then returns false and
// the loop waits again.
std::optional<Image> PendingImage::take() {
  while (true) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      stepDone_.wait(lock, [this] { return !running_; });
      if (next_ == steps_.size()) return std::exchange(out_, std::nullopt);
    }
    runStep();
  }
}

Preloader& Preloader::instance() {
  static Preloader preloader;
  return preloader;
}

// Queued jobs are left unmade, but join() waits for a worker to finish all steps of the job it
// holds.
Preloader::~Preloader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void Preloader::loadGroups() {
  const std::vector<std::string>& roots = AssetPack::instance().roots();
  if (groupsLoaded_ && roots == roots_) return;
  // Other roots: what was resolved against the old ones no longer holds.
  jobs_.clear();
  groupOf_.clear();
  members_.clear();
  currentGroup_.clear();
  roots_ = roots;
  groupsLoaded_ = true;
  auto text = AssetPack::instance().read("groups.tsv");
  if (!text) return;
  for (std::string_view line : splitLines(*text)) {
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string file(line.substr(0, tab)), group(line.substr(tab + 1));
    if (!group.empty() && group.back() == '\r') group.pop_back();
    if (file.empty() || group.empty()) continue;
    members_[group].push_back(file);
    groupOf_[file] = group;
  }
}

std::string Preloader::groupOf(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  loadGroups();
  auto found = groupOf_.find(name);
  return found == groupOf_.end() ? std::string() : found->second;
}

// An unlisted group still becomes the current one and drops every unclaimed job. The lock ends
// before preload(), which takes the same non-recursive mutex.
void Preloader::preloadGroup(const std::string& group) {
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loadGroups();
    if (group == currentGroup_) return;
    currentGroup_ = group;
    auto found = members_.find(group);
    if (found != members_.end()) names = found->second;
    // One group ahead at a time: what another group left unclaimed goes (and its queue
    // entries with it).
    const std::unordered_set<std::string> keep(names.begin(), names.end());
    std::erase_if(jobs_, [&](const auto& entry) { return !keep.count(entry.first); });
  }
  preload(names);
}

void Preloader::preload(const std::vector<std::string>& names) {
  AssetPack& pack = AssetPack::instance();
  TextureCache& cache = TextureCache::instance();
  if (cache.hostDecodes()) return;  // nothing is decoded here
  std::vector<std::pair<std::string, std::string>> wanted;
  for (const std::string& name : names) {
    if (!isPicture(name) || !AssetPack::isSafeName(name) || cache.has(name)) continue;
    // Resolved here, on the caller's thread: the worker only reads a file.
    if (auto path = pack.resolve(name)) wanted.emplace_back(name, *path);
  }
  if (wanted.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  loadGroups();  // the roots the paths were resolved against
  for (auto& [name, path] : wanted) {
    if (jobs_.count(name)) continue;
    auto share = std::make_shared<Share>(aheadBytes_);
    auto job = std::make_shared<PendingImage>(
        std::vector<PendingImage::Step>{[path = path, share](std::optional<Image>& out) {
          // A file swapped for a FIFO or a device since it was resolved is refused at once.
          auto bytes = AssetPack::readFile(path);
          const auto size = bytes ? imageSize(*bytes) : std::nullopt;
          if (!size) return;
          if (!share->reserve(static_cast<std::size_t>(size->first) * size->second * 4)) return;
          out = decodeImage(*bytes);
        }});
    jobs_[name] = {job, share};
    queue(job, false);
  }
}

// The job is not entered in jobs_, so claim() and ready() never see it; the caller must keep the
// pointer or the work is dropped.
std::shared_ptr<PendingImage> Preloader::start(std::vector<PendingImage::Step> steps) {
  auto job = std::make_shared<PendingImage>(std::move(steps));
  std::lock_guard<std::mutex> lock(mutex_);
  queue(job, true);
  return job;
}

// The caller must hold mutex_. Urgent jobs go to the front, so the latest one started is made
// first.
void Preloader::queue(const std::shared_ptr<PendingImage>& job, bool soon) {
  if (soon)
    queue_.push_front(job);
  else
    queue_.push_back(job);
#if !defined(__EMSCRIPTEN__)
  if (workers_.empty()) {
    // A few, leaving a core to the main thread.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < std::min(3u, cores - 1); ++i) workers_.emplace_back([this] { run(); });
  }
  wake_.notify_one();
#endif
}

void Preloader::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::shared_ptr<PendingImage> job = queue_.front().lock();
    queue_.pop_front();
    if (!job) continue;  // dropped, or taken and done
    lock.unlock();
    while (!stopping_ && job->runStep()) {
    }
    lock.lock();
  }
}

void Preloader::runFor(double seconds) {
#if !defined(__EMSCRIPTEN__)
  (void)seconds;  // the workers make everything
#else
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  // The time is checked only between steps, so a long step can overrun the limit.
  while (Clock::now() < until) {
    std::shared_ptr<PendingImage> job;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (!queue_.empty() && !job) {
        job = queue_.front().lock();
        // An unfinished job stays at the front, so its next step runs on the next turn or in a
        // later call.
        if (!job || job->ready()) {
          job.reset();
          queue_.pop_front();
        }
      }
    }
    if (!job) return;
    job->runStep();
  }
#endif
}

std::shared_ptr<PendingImage> Preloader::claim(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (jobs_.empty()) return nullptr;
  loadGroups();
  auto found = jobs_.find(name);
  if (found == jobs_.end()) return nullptr;
  Job job = std::move(found->second);
  jobs_.erase(found);
  // A picture left out for the budget is the caller's to make.
  return job.share->claim() ? job.job : nullptr;
}

void Preloader::sawPicture(const std::string& name, const std::string& sceneGroup) {
  if (sceneGroup.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loadGroups();
    auto found = groupOf_.find(name);
    // Shared groups are not decoded whole: only the scene's own one.
    if (found == groupOf_.end() || found->second != sceneGroup || sceneGroup == currentGroup_)
      return;
  }
  preloadGroup(sceneGroup);
}

// Entries left in queue_ expire with their jobs and are skipped later. Forgetting the current
// group lets the same one be preloaded again.
void Preloader::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.clear();
  groupOf_.clear();
  members_.clear();
  currentGroup_.clear();
  groupsLoaded_ = false;
}

std::size_t Preloader::ready() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t n = 0;
  for (const auto& [name, job] : jobs_) n += job.job->ready() && !job.share->skipped() ? 1 : 0;
  return n;
}

}  // namespace eng
