/*
 * Turns asset names into files by searching an ordered list of root folders, then following
 * aliases to other names. Lookups by name go through candidates(), which checks each name as text
 * before it touches the disk and each found file again with its links followed. Roots and aliases
 * are shared by the whole process through the single instance. The order in which roots are added
 * matters, as it decides both which file and which alias wins.
 */
#include "engine/assets/asset_pack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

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

bool isRegularFile(const std::string& path) {
  std::error_code ec;
  // The overload with an error code makes a missing or unreadable path a plain false and not an
  // exception.
  return fs::is_regular_file(path, ec);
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

// A regular file under the root that stays inside it; a link leading out is reported once.
bool usable(const std::string& root, const std::string& path) {
  if (!isRegularFile(path)) return false;
  if (staysInside(root, path)) return true;
  static std::set<std::string> warned;
  if (warned.insert(path).second)
    logWarning("asset refused (a link leads out of its asset folder): \"" + path + "\"");
  return false;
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
  std::string path = join(dir, "aliases.txt");
  // The alias file is optional, so a root without one is no error.
  if (!isRegularFile(path) || !staysInside(dir, path)) return;
  if (auto text = readFile(path)) addAliases(*text, path);
}

void AssetPack::addAliases(const std::string& text, const std::string& source) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line = trim(line);
    if (line.empty()) continue;
    // Splits at the first equals sign, so "a = b=c" gives the target "b=c". A later line for the
    // same name replaces an earlier one.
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

std::optional<std::string> AssetPack::resolve(const std::string& name) const {
  // Asking for one path ends the search at the first hit.
  auto paths = candidates(name, 1);
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

// Collects up to `most` paths, best first: the name itself in each root in order, then its alias
// in each root, and so on. A real file thus comes before anything its alias points to.
std::vector<std::string> AssetPack::candidates(const std::string& name, std::size_t most) const {
  std::vector<std::string> out;
  std::string current = name;
  for (int hop = 0; hop <= kMaxAliasHops; ++hop) {
    // Alias targets pass through here as well, so an alias cannot lead to a name that would be
    // refused directly.
    if (!isSafeName(current)) {
      warnUnsafe(current);
      return out;
    }
    for (const std::string& root : roots_) {
      std::string path = join(root, current);
      if (!usable(root, path)) continue;
      // A looping alias or a root added twice would otherwise list the same file again.
      if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
      if (out.size() >= most) return out;
    }
    auto alias = aliases_.find(current);
    if (alias == aliases_.end()) return out;
    current = alias->second;
  }
  return out;
}

std::optional<std::string> AssetPack::read(const std::string& name) const {
  auto path = resolve(name);
  if (!path) return std::nullopt;
  // If the first match cannot be read, the result is empty; later roots are not tried.
  return readFile(*path);
}

std::optional<std::string> AssetPack::readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file gives an empty string, while a read error gives no value.
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

}  // namespace eng
