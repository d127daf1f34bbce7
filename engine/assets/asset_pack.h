// AssetPack: finds asset files by name under a list of search roots (first root wins), with
// aliases ("arial.ttf" -> a free font). Names that would leave the roots are refused.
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

  /// False for absolute names, names with a ".." part, backslashes or NUL bytes.
  static bool isSafeName(const std::string& name);
  /// The full path of the asset, or nothing (unsafe names warn once and resolve to nothing).
  std::optional<std::string> resolve(const std::string& name) const;
  bool exists(const std::string& name) const { return resolve(name).has_value(); }
  /// The file's bytes, or nothing.
  std::optional<std::string> read(const std::string& name) const;

 private:
  void readAliases(const std::string& dir);
  std::vector<std::string> roots_;
  std::unordered_map<std::string, std::string> aliases_;
};

}  // namespace eng
