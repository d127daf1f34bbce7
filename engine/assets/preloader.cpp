#include "engine/assets/preloader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_set>

#include "engine/assets/asset_pack.h"
#include "engine/assets/texture.h"

namespace eng {

namespace {

bool isPicture(const std::string& name) {
  auto endsWith = [&](const char* ext) {
    const std::string e(ext);
    return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
  };
  return endsWith(".png") || endsWith(".jpg") || endsWith(".jpeg");
}

std::optional<Image> decodeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decodeImage(bytes);
}

}  // namespace

Preloader& Preloader::instance() {
  static Preloader preloader;
  return preloader;
}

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
  queue_.clear();
  groupOf_.clear();
  members_.clear();
  currentGroup_.clear();
  roots_ = roots;
  groupsLoaded_ = true;
  auto text = AssetPack::instance().read("groups.tsv");
  if (!text) return;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string file = line.substr(0, tab), group = line.substr(tab + 1);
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

void Preloader::preloadGroup(const std::string& group) {
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loadGroups();
    if (group == currentGroup_) return;
    currentGroup_ = group;
    auto found = members_.find(group);
    if (found != members_.end()) names = found->second;
    // One group ahead at a time: what another group left untaken goes.
    const std::unordered_set<std::string> keep(names.begin(), names.end());
    std::erase_if(jobs_, [&](const auto& entry) { return !keep.count(entry.first); });
  }
  preload(names);
}

void Preloader::preload(const std::vector<std::string>& names) {
#if defined(__EMSCRIPTEN__)
  // No threads in the browser build: pictures decode when asked for.
  (void)names;
  return;
#endif
  AssetPack& pack = AssetPack::instance();
  TextureCache& cache = TextureCache::instance();
  std::vector<std::pair<std::string, std::string>> queued;
  for (const std::string& name : names) {
    if (!isPicture(name) || !AssetPack::isSafeName(name) || cache.has(name)) continue;
    // Resolved here, on the caller's thread: the worker only reads a file.
    if (auto path = pack.resolve(name)) queued.emplace_back(name, *path);
  }
  if (queued.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loadGroups();  // the roots the paths were resolved against
    for (auto& [name, path] : queued) {
      if (jobs_.count(name)) continue;
      jobs_[name].path = path;
      queue_.push_back(name);
    }
    if (workers_.empty()) {
      // A few, leaving a core to the main thread: a scene entered at once (no fade to hide
      // behind) has its group decoded in parallel with the pictures it asks for first.
      const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
      for (unsigned i = 0; i < std::min(3u, cores - 1); ++i)
        workers_.emplace_back([this] { run(); });
    }
  }
  wake_.notify_all();
}

void Preloader::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const std::string name = queue_.front();
    queue_.pop_front();
    auto found = jobs_.find(name);
    if (found == jobs_.end() || found->second.state != State::Queued) continue;
    found->second.state = State::Decoding;
    const std::string path = found->second.path;
    lock.unlock();
    std::optional<Image> image = decodeFile(path);
    lock.lock();
    // Taken over or dropped meanwhile: the result is not wanted.
    found = jobs_.find(name);
    if (found != jobs_.end() && found->second.state == State::Decoding) {
      found->second.state = State::Done;
      found->second.image = std::move(image);
    }
    done_.notify_all();
  }
}

std::optional<Image> Preloader::take(const std::string& name) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (jobs_.empty()) return std::nullopt;
  loadGroups();
  auto found = jobs_.find(name);
  if (found == jobs_.end()) return std::nullopt;
  if (found->second.state == State::Queued) {
    // Not started: quicker to decode it here than to wait behind the queue.
    const std::string path = found->second.path;
    jobs_.erase(found);
    lock.unlock();
    return decodeFile(path);
  }
  done_.wait(lock, [&] {
    auto it = jobs_.find(name);
    return it == jobs_.end() || it->second.state == State::Done;
  });
  found = jobs_.find(name);
  if (found == jobs_.end()) return std::nullopt;
  std::optional<Image> image = std::move(found->second.image);
  jobs_.erase(found);
  return image;
}

void Preloader::sawPicture(const std::string& name) {
  std::string group;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loadGroups();
    auto found = groupOf_.find(name);
    if (found == groupOf_.end() || found->second == currentGroup_) return;
    if (found->second.rfind("level", 0) != 0) return;  // shared groups are not decoded whole
    group = found->second;
  }
  preloadGroup(group);
}

void Preloader::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.clear();
  queue_.clear();
  groupOf_.clear();
  members_.clear();
  currentGroup_.clear();
  groupsLoaded_ = false;
  done_.notify_all();
}

std::size_t Preloader::ready() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t n = 0;
  for (const auto& [name, job] : jobs_) n += job.state == State::Done ? 1 : 0;
  return n;
}

}  // namespace eng
