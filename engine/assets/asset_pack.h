// AssetPack: finds asset files by name under a list of search roots (first root wins), with
// aliases ("arial.ttf" -> a free font), and reads them. Names and links that would leave the
// roots, and anything but a regular, readable file within its kind's size limit, are refused.
#pragma once

#include <cstddef>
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
  /// Largest file read for an asset named like `name`, in bytes, by its kind (the extension):
  /// 64 MiB for pictures and sounds, 32 MiB for fonts, 16 MiB for anything else.
  static std::size_t sizeLimit(const std::string& name);
  /// The one lookup of `name` in one root: its path when the entry there, links followed, stays
  /// inside the root and is a regular, readable file within sizeLimit. An entry that is there
  /// but refused warns once per path; `refused` (if given) is set then.
  std::optional<std::string> resolveIn(const std::string& root, const std::string& name,
                                       bool* refused = nullptr) const;
  /// The full path of the asset, or nothing (unsafe names warn once and resolve to nothing).
  std::optional<std::string> resolve(const std::string& name) const;
  bool exists(const std::string& name) const { return resolve(name).has_value(); }
  /// Every path `name` could be read from, in lookup order (each root, then each alias in
  /// turn), at most `most` of them: the ones after the first are fallbacks for a bad file.
  /// `refused` (if given) is set when a file was there but refused (it has been warned about).
  std::vector<std::string> candidates(const std::string& name, std::size_t most = 8,
                                      bool* refused = nullptr) const;
  /// The bytes of the first candidate that reads, or nothing; `refused` as for candidates.
  std::optional<std::string> read(const std::string& name, bool* refused = nullptr) const;

  /// Why readFile gave nothing.
  enum class ReadProblem { None, Missing, NotAFile, TooLarge, CannotRead };
  /// The bytes of a regular file of at most `most` bytes. It never blocks: the file is opened
  /// without waiting and its kind and size are taken from the open file itself, so a FIFO, a
  /// device or a folder (or a file swapped for one) is refused at once. Says nothing itself.
  static std::optional<std::string> readFile(const std::string& path, std::size_t most,
                                             ReadProblem* problem = nullptr);
  /// readFile with the size limit of the path's kind.
  static std::optional<std::string> readFile(const std::string& path) {
    return readFile(path, sizeLimit(path));
  }
  /// readFile with the size limit of the path's kind, warning once per path when it fails for
  /// any reason but a missing file.
  static std::optional<std::string> readAsset(const std::string& path);

 private:
  void readAliases(const std::string& dir);
  std::vector<std::string> roots_;
  std::unordered_map<std::string, std::string> aliases_;
  std::vector<std::string> aliasWarnings_;
};

}  // namespace eng
