/*
 * Defines the game-wide variables with their starting values and derives layout factors from the
 * current window size; a width of 1536 gives x = 2.
 */
#include "game/app/globals.h"

#include "engine/scene/scene_manager.h"

bool soundPlay = true;
int whichCharSelected = 2;
int open_check = 0;
int whichLevel = 0;
float StoreiconadX = 0;
float StoreiconadY = 0;
eng::Size ResolutionSize{0, 0};
float Device_Resosultion_Height = 0;

LayoutFactors layoutFactors() {
  eng::Size win = eng::SceneManager::instance().getWinSize();
  LayoutFactors f;
  f.x = win.width / 768;
  f.y = win.height * (1.0f / 1024);
  f.uniform = (f.x + f.y) / 2;
  return f;
}
