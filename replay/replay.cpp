/*
 * Plays a list of commands against a Target, one frame at a time, and logs what happens as JSON
 * lines. beforeFrame first carries on whatever is spread over several frames (a tap's release, a
 * move, a wait, a wait for a scene) and then takes commands from the list until one uses up the
 * frame. Its touches go to the Target first and otherwise into the engine's queue, for the tick
 * that follows. afterFrame then looks at the engine to log a new scene or the app's end. Once
 * done_ is set, beforeFrame plays nothing more.
 */
#include "replay/replay.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/json.h"
#include "engine/core/random.h"
#include "engine/scene/scene_manager.h"
#include "game/launch/launch.h"
#include "replay/files.h"

namespace replay {

using Phase = eng::EventDispatcher::TouchPhase;

using eng::jsonNumber;
using eng::jsonString;
using launch::runningSceneName;

namespace {

eng::Node* findNamed(const std::string& name) {
  for (eng::Node* n : launch::namedNodes())
    if (n->getName() == name) return n;
  return nullptr;
}

}  // namespace

// With a null `out` write_ stays empty, which event() reads as "keep the lines". Otherwise the
// function holds the bare pointer, so the stream must outlive the log.
Log::Log(std::ostream* out) {
  if (out)
    write_ = [out](const std::string& line) {
      return static_cast<bool>(*out << line << '\n' << std::flush);
    };
}

void Log::event(const std::string& type, const std::string& fields) {
  std::string line = "{\"t\":" + jsonNumber(eng::SceneManager::instance().time()) +
                     ",\"type\":" + jsonString(type) + (fields.empty() ? "" : "," + fields) + "}";
  if (!write_) {
    lines_.push_back(std::move(line));
    return;
  }
  // After the first failed write later lines are dropped, so failure_ keeps the first reason.
  if (!failure_.empty()) return;
  // Cleared so that an old errno is not reported as the reason; if it is still 0 after a failure,
  // the general text is used.
  errno = 0;
  if (!write_(line)) failure_ = errno ? std::strerror(errno) : "the stream failed";
}

Player::Player(std::vector<Command> commands, Target& target, Log& log)
    : cmds_(std::move(commands)), target_(target), log_(log) {}

void Player::touch(Phase phase, eng::Vec2 design) {
  auto* view = eng::SceneManager::instance().getView();
  eng::Vec2 px = view ? view->designToView(design) : design;
  if (target_.interceptTouch(phase, 0, px)) return;
  eng::SceneManager::instance().queueTouch(phase, 0, px);
}

// Returns true when this frame is to be run, and false at the script's end as well as on an error;
// exitCode_ stays 0 at a plain end.
bool Player::beforeFrame() {
  using K = Command::Kind;
  if (done_) return false;
  if (upNext_) {  // the second half of a tap
    upNext_ = false;
    touch(Phase::Ended, last_);
    down_ = false;
    return true;
  }
  if (moveLeft_ > 0) {
    --moveLeft_;
    // Counted after the decrement, so a move of 4 steps gives t = 0.25, 0.5, 0.75 and 1, and the
    // last step lands on moveTo_. Working from the fixed start keeps rounding from adding up.
    float t = static_cast<float>(moveTotal_ - moveLeft_) / static_cast<float>(moveTotal_);
    last_ = moveFrom_ + (moveTo_ - moveFrom_) * t;
    touch(Phase::Moved, last_);
    return true;
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
    return true;
  }
  if (awaitLeft_ > 0) {
    std::string name = runningSceneName();
    // No scene, the scene left behind and the one to skip all count as still waiting. Any other
    // name ends the wait, and the next command runs in this same frame.
    if (name.empty() || name == awaitFrom_ || name == awaitSkip_) {
      if (--awaitLeft_ > 0) return true;
      error_ = "no scene came after " + awaitFrom_;
      exitCode_ = 1;
      done_ = true;
      return false;
    }
    awaitLeft_ = 0;
  }
  // A command that continues takes no frame, so the next one runs at once; one that returns true
  // leaves the frame to the engine.
  while (next_ < cmds_.size()) {
    const Command& c = cmds_[next_++];
    // Starts the game for a script that has not done so. Seed, ads and level do not call it, so
    // they can come before a `start`; after it has run, a `start` is an error.
    auto needGame = [&] {
      if (!started_) {
        started_ = true;
        target_.start(defaultStart_, defaultLevel_);
        afterFrame();
      }
    };
    switch (c.kind) {
      case K::Seed:
        // Taken from the digits, as the float in numbers may be rounded; the parser has made sure
        // they fit 32 bits.
        eng::seedRandom(static_cast<std::uint32_t>(std::stoull(c.text)));
        continue;
      case K::Ads:
        target_.installAds(c.text);
        continue;
      case K::Start:
        if (started_) {
          error_ = "line " + std::to_string(c.line) + ": the game has already started";
          exitCode_ = 2;
          done_ = true;
          return false;
        }
        started_ = true;
        if (!target_.start(c.text, c.numbers.empty() ? 0 : static_cast<int>(c.numbers[0]))) {
          error_ = "line " + std::to_string(c.line) + ": cannot start " + c.text;
          exitCode_ = 2;
          done_ = true;
          return false;
        }
        afterFrame();
        continue;
      case K::Wait: {
        needGame();
        // Sixty frames a second: `wait 0.5` gives 30, this frame and 29 more in waitFrames_. A
        // wait that rounds to 0 takes no frame.
        long frames = std::lround(c.numbers[0] * 60);
        if (frames <= 0) continue;
        waitFrames_ = frames - 1;
        return true;
      }
      case K::Down:
        needGame();
        last_ = {c.numbers[0], c.numbers[1]};
        down_ = true;
        touch(Phase::Began, last_);
        return true;
      case K::Move:
        needGame();
        moveFrom_ = last_;
        moveTo_ = {c.numbers[0], c.numbers[1]};
        moveTotal_ = static_cast<int>(c.numbers[2]);
        moveLeft_ = moveTotal_;
        // Plays the first step in this frame. The parser's minimum of one step makes sure that the
        // call enters the move branch above.
        return beforeFrame();
      case K::Up:
      case K::Cancel:
        needGame();
        touch(c.kind == K::Up ? Phase::Ended : Phase::Cancelled, last_);
        down_ = false;
        return true;
      case K::Tap:
        needGame();
        last_ = {c.numbers[0], c.numbers[1]};
        touch(Phase::Began, last_);
        // The release waits for the next beforeFrame, so the engine ticks between the two halves.
        upNext_ = true;
        return true;
      case K::Key:
        needGame();
        eng::SceneManager::instance().queueKey(eng::KeyCode::Back, true);
        eng::SceneManager::instance().queueKey(eng::KeyCode::Back, false);
        return true;
      case K::Background:
        needGame();
        target_.background();
        continue;
      case K::Foreground:
        needGame();
        target_.foreground();
        continue;
      case K::Dump:
        needGame();
        log_.event("dump", launch::dumpScene());
        continue;
      case K::TapNode: {
        needGame();
        eng::Node* node = findNamed(c.text);
        if (!node || !node->getParent()) {
          error_ = "no node named " + c.text + " in " + runningSceneName();
          exitCode_ = 1;
          done_ = true;
          return false;
        }
        // A node's position is in its parent's coordinates, hence the conversion through the
        // parent and the refusal of a node without one.
        last_ = node->getParent()->convertToWorldSpace(node->getPosition());
        touch(Phase::Began, last_);
        upNext_ = true;
        return true;
      }
      case K::AwaitScene:
        needGame();
        awaitFrom_ = runningSceneName();
        awaitSkip_ = c.text;
        awaitLeft_ = 60 * 60;  // a minute of game time
        // Looks at once, and that look counts as the first of the 3600.
        return beforeFrame();
      case K::Level:
        log_.event("level", "\"level\":" + std::to_string(static_cast<int>(c.numbers[0])) +
                                ",\"walkthrough\":" + jsonString(c.text));
        continue;
      case K::Shot: {
        needGame();
        if (std::string problem = outputProblem(c.text); !problem.empty()) {
          fail("line " + std::to_string(c.line) + ": the screenshot " + problem, 2);
          return false;
        }
        std::string err;
        if (!target_.screenshot(c.text, &err)) {
          error_ = "line " + std::to_string(c.line) + ": " + err;
          exitCode_ = 1;
          done_ = true;
          return false;
        }
        log_.event("shot", "\"path\":" + jsonString(c.text));
        continue;
      }
    }
  }
  done_ = true;
  log_.event("end", "\"reason\":\"script\"");
  return false;
}

void Player::fail(const std::string& error, int exitCode) {
  error_ = error;
  exitCode_ = exitCode;
  done_ = true;
}

void Player::stop(const std::string& reason) {
  if (done_) return;
  // A tap waiting for its release is cancelled too, since that release will not be sent once done_
  // is set.
  if (down_ || upNext_) touch(Phase::Cancelled, last_);
  down_ = upNext_ = false;
  moveLeft_ = 0;
  done_ = true;
  log_.event("end", "\"reason\":" + jsonString(reason));
}

// Also called right after a start, so the first scene is logged before the next command runs. An
// empty name is remembered but not logged, so a scene that returns after a gap is logged again.
void Player::afterFrame() {
  std::string name = runningSceneName();
  if (name != lastScene_) {
    lastScene_ = name;
    if (!name.empty()) log_.event("scene", "\"name\":" + jsonString(name));
  }
  // The check of done_ keeps a second "end" line out of the log when the script or stop() has
  // already ended the run.
  if (eng::SceneManager::instance().hasEnded() && !done_) {
    done_ = true;
    log_.event("end", "\"reason\":\"app\"");
  }
}

std::optional<std::vector<Command>> readScript(const std::string& path, std::string* error) {
  std::string problem;
  std::optional<std::string> text = readRegularFile(path, &problem);
  if (!text) {
    if (error) *error = "the script " + problem;
    return std::nullopt;
  }
  std::string problemLine;
  auto cmds = parseScript(*text, &problemLine);
  if (!cmds && error) *error = path + ": " + problemLine;
  return cmds;
}

}  // namespace replay
