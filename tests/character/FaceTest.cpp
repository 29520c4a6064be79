/*
 * Drives BlendShapeController and FaceActionController frame by frame and checks them by the
 * weights on the mesh, the number of weight writes and the captured log. A Face wires mesh, shapes
 * and actions onto one object and steps once, so the components have started before a test touches
 * them; two tests build the object by hand to leave a component out. New targets are noticed by
 * counting the log lines written for them, and frame numbers count from the moment an action is
 * switched on. Times in seconds become frames at 60 a second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CharacterScene.h"
#include "character/BlendShapeController.h"
#include "character/FaceActionController.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/os/OsServices.h"

using namespace app;
using namespace app::testing;

namespace {

// Positions in the name list given to the mesh in Face. Reordering that list makes these constants
// point at other shapes.
constexpr int kMouth = 0;
constexpr int kEye = 1;
constexpr int kBrow = 2;

// A face mesh with three shapes, its blend-shape controller and face actions, started.
struct Face {
  Face() {
    platform::SceneObject& object = loop.Scenes().CreateObject("face");
    mesh = &object.AddComponent<platform::SkinnedMesh>(
        std::vector<std::string>{"blendShape1.Mouth_Open", "blendShape2.Close_Eye", "Brow_Up"});
    shapes = &object.AddComponent<BlendShapeController>();
    // Six entries yield four usable names: "s_nose" points at a shape the mesh lacks, and the
    // second "s_mouth" repeats a key. "s_brow" and "s_raise" are both kept although they share one
    // shape.
    shapes->blendShapeMaps = {{"s_mouth", "blendShape1.Mouth_Open"},
                              {"s_blink", "blendShape2.Close_Eye"},
                              {"s_brow", "Brow_Up"},
                              {"s_nose", "Nose"},
                              {"s_raise", "Brow_Up"},
                              {"s_mouth", "Brow_Up"}};
    actions = &object.AddComponent<FaceActionController>();
    // The maps are resolved into blendShapeIndexMap during this step, so they must be assigned
    // before it.
    loop.Step(kFrame);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      loop.Step(kFrame);
    }
  }

  // Members are built in this order: the log captures before the services exist and outlives them,
  // and `loop` refers into `services`, which therefore has to come first.
  LogCapture log;
  AppServices services;
  platform::FrameLoop& loop = services.Loop();
  platform::SkinnedMesh* mesh = nullptr;
  BlendShapeController* shapes = nullptr;
  FaceActionController* actions = nullptr;
};

struct StepCase {
  const char* name;
  const char* shape;
  float from;
  float target;
  float speed;
  float after;  // the weight after one frame
  // Whether the frame writes the weight to the mesh. A value can be stored in currentValues
  // without such a write.
  bool applied;
};

// A frame moves the weight by speed times the remaining distance: 20 + (60 - 20) * 0.5 = 40.
// Speeds outside 0 to 1 act as the nearer bound. Within a tenth of the target the weight snaps to
// it even at speed 0, as 99.95 does to 100. In the last case the snap changes the weight by just
// 0.0005, which is too little to be written to the mesh.
const StepCase kStepCases[] = {
    {"SpeedZeroDoesNotMove", "s_mouth", 0, 100, 0, 0, false},
    {"SpeedZeroSnapsWithinATenth", "s_blink", 99.95f, 100, 0, 100, true},
    {"SpeedOneArrivesAtOnce", "s_mouth", 0, 100, 1, 100, true},
    {"SpeedAboveOneCountsAsOne", "s_mouth", 0, 100, 2.5f, 100, true},
    {"NegativeSpeedCountsAsZero", "s_mouth", 0, 100, -1, 0, false},
    {"HalfSpeedCoversHalfTheDistance", "s_brow", 20, 60, 0.5f, 40, true},
    {"ATinySnapIsStoredButNotApplied", "s_mouth", 50.0005f, 50, 0.3f, 50, false},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StepCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

class BlendShapeStep : public ::testing::TestWithParam<StepCase> {};

}  // namespace

TEST_P(BlendShapeStep, MovesTheWeightByItsSpeedAndAppliesOnlyRealChanges) {
  const StepCase& c = GetParam();
  Face face;
  const int index = face.shapes->blendShapeIndexMap.at(c.shape);
  // Presets the controller's copy alone; the mesh still holds 0. That is why a case that is not
  // applied expects 0 from the mesh, even where currentValues ends at 50.
  face.shapes->currentValues[index] = c.from;
  face.shapes->SetBlendShapeExpression(c.shape, c.target, c.speed);
  // Counted after the request, so the difference below covers the one frame and nothing earlier.
  const auto writes = face.mesh->WeightWriteCount();

  face.Frames(1);

  EXPECT_EQ(face.shapes->currentValues[index], c.after);
  EXPECT_EQ(face.mesh->WeightWriteCount() - writes, c.applied ? 1u : 0u);
  EXPECT_EQ(face.mesh->GetBlendShapeWeight(index), c.applied ? c.after : 0.0f);
  // Only the eye shape's updates are logged.
  EXPECT_EQ(face.log->Contains("更新名称为blendShape2.Close_Eye的变形器---currentValues 100---"
                               "targetValues 100"),
            index == kEye && c.applied);
}

// The case name becomes part of the test name, so names must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, BlendShapeStep, ::testing::ValuesIn(kStepCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(BlendShapeController, MapsServerNamesFirstEntryFirstAndAFaceAtRestCostsNoUpdates) {
  Face face;
  auto& map = face.shapes->blendShapeIndexMap;
  EXPECT_EQ(map.size(), 4u);
  // The first entry wins: the later one would have moved "s_mouth" to shape 2.
  EXPECT_EQ(map.at("s_mouth"), kMouth);
  EXPECT_TRUE(
      face.log->Contains("创建映射关系的时候找到名称为Brow_Up的变形器---blendShapeIndex 2"));
  EXPECT_TRUE(face.log->Contains("创建映射关系的时候未找到名称为Nose的变形器"));
  EXPECT_TRUE(face.log->Contains("s_mouth重复"));

  // Two server names steer one shape.
  face.shapes->SetBlendShapeExpression("s_brow", 100, 1);
  face.Frames(1);
  EXPECT_EQ(face.mesh->GetBlendShapeWeight(kBrow), 100);
  face.shapes->SetBlendShapeExpression("s_raise", 0, 1);
  face.Frames(1);
  EXPECT_EQ(face.mesh->GetBlendShapeWeight(kBrow), 0);
  EXPECT_EQ(face.mesh->GetBlendShapeWeight(kMouth), 0);

  face.shapes->SetBlendShapeExpression("s_ear", 100, 1);
  EXPECT_TRUE(face.log->Contains("未找到名称为s_ear的变形器"));

  // Every shape has reached its target by now, so two seconds of frames must not add a single
  // write.
  const auto writes = face.mesh->WeightWriteCount();
  face.Frames(120);
  EXPECT_EQ(face.mesh->WeightWriteCount(), writes);
}

TEST(BlendShapeController, WithoutAMeshItStaysInactive) {
  LogCapture log;
  AppServices services;
  platform::FrameLoop& loop = services.Loop();
  platform::SceneObject& object = loop.Scenes().CreateObject("face");
  auto& shapes = object.AddComponent<BlendShapeController>();
  shapes.blendShapeMaps = {{"s_blink", "blendShape2.Close_Eye"}};
  auto& actions = object.AddComponent<FaceActionController>();
  loop.Step(kFrame);
  EXPECT_TRUE(log->Contains("请绑定模型的变形器"));

  // Two seconds reach past the first blink request at 0.5 s. With no mesh the name was never
  // mapped, so that request ends in the log line checked below.
  actions.StartBlink();
  for (int i = 0; i < 120; ++i) {
    loop.Step(kFrame);
  }
  EXPECT_TRUE(log->Contains("未找到名称为s_blink的变形器"));
}

TEST(FaceActionController, WithoutABlendShapeControllerTheActionsDoNothing) {
  LogCapture log;
  AppServices services;
  platform::FrameLoop& loop = services.Loop();
  platform::SceneObject& object = loop.Scenes().CreateObject("face");
  auto& actions = object.AddComponent<FaceActionController>();
  loop.Step(kFrame);
  EXPECT_TRUE(log->Contains("未找到BlendShapeController组件"));

  actions.StartBlink();
  actions.StartMouthFlap();
  for (int i = 0; i < 120; ++i) {
    loop.Step(kFrame);
  }
  actions.StopBlink();
  actions.StopMouthFlap();
  // Still zero after two seconds: without the controller the blink timer does not even advance.
  EXPECT_EQ(actions.blinkTimer.ElapsedSeconds(), 0.0f);
  EXPECT_FALSE(log->Contains("开始眨眼睛"));
}

namespace {

// The frames (counted from the call) at which the shape's target was requested anew, with the
// requested weights.
struct Requests {
  std::vector<int> frames;
  std::vector<float> targets;
};

// Steps the face and notes each frame in which the log gained a request line for this name. The
// count is read before the first step, so requests made earlier are left out. Several requests
// within one frame would be noted once, with the last target.
Requests Record(Face& face, const char* serverName, int frames) {
  Requests requests;
  const std::string logLine = std::string("设置名称为") + serverName;
  size_t seen = face.log->Count(logLine);
  const int index = face.shapes->blendShapeIndexMap.at(serverName);
  for (int frame = 1; frame <= frames; ++frame) {
    face.Frames(1);
    if (const size_t now = face.log->Count(logLine); now != seen) {
      seen = now;
      requests.frames.push_back(frame);
      requests.targets.push_back(face.shapes->targetValues[index]);
    }
  }
  return requests;
}

}  // namespace

TEST(FaceActionController, MouthFlapAlternatesAndResumesItsPhaseAfterAStop) {
  Face face;
  face.actions->StartMouthFlap();
  // A step comes every 12 frames, or 0.2 s. The first asks for 0, which the mouth already has, so
  // nothing moves until the second at frame 24. Recording ends two frames after the step at 48.
  Requests flap = Record(face, "s_mouth", 50);
  EXPECT_EQ(flap.targets, (std::vector<float>{0, 100, 0, 100}));
  EXPECT_EQ(flap.frames, (std::vector<int>{12, 24, 36, 48}));
  EXPECT_EQ(face.shapes->transitionSpeeds[kMouth], 0.2f);

  face.Frames(4);  // the mouth is opening
  const float opening = face.mesh->GetBlendShapeWeight(kMouth);
  // At speed 0.2 a fifth of the remaining distance is covered per frame. Six frames after the
  // request at 48 leave 0.8^6 of it, about a quarter, so the mouth is well past half open.
  EXPECT_GT(opening, 50);
  face.actions->StopMouthFlap();
  EXPECT_EQ(face.shapes->targetValues[kMouth], 0);
  EXPECT_EQ(face.shapes->transitionSpeeds[kMouth], 0.2f);
  // Long enough for the weight to come within a tenth of 0 and snap, which is what makes the exact
  // comparison below hold.
  face.Frames(60);
  EXPECT_EQ(face.mesh->GetBlendShapeWeight(kMouth), 0);

  // The last step opened the mouth, so the next one closes it, and the timer kept its count.
  face.actions->StartMouthFlap();
  Requests resumed = Record(face, "s_mouth", 24);
  EXPECT_EQ(resumed.targets, (std::vector<float>{0, 100}));
  // Six frames had been counted toward the next step before the stop.
  EXPECT_EQ(resumed.frames, (std::vector<int>{6, 18}));
}

TEST(FaceActionController, BlinkShowsNothingFor1_7SecondsThenClosesFor0_3AndOpensFor1_2) {
  Face face;
  const auto eyeWrites = [&] { return face.mesh->WeightWriteCount(); };
  face.actions->StartBlink();
  const auto writesBefore = eyeWrites();

  std::vector<float> weights;
  Requests blink;
  const std::string logLine = "设置名称为s_blink";
  size_t seen = face.log->Count(logLine);
  // Records by hand instead of through Record because the eye's weight is needed for each frame
  // too. 200 frames reach just past the fourth request at 192.
  for (int frame = 1; frame <= 200; ++frame) {
    face.Frames(1);
    weights.push_back(face.mesh->GetBlendShapeWeight(kEye));
    if (const size_t now = face.log->Count(logLine); now != seen) {
      seen = now;
      blink.frames.push_back(frame);
      blink.targets.push_back(face.shapes->targetValues[kEye]);
    }
  }
  EXPECT_EQ(blink.targets, (std::vector<float>{0, 100, 0, 100}));
  // 0.5, 1.7, 2.0 and 3.2 s at 60 frames a second.
  ASSERT_EQ(blink.frames, (std::vector<int>{30, 102, 120, 192}));
  EXPECT_EQ(face.log->Count("开始眨眼睛: s_blink"), 4u);

  const int closeFrame = blink.frames[1];
  const int openFrame = blink.frames[2];
  // weights[n - 1] is the weight after frame n. The closing frame itself still shows 0, since a
  // request made in one frame moves the shape from the next one on.
  for (int frame = 1; frame <= closeFrame; ++frame) {
    EXPECT_EQ(weights[frame - 1], 0) << frame;
  }
  EXPECT_GT(eyeWrites(), writesBefore);
  // Closing while the target is 100, reopening after.
  EXPECT_GT(weights[openFrame - 1], weights[closeFrame]);
  EXPECT_GT(weights[openFrame - 1], 99);
  EXPECT_LT(weights[openFrame + 20], 1);

  // The last request, at frame 192, was for 100, so stopping has to ask for 0 itself or the eye
  // would stay shut.
  face.actions->StopBlink();
  EXPECT_FALSE(face.actions->IsBlinking());
  EXPECT_EQ(face.shapes->targetValues[kEye], 0);
  EXPECT_EQ(face.shapes->transitionSpeeds[kEye], 0.5f);
}

TEST(FaceActionController, DeveloperKeysSwitchTheActions) {
  Face face;
  platform::KeyState& keys = AppServices::Current().Os().Keys();
  keys.Press(platform::Key::A);
  keys.Press(platform::Key::C);
  face.Frames(1);
  EXPECT_TRUE(face.actions->mouthFlapping);
  EXPECT_TRUE(face.actions->IsBlinking());
  EXPECT_TRUE(face.log->Contains("按下C"));

  keys.Press(platform::Key::B);
  keys.Press(platform::Key::D);
  // B and D are held down for a whole frame here, which shows that pressing them changes nothing.
  face.Frames(1);
  EXPECT_TRUE(face.actions->mouthFlapping);  // only a release stops
  keys.Release(platform::Key::B);
  keys.Release(platform::Key::D);
  face.Frames(1);
  EXPECT_FALSE(face.actions->mouthFlapping);
  EXPECT_FALSE(face.actions->IsBlinking());
}
