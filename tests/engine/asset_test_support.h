// Helpers for the asset tests: a temporary asset folder, a warning counter, gzip and base64
// fixtures made on the spot.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/assets/image.h"
#include "engine/core/log.h"

namespace testsupport {

namespace fs = std::filesystem;

/// A fresh folder under the system temp dir, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tc-assets-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    if (made) path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  /// A token unique to this folder, for names that must not have been seen before (warnings
  /// are given once per name for the life of the process).
  std::string tag() const { return fs::path(path_).filename().string(); }

 private:
  std::string path_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Collects warnings while alive; the default sink comes back afterwards.
class WarningLog {
 public:
  WarningLog() {
    eng::setLogSink([this](eng::LogLevel level, const std::string&, const std::string& message) {
      if (level == eng::LogLevel::Warning) messages.push_back(message);
    });
  }
  ~WarningLog() { eng::setLogSink({}); }
  int count() const { return static_cast<int>(messages.size()); }
  /// Warnings whose text contains `needle`.
  int countMentioning(const std::string& needle) const {
    int n = 0;
    for (const auto& m : messages) n += m.find(needle) != std::string::npos;
    return n;
  }
  std::vector<std::string> messages;
};

/// Makes the process-wide pack search only `root` until the end of the scope.
class PackRoot {
 public:
  explicit PackRoot(const std::string& root) : saved_(eng::AssetPack::instance().roots()) {
    eng::AssetPack::instance().clearRoots();
    eng::AssetPack::instance().addRoot(root);
  }
  ~PackRoot() {
    eng::AssetPack::instance().clearRoots();
    for (const auto& r : saved_) eng::AssetPack::instance().addRoot(r);
  }

 private:
  std::vector<std::string> saved_;
};

/// A width x height RGBA picture; pixel (x, y) gets the colour (x*40, y*40, 200, 255).
inline eng::Image gradient(int width, int height) {
  eng::Image img;
  img.width = width;
  img.height = height;
  img.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 40);
      p[1] = static_cast<std::uint8_t>(y * 40);
      p[2] = 200;
      p[3] = 255;
    }
  }
  return img;
}

/// PNG file bytes of `img` (written through writePng).
inline std::string pngBytes(const eng::Image& img) {
  TempDir dir;
  std::string path = dir / "picture.png";
  if (!eng::writePng(path, img)) return {};
  return readFile(path);
}

/// The bytes compressed by the system's gzip tool.
inline std::string gzipBytes(const std::string& bytes) {
  TempDir dir;
  std::string in = dir / "data.bin";
  writeFile(in, bytes);
  std::string cmd = "/usr/bin/gzip -n -c '" + in + "' > '" + in + ".gz'";
  if (std::system(cmd.c_str()) != 0) return {};
  return readFile(in + ".gz");
}

inline std::string base64Encode(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int k = 3; k >= 0; --k) out += digits[(v >> (6 * k)) & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += rest == 2 ? digits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

/// A plist document whose top dict holds `body` (key/value elements).
inline std::string plistDoc(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n" +
         body + "</dict>\n</plist>\n";
}

}  // namespace testsupport
