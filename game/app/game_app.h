// The application object the engine drives: launch (view, frame rate, design resolution, music,
// first scene, top banner), background and foreground, and the once-a-second banner squash.
#pragma once

#include <memory>

#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"

/// The game's application object; the entry hook makes the one instance.
class GameApp : public eng::Application {
 public:
  /// Becomes the engine's current application.
  GameApp() = default;
  ~GameApp() override = default;
  /// The start-up sequence, opening on the scene flow's first scene; false when it names none.
  bool applicationDidFinishLaunching() override;
  /// Stops the frame loop (audio is left alone).
  void applicationDidEnterBackground() override;
  /// Starts the frame loop again.
  void applicationWillEnterForeground() override;
  /// RGBA 8 bits each, depth 24, stencil 8, no multisampling.
  void initGLContextAttrs() override;

  /// Restarts the music if it stopped; squashes `node` once (scale y exactly 1) about its bottom
  /// edge by the banner height over the device height (e.g. 100 px of 2000 -> 0.95).
  static void GetBannerHeight(eng::Node* node);
  /// GetBannerHeight on `layer` now, then every second by an action of the layer.
  static void startBannerRefresh(eng::Node* layer);
};

/// Owns the one application object; the entry hook replaces it.
extern std::unique_ptr<GameApp> gameApp;
