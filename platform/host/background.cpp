/*
 * Remembers the last reported state, so a repeat returns false before either the callback or the
 * application is reached.
 */
#include "platform/host/background.h"

#include "engine/scene/scene_manager.h"

namespace plat {

bool Background::set(bool hidden) {
  if (hidden_ == hidden) return false;
  hidden_ = hidden;
  if (first_) first_(hidden);
  eng::Application* app = eng::Application::getInstance();
  if (!app) return true;
  if (hidden)
    app->applicationDidEnterBackground();
  else
    app->applicationWillEnterForeground();
  return true;
}

}  // namespace plat
