// The replay player: plays a parsed script frame by frame against a target (the game on the
// headless host, or in a window or a page for autoplay) and writes the JSON-lines log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/input/event_dispatcher.h"
#include "replay/script.h"

namespace replay {

/// What the runner needs from the program it drives.
class Target {
 public:
  virtual ~Target() = default;
  /// Installs the ad stand-in: "demo", "none" or "loaded".
  virtual void installAds(const std::string& mode) = 0;
  /// Called once the headless host has reset the engine (emptying the bridge registry), before
  /// the first frame: whatever was installed before must register again.
  virtual void hostReady() {}
  /// Starts the game (entry hook and launch), then opens `what` ("splash", "title", "levels",
  /// "level") unless it is the splash.
  virtual bool start(const std::string& what, int level) = 0;
  /// Offered every touch first (view pixels); true when an ad page took it.
  virtual bool interceptTouch(eng::EventDispatcher::TouchPhase, int, eng::Vec2) { return false; }
  /// Called once a frame before the engine's tick.
  virtual void beforeTick(double dt) { (void)dt; }
  /// Called once a frame after the engine's tick (headless hosts draw here when measuring).
  virtual void afterTick() {}
  /// Writes a screenshot; false with a message if drawing is not available.
  virtual bool screenshot(const std::string& path, std::string* error) {
    (void)path;
    if (error) *error = "screenshots need headless GL";
    return false;
  }
  virtual void background() {}
  virtual void foreground() {}
};

/// Writes one JSON line per event to `out` as it happens, or keeps the lines when there is no
/// `out` (tests, the JNI and browser hosts, which hand the whole log back).
class Log {
 public:
  Log() = default;
  explicit Log(std::ostream* out);
  /// `fields` is the inside of the object after "t" and "type", already JSON.
  void event(const std::string& type, const std::string& fields = "");
  /// The lines kept (none when they went to `out`).
  const std::vector<std::string>& lines() const { return lines_; }
  /// The lines kept since the last call, handed over.
  std::vector<std::string> takeLines() { return std::exchange(lines_, {}); }
  /// Why writing to `out` failed ("No space left on device"); "" while it has not.
  const std::string& failure() const { return failure_; }

 private:
  // Writes a line to `out`; false when the stream failed. Only the constructor that takes a
  // stream names one, so a program that only keeps lines links no stream code.
  std::function<bool(const std::string&)> write_;
  std::vector<std::string> lines_;
  std::string failure_;
};

/// Plays commands frame by frame. Call beforeFrame() before each engine tick and afterFrame()
/// after it; done() says when the script (or the app) has ended.
class Player {
 public:
  Player(std::vector<Command> commands, Target& target, Log& log);
  /// What opens when a command needs the game and the script has no `start` ("splash", or the
  /// command line's --start).
  void setDefaultStart(std::string what, int level) {
    defaultStart_ = std::move(what);
    defaultLevel_ = level;
  }
  /// Runs the commands due now and queues this frame's input. False if it failed (error set).
  bool beforeFrame();
  void afterFrame();
  bool done() const { return done_; }
  /// Ends the run where it is (a real touch or key took over): a held finger is cancelled.
  void stop(const std::string& reason);
  /// Ends the run as failed with `error` and `exitCode`.
  void fail(const std::string& error, int exitCode);
  /// Where the scripted finger is (design points) and whether it touches the screen.
  eng::Vec2 finger() const { return last_; }
  bool fingerDown() const { return down_ || upNext_; }
  const std::string& error() const { return error_; }
  int exitCode() const { return exitCode_; }

 private:
  void touch(eng::EventDispatcher::TouchPhase phase, eng::Vec2 design);
  std::vector<Command> cmds_;
  std::size_t next_ = 0;
  Target& target_;
  Log& log_;
  long waitFrames_ = 0;
  int moveLeft_ = 0, moveTotal_ = 0;
  eng::Vec2 moveFrom_, moveTo_, last_;
  bool down_ = false, upNext_ = false, started_ = false, done_ = false;
  std::string awaitFrom_, awaitSkip_;
  long awaitLeft_ = 0;  // frames left to wait for the scene (0: not waiting)
  std::string error_;
  int exitCode_ = 0;
  std::string lastScene_;
  std::string defaultStart_ = "splash";
  int defaultLevel_ = 0;
};

struct Result {
  int exitCode = 0;
  std::string error;
  std::vector<std::string> log;  // kept only when the run had no output stream
};

/// Reads and parses the script file at `path` (a regular file: a FIFO is refused at once); on
/// failure `error` says why ("the script PATH: no such file", "PATH: line N: ...").
std::optional<std::vector<Command>> readScript(const std::string& path, std::string* error);
}  // namespace replay
