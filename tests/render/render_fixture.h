// Shared set-up for the drawing tests: a temporary asset root with small pictures written as
// PNG, a 768 x 1024 design view and a clean texture cache.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/assets/asset_pack.h"
#include "engine/assets/image.h"
#include "engine/assets/texture.h"
#include "engine/core/ref.h"
#include "engine/scene/scene_manager.h"

namespace rtest {

struct Rgba {
  std::uint8_t r, g, b, a;
};

/// A picture of `w` x `h` pixels; `pixel(x, y)` (y = 0 at the top row) gives each colour.
template <class F>
eng::Image makeImage(int w, int h, F pixel) {
  eng::Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = pixel(x, y);
      std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  return img;
}

inline eng::Image solid(int w, int h, Rgba c) {
  return makeImage(w, h, [c](int, int) { return c; });
}

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tc-render-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    auto& sm = eng::SceneManager::instance();
    sm.reset();
    auto view = eng::View::create("test", {768, 1024});
    view->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
    sm.setView(std::move(view));
    eng::TextureCache::instance().clear();
    eng::AssetPack::instance().clearRoots();
    eng::AssetPack::instance().addRoot(dir_);
  }
  void TearDown() override {
    eng::SceneManager::instance().reset();
    eng::drainAutoreleasePool();
    eng::TextureCache::instance().clear();
    eng::AssetPack::instance().clearRoots();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  /// Writes `img` as `name` into the asset root.
  void addPicture(const std::string& name, const eng::Image& img) {
    ASSERT_TRUE(eng::writePng((std::filesystem::path(dir_) / name).string(), img));
  }
  std::string path(const std::string& name) const {
    return (std::filesystem::path(dir_) / name).string();
  }

  std::string dir_;
};

}  // namespace rtest
