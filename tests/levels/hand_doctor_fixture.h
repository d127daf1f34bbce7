// The hand doctor level on the headless host with the built pack: start the back or the front
// of the hand (or jump to a step), drag tools with touches in design points, and read its
// sounds and warnings.
#pragma once

#include "game/levels/hand_doctor/hand_doctor_back_play.h"
#include "game/levels/hand_doctor/hand_doctor_front_play.h"
#include "tests/levels/level_fixture.h"

struct HandDoctorFixture : LevelHost {
  HandDoctorBackPlay* back = nullptr;
  HandDoctorFrontPlay* front = nullptr;

  /// Where every tool of both scenes waits (design points).
  static constexpr eng::Vec2 kTray{384, 130};
  /// Over no target of any step of either scene, for every tool and tip offset; the front's
  /// laser beam misses the patches from kLaserNowhere too.
  static constexpr eng::Vec2 kNowhere{700, 200};
  static constexpr eng::Vec2 kLaserNowhere{150, 200};

  /// Runs a new back-of-the-hand scene and one frame.
  void startBack() {
    back = start<HandDoctorBackPlay>();
    ASSERT_NE(back, nullptr);
  }

  /// A new back scene jumped to step `s`: its tool popped in and its hint shown.
  void startBackAt(int s) {
    startBack();
    jumpTo(*back, host, s);
  }

  /// A back scene just started on `host` jumped to step `s`.
  static void jumpTo(HandDoctorBackPlay& l, plat::HeadlessHost& host, int s) {
    host.advance(1.0);  // the first PlayFunc has run (step 1)
    if (s != 1) {
      l.pluckerTool->stopAllActions();
      l.pluckerTool->setScale(0);
      l.step = s;
      l.PlayFunc();
    }
    host.advance(2.1);
  }

  /// Runs a new front-of-the-hand scene and one frame.
  void startFront() {
    front = start<HandDoctorFrontPlay>();
    ASSERT_NE(front, nullptr);
  }

  /// A new front scene jumped to step `s`: its tool popped in and its hint shown.
  void startFrontAt(int s) {
    startFront();
    jumpTo(*front, host, s);
  }

  /// A front scene just started on `host` jumped to step `s`.
  static void jumpTo(HandDoctorFrontPlay& l, plat::HeadlessHost& host, int s) {
    host.advance(1.0);
    if (s != 1) {
      l.bugTool->stopAllActions();
      l.bugTool->setScale(0);
      l.step = s;
      l.PlayFunc();
    }
    host.advance(2.1);
  }
};
