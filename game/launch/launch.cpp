/*
 * Starts the game for a host and reports on the scene it is running. A host sets the asset roots,
 * calls createGame so that an application exists, then launchGame, which runs the normal start-up
 * and afterwards asks for another screen if one was chosen. The small parsers turn names and
 * digits into checked values for this. The reporting half reads the running scene: dumpScene joins
 * the layer's class name, the step of a treatment level and the named nodes.
 */
#include "game/launch/launch.h"

#include <string_view>
#include <typeinfo>

#include "engine/assets/asset_pack.h"
#include "engine/core/json.h"
#include "engine/scene/layer.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene_manager.h"
#include "game/play/treatment_level.h"
#include "game/screens/level_screen.h"
#include "game/screens/main_screen.h"

#ifndef TC_PACK_DIR
#define TC_PACK_DIR "build/pack"
#endif

namespace launch {

namespace {

// The first child of the running scene is taken as its layer; the result is null with no scene or
// an empty one.
eng::Node* runningLayer() {
  eng::Scene* s = eng::SceneManager::instance().getRunningScene();
  if (!s) return nullptr;
  const auto& kids = s->getChildren();
  return kids.empty() ? nullptr : kids.front();
}

/// The source name of a class from its type name in the Itanium ABI: "15KneeSurgeryPlay" or, in
/// a namespace, "N3eng5LayerE" ("eng::Layer"). Other forms (templates, local classes) stay as
/// they are. Reading only these keeps the full demangler (tens of KB) out of the web program.
std::string className(std::string_view mangled) {
  // "N3eng5LayerE" loses its N and E, then 3 takes "eng" and 5 takes "Layer", joined by "::".
  const bool nested = mangled.size() > 2 && mangled.front() == 'N' && mangled.back() == 'E';
  std::string_view rest = nested ? mangled.substr(1, mangled.size() - 2) : mangled;
  std::string out;
  while (!rest.empty()) {
    std::size_t digits = 0, length = 0;
    while (digits < rest.size() && digits < 4 && rest[digits] >= '0' && rest[digits] <= '9')
      length = length * 10 + static_cast<std::size_t>(rest[digits++] - '0');
    // A part must start with a length that fits in what is left; anything else, such as template
    // arguments, gives the whole name back unchanged.
    if (digits == 0 || length == 0 || length > rest.size() - digits) return std::string(mangled);
    if (!out.empty()) out += "::";
    std::string_view part = rest.substr(digits, length);
    out += part == "_GLOBAL__N_1" ? std::string_view("(anonymous namespace)") : part;
    rest.remove_prefix(digits + length);
    if (!nested && !rest.empty()) return std::string(mangled);
  }
  return out;
}

std::string demangledClass(const eng::Node* n) {
  return className(typeid(*n).name());
}

// Children with negative z lie behind their parent, so they are collected before it and the rest
// after. This relies on the children being sorted by z, as the first loop stops at the first one
// not below 0.
void collectNamed(eng::Node* n, std::vector<eng::Node*>& out) {
  const auto& kids = n->getChildren();
  std::size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectNamed(kids[i], out);
  if (!n->getName().empty()) out.push_back(n);
  for (; i < kids.size(); ++i) collectNamed(kids[i], out);
}

}  // namespace

std::optional<StartScreen> startScreen(std::string_view what, int level) {
  if (what == "splash" || what == "title" || what == "levels")
    return StartScreen{std::string(what)};
  if (what == "level" && level >= 1 && level <= kLevelCount) return StartScreen{"level", level};
  return std::nullopt;
}

std::optional<int> levelNumber(std::string_view text) {
  // Three characters at most keep the number far inside atoi's range; "07" and "0" both fail on
  // the leading zero.
  if (text.empty() || text.size() > 3 || text[0] == '0' ||
      text.find_first_not_of("0123456789") != text.npos)
    return std::nullopt;
  const int n = std::atoi(std::string(text).c_str());
  if (n < 1 || n > kLevelCount) return std::nullopt;
  return n;
}

std::optional<AdMode> adModeNamed(std::string_view name) {
  if (name == "demo") return AdMode::Demo;
  if (name == "none") return AdMode::None;
  if (name == "loaded") return AdMode::Loaded;
  return std::nullopt;
}

std::optional<AdMode> playerAdModeNamed(std::string_view name) {
  auto mode = adModeNamed(name);
  if (mode == AdMode::Loaded) return std::nullopt;
  return mode;
}

std::string packDir(const std::string& installed) {
  return installed.empty() ? TC_PACK_DIR : installed;
}

void setUpAssetRoots(const std::string& extraRoot, const std::string& pack) {
  auto& assets = eng::AssetPack::instance();
  // The old roots go first, so calling this again replaces the set instead of adding to it.
  assets.clearRoots();
  assets.addRoot(pack);
  if (!extraRoot.empty()) assets.addRootFront(extraRoot);
}

bool createGame() {
  eng::applicationEntryHook(nullptr);
  auto* app = eng::Application::getInstance();
  if (!app) return false;
  app->initGLContextAttrs();
  return true;
}

bool launchGame(const StartScreen& start) {
  auto* app = eng::Application::getInstance();
  // The normal start-up runs whichever screen was asked for, so the splash is the running scene
  // until a replacement is ready. For "splash" nothing more is done.
  if (!app || !app->applicationDidFinishLaunching()) return false;
  auto& sm = eng::SceneManager::instance();
  // A host that streams the assets makes these once their groups are in.
  if (start.what == "title") {
    sm.replaceSceneWhenReady(MainScreen::sceneGroups(), &MainScreen::createScene);
  } else if (start.what == "levels") {
    sm.replaceSceneWhenReady(LevelScreen::sceneGroups(), &LevelScreen::createScene);
  } else if (start.what == "level") {
    return openLevel(start.level);
  }
  return true;
}

std::optional<int> levelStep(const eng::Node* layer) {
  if (auto* level = dynamic_cast<const TreatmentLevel*>(layer)) return level->step;
  return std::nullopt;
}

std::string runningSceneName() {
  eng::Node* layer = runningLayer();
  return layer ? demangledClass(layer) : std::string();
}

std::vector<eng::Node*> namedNodes() {
  std::vector<eng::Node*> named;
  if (eng::Scene* s = eng::SceneManager::instance().getRunningScene()) collectNamed(s, named);
  return named;
}

std::string dumpScene() {
  using eng::jsonNumber;
  using eng::jsonString;
  eng::Node* layer = runningLayer();
  std::string out = "\"scene\":" + jsonString(runningSceneName());
  // With no running layer levelStep gets null, its dynamic_cast yields null and the step field is
  // left out.
  if (auto step = levelStep(layer)) out += ",\"step\":" + std::to_string(*step);
  out += ",\"nodes\":[";
  bool first = true;
  for (eng::Node* n : namedNodes()) {
    eng::Vec2 p = n->getPosition();
    // A position is in the parent's units; going through world space brings it into the layer's,
    // so nodes at different depths can be compared. The layer itself and a node without a parent
    // keep their own values.
    if (layer && n != layer && n->getParent()) {
      p = layer->convertToNodeSpace(n->getParent()->convertToWorldSpace(p));
    }
    out += first ? "{" : ",{";
    first = false;
    out += "\"name\":" + jsonString(n->getName()) + ",\"picture\":" + jsonString(n->pictureName()) +
           ",\"x\":" + jsonNumber(p.x) + ",\"y\":" + jsonNumber(p.y) +
           ",\"scaleX\":" + jsonNumber(n->getScaleX()) +
           ",\"scaleY\":" + jsonNumber(n->getScaleY()) +
           ",\"rotation\":" + jsonNumber(n->getRotation()) +
           ",\"opacity\":" + std::to_string(n->getOpacity()) +
           ",\"visible\":" + (n->isVisible() ? "true" : "false") +
           ",\"tag\":" + std::to_string(n->getTag()) +
           ",\"z\":" + std::to_string(n->getLocalZOrder()) +
           ",\"actions\":" + std::to_string(n->getNumberOfRunningActions());
    if (auto* pt = dynamic_cast<eng::ProgressTimer*>(n))
      out += ",\"percent\":" + jsonNumber(pt->getPercentage());
    out += "}";
  }
  return out + "]";
}

}  // namespace launch
