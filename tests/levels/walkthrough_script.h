// Runs a level's walkthrough script through the replay tool and reads its log: the last dump,
// a named node's fields in it, and warnings about missing assets.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "game/launch/launch.h"
#include "platform/program/game_target.h"
#include "platform/program/headless_run.h"
#include "replay/replay.h"

struct WalkthroughRun {
  replay::Result result;
  std::string lastDump;
  std::vector<std::string> missingAssets;  // warning lines naming a picture, sound or plist

  /// Runs tests/levels/<file> on the headless host with the built pack, or with the one folder
  /// `packRoot` as the only asset root.
  static WalkthroughRun of(const std::string& file, const std::string& packRoot = "") {
    WalkthroughRun run;
    launch::setUpAssetRoots("");
    if (!packRoot.empty()) {
      eng::AssetPack::instance().clearRoots();
      eng::AssetPack::instance().addRoot(packRoot);
    }
    plat::GameTarget target({768, 1024});
    run.result = plat::runHeadlessFile(std::string(TC_SOURCE_DIR) + "/tests/levels/" + file, target,
                                       nullptr);
    for (const std::string& line : run.result.log) {
      bool warning = line.find("\"type\":\"warning\"") != std::string::npos;
      if (warning &&
          (line.find(".png") != std::string::npos || line.find(".mp3") != std::string::npos ||
           line.find(".plist") != std::string::npos))
        run.missingAssets.push_back(line);
      if (line.find("\"type\":\"dump\"") != std::string::npos) run.lastDump = line;
    }
    return run;
  }

  /// A numeric field of the named node in the last dump; -1 when absent.
  double field(const std::string& node, const std::string& key) const {
    std::size_t at = lastDump.find("\"name\":\"" + node + "\"");
    if (at == std::string::npos) return -1;
    std::string obj = lastDump.substr(at, lastDump.find('}', at) - at);
    std::size_t p = obj.find("\"" + key + "\":");
    return p == std::string::npos ? -1.0 : std::stod(obj.substr(p + key.size() + 3));
  }

  bool dumpHas(const std::string& text) const { return lastDump.find(text) != std::string::npos; }
};
