// A tiny program for the window test: one sprite in the middle of the design space, a touch
// listener and a back-key listener that print what arrives, a short sound through the real
// mixer, and an exit once the touch ends (or after a frame limit).
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/asset_pack.h"
#include "engine/assets/image.h"
#include "engine/audio/audio_engine.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/sprite.h"
#include "platform/desktop/desktop_host.h"

namespace {

// Writes a tenth of a second of a 440 Hz sine as a mono 16-bit WAV: 2205 samples, 4410 bytes of
// data. The bytes are put in order by hand, so the file is the same whatever the machine's byte
// order.
void writeBeep(const std::string& path) {
  const int rate = 22050, frames = rate / 10;
  std::string data;
  for (int i = 0; i < frames; ++i) {
    // A peak of 8000 is about a quarter of the 16-bit range.
    auto v = static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate));
    data += static_cast<char>(v & 0xff);
    data += static_cast<char>((v >> 8) & 0xff);
  }
  auto u32 = [](std::uint32_t v) {
    // The braces make a string of exactly four chars, so zero bytes are kept.
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  auto u16 = [](std::uint16_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
  };
  std::ofstream out(path, std::ios::binary);
  // The size after "RIFF" leaves out the first 8 bytes of the 44-byte header, hence 36 plus the
  // data: 4446 here.
  out << "RIFF" << u32(static_cast<std::uint32_t>(36 + data.size())) << "WAVEfmt " << u32(16)
      << u16(1) << u16(1) << u32(rate) << u32(rate * 2) << u16(2) << u16(16) << "data"
      << u32(static_cast<std::uint32_t>(data.size())) << data;
}

}  // namespace

int main(int argc, char** argv) {
  // Without an argument the limit is 1800 frames.
  const int maxFrames = argc > 1 ? std::atoi(argv[1]) : 60 * 30;
  std::string dir = (std::filesystem::temp_directory_path() / "tc-window-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on dir names the new directory.
  if (!mkdtemp(dir.data())) return 1;
  eng::Image picture;
  picture.width = picture.height = 200;
  picture.rgba.assign(200 * 200 * 4, 200);
  if (!eng::writePng(dir + "/box.png", picture)) return 1;
  writeBeep(dir + "/beep.wav");
  // Must come before the launch, which asks for "box.png" by its bare name, as the touch listener
  // does for "beep.wav".
  eng::AssetPack::instance().addRoot(dir);

  bool touched = false;
  plat::DesktopConfig config;
  config.title = "window smoke";
  config.maxFrames = maxFrames;
  config.launch = [&] {
    // What a game reads as the screen at launch: the window's pixels, before any design size.
    const eng::Size screen = eng::SceneManager::instance().getWinSize();
    std::printf("launch screen %.0f %.0f\n", screen.width, screen.height);
    // In this design size the box at 384, 512 sits in the middle.
    eng::SceneManager::instance().getView()->setDesignResolutionSize(
        768, 1024, eng::ResolutionPolicy::ExactFit);
    auto* scene = eng::Scene::create();
    auto* box = eng::Sprite::create("box.png");
    box->setPosition(384, 512);
    scene->addChild(box);
    auto touch = eng::TouchListenerOneByOne::create();
    touch->onTouchBegan = [box](eng::Touch* t) {
      eng::Vec2 p = t->getLocation();
      // A touch outside the box is not claimed and prints nothing.
      if (!box->getBoundingBox().containsPoint(p)) return false;
      std::printf("touch began %.0f %.0f\n", p.x, p.y);
      // Output to a pipe is buffered, so without the flush a program reading it would not see the
      // line as it happens.
      std::fflush(stdout);
      eng::AudioEngine::instance().playEffect("beep.wav");
      return true;
    };
    touch->onTouchEnded = [&touched](eng::Touch*) {
      std::printf("touch ended\n");
      std::fflush(stdout);
      touched = true;
    };
    eng::SceneManager::instance().dispatcher().addListenerWithSceneGraphPriority(touch, box);
    auto keys = eng::KeyboardListener::create();
    keys->onKeyReleased = [](eng::KeyCode k) {
      if (k == eng::KeyCode::Back) std::printf("key back\n");
      std::fflush(stdout);
    };
    eng::SceneManager::instance().dispatcher().addListenerWithSceneGraphPriority(keys, scene);
    eng::SceneManager::instance().runWithScene(scene);
  };
  // -1 means that no exit is planned; frames counts up from 1 and cannot match it.
  int frames = 0, quitAt = -1;
  config.afterTick = [&](double) {
    if (++frames == 10) {
      std::printf("ready\n");
      std::fflush(stdout);
    }
    // The test of quitAt sets the exit once: a touch first seen at frame 50 quits at 56. Without
    // it the exit would move ahead with every frame and not be reached.
    if (touched && quitAt < 0) quitAt = frames + 6;  // let the sound start, then quit
    if (frames == quitAt) eng::SceneManager::instance().end();
  };
  // The callbacks in config refer to main's own variables, which stay alive during this call.
  const int rc = plat::runDesktop(config);
  std::printf("frames %d, exit %d\n", frames, rc);
  eng::SceneManager::instance().reset();
  std::filesystem::remove_all(dir);
  return rc;
}
