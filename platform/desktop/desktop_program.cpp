/*
 * Runs a replay program in a desktop window: the session prepares the game, its hooks go into the
 * window's configuration, and the launch waits until the window is open.
 */
#include "platform/desktop/desktop_program.h"

#include <cstdio>

#include "engine/assets/preloader.h"
#include "platform/desktop/desktop_host.h"
#include "platform/program/session.h"

namespace plat {

int runDesktop(replay::Program program) {
  const eng::Size screen{program.screen.width > 0 ? program.screen.width : 576,
                         program.screen.height > 0 ? program.screen.height : 768};
  // Read before `program` is moved into the session below.
  const bool splashFirst = !program.moves && program.start.what == "splash";
  Session session(std::move(program), screen);
  if (!session.prepare()) {
    std::fprintf(stderr, "tinyclinic: the game could not be created\n");
    return 1;
  }
  // The splash's pictures decode on the preloader's workers while the window and GL start.
  if (splashFirst) eng::Preloader::instance().preloadGroup("splash");
  DesktopConfig config;
  // Assigns only the HostHooks part, so the title and maxFrames keep their defaults.
  static_cast<HostHooks&>(config) = session.hooks();
  config.width = static_cast<int>(screen.width);
  config.height = static_cast<int>(screen.height);
  DesktopWindow window;
  if (const int rc = window.open(config)) return rc;
  session.launch();
  return window.run();
}

}  // namespace plat
