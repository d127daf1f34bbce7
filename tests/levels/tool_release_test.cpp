// A tool let go before its step is done, in every level that drags tools from a tray: it slides
// home in 0.5 s with the drop sound, takes its resting picture back, the hint comes back 0.5 s
// after the drop, and the tool can be picked again. One row per step of every level.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "arm_doctor_fixture.h"
#include "foot_surgery_fixture.h"
#include "hand_doctor_fixture.h"
#include "leg_doctor_fixture.h"
#include "leg_nail_fixture.h"
#include "leg_palm_fixture.h"

namespace {

using Arm = ArmDoctorLevelPlay;
using Foot = FootSurgeryLevelPlay;
using Palm = LegPalmDoctorPlay;
using Back = HandDoctorBackPlay;
using Front = HandDoctorFrontPlay;
using Leg = LegDoctorPlay;
using Nail = LegNailDoctorPlay;

/// A level scene started on the test's host and jumped to a step by its fixture.
template <class L, class Fixture>
TreatmentLevel* startAt(LevelHost& t, int step) {
  // start<L>() already records a failure when the layer is missing and then returns null. That
  // null is passed on, so the test's own ASSERT_NE ends the case.
  L* l = t.start<L>();
  // Skipped for a null layer, as jumpTo takes it by reference.
  if (l) Fixture::jumpTo(*l, t.host, step);
  return l;
}

/// A level of the table: how it starts at a step, where the finger reaches no target of any step,
/// and which of several alike tools it says is held (null: it has one of each).
struct LevelCase {
  // Becomes part of the gtest case name, so it may hold letters, digits and underscores but no
  // spaces or dashes.
  const char* name;
  // A plain function pointer: each startAt<L, Fixture> has this same signature, which lets one
  // table hold levels of different types.
  TreatmentLevel* (*start)(LevelHost&, int step);
  // Must stay clear of the targets of every step in the table. If the drag touched one, the step
  // could go on and the tool would no longer be held when the finger lifts. A row whose tool
  // reaches something from here sets its own `away`.
  eng::Vec2 nowhere;
  int (*heldOne)(TreatmentLevel&) = nullptr;
};

// The cast is to a reference, so a level of another type throws std::bad_cast instead of reading a
// wrong field. The test expects 0 here once the tool is dropped, so 0 has to mean that none is
// held.
int heldHolder(TreatmentLevel& l) {
  return dynamic_cast<Foot&>(l).heldHolder;
}
int heldBandAid(TreatmentLevel& l) {
  return dynamic_cast<Back&>(l).heldIndex;
}

// The level cases are constexpr objects at namespace scope, so the rows of kCases can keep
// pointers to them for the whole run.
constexpr LevelCase kArm{"ArmDoctor", startAt<Arm, ArmDoctorFixture>, ArmDoctorFixture::kNowhere};
constexpr LevelCase kFoot{"FootSurgery", startAt<Foot, FootSurgeryFixture>,
                          FootSurgeryFixture::kNowhere, heldHolder};
constexpr LevelCase kPalm{"LegPalm", startAt<Palm, LegPalmFixture>, LegPalmFixture::kNowhere};
// Both hand scenes use HandDoctorFixture, so its jumpTo has to accept either layer type, and its
// kNowhere has to suit both.
constexpr LevelCase kBack{"HandBack", startAt<Back, HandDoctorFixture>, HandDoctorFixture::kNowhere,
                          heldBandAid};
constexpr LevelCase kFront{"HandFront", startAt<Front, HandDoctorFixture>,
                           HandDoctorFixture::kNowhere};
constexpr LevelCase kLeg{"LegDoctor", startAt<Leg, LegDoctorFixture>, LegDoctorFixture::kNowhere};
constexpr LevelCase kNail{"LegNail", startAt<Nail, LegNailFixture>, LegNailFixture::kNowhere};

// Declared without a body on purpose: a member that is not an eng::Sprite* matches no
// specialization and fails to compile.
template <class M>
struct LevelOfMember;
// Takes the class out of a pointer to member. For &Arm::penTool declared in ArmDoctorLevelPlay,
// decltype is `eng::Sprite* ArmDoctorLevelPlay::*`, so type is ArmDoctorLevelPlay. A member
// inherited from a base yields the base instead, which the cast in the() also accepts.
template <class L>
struct LevelOfMember<eng::Sprite * L::*> {
  using type = L;
};

/// The tool in member M of its level.
template <auto M>
eng::Sprite* the(TreatmentLevel& l) {
  // Casts the level down to the class that owns M, then reads the member. Each the<M> is a
  // separate function of one signature, so it fits ReleaseCase::tool, and the sprite is looked up
  // after the level has started.
  return dynamic_cast<typename LevelOfMember<decltype(M)>::type&>(l).*M;
}
// The members of an array have no pointer to member of their own, so the() can't name them. The
// index goes with kHolderTray[2] in the row of foot step 6; change both together.
eng::Sprite* secondHolder(TreatmentLevel& l) {
  return dynamic_cast<Foot&>(l).holders[2];
}
// Goes with the tray point {234, 150} in the row of hand back step 6; a different index needs that
// tool's own point.
eng::Sprite* firstBandAid(TreatmentLevel& l) {
  return dynamic_cast<Back&>(l).bandAidTools[1];
}

/// What hints once the tool is home.
enum class HintBack {
  Hand,         // the hand presses on the tool or slides it onto its target
  Arrow,        // the first arrow bobs, the hand does not
  None,         // the step shows no hint
  ArrowOnTool,  // no hand; the first arrow stands over the tool
};

// An aggregate filled in order, with the usual values as defaults at the end. A row that sets a
// late field must spell out the ones before it: the front laser row gives HintBack::Hand and 0
// just to reach `away`.
struct ReleaseCase {
  const LevelCase* level;
  int step;
  eng::Sprite* (*tool)(TreatmentLevel&);
  // Has to be the tool's exact resting position, not just some point on its picture, since it is
  // compared with toolHome and with the position after the slide.
  eng::Vec2 tray;  // where the tool waits: the finger goes down there, and it comes back there
  const char* restingPicture;
  HintBack hint = HintBack::Hand;
  // The z order expected after the slide. Palm step 3 is the one row that differs, with 5.
  int restingZ = 0;
  std::optional<eng::Vec2> away{};  // where the finger lets go; unset: the level's nowhere
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ReleaseCase.
// Without it a failure would print the row as raw bytes.
void PrintTo(const ReleaseCase& c, std::ostream* os) {
  *os << c.level->name << " step " << c.step;
}

// WithParamInterface adds GetParam() alone. TestWithParam would bring in a second ::testing::Test
// base beside the one of LevelHost.
class ToolRelease : public LevelHost, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ToolRelease, SendsTheToolHomeWithItsRestingPicture) {
  const ReleaseCase& c = GetParam();
  TreatmentLevel* level = c.level->start(*this, c.step);
  ASSERT_NE(level, nullptr);
  eng::Sprite* tool = c.tool(*level);
  ASSERT_NE(tool, nullptr);
  host.touchDown(c.tray);
  ASSERT_TRUE(level->toolHeld);
  EXPECT_EQ(level->toolHome, c.tray);
  // Ten moves, one a frame. The tool must still be held afterwards, or the release below would not
  // be testing an unfinished step.
  host.drag(c.away.value_or(c.level->nowhere), 10);
  ASSERT_TRUE(level->toolHeld) << "nothing reached";
  host.touchUp();
  EXPECT_FALSE(level->toolHeld);
  // The count is not reset after the jump to the step, so it also requires that the jump itself
  // dropped no tool.
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 1);
  // An action left over from holding the tool, such as a picture loop, would make this 2.
  EXPECT_EQ(tool->getNumberOfRunningActions(), 1) << "only the way home";
  // Just short of the 0.5 s slide, to catch a hint that returns too early.
  host.advance(0.45);
  EXPECT_FALSE(handHintShown(level)) << "the hint waits for the tool";
  // Brings the time since the drop to 0.55 s, past both the end of the slide and the return of the
  // hint.
  host.advance(0.1);
  EXPECT_EQ(tool->getPosition(), c.tray);
  EXPECT_EQ(tool->getNumberOfRunningActions(), 0);
  EXPECT_EQ(tool->pictureName(), c.restingPicture);
  EXPECT_EQ(tool->getLocalZOrder(), c.restingZ);
  EXPECT_EQ(level->step, c.step);
  // Set for foot surgery and the back of the hand, where the level tracks which of several tools
  // is in use.
  if (c.level->heldOne) {
    EXPECT_EQ(c.level->heldOne(*level), 0);
  }
  switch (c.hint) {
    case HintBack::Hand:
      EXPECT_TRUE(handHintShown(level)) << "the hint is back";
      break;
    case HintBack::Arrow:
      EXPECT_FALSE(handHintShown(level));
      EXPECT_TRUE(arrowShown(level, 1)) << "the hint is back";
      break;
    // Checks the hand alone; the arrows are left open.
    case HintBack::None:
      EXPECT_FALSE(handHintShown(level));
      break;
    case HintBack::ArrowOnTool:
      EXPECT_FALSE(handHintShown(level));
      // arrowHints counts from 0, so this is arrow 1 of arrowShown. Only x is compared, as the
      // arrow stands above the tool at another height.
      EXPECT_EQ(level->hints->arrowHints[0]->getPositionX(), tool->getPositionX());
      break;
  }

  ASSERT_NE(level->tipProbe, nullptr);
  EXPECT_FALSE(level->tipProbe->isVisible());

  // A second touch on the same point shows that the drop left the tool and the level ready for a
  // new pick. The case ends with the finger still down.
  host.touchDown(c.tray);
  EXPECT_TRUE(level->toolHeld) << "picked again";
}

constexpr eng::Vec2 kArmTray = ArmDoctorFixture::kTray;
constexpr eng::Vec2 kFootTray = FootSurgeryFixture::kTray;
constexpr eng::Vec2 kPalmTray = LegPalmFixture::kTray;
constexpr eng::Vec2 kPalmSprayTray = LegPalmFixture::kSprayTray;
constexpr eng::Vec2 kPalmLowTray = LegPalmFixture::kLowTray;
constexpr eng::Vec2 kHandTray = HandDoctorFixture::kTray;
constexpr eng::Vec2 kLegStickTray = LegDoctorFixture::kStickTray;
constexpr eng::Vec2 kLegRollTray = LegDoctorFixture::kRollTray;
constexpr eng::Vec2 kLegSyringeTray = LegDoctorFixture::kSyringeTray;
constexpr eng::Vec2 kLegPenTray = LegDoctorFixture::kPenTray;
constexpr eng::Vec2 kLegTray = LegDoctorFixture::kTray;
constexpr eng::Vec2 kNailTray = LegNailFixture::kTray;

// Each pair of level and step may appear once, because the pair forms the case name. Palm step 3
// reads: press at kPalmTray, let go at the palm level's kNowhere, then expect Cotton_Panal.png at
// z 5 with the hand hint back.
const ReleaseCase kCases[] = {
    {&kArm, 1, the<&Arm::scissorsTool>, kArmTray, "ArmDoctor_sizzors_1.png"},
    {&kArm, 2, the<&Arm::swabTool>, kArmTray, "ArmDoctor_budLiquid.png"},
    {&kArm, 3, the<&Arm::penTool>, kArmTray, "ArmDoctor_Pen.png"},
    {&kArm, 4, the<&Arm::cutterTool>, kArmTray, "ArmDoctor_CutTool_Panal.png"},
    {&kArm, 5, the<&Arm::cottonTool>, kArmTray, "Cotton_Panal.png"},
    {&kArm, 6, the<&Arm::holderTool>, kArmTray, "ArmDoctor_ArmHolder_Panal.png"},
    {&kArm, 7, the<&Arm::pluckerTool>, kArmTray, "ArmDoctor_BonePlucker_panel.png"},
    {&kArm, 8, the<&Arm::drillTool>, kArmTray, "ArmDoctor_drill_panel.png"},
    {&kArm, 9, the<&Arm::rodTool>, kArmTray, "ArmDoctor_steel_panel.png"},
    {&kArm, 10, the<&Arm::plateTool>, kArmTray, "ArmDoctor_plate_panel.png"},
    {&kArm, 11, the<&Arm::screwDriverTool>, kArmTray, "ArmDoctor_ScrewTool_Panal.png"},
    {&kArm, 13, the<&Arm::stitchTool>, kArmTray, "ArmDoctor_StitichTool_panel.png"},
    {&kArm, 14, the<&Arm::bandageTool>, kArmTray, "FootSurgery_bandAid_Panal.png"},

    {&kFoot, 1, the<&Foot::clothTool>, kFootTray, "FootSurgery_ClothTool_panal.png"},
    {&kFoot, 2, the<&Foot::bloodRemoverTool>, kFootTray, "FootSurgery_BugTool_1.png"},
    {&kFoot, 3, the<&Foot::tubeTool>, kFootTray, "FootSurgery_TubleTool_Panal.png"},
    {&kFoot, 4, the<&Foot::injectionTool>, kFootTray, "FootSurgery_Injection_panel.png"},
    {&kFoot, 5, the<&Foot::xrayTool>, kFootTray, "FootSurgery_XrayTool_PANEL.png"},
    {&kFoot, 6, secondHolder, FootSurgeryFixture::kHolderTray[2], "FootSurgery_Holder_2.png",
     HintBack::Arrow},
    {&kFoot, 9, the<&Foot::screwHolder>, kFootTray, "FootSurgery_Screw_Holder.png"},
    {&kFoot, 10, the<&Foot::screwDriver>, kFootTray, "FootSurgery__screwDriver_panel.png"},
    {&kFoot, 12, the<&Foot::stitchTool>, kFootTray, "ArmDoctor_StitichTool_panel.png"},
    {&kFoot, 13, the<&Foot::bandAidTool>, kFootTray, "FootSurgery_bandAid_Panal.png"},

    {&kPalm, 1, the<&Palm::tweezersTool>, kPalmTray, "LegPalm_Tweesers_panel.png"},
    {&kPalm, 2, the<&Palm::creamTool>, kPalmTray, "LegPalm_CreamTool_Panal.png"},
    {&kPalm, 3, the<&Palm::cottonTool>, kPalmTray, "Cotton_Panal.png", HintBack::Hand, 5},
    {&kPalm, 4, the<&Palm::sprayTool>, kPalmSprayTray, "HandFront_Spray_Panal.png"},
    {&kPalm, 5, the<&Palm::bandAidTool>, {402, 139}, "BackHand_BandAidPanal.png"},
    {&kPalm, 7, the<&Palm::laserTool>, kPalmLowTray, "Hand_LaserToolPanal.png"},
    {&kPalm, 8, the<&Palm::iceTool>, kPalmLowTray, "LegNail_IceTool.png"},
    {&kPalm, 9, the<&Palm::magnifierTool>, kPalmLowTray, "LegPalm_Megnifier_Tool.png",
     HintBack::None},
    {&kPalm, 11, the<&Palm::stitchTool>, kPalmLowTray, "ArmDoctor_StitichTool_panel.png"},
    {&kPalm, 12, the<&Palm::bandageTool>, kPalmLowTray, "FootSurgery_bandAid_Panal.png"},

    {&kBack, 1, the<&Back::pluckerTool>, kHandTray, "HandBack_Plucker_Panal.png"},
    {&kBack, 2, the<&Back::laserTool>, kHandTray, "Hand_LaserToolPanal.png"},
    {&kBack, 3, the<&Back::sprayTool>, kHandTray, "HandFront_Spray_Panal.png"},
    {&kBack, 5, the<&Back::stitchTool>, kHandTray, "ArmDoctor_StitichTool_panel.png"},
    // No press hint here: the arrows move from the cuts to the band-aids.
    {&kBack, 6, firstBandAid, {234, 150}, "BackHand_BandAidPanal.png", HintBack::ArrowOnTool},

    {&kFront, 1, the<&Front::bugTool>, kHandTray, "FootSurgery_BugTool_1.png"},
    {&kFront, 2, the<&Front::laserTool>, kHandTray, "Hand_LaserToolPanal.png", HintBack::Hand, 0,
     HandDoctorFixture::kLaserNowhere},
    {&kFront, 3, the<&Front::sprayTool>, kHandTray, "HandFront_Spray_Panal.png"},
    {&kFront, 4, the<&Front::xrayTool>, kHandTray, "FootSurgery_XrayTool_PANEL.png"},
    {&kFront, 5, the<&Front::penTool>, kHandTray, "ArmDoctor_Pen.png"},
    {&kFront, 6, the<&Front::cutTool>, kHandTray, "ArmDoctor_CutTool_Panal.png"},
    {&kFront, 7, the<&Front::holderTool>, kHandTray, "ArmDoctor_ArmHolder_Panal.png"},
    {&kFront, 8, the<&Front::drillTool>, kHandTray, "ArmDoctor_drill_panel.png"},
    {&kFront, 9, the<&Front::steelTool>, kHandTray, "HandFront_Steel_panel.png"},
    {&kFront, 10, the<&Front::connectorTool>, kHandTray, "HandFront_BoneConnecter_Panal.png"},
    {&kFront, 11, the<&Front::screwDriver>, kHandTray, "FootSurgery__screwDriver_panel.png"},
    {&kFront, 13, the<&Front::stitchTool>, kHandTray, "ArmDoctor_StitichTool_panel.png"},
    {&kFront, 14, the<&Front::bandAidTool>, kHandTray, "FootSurgery_bandAid_Panal.png"},

    {&kLeg, 1, the<&Leg::waxStick>, kLegStickTray, "Wax_stick.png"},
    {&kLeg, 3, the<&Leg::clothTool>, kLegRollTray, "FootSurgery_ClothTool_panal.png"},
    {&kLeg, 4, the<&Leg::budTool>, kLegRollTray, "ArmDoctor_budLiquid.png"},
    {&kLeg, 5, the<&Leg::injectionTool>, kLegSyringeTray, "Leg_Injection_1.png"},
    {&kLeg, 6, the<&Leg::xrayTool>, kLegTray, "FootSurgery_XrayTool_PANEL.png"},
    {&kLeg, 7, the<&Leg::penTool>, kLegPenTray, "ArmDoctor_Pen.png"},
    {&kLeg, 8, the<&Leg::cutTool>, kLegPenTray, "ArmDoctor_CutTool_Panal.png"},
    {&kLeg, 9, the<&Leg::skinHolder>, kLegTray, "ArmDoctor_ArmHolder_Panal.png"},
    {&kLeg, 10, the<&Leg::laserTool>, kLegTray, "Hand_LaserToolPanal.png"},
    {&kLeg, 11, the<&Leg::drillTool>, kLegTray, "ArmDoctor_drill_panel.png"},
    {&kLeg, 13, the<&Leg::screwDriver>, kLegTray, "FootSurgery__screwDriver_panel.png"},
    {&kLeg, 15, the<&Leg::stitchTool>, kLegTray, "ArmDoctor_StitichTool_panel.png"},
    {&kLeg, 16, the<&Leg::bandAidTool>, kLegTray, "FootSurgery_bandAid_Panal.png"},

    {&kNail, 1, the<&Nail::clothTool>, LegNailFixture::kLeftTray,
     "FootSurgery_ClothTool_panal.png"},
    {&kNail, 2, the<&Nail::iceTool>, kNailTray, "LegNail_IceTool.png"},
    {&kNail, 3, the<&Nail::cottonTool>, LegNailFixture::kRightTray, "Cotton_Panal.png"},
    {&kNail, 5, the<&Nail::nailTool>, kNailTray, "NailTool_panel.png"},
    {&kNail, 10, the<&Nail::screwDriver>, kNailTray, "FootSurgery__screwDriver_panel.png"},
    {&kNail, 11, the<&Nail::stitchTool>, kNailTray, "ArmDoctor_StitichTool_panel.png"},
    {&kNail, 12, the<&Nail::bandAidTool>, kNailTray, "FootSurgery_bandAid_Panal.png"},
};

// Runs the test once per row, each time on a fresh LevelHost, so sounds and warnings do not carry
// over between rows.
INSTANTIATE_TEST_SUITE_P(EveryTool, ToolRelease, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReleaseCase>& i) {
                           // The row {&kArm, 1, ...} becomes ArmDoctorStep1. gtest refuses
                           // duplicate names, so a second row for the same level and step would
                           // need a longer name here.
                           return std::string(i.param.level->name) + "Step" +
                                  std::to_string(i.param.step);
                         });

}  // namespace
