/*
 * Runs one program under a live host. The constructor applies the program's settings and, when it
 * has moves, builds an autoplay; hooks() then gives the host closures that pass frames and input
 * to the autoplay and the target. Real input ends the autoplay through handOver.
 */
#include "platform/program/session.h"

#include "engine/core/random.h"

namespace plat {

void setUpProgram(const replay::Program& program) {
  launch::setUpAssetRoots(program.assets, program.pack);
  // Without a seed the generator is left as it is.
  if (program.seed) eng::seedRandom(*program.seed);
}

Session::Session(replay::Program program, eng::Size screen)
    : program_(std::move(program)), target_(screen) {
  setUpProgram(program_);
  if (program_.ads) target_.installAds(*program_.ads);
  if (program_.moves)
    player_ =
        std::make_unique<replay::LiveAutoplay>(std::move(*program_.moves), target_, program_.log);
}

void Session::handOver() {
  if (!autoplaying()) return;
  player_->takeOver();
  if (program_.tell)
    program_.tell("autoplay stopped in " + launch::runningSceneName() + "; the game is yours");
}

void Session::launch() {
  if (player_) return;
  target_.useViewScreen();
  launch::launchGame(program_.start);
}

// The closures capture this, so the session must outlive the hooks it returns.
HostHooks Session::hooks() {
  HostHooks h;
  h.launch = [this] { launch(); };
  h.frameDt = [this](double dt) { return player_ ? player_->frameDt(dt) : dt; };
  h.beforeTick = [this](double dt) {
    if (autoplaying()) {
      player_->beforeTick();
      // The moves may end inside beforeTick, so running is asked again to report it in the same
      // frame.
      if (!player_->running() && program_.tell)
        program_.tell("autoplay " +
                      (player_->error().empty() ? "done" : "stopped: " + player_->error()) +
                      " in " + launch::runningSceneName() + "; the game is yours");
    }
    target_.beforeTick(dt);
    if (program_.frameBegins) program_.frameBegins();
  };
  // The first real touch or key ends the moves; the game goes on from where it is.
  h.onKey = [this] { handOver(); };
  h.interceptTouch = [this](eng::EventDispatcher::TouchPhase p, int id, eng::Vec2 px) {
    // Handing over first does not use up the touch: it still goes on to the target below.
    if (p == eng::EventDispatcher::TouchPhase::Began) handOver();
    return target_.interceptTouch(p, id, px);
  };
  h.overlay = [this](eng::DrawList& list, eng::Size px) {
    target_.setScreen(px);
    target_.ads().buildOverlay(list, px);
    if (player_) player_->drawFinger(list, px);
  };
  h.hostWorkIn = [this] {
    if (autoplaying()) return 0.0;  // the moves go on every frame
    return target_.ads().secondsUntilChange();
  };
  h.frameDone = program_.frameDone;
  if (program_.frameShown) h.afterTick = [this](double) { program_.frameShown(); };
  // Asked anew each time, so the rate falls back to one tick per frame once the autoplay ends.
  h.ticksPerFrame = [this] { return autoplaying() ? program_.movesPerFrame : 1; };
  return h;
}

}  // namespace plat
