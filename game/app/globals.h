// Game-wide state that outlives scenes, and the layout factors every scene computes when it is
// created. All of it is touched on the main thread only.
#pragma once

#include "engine/core/geometry.h"
#include "game/app/game_app.h"

/// Sound switch of the panel and effects; true for the life of the process.
extern bool soundPlay;
/// 1 picks the boy pictures, anything else the girl ones; stays 2.
extern int whichCharSelected;
/// 1 while the exit popup is open, else 0 (starts at 0).
extern int open_check;
/// The level (1..7) of the last level scene created; 0 before any.
extern int whichLevel;
/// Design point of the icon ad's centre placed last (starts at 0, 0).
extern float StoreiconadX;
extern float StoreiconadY;
/// The device screen in pixels, read at launch (starts at 0 x 0; e.g. 1080 x 1920).
extern eng::Size ResolutionSize;
/// The device screen height in pixels, read at launch (starts at 0; e.g. 1920).
extern float Device_Resosultion_Height;

/// Per-scene scale factors: scene size over the 768 x 1024 design size (1 under exact fit).
struct LayoutFactors {
  float x = 1;        ///< scene width / 768
  float y = 1;        ///< scene height * (1 / 1024)
  float uniform = 1;  ///< (x + y) / 2
};

/// The factors for the scene size the scene manager reports now.
LayoutFactors layoutFactors();
