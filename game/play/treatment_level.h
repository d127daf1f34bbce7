// The skeleton every level scene shares: the creation sequence with the panel, effects and hint
// layers, the step counter, and the terms the steps are written in (pick, reset the bar,
// celebrate, next step, the tip probe). A level states its pictures as a table of rows.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "engine/core/geometry.h"
#include "engine/input/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "game/play/hint.h"
#include "game/play/particle.h"
#include "game/play/setting_penal.h"

/// The base of every level scene's layer.
class TreatmentLevel : public eng::Layer {
 public:
  /// Layout factors read at creation (1 under the exact-fit design resolution).
  float layoutScaleX = 1, layoutScaleY = 1, layoutScale = 1;
  /// The game panel (z 100), the effects (z 100, over the panel) and the hints (z 90).
  setting_penal* gamePanel = nullptr;
  Particle* effects = nullptr;
  Hint* hints = nullptr;
  /// The pulsing icon-ad frame, or null when no icon ad is shown.
  eng::Sprite* iconAd = nullptr;
  /// The level's backdrop; the level sparkle goes to its position.
  eng::Sprite* background = nullptr;
  /// The hidden hit probe some steps test instead of the tool.
  eng::Sprite* tipProbe = nullptr;
  /// The current treatment step, 1 from creation on.
  int step = 0;
  /// The current tool follows the finger.
  bool toolHeld = false;
  /// Where the held tool goes back to when the finger lifts.
  eng::Vec2 toolHome;

  /// Prepares the current step and brings in its tool; the last step completes the level.
  virtual void PlayFunc() = 0;
  /// Hides every hint, then shows the current step's.
  virtual void HintFunc() = 0;
  /// Switch the engine's event dispatching on / off.
  void TouchOn();
  void TouchOff();
  /// Does nothing.
  void EntrySound() {}
  /// Does nothing (kept for the levels that call it with their sprite arrays).
  void func(eng::Sprite** sprites, int count) {
    (void)sprites;
    (void)count;
  }

  /// One row of a level's picture table. `member` receives the sprite; scale < 0 means the
  /// layout factors on both axes.
  struct Row {
    eng::Sprite** member;
    const char* name;     // member name, e.g. "splinters[2]"
    std::string picture;  // "" makes an empty sprite
    eng::Vec2 design;     // design point (multiplied by the layout factors)
    float scale = -1;
    bool visible = true;
    int tag = -1;
    int z = 0;
    float rotation = 0;
    bool flipX = false;
    eng::Node* parent = nullptr;  // null: the level layer
  };

 protected:
  struct Config {
    int levelNumber;                   // written to whichLevel; 0 leaves it alone
    eng::Vec2 adPoint;                 // icon-ad point in design points
    bool bannerAfterOverlays = false;  // the banner refresh starts after the overlay layers
    float firstPlayDelay = 1.0f;       // seconds before the first PlayFunc
    const char* scene = nullptr;       // the scene's name in the picture table, when the level
                                       // has several (its atlas pages may be its own)
  };

  /// The creation sequence: banner refresh, keys, layout factors, whichLevel, panel, icon ad,
  /// effects and hints, buildPictures(), step 1 and PlayFunc after firstPlayDelay, touches.
  bool initLevel(const Config& config);
  /// Creates the level's own pictures (the creation sequence calls it once).
  virtual void buildPictures() = 0;
  /// Touch handlers, given the first touch in the layer's coordinates. Cancel comes as ended.
  virtual void onTouchBegan(eng::Vec2 p) = 0;
  virtual void onTouchMoved(eng::Vec2 p) = 0;
  virtual void onTouchEnded(eng::Vec2 p) = 0;

  // --- building ---
  eng::Sprite* addRow(const Row& row);
  /// The white spray mist (emits 0.5 s a puff, turned 150 degrees) and the laser's orange burn
  /// (emits for ever while on), both stopped at (384, 500) and added at z 0, named after their
  /// usual members.
  eng::ParticleSystem* addSprayParticle();
  eng::ParticleSystem* addLaserParticle();
  void addRows(std::span<const Row> rows);
  /// A design point times the layout factors.
  eng::Vec2 at(float x, float y) const { return {x * layoutScaleX, y * layoutScaleY}; }

  // --- the terms of the steps ---
  /// The tool pops in: 0 s delay, then scale to 1.0 in 1 s eased back-out.
  void presentTool(eng::Sprite* tool);
  /// ToolPickSound, toolHeld = true, toolHome = the tool's position.
  void pick(eng::Sprite* tool);
  /// setprogressbar(0) and the bar slides on screen.
  void resetBar();
  /// The bar slides off screen.
  void putBarAway();
  /// A star burst at `at`'s position after `delay` s (the level sparkle if `level`).
  void celebrate(eng::Node* at, float delay, bool level = false);
  /// step = n and PlayFunc once after `delay` s.
  void nextStep(int n, float delay);
  /// HintFunc once after `delay` s.
  void scheduleHint(float delay);
  /// The hand presses on a node's position / slides from a node's position to `to`.
  void pressOn(const eng::Node* n) { hints->pressHint(0, n->getPosition()); }
  void slideOnto(const eng::Node* from, eng::Vec2 to) {
    hints->OneWayHint(0, from->getPosition(), to);
  }
  /// The node runs no action.
  static bool idle(const eng::Node* n);
  /// A pick needs no tool held and the tool idle and shown: a tool at scale 0 (before it pops in)
  /// has a box the size of a point, which must not count even when the touch lands exactly on it;
  /// a second finger on the held tool must not pick it again (its home would move onto the body).
  bool canPick(const eng::Node* tool, eng::Vec2 p) const;
  /// The terms of the hit tests: a bounding box contains a point; two bounding boxes touch.
  static bool contains(const eng::Node* n, eng::Vec2 p) {
    return n->getBoundingBox().containsPoint(p);
  }
  static bool touches(const eng::Node* a, const eng::Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
  }
  /// Every sprite of an array numbered from 1 (`numbered[1..count]`) carries `tag`.
  static bool allTagged(eng::Sprite* const* numbered, int count, int tag) {
    for (int k = 1; k <= count; ++k)
      if (numbered[k]->getTag() != tag) return false;
    return true;
  }
  /// The panel bar's percentage for an effect with `remaining` of `full` units still to go.
  static float percentDone(int remaining, int full) {
    return static_cast<float>(full - remaining) / static_cast<float>(full) * 100.0f;
  }
  /// tipProbe at the touch point plus `offset` (layer units, not scaled).
  void placeProbe(eng::Vec2 touch, eng::Vec2 offset);
  /// Makes tipProbe: "ArmDoctor_Screw_Attatched.png" at `design`, z 10, hidden; scale < 0 means
  /// the layout factors on both axes.
  eng::Sprite* addTipProbe(eng::Vec2 design, float scale = -1);
  /// Release: toolHeld = false, drop sound, [delay 0, move to toolHome in 0.5 s, atHome],
  /// HintFunc after 0.5 s.
  void sendHome(eng::Sprite* tool, std::function<void()> atHome = {});
};
