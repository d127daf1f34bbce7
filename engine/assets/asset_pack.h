// AssetPack: finds asset files by name under a list of search roots (first root wins), with
// aliases ("arial.ttf" -> a free font). Names, and links, that would leave the roots are refused.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class AssetPack {
 public:
  /// The process-wide pack the engine loads from.
  static AssetPack& instance();

  /// Puts a root in front of the others (--assets DIR); reads its "aliases.txt" if present.
  void addRootFront(const std::string& dir);
  void addRoot(const std::string& dir);
  void clearRoots();
  const std::vector<std::string>& roots() const { return roots_; }
  /// `name` is looked up as `target` when no root has `name` itself.
  void addAlias(const std::string& name, const std::string& target);
  /// Adds the aliases of an "aliases.txt" text (`name = target` lines, `#` comments); bad lines
  /// are warned about as `source:line`.
  void addAliases(const std::string& text, const std::string& source);
  /// The warnings about bad alias lines since the roots were last cleared (they are logged when
  /// found, which may be before a run's log exists).
  const std::vector<std::string>& aliasWarnings() const { return aliasWarnings_; }

  /// False for absolute names, names with a ".." part, backslashes or NUL bytes.
  static bool isSafeName(const std::string& name);
  /// The full path of the asset, or nothing (unsafe names warn once and resolve to nothing).
  std::optional<std::string> resolve(const std::string& name) const;
  bool exists(const std::string& name) const { return resolve(name).has_value(); }
  /// Every path `name` could be read from, in lookup order (each root, then each alias in
  /// turn), at most `most` of them: the ones after the first are fallbacks for a bad file.
  std::vector<std::string> candidates(const std::string& name, std::size_t most = 8) const;
  /// The file's bytes, or nothing.
  std::optional<std::string> read(const std::string& name) const;
  static std::optional<std::string> readFile(const std::string& path);

 private:
  void readAliases(const std::string& dir);
  std::vector<std::string> roots_;
  std::unordered_map<std::string, std::string> aliases_;
  std::vector<std::string> aliasWarnings_;
};

}  // namespace eng
