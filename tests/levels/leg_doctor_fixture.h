// The leg doctor level on the headless host with the built pack: start it (or jump to a step),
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
#include "game/levels/leg_doctor/leg_doctor_play.h"
#include "level_fixture.h"
#include "platform/headless/headless_host.h"

struct LegDoctorFixture : LevelFixture<LegDoctorPlay> {
  /// The tray spots of the tools (design points).
  static constexpr eng::Vec2 kStickTray{401, 162};
  static constexpr eng::Vec2 kRollTray{400, 137};
  static constexpr eng::Vec2 kSyringeTray{399, 167};
  static constexpr eng::Vec2 kPenTray{384, 120};
  static constexpr eng::Vec2 kTray{384, 130};
  static constexpr eng::Vec2 kRodTray{384, 140};
  /// A place beside the tray over no target of any step, for every tool and tip offset.
  static constexpr eng::Vec2 kNowhere{700, 100};

  /// A new level jumped to step `s`: its tool popped in and its hint shown. The wax pot and
  /// stick are off the tray, the wax is on for the cloth and the antiseptic for the syringe,
  /// and the steps from the laser to the tap on the wound find the wound open.
  void startAt(int s) {
    startLevel();
    jumpTo(*level, host, s);
  }

  /// A level just started on `host` jumped to step `s`, set up as startAt says.
  static void jumpTo(LegDoctorPlay& l, plat::HeadlessHost& host, int s) {
    host.advance(1.0);  // the first PlayFunc has run (step 1)
    if (s != 1) {
      for (eng::Sprite* t : {l.waxPot, l.waxStick}) {
        t->stopAllActions();
        t->setScale(0);
      }
      if (s > 10 && s < 15) {
        l.step = 10;
        l.PlayFunc();  // shows the wound and the pimples
        l.laserTool->stopAllActions();
        l.laserTool->setScale(0);
      }
      if (s == 3) l.waxLayer->setOpacity(255);
      if (s == 5) l.purpleLiquid->setOpacity(255);
      l.step = s;
      l.PlayFunc();
    }
    host.advance(2.1);
  }
};
