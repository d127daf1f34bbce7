// The arm doctor level on the headless host with the built pack: start it (or jump to a step),
// drag tools with touches in design points, and read its sounds, hints and warnings.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/levels/arm_doctor/arm_doctor_level_play.h"
#include "level_fixture.h"
#include "platform/headless/headless_host.h"

struct ArmDoctorFixture : LevelFixture<ArmDoctorLevelPlay> {
  /// The tray spot of every tool.
  static constexpr eng::Vec2 kTray{384, 105};
  /// A place on the board over no target of any step, for every tool and tip offset.
  static constexpr eng::Vec2 kNowhere{700, 160};

  /// A new level jumped to step `s`: its tool popped in and its hint shown.
  void startAt(int s) {
    startLevel();
    jumpTo(*level, host, s);
  }

  /// A level just started on `host` jumped to step `s`.
  static void jumpTo(ArmDoctorLevelPlay& l, plat::HeadlessHost& host, int s) {
    host.advance(1.0);  // the first PlayFunc has run (step 1)
    if (s != 1) {
      l.scissorsTool->stopAllActions();
      l.scissorsTool->setScale(0);
      l.step = s;
      l.PlayFunc();
    }
    host.advance(2.1);
  }

  /// Arrow `n` (1..15; 15 is the single arrow) bobs somewhere.
  bool arrowShown(int n) const { return LevelHost::arrowShown(level, n); }

  bool handShown() const { return handHintShown(level); }
};
