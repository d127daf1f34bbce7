// The leg palm level on the headless host with the built pack: start it (or jump to a step),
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
#include "game/levels/leg_palm/leg_palm_doctor_play.h"
#include "level_fixture.h"
#include "platform/headless/headless_host.h"

struct LegPalmFixture : LevelFixture<LegPalmDoctorPlay> {
  /// The tray spots of the tools (design points).
  static constexpr eng::Vec2 kTray{414, 145};
  static constexpr eng::Vec2 kSprayTray{414, 165};
  static constexpr eng::Vec2 kLowTray{384, 130};
  /// A place on the table over no target of any step, for every tool and tip offset.
  static constexpr eng::Vec2 kNowhere{700, 160};

  /// A new level jumped to step `s`: its tool popped in and its hint shown.
  void startAt(int s) {
    startLevel();
    jumpTo(*level, host, s);
  }

  /// A level just started on `host` jumped to step `s`.
  static void jumpTo(LegPalmDoctorPlay& l, plat::HeadlessHost& host, int s) {
    host.advance(1.0);  // the first PlayFunc has run (step 1)
    if (s != 1) {
      l.tweezersTool->stopAllActions();
      l.tweezersTool->setScale(0);
      l.step = s;
      l.PlayFunc();
    }
    if (s == 10) l.germLayer->setScale(1);
    host.advance(2.1);
  }
};
