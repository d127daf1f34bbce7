/*
 * Plays a list of commands on a HeadlessHost and turns what the game does into log events. The
 * program, text and file entry points check their input and pass it down to the overload taking a
 * command vector, which owns the frame loop. There the engine's log, the audio device and the
 * bridge all write into one log, in the order things happen. Exit code 2 marks input that could
 * not be played, while a log that fails to write gives 1.
 */
#include "platform/program/headless_run.h"

#include <string>

#include "engine/assets/asset_pack.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "platform/headless/headless_host.h"
#include "platform/program/game_target.h"
#include "platform/program/session.h"
#include "replay/files.h"

namespace plat {

using eng::jsonNumber;
using eng::jsonString;

replay::Result runHeadless(replay::Program program) {
  if (!program.moves) {
    replay::Result r;
    r.exitCode = 2;
    r.error = "nothing to play: a headless run needs a script or the autoplay";
    return r;
  }
  setUpProgram(program);
  // Each side falls back by itself: a program asking for 400 x 0 gets 400 x 1024.
  const eng::Size screen{program.screen.width > 0 ? program.screen.width : 768,
                         program.screen.height > 0 ? program.screen.height : 1024};
  GameTarget target(screen);
  // The mode is chosen before the host exists. Constructing the host empties the bridge registry,
  // and hostReady then installs the same mode again.
  if (program.ads) target.installAds(*program.ads);
  if (program.frameDone) target.measureFrames(program.frameBegins, program.frameDone);
  return runHeadless(std::move(*program.moves), target, program.log, screen, program.start.what,
                     program.start.level);
}

replay::Result runHeadless(const std::string& scriptText, replay::Target& target, std::ostream* out,
                           eng::Size window, const std::string& start, int level) {
  replay::Result r;
  auto cmds = replay::parseScript(scriptText, &r.error);
  if (!cmds) {
    r.exitCode = 2;
    return r;
  }
  return runHeadless(std::move(*cmds), target, out, window, start, level);
}

replay::Result runHeadless(std::vector<replay::Command> commands, replay::Target& target,
                           std::ostream* out, eng::Size window, const std::string& start,
                           int level) {
  replay::Result r;
  HeadlessHost host(window);
  // Must follow the host's construction, which clears the registry that the ads are installed in.
  target.hostReady();
  replay::Log log(out);
  // Warnings get their own event without the tag; every other severity is logged as debug.
  eng::setLogSink([&log](eng::LogLevel severity, const std::string& tag, const std::string& msg) {
    if (severity == eng::LogLevel::Warning) {
      log.event("warning", "\"message\":" + jsonString(msg));
    } else {
      log.event("debug", "\"tag\":" + jsonString(tag) + ",\"message\":" + jsonString(msg));
    }
  });
  // The asset folders were set up before the log existed.
  for (const std::string& w : eng::AssetPack::instance().aliasWarnings())
    log.event("warning", "\"message\":" + jsonString(w));
  // Effects and their volume become "sound" events and the track's become "music"; the key inside
  // tells the action. An effect's id is logged so that a later "stop" can be matched to it.
  host.audio().onEvent = [&log](const AudioEvent& e) {
    using K = AudioEvent::Kind;
    switch (e.kind) {
      case K::Effect:
        log.event("sound", "\"name\":" + jsonString(e.name) + ",\"loop\":" +
                               (e.loop ? "true" : "false") + ",\"id\":" + std::to_string(e.id));
        break;
      case K::EffectStop:
        log.event("sound", "\"stop\":" + std::to_string(e.id));
        break;
      case K::StopAll:
        log.event("sound", "\"stop\":\"all\"");
        break;
      case K::PauseAll:
        log.event("sound", "\"pause\":\"all\"");
        break;
      case K::ResumeAll:
        log.event("sound", "\"resume\":\"all\"");
        break;
      case K::EffectsVolume:
        log.event("sound", "\"volume\":" + jsonNumber(e.value));
        break;
      case K::Music:
        log.event("music",
                  "\"name\":" + jsonString(e.name) + ",\"loop\":" + (e.loop ? "true" : "false"));
        break;
      case K::MusicStop:
        log.event("music", "\"action\":\"stop\"");
        break;
      case K::MusicPause:
        log.event("music", "\"action\":\"pause\"");
        break;
      case K::MusicResume:
        log.event("music", "\"action\":\"resume\"");
        break;
      case K::MusicVolume:
        log.event("music", "\"volume\":" + jsonNumber(e.value));
        break;
    }
  };
  host.onCall = [&log](const BridgeCall& c) {
    // Builds a JSON array by hand: arguments 3 and 7 give [3,7] and none give []. The closing
    // bracket is added in the event below.
    std::string args = "[";
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      if (i) args += ',';
      args += std::to_string(c.args[i]);
    }
    log.event("ad", "\"method\":" + jsonString(c.name) + ",\"args\":" + args + "]" +
                        ",\"found\":" + (c.found ? "true" : "false"));
  };

  replay::Player player(std::move(commands), target, log);
  player.setDefaultStart(start, level);
  // A failed log write ends the run at the next check instead of playing on unrecorded.
  while (!player.done() && log.failure().empty()) {
    // The player acts first, so its input is in place for this frame's tick; when it returns false
    // the frame is not run.
    if (!player.beforeFrame()) break;
    // The same step as host.tick, so the ads keep time with the game's virtual clock.
    target.beforeTick(1.0 / 60);
    host.tick();
    target.afterTick();
    player.afterFrame();
  }
  // The sink holds a reference to the local log and must not outlive it.
  eng::setLogSink({});
  // Only a run that otherwise succeeded takes the log's failure, so the player's own error is not
  // replaced.
  if (!log.failure().empty() && player.exitCode() == 0)
    player.fail("could not write the log: " + log.failure(), 1);
  r.exitCode = player.exitCode();
  r.error = player.error();
  r.log = log.lines();
  return r;
}

replay::Result runHeadlessFile(const std::string& path, replay::Target& target, std::ostream* out,
                               eng::Size window, const std::string& start, int level) {
  std::string problem;
  std::optional<std::string> text = replay::readRegularFile(path, &problem);
  if (!text) {
    replay::Result r;
    r.exitCode = 2;
    r.error = "the script " + problem;
    return r;
  }
  return runHeadless(*text, target, out, window, start, level);
}

}  // namespace plat
