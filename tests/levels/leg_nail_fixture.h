// The leg nail level on the headless host with the built pack: start it (or jump to a step),
// drag tools with touches in design points, and read its sounds and warnings.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "game/levels/leg_nail/leg_nail_doctor_play.h"
#include "level_fixture.h"
#include "platform/headless/headless_host.h"

struct LegNailFixture : LevelFixture<LegNailDoctorPlay> {
  // The tray spots of the tools (design points).
  static constexpr eng::Vec2 kLeftTray{194, 135};
  static constexpr eng::Vec2 kTray{394, 135};
  static constexpr eng::Vec2 kRightTray{594, 135};
  /// A place over no target of any step, for every tool and tip offset.
  static constexpr eng::Vec2 kNowhere{100, 300};

  /// A new level jumped to step `s`: its tool popped in and its hint shown. The earlier steps'
  /// tools are off the tray, and the bone view is open for the bone steps (8 to 10).
  void startAt(int s) {
    startLevel();
    jumpTo(*level, host, s);
  }

  /// A level just started on `host` jumped to step `s`, set up as startAt says.
  static void jumpTo(LegNailDoctorPlay& l, plat::HeadlessHost& host, int s) {
    host.advance(2.1);  // step 1: the cloth, ice pack and cotton have popped in
    if (s == 1) return;
    if (s >= 4)
      for (eng::Sprite* t : {l.clothTool, l.iceTool, l.cottonTool}) t->setScale(0);
    if (s >= 8 && s <= 10) l.xrayLayer->setScale(1);
    l.step = s;
    l.PlayFunc();
    host.advance(2.1);
  }
};
