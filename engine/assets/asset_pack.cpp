#include "engine/assets/asset_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/core/lines.h"
#include "engine/core/log.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

// Alias chains longer than this are treated as loops.
constexpr int kMaxAliasHops = 8;

std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string join(const std::string& root, const std::string& name) {
  // An empty root leaves the name relative to the working directory.
  if (root.empty()) return name;
  if (root.back() == '/') return root + name;
  return root + "/" + name;
}

// Each refused name is reported once for the life of the process.
void warnUnsafe(const std::string& name) {
  static std::set<std::string> warned;
  if (!warned.insert(name).second) return;
  std::string shown;
  // Spells out a zero byte, which could otherwise cut the message short.
  for (char c : name) shown += (c == '\0') ? std::string("\\0") : std::string(1, c);
  logWarning("asset name refused (it would leave the asset folders): \"" + shown + "\"");
}

// Each refused file is reported once for the life of the process, whichever reader finds it.
void warnRefused(const std::string& path, const std::string& why) {
  static std::mutex mutex;
  static std::set<std::string> warned;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!warned.insert(path).second) return;
  }
  logWarning("asset refused (" + why + "): \"" + path + "\"");
}

std::string describe(AssetPack::ReadProblem problem, std::size_t most) {
  switch (problem) {
    case AssetPack::ReadProblem::NotAFile:
      return "not a regular file";
    case AssetPack::ReadProblem::TooLarge:
      return "larger than the " + std::to_string(most >> 20) + " MiB allowed for its kind";
    case AssetPack::ReadProblem::CannotRead:
      return "cannot read it";
    default:
      return "missing";
  }
}

// True when `path` (found under `root`), with every link followed, still lies inside the root.
bool staysInside(const std::string& root, const std::string& path) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  if (ec) return false;
  fs::path base = fs::canonical(root.empty() ? "." : root, ec);
  if (ec) return false;
  // Compares whole path components: /data/pack2/a.png is not inside /data/pack, although the text
  // begins the same way.
  return std::mismatch(base.begin(), base.end(), real.begin(), real.end()).first == base.end();
}

// The file opened for reading, or -1 with the problem. The open never waits (a FIFO with no
// writer, a device), and what is refused is judged from the open file, not from its name.
int openRegular(const std::string& path, std::size_t most, AssetPack::ReadProblem& problem,
                std::size_t& size) {
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
#ifdef O_CLOEXEC
  flags |= O_CLOEXEC;
#endif
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    problem = (errno == ENOENT || errno == ENOTDIR) ? AssetPack::ReadProblem::Missing
                                                    : AssetPack::ReadProblem::CannotRead;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    problem = AssetPack::ReadProblem::CannotRead;
  else if (!S_ISREG(st.st_mode))
    problem = AssetPack::ReadProblem::NotAFile;
  else if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > most)
    problem = AssetPack::ReadProblem::TooLarge;
  else {
    problem = AssetPack::ReadProblem::None;
    size = static_cast<std::size_t>(st.st_size);
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

AssetPack& AssetPack::instance() {
  static AssetPack pack;
  return pack;
}

void AssetPack::addRootFront(const std::string& dir) {
  roots_.insert(roots_.begin(), dir);
  // A front root's aliases override the ones already known.
  readAliases(dir);
}

void AssetPack::addRoot(const std::string& dir) {
  roots_.push_back(dir);
  // A back root's aliases only fill gaps: the roots in front of it keep theirs.
  auto before = aliases_;
  // Reading overwrites known aliases, so the saved ones are put back after it. With x = a known, a
  // file that has x = b and y = c leaves x = a and adds y = c.
  readAliases(dir);
  for (auto& [name, target] : before) aliases_[name] = target;
}

void AssetPack::clearRoots() {
  roots_.clear();
  // This also drops the aliases set through addAlias().
  aliases_.clear();
  aliasWarnings_.clear();
}

void AssetPack::addAlias(const std::string& name, const std::string& target) {
  aliases_[name] = target;
}

void AssetPack::readAliases(const std::string& dir) {
  const auto path = resolveIn(dir, "aliases.txt");
  if (!path) return;
  if (auto text = readAsset(*path)) addAliases(*text, *path);
}

void AssetPack::addAliases(const std::string& text, const std::string& source) {
  int lineNo = 0;
  for (std::string_view view : splitLines(text)) {
    ++lineNo;
    std::string line(view);
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line = trim(line);
    if (line.empty()) continue;
    std::size_t eq = line.find('=');
    std::string name = eq == std::string::npos ? std::string() : trim(line.substr(0, eq));
    std::string target = eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
    if (name.empty() || target.empty()) {
      aliasWarnings_.push_back(source + ":" + std::to_string(lineNo) +
                               ": expected \"name = target\"");
      logWarning(aliasWarnings_.back());
      continue;
    }
    aliases_[name] = target;
  }
}

bool AssetPack::isSafeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  // Only a whole ".." component climbs out; "a..png" or "..x" are ordinary names.
  std::size_t start = 0;
  // After a trailing slash `start` equals the size, which compare() still accepts; the empty
  // component passes.
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    std::size_t end = slash == std::string::npos ? name.size() : slash;
    // "a/../b" is split into "a", ".." and "b" and refused at the second.
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::size_t AssetPack::sizeLimit(const std::string& name) {
  constexpr std::size_t kMiB = 1u << 20;
  struct Kind {
    const char* extension;
    std::size_t most;
  };
  // A 4096 x 4096 picture stored without compression is 64 MiB; whole sounds are decoded in
  // memory; the largest fonts with many scripts are about 20 MiB.
  static constexpr Kind kKinds[] = {{".png", 64 * kMiB}, {".mp3", 64 * kMiB}, {".wav", 64 * kMiB},
                                    {".ogg", 64 * kMiB}, {".ttf", 32 * kMiB}, {".otf", 32 * kMiB},
                                    {".ttc", 32 * kMiB}};
  std::string lower = name.substr(name.size() < 4 ? 0 : name.size() - 4);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Kind& kind : kKinds)
    if (lower == kind.extension) return kind.most;
  return 16 * kMiB;
}

std::optional<std::string> AssetPack::resolveIn(const std::string& root, const std::string& name,
                                                bool* refused) const {
  const std::string path = join(root, name);
  std::error_code ec;
  if (!fs::exists(fs::status(path, ec))) return std::nullopt;  // dangling links too
  std::string why;
  if (!staysInside(root, path)) {
    why = "a link leads out of its asset folder";
  } else {
    const std::size_t most = sizeLimit(path);
    ReadProblem problem = ReadProblem::None;
    std::size_t size = 0;
    const int fd = openRegular(path, most, problem, size);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (problem == ReadProblem::Missing) return std::nullopt;  // gone since
    why = describe(problem, most);
  }
  warnRefused(path, why);
  if (refused) *refused = true;
  return std::nullopt;
}

std::optional<std::string> AssetPack::resolve(const std::string& name) const {
  // Asking for one path ends the search at the first hit.
  auto paths = candidates(name, 1);
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

std::vector<std::string> AssetPack::candidates(const std::string& name, std::size_t most,
                                               bool* refused) const {
  std::vector<std::string> out;
  std::string current = name;
  for (int hop = 0; hop <= kMaxAliasHops; ++hop) {
    if (!isSafeName(current)) {
      warnUnsafe(current);
      return out;
    }
    for (const std::string& root : roots_) {
      const auto path = resolveIn(root, current, refused);
      if (!path) continue;
      if (std::find(out.begin(), out.end(), *path) == out.end()) out.push_back(*path);
      if (out.size() >= most) return out;
    }
    auto alias = aliases_.find(current);
    if (alias == aliases_.end()) return out;
    current = alias->second;
  }
  return out;
}

std::optional<std::string> AssetPack::read(const std::string& name, bool* refused) const {
  // A file that turns bad between the lookup and the read gives way to the next copy.
  for (const std::string& path : candidates(name, 8, refused)) {
    ReadProblem problem = ReadProblem::None;
    if (auto bytes = readFile(path, sizeLimit(path), &problem)) return bytes;
    if (problem == ReadProblem::Missing) continue;
    warnRefused(path, describe(problem, sizeLimit(path)));
    if (refused) *refused = true;
  }
  return std::nullopt;
}

std::optional<std::string> AssetPack::readFile(const std::string& path, std::size_t most,
                                               ReadProblem* problem) {
  ReadProblem found = ReadProblem::None;
  std::size_t size = 0;
  const int fd = openRegular(path, most, found, size);
  std::optional<std::string> bytes;
  if (fd >= 0) {
    // The size is what the file had when opened; a file still growing is read to its end, as
    // long as it stays within the limit.
    bytes.emplace();
    bytes->reserve(size);
    char chunk[1 << 16];
    while (true) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) found = ReadProblem::CannotRead;
      if (n > 0 && bytes->size() + static_cast<std::size_t>(n) > most)
        found = ReadProblem::TooLarge;
      if (n <= 0 || found != ReadProblem::None) break;
      bytes->append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (found != ReadProblem::None) bytes.reset();
  }
  if (problem) *problem = found;
  return bytes;
}

std::optional<std::string> AssetPack::readAsset(const std::string& path) {
  const std::size_t most = sizeLimit(path);
  ReadProblem problem = ReadProblem::None;
  auto bytes = readFile(path, most, &problem);
  if (!bytes && problem != ReadProblem::Missing) warnRefused(path, describe(problem, most));
  return bytes;
}

}  // namespace eng
