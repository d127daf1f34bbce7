/*
 * Does the work levels have in common: it builds the layers, routes touches and carries out the
 * moves a step is made of. initLevel puts up the overlays and the level's pictures, then starts
 * the first PlayFunc on a timer. A tool's round begins with pick, which sets toolHeld and
 * toolHome, and ends with sendHome, which clears the one and flies to the other. completeStep
 * moves step on and schedules PlayFunc again.
 */
#include "game/play/treatment_level.h"

#include <string>

#include "engine/actions/action.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"
#include "game/play/icon_ad.h"

namespace {
eng::EventDispatcher& dispatcher() {
  return eng::SceneManager::instance().dispatcher();
}
}  // namespace

void TreatmentLevel::TouchOn() {
  dispatcher().setEnabled(true);
}

void TreatmentLevel::TouchOff() {
  dispatcher().setEnabled(false);
}

// The order matters: addRow multiplies by the layout factors, so they come before buildPictures,
// and the overlays are in place by then too. On false, made deletes the level.
bool TreatmentLevel::initLevel(const Config& config) {
  if (!config.bannerAfterOverlays) GameApp::startBannerRefresh(this);

  auto keys = eng::KeyboardListener::create();
  keys->onKeyReleased = [](eng::KeyCode) {};  // the back key does nothing in a level
  dispatcher().addListenerWithSceneGraphPriority(keys, this);

  LayoutFactors f = layoutFactors();
  layoutScaleX = f.x;
  layoutScaleY = f.y;
  layoutScale = f.uniform;
  if (config.levelNumber != 0) whichLevel = config.levelNumber;
  lastLevel = config.last;

  gamePanel = setting_penal::create();
  if (!gamePanel) return false;
  gamePanel->setName("gamePanel");
  addChild(gamePanel, 100);

  iconAd = placeIconAd(this, config.adPoint.x, config.adPoint.y);

  effects = Particle::create();
  if (!effects) return false;
  effects->setName("effects");
  addChild(effects, 100);
  hints = Hint::create();
  if (!hints) return false;
  hints->setName("hints");
  addChild(hints, 90);
  if (config.bannerAfterOverlays) GameApp::startBannerRefresh(this);

  buildPictures();

  step = 1;
  scheduleOnce([this](float) { PlayFunc(); }, "PlayFunc", config.firstPlayDelay);

  auto touches = eng::TouchListenerAllAtOnce::create();
  auto first = [this](const eng::Touches& set) {
    return convertToNodeSpace(set.front()->getLocation());
  };
  touches->onTouchesBegan = [this, first](const eng::Touches& set) {
    if (!set.empty()) onTouchBegan(first(set));
  };
  touches->onTouchesMoved = [this, first](const eng::Touches& set) {
    if (!set.empty()) onTouchMoved(first(set));
  };
  touches->onTouchesEnded = [this, first](const eng::Touches& set) {
    if (!set.empty()) onTouchEnded(first(set));
  };
  // Copies the handler set just above, so it must come after it.
  touches->onTouchesCancelled = touches->onTouchesEnded;
  dispatcher().addListenerWithSceneGraphPriority(touches, this);

  scheduleUpdate();
  // The dispatcher is shared between scenes, so a TouchOff from an earlier one would otherwise
  // leave this level without touches.
  dispatcher().setEnabled(true);
  return true;
}

// row.parent is read when the table is written, so a parent must be built before the table, not by
// an earlier row of it.
eng::Sprite* TreatmentLevel::addRow(const Row& row) {
  eng::Sprite* sprite =
      row.picture.empty() ? eng::Sprite::create() : eng::Sprite::create(row.picture);
  if (row.name) sprite->setName(row.name);
  sprite->setPosition(at(row.design.x, row.design.y));
  if (row.scale < 0) {
    sprite->setScale(layoutScaleX, layoutScaleY);
  } else {
    sprite->setScale(row.scale);
  }
  sprite->setVisible(row.visible);
  sprite->setTag(row.tag);
  sprite->setRotation(row.rotation);
  sprite->setFlippedX(row.flipX);
  (row.parent ? row.parent : this)->addChild(sprite, row.z);
  if (row.member) *row.member = sprite;
  return sprite;
}

void TreatmentLevel::addRows(std::span<const Row> rows) {
  for (const Row& row : rows) addRow(row);
}

// The tool runs an action while it pops in, so canPick refuses it for that second.
void TreatmentLevel::presentTool(eng::Sprite* tool) {
  using namespace eng::act;
  tool->runAction(sequence({delay(0), easeBackOut(scaleTo(1.0f, 1.0f))}));
}

// Call it before the tool first moves: the position read here is where sendHome returns it.
void TreatmentLevel::pick(eng::Sprite* tool) {
  gamePanel->ToolPickSound();
  toolHeld = true;
  toolHome = tool->getPosition();
}

void TreatmentLevel::resetBar(float y) {
  gamePanel->setprogressbar(0);
  gamePanel->Moveprogressbar({384, y}, 0.25f);
}

void TreatmentLevel::takeUp(eng::Sprite* tool, const char* inUse, bool raise, bool bar,
                            float barY) {
  if (inUse) tool->setTexture(inUse);
  pick(tool);
  if (raise) tool->setLocalZOrder(5);
  if (bar) resetBar(barY);
}

void TreatmentLevel::hintAfterPick(bool hint) {
  if (hint) {
    HintFunc();
  } else {
    hints->HideAllHints();
  }
}

// A node's position counts in its parent's space, so one in a sublayer is converted through world
// space.
eng::Vec2 TreatmentLevel::placeOf(const eng::Node* n) const {
  const eng::Node* parent = n->getParent();
  if (parent == this || !parent) return n->getPosition();
  return convertToNodeSpace(parent->convertToWorldSpace(n->getPosition()));
}

void TreatmentLevel::sendHome(eng::Sprite* tool, const char* atRest) {
  if (atRest) {
    // The closure keeps the bare pointer until the flight is over, so atRest must live that long,
    // as a string literal does.
    sendHome(tool, [tool, atRest] { tool->setTexture(atRest); });
  } else {
    sendHome(tool);
  }
}

void TreatmentLevel::putBarAway() {
  gamePanel->Moveprogressbar({384, 1200}, 0.25f);
}

void TreatmentLevel::celebrate(eng::Node* at, float delay, bool level) {
  effects->showParticle(at->getPosition(), level, delay);
}

// step changes at once but PlayFunc runs later, so touches and hints in between already see the
// new step.
void TreatmentLevel::completeStep(float delay) {
  step = followingStep();
  scheduleOnce([this](float) { PlayFunc(); }, "PlayFunc", delay);
}

void TreatmentLevel::scheduleHint(float delay) {
  scheduleOnce([this](float) { HintFunc(); }, "HintFunc", delay);
}

bool TreatmentLevel::idle(const eng::Node* n) {
  return n->getNumberOfRunningActions() == 0;
}

// The null test must precede idle, which reads the tool. A tool flying home is not idle, so its
// home cannot be taken in mid-flight.
bool TreatmentLevel::canPick(const eng::Node* tool, eng::Vec2 p) const {
  if (toolHeld || !tool || !idle(tool)) return false;
  eng::Rect box = tool->getBoundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

void TreatmentLevel::placeProbe(eng::Vec2 touch, eng::Vec2 offset) {
  tipProbe->setPosition(touch + offset);
}

void TreatmentLevel::sendHome(eng::Sprite* tool, std::function<void()> atHome) {
  using namespace eng::act;
  toolHeld = false;
  gamePanel->ToolDropSound();
  std::vector<eng::ActionPtr> back{delay(0), moveTo(0.5f, toolHome)};
  if (atHome) back.push_back(call(std::move(atHome)));
  tool->runAction(sequence(std::move(back)));
  scheduleHint(0.5f);
}

// The probe can stay hidden because touches compares bounding boxes and does not look at
// visibility.
eng::Sprite* TreatmentLevel::addTipProbe(eng::Vec2 design, float scale) {
  Row row{&tipProbe, "tipProbe", "ArmDoctor_Screw_Attatched.png", design, scale};
  row.visible = false;
  row.z = 10;
  return addRow(row);
}

eng::ParticleSystem* TreatmentLevel::addSprayParticle() {
  auto* spray = eng::ParticleSystem::create("WhiteSpray.plist");
  spray->setName("sprayParticle");
  spray->setPosition(at(384, 500));
  spray->setDuration(0.5f);
  spray->setRotation(150);
  spray->stopSystem();
  addChild(spray, 0);
  return spray;
}

eng::ProgressTimer* TreatmentLevel::addProgressRow(const char* name, const char* picture,
                                                   eng::Vec2 design, Reveal reveal) {
  eng::ProgressTimer* row = eng::ProgressTimer::create(eng::Sprite::create(picture));
  row->setName(name);
  row->setPosition(at(design.x, design.y));
  row->setScale(layoutScale);
  row->setMidpoint({0, 1});
  // One midpoint serves both ways: x 0 is the left edge, y 1 the top, and the rate picks the axis
  // that grows.
  row->setBarChangeRate(reveal == Reveal::FromLeft ? eng::Vec2{1, 0} : eng::Vec2{0, 1});
  row->setPercentage(0);
  addChild(row, 0);
  return row;
}

eng::ParticleSystem* TreatmentLevel::addLaserParticle() {
  auto* laser = eng::ParticleSystem::create("LaserBurnOrange.plist");
  laser->setName("laserParticle");
  laser->setPosition(at(384, 500));
  laser->setDuration(-1);
  laser->stopSystem();
  addChild(laser, 0);
  return laser;
}

// With the finger at (400, 500) the laser is drawn at (400, 300) and the sparks at (224, 678).
void TreatmentLevel::aimLaser(eng::Vec2 p, eng::Sprite* laser, eng::ParticleSystem* sparks) {
  laser->setPosition(p + kLaserBelowFinger);
  sparks->setPosition(p + kLaserBeam);
}

void TreatmentLevel::spinDrill(eng::Sprite* drill) {
  using namespace eng::act;
  drill->runAction(repeatForever(
      animate({"ArmDoctor_drill_1.png", "ArmDoctor_drill_2.png", "ArmDoctor_drill_3.png"}, 0.25f)));
}

// Targets are numbered from 1, so targets[0] is not read, and count is at most 15, the number of
// arrows. With burn 3 a target goes from 255 to exactly 0 in 85 hits.
bool TreatmentLevel::burnWithLaser(eng::Vec2 p, eng::Sprite* laser, eng::ParticleSystem* sparks,
                                   eng::Sprite* const* targets, int count, int burn,
                                   float soundSeconds) {
  using namespace eng::act;
  aimLaser(p, laser, sparks);
  placeProbe(p, kLaserBeam);
  auto opacityLeft = [targets, count] {
    int sum = 0;
    for (int k = 1; k <= count; ++k) sum += targets[k]->getOpacity();
    return sum;
  };
  for (int k = 1; k <= count; ++k) {
    int o = targets[k]->getOpacity();
    if (touches(tipProbe, targets[k]) && o != 0) {
      targets[k]->setOpacity(o - burn);
      // With two targets and burn 3, the first hit leaves 507 of 510, about 0.6 %.
      gamePanel->setprogressbar(percentDone(opacityLeft(), 255 * count));
      gamePanel->PlaySound("laser_sound.mp3", soundSeconds);
    } else if (o == 0) {
      // o was read before the burn, so an arrow goes on the call after its target reached 0.
      hints->HideMultiArrowHint(k);
    }
  }
  if (opacityLeft() != 0) return false;
  // Done here and not through sendHome, which would also play the drop sound and schedule a hint.
  toolHeld = false;
  sparks->stopSystem();
  hints->HideAllHints();
  // Ending at scale 0 leaves the laser a box without area, which canPick refuses.
  laser->runAction(sequence({delay(0), moveTo(0.5f, toolHome),
                             call([laser] { laser->setTexture("Hand_LaserToolPanal.png"); }),
                             scaleTo(0.5f, 0)}));
  putBarAway();
  return true;
}
