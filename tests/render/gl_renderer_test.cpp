// The GLES2 renderer on a headless EGL context: pixels of a known scene, batching into draw
// calls, blend modes and the lifetime of GPU textures. Skipped where EGL cannot be opened.
#include "engine/render/renderer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/render/screenshot.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "platform/headless/egl_context.h"
#include "render_fixture.h"

namespace {

using eng::DrawList;
using eng::Sprite;
using rtest::Rgba;

#define REQUIRE_HEADLESS_GL()                                                        \
  do {                                                                               \
    if (!plat::headlessGlAvailable())                                                \
      GTEST_SKIP() << "no headless GL on this machine: " << plat::headlessGlError(); \
  } while (0)

class GlTest : public rtest::RenderFixture {
 protected:
  /// The pixel at (x, y) of a picture, y counted from the top row.
  static Rgba at(const eng::Image& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  static void expectColor(const eng::Image& img, int x, int y, Rgba want, int tolerance = 2) {
    Rgba got = at(img, x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << "red at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << "green at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << "blue at " << x << "," << y;
  }
  eng::Image loadPng(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto img = eng::decodeImage(bytes.str());
    EXPECT_TRUE(img.has_value()) << file;
    return img.value_or(eng::Image{});
  }
};

TEST_F(GlTest, ScreenshotOfAKnownScene) {
  REQUIRE_HEADLESS_GL();
  // Top half red, bottom half blue: shows that the picture stands upright on screen.
  addPicture("updown.png", rtest::makeImage(100, 100, [](int, int y) {
               return y < 50 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
             }));
  // Left half green, right half white: shows the mirror image when flipped.
  addPicture("leftright.png", rtest::makeImage(100, 100, [](int x, int) {
               return x < 50 ? Rgba{0, 255, 0, 255} : Rgba{255, 255, 255, 255};
             }));
  auto* scene = eng::Scene::create();
  Sprite* upright = Sprite::create("updown.png");
  upright->setPosition(200, 800);  // covers x 150..250, y 750..850 in design points
  scene->addChild(upright);
  Sprite* mirrored = Sprite::create("leftright.png");
  mirrored->setPosition(600, 800);
  mirrored->setFlippedX(true);
  scene->addChild(mirrored);
  Sprite* faded = Sprite::create("leftright.png");
  faded->setPosition(384, 200);
  faded->setOpacity(128);
  scene->addChild(faded);
  eng::SceneManager::instance().runWithScene(scene);

  // Half the design size: every design point is half a pixel.
  const std::string file = path("shot.png");
  ASSERT_TRUE(plat::saveScreenshot(file, 384, 512, [](DrawList& overlay) {
    overlay.addRect(nullptr, {0, 0, 20, 10}, {0, 0, 1, 1}, eng::Affine::identity(), 255, 255, 0,
                    255);
  })) << plat::headlessGlError();
  eng::Image img = loadPng(file);
  ASSERT_EQ(img.width, 384);
  ASSERT_EQ(img.height, 512);
  // Pixel row 100 is design y 1024 - 2 * 100 = 824, the upper half of the sprite.
  expectColor(img, 100, 100, {255, 0, 0, 255});
  expectColor(img, 100, 125, {0, 0, 255, 255});
  expectColor(img, 280, 112, {255, 255, 255, 255});  // design x 560: left half of a flipped picture
  expectColor(img, 320, 112, {0, 255, 0, 255});
  expectColor(img, 180, 412, {0, 128, 0, 255});  // green at half opacity over black
  expectColor(img, 10, 100, {0, 0, 0, 255});     // background
  expectColor(img, 5, 508, {255, 255, 0, 255});  // overlay in pixels, origin bottom left
  expectColor(img, 25, 508, {0, 0, 0, 255});
}

TEST_F(GlTest, SpritesOfOnePictureGoOutInOneDrawCall) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(768, 1024, &error);
  ASSERT_TRUE(ctx) << error;
  addPicture("a.png", rtest::solid(8, 8, {255, 0, 0, 255}));
  addPicture("b.png", rtest::solid(8, 8, {0, 255, 0, 255}));
  struct Case {
    const char* what;
    int sprites;
    bool interleave;
    int calls;
  };
  const Case cases[] = {
      {"200 of one picture", 200, false, 1},
      {"two pictures taking turns", 10, true, 10},
      {"more quads than one vertex buffer chunk", 3000, false, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* scene = eng::Scene::create();
    for (int i = 0; i < k.sprites; ++i) {
      Sprite* s = Sprite::create(k.interleave && i % 2 ? "b.png" : "a.png");
      s->setPosition(static_cast<float>(4 + (i % 90) * 8), static_cast<float>(4 + (i / 90) * 8));
      scene->addChild(s);
    }
    eng::SceneManager::instance().replaceScene(scene);
    eng::SceneManager::instance().tick(1 / 60.0f);
    DrawList list = eng::buildFrame(eng::SceneManager::instance());
    EXPECT_EQ(list.batchCount(), k.interleave ? k.sprites : 1);
    ctx->renderer().draw(list, {768, 1024}, 768, 1024);
    EXPECT_EQ(ctx->renderer().lastDrawCalls(), k.calls);
    // The last sprite is drawn even when it lies in the second chunk of the buffer.
    eng::Image img = ctx->renderer().readPixels(768, 1024);
    const eng::Vec2 last = scene->getChildren().back()->getPosition();
    const bool green = k.interleave && (k.sprites - 1) % 2;
    expectColor(img, static_cast<int>(last.x), 1023 - static_cast<int>(last.y),
                green ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255});
  }
}

TEST_F(GlTest, OffscreenCopyIsSmallUprightAndLeavesTheScreenAlone) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(64, 64, &error);
  ASSERT_TRUE(ctx) << error;
  DrawList screen, copy;
  screen.addRect(nullptr, {0, 0, 64, 64}, {0, 0, 1, 1}, eng::Affine::identity(), 0, 255, 0, 255);
  // Top half red, bottom half blue, in a 768 x 1024 space.
  copy.addRect(nullptr, {0, 512, 768, 512}, {0, 0, 1, 1}, eng::Affine::identity(), 255, 0, 0, 255);
  copy.addRect(nullptr, {0, 0, 768, 512}, {0, 0, 1, 1}, eng::Affine::identity(), 0, 0, 255, 255);
  ctx->renderer().draw(screen, {64, 64}, 64, 64);
  for (int round = 0; round < 2; ++round) {  // the second time reuses the framebuffer
    eng::Image small = ctx->renderer().drawOffscreen(6, 8, [&] {
      ctx->renderer().draw(copy, {768, 1024}, 6, 8);
    });
    ASSERT_EQ(small.width, 6);
    ASSERT_EQ(small.height, 8);
    expectColor(small, 3, 1, {255, 0, 0, 255});
    expectColor(small, 3, 6, {0, 0, 255, 255});
  }
  expectColor(ctx->renderer().readPixels(64, 64), 32, 32, {0, 255, 0, 255});
}

TEST_F(GlTest, BlendModes) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(16, 16, &error);
  ASSERT_TRUE(ctx) << error;
  struct Case {
    const char* what;
    eng::Blend blend;
    Rgba top;  // solid colour over an opaque red square
    Rgba want;
  };
  const Case cases[] = {
      {"alpha", eng::Blend::Alpha, {0, 0, 255, 128}, {127, 0, 128, 255}},
      {"premultiplied", eng::Blend::Premultiplied, {0, 0, 255, 128}, {127, 0, 128, 255}},
      {"additive", eng::Blend::Additive, {0, 255, 0, 128}, {255, 128, 0, 255}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DrawList list;
    list.addRect(nullptr, {0, 0, 16, 16}, {0, 0, 1, 1}, eng::Affine::identity(), 255, 0, 0, 255);
    list.addRect(nullptr, {0, 0, 16, 16}, {0, 0, 1, 1}, eng::Affine::identity(), k.top.r, k.top.g,
                 k.top.b, k.top.a, false, k.blend);
    ctx->renderer().draw(list, {16, 16}, 16, 16);
    eng::Image img = ctx->renderer().readPixels(16, 16);
    expectColor(img, 8, 8, k.want);
    EXPECT_EQ(at(img, 8, 8).a, 255) << "the screen stays opaque under translucent quads";
  }
}

TEST_F(GlTest, TexturesAreUploadedOnceAndReleasedWithTheirLastSprite) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(64, 64, &error);
  ASSERT_TRUE(ctx) << error;
  eng::Renderer& r = ctx->renderer();
  addPicture("odd.png", rtest::solid(30, 10, {0, 0, 255, 255}));  // not a power of two
  auto* scene = eng::Scene::create();
  Sprite* a = Sprite::create("odd.png");
  Sprite* b = Sprite::create("odd.png");
  a->setPosition(15, 5);
  b->setPosition(15, 40);
  scene->addChild(a);
  scene->addChild(b);
  auto& sm = eng::SceneManager::instance();
  sm.runWithScene(scene);
  sm.tick(1 / 60.0f);
  r.draw(eng::buildFrame(sm), {64, 64}, 64, 64);
  EXPECT_EQ(r.residentTextureBytes(), 30u * 10 * 4);
  expectColor(r.readPixels(64, 64), 15, 58, {0, 0, 255, 255});  // an NPOT texture samples
  r.draw(eng::buildFrame(sm), {64, 64}, 64, 64);
  EXPECT_EQ(r.residentTextureBytes(), 30u * 10 * 4);

  a->removeFromParent();
  r.draw(eng::buildFrame(sm), {64, 64}, 64, 64);
  EXPECT_EQ(r.residentTextureBytes(), 30u * 10 * 4) << "still shown by the other sprite";

  b->removeFromParent();
  sm.tick(1 / 60.0f);
  eng::TextureCache::instance().purgeUnused();
  r.draw(eng::buildFrame(sm), {64, 64}, 64, 64);
  EXPECT_EQ(r.residentTextureBytes(), 0u);
}

TEST_F(GlTest, BackdropsAreKeptInTwentyFourBitsAndLookTheSame) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(512, 512, &error);
  ASSERT_TRUE(ctx) << error;
  eng::Renderer& r = ctx->renderer();
  // A smooth gradient: 16-bit colour would band it, 24-bit keeps every level.
  addPicture(
      "backdrop.png", rtest::makeImage(512, 512, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x / 2), static_cast<std::uint8_t>(y / 2), 77, 255};
      }));
  Sprite* s = Sprite::create("backdrop.png");
  s->setPosition(256, 256);
  auto* scene = eng::Scene::create();
  scene->addChild(s);
  auto& sm = eng::SceneManager::instance();
  sm.runWithScene(scene);
  sm.tick(1 / 60.0f);
  r.draw(eng::buildFrame(sm), {512, 512}, 512, 512);
  EXPECT_EQ(r.residentTextureBytes(), 512u * 512 * 3);
  const eng::Image img = r.readPixels(512, 512);
  for (int x : {1, 101, 303, 509}) expectColor(img, x, 301, {uint8_t(x / 2), 150, 77, 255}, 1);
}

TEST_F(GlTest, AtlasPicturesDrawFromTheirPageWithoutTheirNeighbours) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(64, 64, &error);
  ASSERT_TRUE(ctx) << error;
  eng::Renderer& r = ctx->renderer();
  // A 16 x 8 page: a red 4 x 4 picture at (2, 2) and a green one at (10, 2), each extruded by 2.
  addPicture("red.png", rtest::solid(4, 4, {255, 0, 0, 255}));
  addPicture("green.png", rtest::solid(4, 4, {0, 255, 0, 255}));
  std::ofstream(path("atlas.tsv"))
      << "name\tpage\tx\ty\tw\th\tleft\ttop\twidth\theight\tpagewidth\tpageheight\n"
         "red.png\tatlas-shell-0.png\t2\t2\t4\t4\t0\t0\t4\t4\t16\t8\n"
         "green.png\tatlas-shell-0.png\t10\t2\t4\t4\t0\t0\t4\t4\t16\t8\n";
  eng::TextureCache::instance().clear();
  Sprite* red = Sprite::create("red.png");
  Sprite* green = Sprite::create("green.png");
  red->setPosition(16, 32);
  red->setScale(6);  // 24 x 24 on screen: x 4..28
  green->setPosition(48, 32);
  green->setScale(0.75f);
  auto* scene = eng::Scene::create();
  scene->addChild(red);
  scene->addChild(green);
  auto& sm = eng::SceneManager::instance();
  sm.runWithScene(scene);
  sm.tick(1 / 60.0f);
  r.draw(eng::buildFrame(sm), {64, 64}, 64, 64);
  EXPECT_EQ(r.lastDrawCalls(), 1) << "one page, one draw call";
  const eng::Image img = r.readPixels(64, 64);
  for (int x : {4, 16, 27}) expectColor(img, x, 31, {255, 0, 0, 255});
  expectColor(img, 48, 31, {0, 255, 0, 255});
  expectColor(img, 2, 31, {0, 0, 0, 255});
}

TEST_F(GlTest, PicturesLetGoOfTheirPixelsOnTheGpuAndAreMadeAgainForANewRenderer) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(64, 64, &error);
  ASSERT_TRUE(ctx) << error;
  // A picture of its own and one on an atlas page: both made by decoding steps.
  addPicture("blue.png", rtest::solid(8, 8, {0, 0, 255, 255}));
  addPicture("red.png", rtest::solid(4, 4, {255, 0, 0, 255}));
  std::ofstream(path("atlas.tsv"))
      << "name\tpage\tx\ty\tw\th\tleft\ttop\twidth\theight\tpagewidth\tpageheight\n"
         "red.png\tatlas-shell-0.png\t2\t2\t4\t4\t0\t0\t4\t4\t8\t8\n";
  eng::TextureCache::instance().clear();
  Sprite* blue = Sprite::create("blue.png");
  Sprite* red = Sprite::create("red.png");
  blue->setPosition(16, 32);
  blue->setScale(2);
  red->setPosition(48, 32);
  red->setScale(4);
  auto* scene = eng::Scene::create();
  scene->addChild(blue);
  scene->addChild(red);
  auto& sm = eng::SceneManager::instance();
  sm.runWithScene(scene);
  sm.tick(1 / 60.0f);
  auto expectScene = [&](eng::Renderer& r, const char* who) {
    r.draw(eng::buildFrame(sm), {64, 64}, 64, 64);
    const eng::Image img = r.readPixels(64, 64);
    SCOPED_TRACE(who);
    expectColor(img, 16, 31, {0, 0, 255, 255});
    expectColor(img, 48, 31, {255, 0, 0, 255});
    expectColor(img, 32, 31, {0, 0, 0, 255});
  };

  eng::Renderer& first = ctx->renderer();
  first.setKeepPixels(false);
  expectScene(first, "the first renderer");
  EXPECT_GT(first.residentTextureBytes(), 0u);
  EXPECT_EQ(first.heldPixelBytes(), 0u) << "the GPU copy is the only one";
  expectScene(first, "the first renderer, drawing again");

  // A lost context: a new renderer, whose pictures come from decoding again.
  eng::Renderer second;
  ASSERT_TRUE(second.init());
  expectScene(second, "a new renderer");
  EXPECT_EQ(second.heldPixelBytes(), (8u * 8 + 8u * 8) * 4) << "kept by default";
}

TEST_F(GlTest, FrameCountersCountDrawsBindsAndUploads) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(64, 64, &error);
  ASSERT_TRUE(ctx) << error;
  eng::Renderer& r = ctx->renderer();
  addPicture("a.png", rtest::solid(4, 4, {255, 0, 0, 255}));
  addPicture("b.png", rtest::solid(2, 8, {0, 255, 0, 255}));
  auto* scene = eng::Scene::create();
  for (const char* p : {"a.png", "a.png", "b.png", "a.png"}) scene->addChild(Sprite::create(p));
  auto& sm = eng::SceneManager::instance();
  sm.runWithScene(scene);
  sm.tick(1 / 60.0f);
  const auto framesBefore = r.framesDrawn();
  eng::drawFrame(r, sm, 64, 64);
  // a a | b | a: three runs, three binds (each upload binds too), both pictures uploaded.
  EXPECT_EQ(r.frameCounters().drawCalls, 3);
  EXPECT_EQ(r.frameCounters().textureBinds, 3);
  EXPECT_EQ(r.frameCounters().uploadedBytes, (16u + 16u) * 4u);
  // The overlay counts in the same frame; the next frame uploads nothing.
  eng::drawFrame(r, sm, 64, 64, [](DrawList& list, eng::Size) {
    list.addRect(nullptr, {0, 0, 8, 8}, {0, 0, 1, 1}, eng::Affine::identity(), 0, 0, 0, 255);
  });
  EXPECT_EQ(r.frameCounters().drawCalls, 4);
  EXPECT_EQ(r.frameCounters().textureBinds, 4);
  EXPECT_EQ(r.frameCounters().uploadedBytes, 0u);
  EXPECT_EQ(r.framesDrawn() - framesBefore, 2u);
}

// A window host's frame: a new scene's pictures go up a budget's worth per frame while the
// screen keeps showing the last frame; the storage of the scene that went is taken over.
TEST_F(GlTest, ANewScenesPicturesGoUpAShareAFrameWhileTheLastFrameShows) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(64, 64, &error);
  ASSERT_TRUE(ctx) << error;
  eng::Renderer& r = ctx->renderer();
  // Not opaque, so kept in 32 bits: 256 rows of 1 KB each.
  addPicture("green.png", rtest::solid(256, 256, {0, 255, 0, 200}));
  addPicture("red.png", rtest::solid(256, 256, {255, 0, 0, 200}));
  auto& sm = eng::SceneManager::instance();
  auto show = [&](const char* picture) {
    auto* scene = eng::Scene::create();
    auto* s = Sprite::create(picture);
    const eng::Size win = sm.getWinSize();  // the picture covers the screen
    s->setPosition(win.width / 2, win.height / 2);
    s->setScale(win.width / 256, win.height / 256);
    scene->addChild(s);
    if (sm.getRunningScene())
      sm.replaceScene(scene);
    else
      sm.runWithScene(scene);
    sm.tick(1 / 60.0f);
  };
  eng::FrameGate gate;
  constexpr std::size_t kBudget = 64 * 1024;
  show("green.png");
  // Nothing on screen yet: the first frame waits for its pictures.
  ASSERT_TRUE(eng::drawFrameIfChanged(r, gate, sm, 64, 64, {}, kBudget));
  expectColor(r.readPixels(64, 64), 32, 32, {0, 200, 0, 255}, 3);
  const std::size_t oneScene = r.residentTextureBytes();

  show("red.png");
  // The red picture is decoded on a worker meanwhile, however busy the machine: frames are
  // held until it is, then until its shares are up. The deadline only keeps a fault from hanging.
  int held = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool drawn = false;
  while (!(drawn = eng::drawFrameIfChanged(r, gate, sm, 64, 64, {}, kBudget)) &&
         std::chrono::steady_clock::now() < deadline) {
    ++held;
    EXPECT_TRUE(gate.holding()) << "the host must come back though nothing moves";
    EXPECT_LE(r.residentTextureBytes(), oneScene) << "the green picture's storage is reused";
    if (held == 1) expectColor(r.readPixels(64, 64), 32, 32, {0, 200, 0, 255}, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // 256 KB at 64 KB a frame: three frames held, the fourth's share completes it and draws.
  ASSERT_TRUE(drawn) << "the new scene never drew";
  EXPECT_GE(held, 3);
  EXPECT_FALSE(gate.holding());
  expectColor(r.readPixels(64, 64), 32, 32, {200, 0, 0, 255}, 3);
  EXPECT_EQ(r.residentTextureBytes(), oneScene);
}

// Big pictures get storage in 1024-pixel steps; the storage beyond them repeats their edge, so a
// magnified edge looks as it does in storage of the picture's own size.
TEST_F(GlTest, APictureInLargerStorageKeepsItsEdge) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(64, 64, &error);
  ASSERT_TRUE(ctx) << error;
  eng::Renderer& r = ctx->renderer();
  for (const Rgba colour : {Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 200}}) {
    // 1100 x 1000 goes into 2048 x 1024; opaque goes up in 24 bits, translucent in 32.
    addPicture("wide.png", rtest::solid(1100, 1000, colour));
    eng::TextureCache::instance().clear();
    auto wide = eng::TextureCache::instance().get("wide.png");
    DrawList list;
    // The last 11 columns and rows, magnified onto the whole viewport.
    list.addRect(wide, {0, 0, 64, 64}, {0.99f, 0.99f, 0.01f, 0.01f}, eng::Affine::identity(), 255,
                 255, 255, 255);
    r.draw(list, {64, 64}, 64, 64);
    const eng::Image img = r.readPixels(64, 64);
    const int a = colour.a;
    const Rgba want{static_cast<std::uint8_t>(colour.r * a / 255),
                    static_cast<std::uint8_t>(colour.g * a / 255), 0, 255};
    for (const auto& [x, y] : {std::pair{63, 32}, {32, 63}, {63, 63}, {32, 32}})
      expectColor(img, x, y, want, 3);
  }
}

// A host decoder as the browser's behaves: decodes come in a few polls after they begin, and
// go up with glTexSubImage2D; this one decodes PNG here.
class SlowDecoder : public eng::PictureDecoder {
 public:
  int begin(const std::string& path) override {
    auto bytes = eng::AssetPack::readFile(path);
    decodes_[++next_] = {bytes ? eng::decodeImage(*bytes) : std::nullopt, 0};
    ++begun;
    return next_;
  }
  int poll(int decode) override {
    Decode& d = decodes_.at(decode);
    if (++d.polls < 3) return 0;
    return d.image ? 1 : -1;
  }
  void upload(int decode, unsigned format, int x, int y) override {
    const eng::Image& img = *decodes_.at(decode).image;
    std::vector<std::uint8_t> px;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4)
      px.insert(px.end(), &img.rgba[i], &img.rgba[i] + (format == GL_RGB ? 3 : 4));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, img.width, img.height, format, GL_UNSIGNED_BYTE,
                    px.data());
  }
  void end(int decode) override { decodes_.erase(decode); }
  std::size_t live() const { return decodes_.size(); }
  int begun = 0;

 private:
  struct Decode {
    std::optional<eng::Image> image;
    int polls;
  };
  std::map<int, Decode> decodes_;
  int next_ = 0;
};

TEST_F(GlTest, PicturesTheHostDecodesLookAsThoseDecodedHere) {
  REQUIRE_HEADLESS_GL();
  std::string error;
  auto ctx = plat::EglContext::create(64, 64, &error);
  ASSERT_TRUE(ctx) << error;
  // On a 32 x 16 page: a picture opaque to its edges (its part is all of it, its edge repeated
  // around it), one with a transparent border (its part is its box and one pixel more) and a
  // damaged one; beside them a small picture and a backdrop of their own.
  addPicture(
      "edge.png", rtest::makeImage(5, 4, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(60 * y), 200, 255};
      }));
  addPicture("inner.png", rtest::makeImage(8, 8, [](int x, int y) {
               const bool in = x >= 2 && x < 6 && y >= 2 && y < 6;
               return in ? Rgba{255, static_cast<std::uint8_t>(50 * x), 0,
                                static_cast<std::uint8_t>(100 + 30 * y)}
                         : Rgba{0, 0, 0, 0};
             }));
  addPicture("broken.png", rtest::solid(4, 4, {0, 255, 0, 255}));
  {
    // Its chunks stay sound, its compressed pixels do not.
    std::fstream f(path("broken.png"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(45);
    f.write("\xff\xff\xff\xff\xff\xff", 6);
  }
  addPicture("loose.png", rtest::makeImage(6, 6, [](int x, int y) {
               return Rgba{static_cast<std::uint8_t>(40 * y), 90, static_cast<std::uint8_t>(40 * x),
                           static_cast<std::uint8_t>(255 - 30 * x)};
             }));
  addPicture(
      "backdrop.png", rtest::makeImage(512, 512, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x / 2), static_cast<std::uint8_t>(y / 2), 99, 255};
      }));
  std::ofstream(path("atlas.tsv"))
      << "name\tpage\tx\ty\tw\th\tleft\ttop\twidth\theight\tpagewidth\tpageheight\n"
         "edge.png\tatlas-shell-0.png\t2\t2\t5\t4\t0\t0\t5\t4\t32\t16\n"
         "inner.png\tatlas-shell-0.png\t11\t2\t6\t6\t1\t1\t8\t8\t32\t16\n"
         "broken.png\tatlas-shell-0.png\t21\t2\t4\t4\t0\t0\t4\t4\t32\t16\n";
  auto& sm = eng::SceneManager::instance();
  auto& cache = eng::TextureCache::instance();
  // Magnified and off the pixel grid, so that filtering reaches each part's edge.
  auto showScene = [&] {
    cache.clear();
    auto* scene = eng::Scene::create();
    auto add = [&](const char* name, float x, float y, float scale) {
      Sprite* s = Sprite::create(name);
      s->setPosition(x, y);
      s->setScale(scale);
      scene->addChild(s);
    };
    add("backdrop.png", 32, 32, 0.125f);
    add("edge.png", 12.3f, 48.6f, 3.7f);
    add("inner.png", 40.2f, 47.1f, 2.9f);
    add("broken.png", 54, 20, 2);
    add("loose.png", 20.4f, 16.8f, 3.3f);
    sm.runWithScene(scene);
    sm.tick(1 / 60.0f);
  };
  sm.getView()->setDesignResolutionSize(64, 64, eng::ResolutionPolicy::ExactFit);
  showScene();
  eng::Renderer& here = ctx->renderer();
  eng::FrameGate hereGate;
  ASSERT_TRUE(eng::drawFrameIfChanged(here, hereGate, sm, 64, 64, {}, eng::kFrameUploadBudget));
  const eng::Image want = here.readPixels(64, 64);

  SlowDecoder decoder;
  cache.setHostDecodes(true);
  showScene();
  {
    eng::Renderer host;
    ASSERT_TRUE(host.init());
    host.setPictureDecoder(&decoder);
    eng::FrameGate gate;
    int frames = 0;
    while (!eng::drawFrameIfChanged(host, gate, sm, 64, 64, {}, eng::kFrameUploadBudget)) {
      ASSERT_LT(++frames, 20) << "the decodes never came up";
    }
    EXPECT_GE(frames, 2) << "a blank screen waits for the host's decodes, drawing nothing";
    EXPECT_EQ(decoder.begun, 5) << "the page's three files and the two of their own, at once";
    const eng::Image got = host.readPixels(64, 64);
    int differ = 0;
    for (std::size_t i = 0; i < got.rgba.size(); ++i) differ += got.rgba[i] != want.rgba[i];
    EXPECT_EQ(differ, 0) << "bytes of the frame that differ from the pictures decoded here";
    EXPECT_EQ(host.heldPixelBytes(), 0u) << "no decoded copy in the program";
    EXPECT_EQ(decoder.live(), 0u) << "every decode let go once drawn";
  }
  // A lost context: a new renderer has every picture decoded again.
  {
    eng::Renderer again;
    ASSERT_TRUE(again.init());
    again.setPictureDecoder(&decoder);
    eng::FrameGate gate;
    int frames = 0;
    while (!eng::drawFrameIfChanged(again, gate, sm, 64, 64, {}, eng::kFrameUploadBudget))
      ASSERT_LT(++frames, 20);
    EXPECT_EQ(decoder.begun, 10);
    const eng::Image got = again.readPixels(64, 64);
    EXPECT_TRUE(got.rgba == want.rgba);
  }
  EXPECT_EQ(decoder.live(), 0u);
  cache.setHostDecodes(false);
}

}  // namespace

// A renderer that keeps its drawing state from one draw to the next (a browser canvas) draws
// what one that sets it each time draws, through changes of space, viewport, blend and picture.
TEST_F(GlTest, ARendererKeepingItsStateDrawsTheSamePixels) {
  REQUIRE_HEADLESS_GL();
  auto picture = eng::TextureCache::fromImage("stripe", rtest::solid(30, 10, {0, 200, 40, 255}));
  auto run = [&](bool sole) {
    std::string error;
    auto ctx = plat::EglContext::create(16, 16, &error);
    EXPECT_TRUE(ctx) << error;
    std::vector<eng::Image> shots;
    if (!ctx) return shots;
    eng::Renderer& r = ctx->renderer();
    r.setSoleUser(sole);
    const auto I = eng::Affine::identity();
    DrawList scene, wide, empty, overlay;
    scene.addRect(nullptr, {0, 0, 16, 16}, {0, 0, 1, 1}, I, 255, 0, 0, 255);
    scene.addRect(nullptr, {0, 0, 16, 8}, {0, 0, 1, 1}, I, 0, 0, 255, 128, false,
                  eng::Blend::Alpha);
    scene.addRect(picture, {4, 4, 8, 8}, {0, 0, 1, 1}, I, 255, 255, 255, 200, false,
                  eng::Blend::Premultiplied);
    wide.addRect(nullptr, {0, 0, 16, 32}, {0, 0, 1, 1}, I, 0, 255, 0, 128, false,
                 eng::Blend::Additive);  // in a space twice as large
    overlay.addRect(picture, {0, 12, 16, 4}, {0, 0, 1, 1}, I, 255, 255, 255, 255);
    auto shot = [&] { shots.push_back(r.readPixels(16, 16)); };
    r.draw(scene, {16, 16}, 16, 16);
    shot();
    r.draw(wide, {32, 32}, 16, 16, false);
    shot();
    r.draw(scene, {16, 16}, 8, 8);  // a smaller viewport
    shot();
    r.draw(empty, {16, 16}, 16, 16);
    shot();
    r.draw(scene, {16, 16}, 16, 16);
    r.draw(overlay, {16, 16}, 16, 16, false);
    shot();
    return shots;
  };
  const std::vector<eng::Image> each = run(false), kept = run(true);
  ASSERT_EQ(kept.size(), each.size());
  for (std::size_t i = 0; i < each.size(); ++i)
    EXPECT_EQ(kept[i].rgba, each[i].rgba) << "draw " << i;
}
