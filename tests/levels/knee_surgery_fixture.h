// The knee surgery level on the headless host with the built pack: start any of its three
// scenes (or jump to a step), drag tools with touches in design points, and read its sounds
// and warnings.
#pragma once

#include "game/levels/knee_surgery/knee_surgery_char_view1.h"
#include "game/levels/knee_surgery/knee_surgery_char_view2.h"
#include "game/levels/knee_surgery/knee_surgery_play.h"
#include "tests/levels/level_fixture.h"

struct KneeSurgeryFixture : LevelHost {
  KneeSurgeryCharView1* view1 = nullptr;
  KneeSurgeryCharView2* view2 = nullptr;
  KneeSurgeryPlay* surgery = nullptr;

  /// Where the tools of the second view and the surgery wait (design points).
  static constexpr eng::Vec2 kTray{384, 130};
  static constexpr eng::Vec2 kHighTray{384, 150};
  /// The four tool buttons of the first view.
  static constexpr eng::Vec2 kButtons[5] = {{}, {95, 725}, {95, 550}, {95, 375}, {95, 200}};

  /// A new first view at step `s` (1..6), its hints shown.
  void startView1At(int s) {
    view1 = start<KneeSurgeryCharView1>();
    ASSERT_NE(view1, nullptr);
    host.advance(1.1);
    if (s == 1) return;
    for (int k = 1; k <= 2; ++k) view1->leaves[k]->setTag(10);
    for (int k = 1; k <= 8 && s > 2; ++k) view1->dirtSpots[k]->setOpacity(0);
    for (int k = 1; k <= 3 && s > 3; ++k) view1->wounds[k]->setTag(100);
    for (int k = 1; k <= 3 && s > 4; ++k) view1->wounds[k]->setOpacity(0);
    if (s == 6) view1->phonePopup->setScale(1);
    view1->step = s;
    view1->PlayFunc();
    host.advance(0.1);
  }

  /// A new second view at step `s` (1..4), its tool popped in and its hint shown.
  void startView2At(int s) {
    view2 = start<KneeSurgeryCharView2>();
    ASSERT_NE(view2, nullptr);
    host.advance(1.0);
    if (s != 1) {
      view2->heartTool->stopAllActions();
      view2->heartTool->setScale(0);
      view2->step = s;
      view2->PlayFunc();
    }
    host.advance(2.1);
  }

  /// A new surgery at step `s`, its tool popped in and its hint shown.
  void startSurgeryAt(int s) {
    surgery = start<KneeSurgeryPlay>();
    ASSERT_NE(surgery, nullptr);
    host.advance(1.0);
    if (s != 1) {
      surgery->xrayTool->stopAllActions();
      surgery->xrayTool->setScale(0);
      if (s >= 4) surgery->alcoholPool->setScale(1);  // poured
      surgery->step = s;
      surgery->PlayFunc();
    }
    host.advance(2.1);
  }
};
