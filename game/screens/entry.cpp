/*
 * Connects the game to the engine: the entry hook first fills the scene flow with the screens'
 * factory functions, then creates the application object and leaves it owned by the global
 * gameApp.
 */
#include "game/screens/entry.h"

#include <memory>

#include "engine/core/log.h"
#include "game/app/game_app.h"
#include "game/app/scene_flow.h"
#include "game/screens/exit_popup.h"
#include "game/screens/loading_ad.h"
#include "game/screens/quillop_loading_screen.h"

void connectScreens() {
  SceneFlow& flow = sceneFlow();
  flow.first = &QuillopLoadingScreen::createScene;
  flow.pausePopup = &Exit_PopUp_Ad_View::create;
  flow.afterLevel = &Loading_AD::createScene;
  flow.afterLevelGroups = Loading_AD::sceneGroups();
}

void eng::applicationEntryHook(void* env) {
  (void)env;
  eng::logDebug("main", "applicationEntryHook: creating the application");
  connectScreens();
  gameApp = std::make_unique<GameApp>();
}
