// The skeleton every level scene shares: the creation sequence with the panel, effects and hint
// layers, the step counter, and the terms the steps are written in (pick, reset the bar,
// celebrate, complete the step, the tip probe). A level states its pictures as a table of rows
// and, through StepLevel, its steps as a table whose order is the order of play.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <new>
#include <span>
#include <string>

#include "engine/assets/scene_groups.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "game/play/hint.h"
#include "game/play/particle.h"
#include "game/play/setting_penal.h"

/// The base of every level scene's layer.
class TreatmentLevel : public eng::Layer {
 public:
  /// One row of a level's step table, written with designated initialisers: the step's tool,
  /// what picking it up and putting it back do to it, its hint and its effect.
  template <class Level>
  struct StepRow {
    eng::Sprite* Level::*tool = nullptr;  // null: the step picks its own way, or taps
    const char* inUse = nullptr;          // picture while held; null: unchanged
    const char* atRest = nullptr;         // picture back at home after a release; null: unchanged
    void (*atHome)(Level&,
                   eng::Sprite* tool) = nullptr;  // what the way home ends with instead of `atRest`
    bool raise = false;                           // z order 5 while held
    bool bar = false;                             // the pick brings in the panel's bar at 0
    float barY = 950;                             // where the bar slides in (layer units)
    bool hint = true;                             // HintFunc after the pick; false: every hint goes
    // The hint (see showHint).
    eng::Sprite* Level::*pressOn = nullptr;      // the hand presses on it
    eng::Sprite* Level::*slideTo = nullptr;      // the hand slides the tool onto it
    eng::Sprite* Level::*arrowOn = nullptr;      // one arrow on it
    void (Level::*arrows)() = nullptr;           // the arrows on the target, instead of `arrowOn`
    void (Level::*idleArrows)() = nullptr;       // other arrows while no tool is held
    void (Level::*drag)(eng::Vec2) = nullptr;    // the held tool's effect, once per move
    void (Level::*work)() = nullptr;             // the effect where the level has moved the tool to
    void (Level::*tap)(eng::Vec2) = nullptr;     // the step is worked by tapping on the body
    void (Level::*onPick)(eng::Vec2) = nullptr;  // after the pick, before its hint
    eng::Sprite* (Level::*held)() const = nullptr;  // the held tool, when it is not `tool`
    bool stopOnRelease = false;  // a release stops what the held tool runs (a spin, a stitch)
    void (Level::*onRelease)() = nullptr;  // at a release, before the way home
    void (Level::*drop)() = nullptr;       // a release does this instead of the way home
    bool probe = false;     // a move places tipProbe at `probeOffset` from the finger
    eng::Vec2 probeOffset;  // (with `work`; layer units)
    bool unused = false;    // a number the level leaves out: completeStep passes over it
    // Bringing the step in (PlayFunc).
    void (Level::*prepare)() = nullptr;  // first: the level's own preparations
    bool present = true;                 // then the tool pops in
    float hintAfter = -1;  // then HintFunc after this many s; < 0: Level::kHintAfterTool once a
                           // tool came in, else at once
  };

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
  /// The level is the last of the level table (Config::last).
  bool lastLevel = false;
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
  /// Given an array of sprites and its count; does nothing.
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
    bool last = false;                 // the level table's last: done, it shows no next button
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

  /// A scene holding a new `Level` (an empty scene if the level cannot be built).
  template <class Level>
  static eng::Scene* sceneOf() {
    eng::Scene* scene = eng::Scene::create();
    if (Level* layer = Level::create()) scene->addChild(layer);
    return scene;
  }
  /// A new `Level` set up by initLevel(config), handed to the release pool; null on failure.
  template <class Level>
  static Level* made(const Config& config) {
    auto* level = new (std::nothrow) Level();
    if (!level) return nullptr;
    if (!level->initLevel(config)) {
      delete level;
      return nullptr;
    }
    return eng::autoreleased(level);
  }

  // --- building ---
  eng::Sprite* addRow(const Row& row);
  /// The white spray mist (emits 0.5 s a puff, turned 150 degrees) and the laser's orange burn
  /// (emits for ever while on), both stopped at (384, 500) and added at z 0, named after their
  /// usual members.
  eng::ParticleSystem* addSprayParticle();
  eng::ParticleSystem* addLaserParticle();
  void addRows(std::span<const Row> rows);
  /// Which way a progress row is revealed as its percentage grows.
  enum class Reveal { FromLeft, FromTop };
  /// A bar-type progress timer of `picture` at `design`, at 0 %, scale layoutScale, added at z 0.
  eng::ProgressTimer* addProgressRow(const char* name, const char* picture, eng::Vec2 design,
                                     Reveal reveal);
  /// A design point times the layout factors.
  eng::Vec2 at(float x, float y) const { return {x * layoutScaleX, y * layoutScaleY}; }

  // --- the terms of the steps ---
  /// The tool of step `s` in a step table (rows 0 .. done step); null when the row has none.
  template <class Level, std::size_t N>
  eng::Sprite* toolOf(const StepRow<Level> (&rows)[N], int s) const {
    if (s < 1 || s >= static_cast<int>(N) || !rows[s].tool) return nullptr;
    return static_cast<const Level*>(this)->*rows[s].tool;
  }
  /// Picks a row's tool: its in-use picture, pick, raised while held, the bar in at 0.
  template <class Level>
  void takeUp(eng::Sprite* tool, const StepRow<Level>& row) {
    takeUp(tool, row.inUse, row.raise, row.bar, row.barY);
  }
  void takeUp(eng::Sprite* tool, const char* inUse, bool raise, bool bar, float barY);
  /// After a pick: the step's hint (HintFunc), or no hint at all.
  void hintAfterPick(bool hint);
  /// Release of a row's tool: sendHome, ending with its `atHome` or its at-rest picture.
  template <class Level>
  void sendHome(eng::Sprite* tool, const StepRow<Level>& row) {
    if (auto atHome = row.atHome) {
      sendHome(tool, [this, atHome, tool] { atHome(*static_cast<Level*>(this), tool); });
    } else {
      sendHome(tool, row.atRest);
    }
  }
  void sendHome(eng::Sprite* tool, const char* atRest);
  /// The row's hint, after every hint is hidden. While no tool is held: `idleArrows`, else the
  /// hand sliding the tool onto `slideTo`, else the hand on `pressOn`, else the held hint. While a
  /// tool is held: `arrows`, else the arrow on `arrowOn`, else the hand on `pressOn`.
  template <class Level>
  void showHint(const StepRow<Level>& row) {
    hints->HideAllHints();
    Level* level = static_cast<Level*>(this);
    bool heldHint = row.arrows || row.arrowOn;
    if (!toolHeld && row.idleArrows) {
      (level->*row.idleArrows)();
    } else if (!toolHeld && row.slideTo) {
      slideOnto(level->*row.tool, placeOf(level->*row.slideTo));
    } else if (row.pressOn && (!toolHeld || !heldHint)) {
      hints->pressHint(0, placeOf(level->*row.pressOn));
    } else if (row.arrows) {
      (level->*row.arrows)();
    } else if (row.arrowOn) {
      hints->ShowArrowHint(0, placeOf(level->*row.arrowOn));
    }
  }
  /// A node's position in the level's own space (its parent may be a sublayer).
  eng::Vec2 placeOf(const eng::Node* n) const;
  /// The row of step `s`, or an empty row outside the table.
  template <class Level, std::size_t N>
  static const StepRow<Level>& rowOf(const StepRow<Level> (&rows)[N], int s) {
    static constexpr StepRow<Level> kNone{};
    return s >= 1 && s < static_cast<int>(N) ? rows[s] : kNone;
  }
  /// Touch began: the step's tap; false when the row has none.
  template <class Level>
  bool tapStep(const StepRow<Level>& row, eng::Vec2 p) {
    if (!row.tap) return false;
    (static_cast<Level*>(this)->*row.tap)(p);
    return true;
  }
  /// The tool pops in: 0 s delay, then scale to 1.0 in 1 s eased back-out.
  void presentTool(eng::Sprite* tool);
  /// ToolPickSound, toolHeld = true, toolHome = the tool's position.
  void pick(eng::Sprite* tool);
  /// setprogressbar(0) and the bar slides on screen to (384, y).
  void resetBar(float y = 950);
  /// The bar slides off screen.
  void putBarAway();
  /// A star burst at `at`'s position after `delay` s (the level sparkle if `level`).
  void celebrate(eng::Node* at, float delay, bool level = false);
  /// The step is done: step = the one after it, and PlayFunc once after `delay` s.
  void completeStep(float delay);
  /// step = the one after it, without PlayFunc.
  void advanceStep() { step = followingStep(); }
  /// The step after the current one.
  virtual int followingStep() const { return step + 1; }
  /// HintFunc once after `delay` s.
  void scheduleHint(float delay);
  /// The panel's next button comes in, unless this is the game's last level.
  void showNextButton() {
    if (!lastLevel) gamePanel->ShowNextButton();
  }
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
  /// The laser is drawn below the finger; its beam (the tip) is up and left of it (layer units).
  static constexpr eng::Vec2 kLaserBelowFinger{0, -200};
  static constexpr eng::Vec2 kLaserBeam{-176, 178};
  /// The laser below the finger at `p` and its sparks on the beam.
  static void aimLaser(eng::Vec2 p, eng::Sprite* laser, eng::ParticleSystem* sparks);
  /// The drill's three pictures turn for as long as it is held (a frame every 0.25 s).
  static void spinDrill(eng::Sprite* drill);
  /// One move of the laser over targets 1..count (each from opacity 255): the laser below the
  /// finger, the probe and the sparks on the beam; a target under the beam loses `burn` of its
  /// opacity with the laser sound (a timed sound of `soundSeconds`) and the bar follows; a burnt
  /// one loses its arrow. Once all are gone: the laser flies home, takes its tray picture and
  /// shrinks away, the bar goes, and the call returns true.
  bool burnWithLaser(eng::Vec2 p, eng::Sprite* laser, eng::ParticleSystem* sparks,
                     eng::Sprite* const* targets, int count, int burn = 3,
                     float soundSeconds = 1.5f);
  /// tipProbe at the touch point plus `offset` (layer units, not scaled).
  void placeProbe(eng::Vec2 touch, eng::Vec2 offset);
  /// Makes tipProbe: "ArmDoctor_Screw_Attatched.png" at `design`, z 10, hidden; scale < 0 means
  /// the layout factors on both axes.
  eng::Sprite* addTipProbe(eng::Vec2 design, float scale = -1);
  /// Release: toolHeld = false, drop sound, [delay 0, move to toolHome in 0.5 s, atHome],
  /// HintFunc after 0.5 s.
  void sendHome(eng::Sprite* tool, std::function<void()> atHome = {});
};

/// A level whose steps are the rows of its table `Level::kSteps`: row 0 is none, the last row is
/// the done step, and the steps follow each other in the order of the rows. The hints and the
/// touch handlers are the rows'; a level declares a handler or hook of its own only where it
/// differs (the hooks are found on `Level` first: `pickTool`, `mayPick`).
template <class Level>
class StepLevel : public TreatmentLevel {
 public:
  /// The row's `prepare`, its tool popping in unless `present` is false (none on the done step),
  /// and the hint after `hintAfter`.
  void PlayFunc() override {
    if (step < 1 || step > doneStep()) return;
    const StepRow<Level>& r = Level::kSteps[step];
    if (r.prepare) (level().*r.prepare)();
    eng::Sprite* tool = r.present && step < doneStep() ? toolOfStep(step) : nullptr;
    if (tool) presentTool(tool);
    scheduleHint(r.hintAfter >= 0 ? r.hintAfter : tool ? Level::kHintAfterTool : 0);
  }
  void HintFunc() override { showHint(row()); }

 protected:
  /// Seconds from a tool popping in to its hint (a level may hide it with its own).
  static constexpr float kHintAfterTool = 1.0f;
  /// The done step: the table's last row.
  static constexpr int doneStep() { return static_cast<int>(std::size(Level::kSteps)) - 1; }
  /// The current step's row (an empty row outside the table).
  const StepRow<Level>& row() const { return rowOf(Level::kSteps, step); }
  eng::Sprite* toolOfStep(int s) const { return toolOf(Level::kSteps, s); }
  int followingStep() const override {
    int n = step + 1;
    while (n < doneStep() && Level::kSteps[n].unused) ++n;
    return n;
  }

  /// Touch began: the step's tap, else the pick of its tool.
  void onTouchBegan(eng::Vec2 p) override {
    if (!tapStep(row(), p)) level().pickTool(p);
  }
  /// Touch moved: the held tool's `drag`; or, for a `work` row, the tool follows the finger, the
  /// probe is placed and the row works.
  void onTouchMoved(eng::Vec2 p) override {
    if (!toolHeld) return;
    const StepRow<Level>& r = row();
    if (r.drag) {
      (level().*r.drag)(p);
      return;
    }
    if (!r.work) return;
    eng::Sprite* tool = level().heldTool();
    if (!tool) return;
    tool->setPosition(p);
    if (r.probe) placeProbe(p, r.probeOffset);
    (level().*r.work)();
  }
  /// Touch ended: the held tool goes home as its row says.
  void onTouchEnded(eng::Vec2) override {
    if (!toolHeld) return;
    const StepRow<Level>& r = row();
    if (r.drop) {
      (level().*r.drop)();
      return;
    }
    eng::Sprite* tool = level().heldTool();
    if (!tool) {
      toolHeld = false;
      return;
    }
    if (r.onRelease) (level().*r.onRelease)();
    if (r.stopOnRelease) tool->stopAllActions();
    sendHome(tool, r);
  }

  // Hooks a level may hide with its own.
  /// The pick of the current step's tool.
  void pickTool(eng::Vec2 p) {
    eng::Sprite* tool = toolOfStep(step);
    if (!canPick(tool, p) || !level().mayPick(tool)) return;
    const StepRow<Level>& r = Level::kSteps[step];
    takeUp(tool, r);
    if (r.onPick) (level().*r.onPick)(p);
    hintAfterPick(r.hint);
  }
  /// The tool the finger holds: the row's `held`, else its tool.
  eng::Sprite* heldTool() const {
    const StepRow<Level>& r = row();
    return r.held ? (level().*r.held)() : toolOfStep(step);
  }
  /// A pickable tool may be picked up now.
  bool mayPick(const eng::Sprite*) const { return true; }

 private:
  Level& level() { return *static_cast<Level*>(this); }
  const Level& level() const { return *static_cast<const Level*>(this); }
};
