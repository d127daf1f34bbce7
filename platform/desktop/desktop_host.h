// The desktop host: an SDL2 window with a GLES2 context that runs the frame loop, turns the
// mouse and fingers into touches and Escape into the back key, and plays sound for real.
#pragma once

#include <memory>
#include <string>

#include "platform/host/host_hooks.h"

namespace plat {

struct DesktopConfig : HostHooks {
  /// Window size in pixels; portrait 576 x 768 by default.
  int width = 576, height = 768;
  std::string title = "Tiny Clinic";
  /// For tests: quit after this many frames (-1: run until closed).
  int maxFrames = -1;
};

/// The window in two steps, for a program that launches the game itself in between.
class DesktopWindow {
 public:
  DesktopWindow();
  /// Closes the window and the display connection.
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;
  /// Opens the window with its GLES2 context, the view at its size and the sound device: 0, or
  /// 3 if no display can be opened (the message says so), 1 if the window or its GLES2 context
  /// cannot be made. The game is launched after this (it reads the view's size as the screen).
  int open(const DesktopConfig& config);
  /// Runs the frame loop until the window closes or the scene manager ends; 0.
  int run();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  DesktopConfig config_;
};

/// Opens the window, calls the launch hook and runs until the window closes or the scene
/// manager ends. Returns 0 on a clean exit, 3 if no display can be opened (the message says
/// so), 1 if the window or its GLES2 context cannot be made.
int runDesktop(const DesktopConfig& config);

}  // namespace plat
