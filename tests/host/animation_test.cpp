// Local matrices from placement components and the evaluation of tracks:
// rotation order, linear keys, held values outside the keys, quaternion
// slerp, AnimateObject posing a whole subtree at frames in any order, and
// the tracks and keys an object shows a plug-in.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "c4d.h"
#include "object_animation.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr float kTolerance = 1e-6f;

void ExpectNear(const Vector& actual, const Vector& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// Goes through the vector overload for all four parts without stopping at a mismatch, so one
// failure shows everything that differs in the matrix.
void ExpectNear(const Matrix& actual, const Matrix& expected)
{
    ExpectNear(actual.off, expected.off, "offset");
    ExpectNear(actual.v1, expected.v1, "X axis");
    ExpectNear(actual.v2, expected.v2, "Y axis");
    ExpectNear(actual.v3, expected.v3, "Z axis");
}

// Each axis argument is the place where the matrix takes that unit vector, so an expected rotation
// can be written down as the images of X, Y and Z.
Matrix MakeMatrix(Vector off, Vector x, Vector y, Vector z)
{
    Matrix m;
    m.off = off;
    m.v1 = x;
    m.v2 = y;
    m.v3 = z;
    return m;
}

// Component order is x, y, z, w. A quarter turn gives {0, 0, 0.7071, 0.7071}, as the half angle is
// 45 degrees.
std::array<double, 4> QuaternionAboutZ(double angle)
{
    return {0, 0, std::sin(angle / 2), std::cos(angle / 2)};
}

TEST(LocalMatrix, HeadingPitchBankApplyBankFirstThenPitchThenHeading)
{
    const double h = 0.3, p = -0.7, b = 1.1;
    struct Case {
        std::array<double, 3> hpb;
        Matrix expected;
    };
    const Case cases[] = {
        {{h, 0, 0},
         MakeMatrix({}, Vector(std::cos(h), 0, -std::sin(h)), Vector(0, 1, 0), Vector(std::sin(h), 0, std::cos(h)))},
        {{0, p, 0},
         MakeMatrix({}, Vector(1, 0, 0), Vector(0, std::cos(p), std::sin(p)), Vector(0, -std::sin(p), std::cos(p)))},
        {{0, 0, b},
         MakeMatrix({}, Vector(std::cos(b), std::sin(b), 0), Vector(-std::sin(b), std::cos(b), 0), Vector(0, 0, 1))},
        // Ry(90°) * Rx(90°): X goes to -Z, Y (pitched to Z) goes to X, Z (pitched to -Y) stays -Y.
        {{kHalfPi, kHalfPi, 0}, MakeMatrix({}, Vector(0, 0, -1), Vector(1, 0, 0), Vector(0, -1, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hpb[0] << ", " << c.hpb[1] << ", " << c.hpb[2]);
        ExpectNear(host::MatrixFromComponents({0, 0, 0}, c.hpb, {1, 1, 1}), c.expected);
    }
}

TEST(LocalMatrix, ScaleLengthensTheAxesAndPositionIsTheOffset)
{
    Matrix m = host::MatrixFromComponents({1, 2, 3}, {kHalfPi, kHalfPi, 0}, {2, 3, 4});
    ExpectNear(m, MakeMatrix(Vector(1, 2, 3), Vector(0, 0, -2), Vector(3, 0, 0), Vector(0, -4, 0)));
}

TEST(LocalMatrix, QuaternionGivesTheSameRotationAsTheAngles)
{
    ExpectNear(host::MatrixFromQuaternion({1, 0, 0}, QuaternionAboutZ(kHalfPi), {1, 1, 1}),
               host::MatrixFromComponents({1, 0, 0}, {0, 0, kHalfPi}, {1, 1, 1}));
    // Not normalised on input: the host normalises.
    ExpectNear(host::MatrixFromQuaternion({0, 0, 0}, {0, 0, 2, 2}, {1, 1, 1}),
               host::MatrixFromComponents({0, 0, 0}, {0, 0, kHalfPi}, {1, 1, 1}));
}

// The tracks start at different frames and there is no scale track, so one animation covers
// interpolation, holding and the static value. Each key is a frame and its value; the third
// rotation value is the bank.
ObjectAnimation MovingAnimation()
{
    ObjectAnimation animation;
    animation.scale = {2, 2, 2};
    animation.positionTrack = {{0, {0, 0, 0}}, {10, {10, 20, 0}}, {20, {10, 20, 30}}};
    animation.rotationTrack = {{10, {0, 0, 0}}, {20, {0, 0, 1}}};
    return animation;
}

TEST(Tracks, LinearBetweenKeysHeldOutsideThemStaticWithoutTrack)
{
    ObjectAnimation animation = MovingAnimation();
    struct Case {
        double frame;
        std::array<double, 3> position;
        double bank;
    };
    // Frame 12.5 lies a quarter of the way from key 10 to key 20: z = 30 * 0.25 = 7.5 and bank = 1
    // * 0.25.
    const Case cases[] = {
        {-5, {0, 0, 0}, 0},     // before every key: the first values
        {5, {5, 10, 0}, 0},     // rotation not yet started: its first key holds
        {10, {10, 20, 0}, 0},   // on a key
        {12.5, {10, 20, 7.5}, 0.25},
        {20, {10, 20, 30}, 1},
        {99, {10, 20, 30}, 1},  // after every key: the last values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        ExpectNear(host::EvaluateAnimation(animation, c.frame),
                   host::MatrixFromComponents(c.position, {0, 0, c.bank}, {2, 2, 2}));
    }
}

TEST(Tracks, QuaternionKeysTakeTheShortestArc)
{
    ObjectAnimation animation;
    animation.rotationKind = host::RotationKind::quaternion;
    std::array<double, 4> quarterTurn = QuaternionAboutZ(kHalfPi);
    std::array<double, 4> sameTurnOtherSign = {-quarterTurn[0], -quarterTurn[1], -quarterTurn[2], -quarterTurn[3]};
    for (const auto& target : {quarterTurn, sameTurnOtherSign}) {
        animation.rotationTrack = {{0, {0, 0, 0, 1}}, {10, target}};
        ExpectNear(host::EvaluateAnimation(animation, 5),
                   host::MatrixFromComponents({0, 0, 0}, {0, 0, kHalfPi / 2}, {1, 1, 1}));
        ExpectNear(host::EvaluateAnimation(animation, 2.5),
                   host::MatrixFromComponents({0, 0, 0}, {0, 0, kHalfPi / 4}, {1, 1, 1}));
    }
}

// A document with Parent > Child > Grandchild and a top-level Other, all
// animated, and a static child of the parent.
struct AnimatedScene {
    BaseDocument* document = BaseDocument::Alloc();
    BaseObject* parent = BaseObject::Alloc(Onull);
    BaseObject* child = BaseObject::Alloc(Obone);
    BaseObject* grandchild = BaseObject::Alloc(Obone);
    BaseObject* still = BaseObject::Alloc(Obone);
    BaseObject* other = BaseObject::Alloc(Onull);
    Matrix stillMatrix = host::MatrixFromComponents({1, 2, 3}, {0.5, 0, 0}, {1, 1, 1});

    AnimatedScene()
    {
        // Keys count in frames but AnimateObject takes a time, so the times used in the tests
        // below depend on this rate.
        document->SetFps(25);
        document->InsertObject(parent);
        document->InsertObject(other);
        document->InsertObject(child, parent);
        document->InsertObject(still, parent);
        document->InsertObject(grandchild, child);
        // Each object gets its own copy of the tracks and owns it. The static child is left out on
        // purpose.
        for (BaseObject* object : {parent, child, grandchild, other})
            object->SetAnimation(std::make_unique<ObjectAnimation>(MovingAnimation()));
        still->SetMl(stillMatrix);
    }
    // The objects are not freed one by one: the constructor put them all into the document's tree,
    // and they go with it.
    ~AnimatedScene() { BaseDocument::Free(document); }
};

TEST(AnimateObject, PosesTheObjectAndEverythingBelowItOnly)
{
    AnimatedScene scene;
    Matrix atFrame0 = host::EvaluateAnimation(MovingAnimation(), 0);
    Matrix atFrame12_5 = host::EvaluateAnimation(MovingAnimation(), 12.5);
    ExpectNear(scene.grandchild->GetMl(), atFrame0);  // never posed: time 0

    scene.document->AnimateObject(scene.parent, BaseTime(0.5f), ANIMATE_QUICK);  // frame 12.5 at 25 fps
    for (BaseObject* posed : {scene.parent, scene.child, scene.grandchild})
        ExpectNear(posed->GetMl(), atFrame12_5);
    // Compared exactly, not within the tolerance: without tracks the matrix must come back as it
    // was set.
    EXPECT_EQ(scene.still->GetMl(), scene.stillMatrix);
    ExpectNear(scene.other->GetMl(), atFrame0);

    // Posing again at another time replaces the cached pose.
    scene.document->AnimateObject(scene.child, BaseTime(20, 25), ANIMATE_QUICK);
    // Posing starts at the child this time, so the grandchild moves on to frame 20 while the
    // parent above keeps frame 12.5.
    ExpectNear(scene.grandchild->GetMl(), host::EvaluateAnimation(MovingAnimation(), 20));
    ExpectNear(scene.parent->GetMl(), atFrame12_5);
}

TEST(AnimateObject, ACloneKeepsThePoseOfItsOriginal)
{
    AnimatedScene scene;
    scene.document->AnimateObject(scene.parent, BaseTime(0.2f), ANIMATE_QUICK);
    auto* copy = static_cast<BaseObject*>(scene.parent->GetClone(0, nullptr));
    ASSERT_NE(copy, nullptr);
    // At 25 fps, 0.2 s is frame 5, which differs from the unposed frame 0. The comparison relies
    // on the child being the parent's first child, ahead of the static one.
    ExpectNear(copy->GetDown()->GetMl(), scene.child->GetMl());
    // The copy was not inserted into the document, so the scene's destructor does not reach it.
    BaseObject::Free(copy);
}

// What a plug-in sees of an object's animation: its tracks in the order
// position, rotation, scale (those with keys), each with its keys' frames,
// times and values; a clone has tracks of its own.
TEST(Tracks, AnObjectShowsItsTracksAndTheirKeys)
{
    AnimatedScene scene;
    ObjectAnimation turning;
    turning.rotationKind = host::RotationKind::quaternion;
    turning.positionTrack = {{2.5, {1, 2, 3}}, {10, {4, 5, 6}}};
    turning.rotationTrack = {{0, {0, 0, 0, 1}}, {5, QuaternionAboutZ(1)}, {7, QuaternionAboutZ(2)}};
    scene.child->SetAnimation(std::make_unique<ObjectAnimation>(turning));
    EXPECT_EQ(scene.still->GetFirstCTrack(), nullptr);

    auto* copy = static_cast<BaseObject*>(scene.child->GetClone(0, nullptr));
    ASSERT_NE(copy, nullptr);
    for (BaseObject* object : {scene.child, copy}) {
        const CTrack* position = object->GetFirstCTrack();
        ASSERT_NE(position, nullptr);
        const CTrack* rotation = position->GetNext();
        ASSERT_NE(rotation, nullptr);
        EXPECT_EQ(rotation->GetNext(), nullptr);
        EXPECT_EQ(position->GetDescriptionID(), ID_BASEOBJECT_POSITION);
        EXPECT_EQ(position->GetValueCount(), 3);
        EXPECT_EQ(rotation->GetDescriptionID(), ID_BASEOBJECT_ROTATION);
        EXPECT_EQ(rotation->GetValueCount(), 4);

        const CCurve* curve = position->GetCurve();
        ASSERT_EQ(curve->GetKeyCount(), 2);
        EXPECT_EQ(curve->GetKey(0)->GetFrame(), 2.5);
        EXPECT_EQ(curve->GetKey(0)->GetTime(25).Get(), 0.1f);
        EXPECT_EQ(curve->GetKey(1)->GetValue(2), 6);
        EXPECT_EQ(curve->GetKey(1)->GetValue(4), 0);
        EXPECT_EQ(curve->GetKey(2), nullptr);
        EXPECT_EQ(curve->GetKey(-1), nullptr);
        ASSERT_EQ(rotation->GetCurve()->GetKeyCount(), 3);
        EXPECT_EQ(rotation->GetCurve()->GetKey(2)->GetValue(3), QuaternionAboutZ(2)[3]);
    }
    EXPECT_NE(copy->GetFirstCTrack()->GetCurve()->GetKey(0), scene.child->GetFirstCTrack()->GetCurve()->GetKey(0));
    BaseObject::Free(copy);
}

// Each track's search for its keys starts where the one before ended:
// whatever the order of the frames (in order, backwards, jumping, between
// keys and outside them), every pose is the one a search from scratch gives.
TEST(AnimateObject, FramesInAnyOrderPoseAsEachAlone)
{
    AnimatedScene scene;
    ObjectAnimation irregular;
    std::mt19937 random(31);
    std::uniform_real_distribution<double> step(0.1, 3), value(-2, 2);
    double frame = -4;
    for (int k = 0; k < 60; ++k) {
        frame += step(random);
        irregular.positionTrack.push_back({frame, {value(random), value(random), value(random)}});
        if (k % 3 == 0)
            irregular.rotationTrack.push_back({frame, {value(random), value(random), value(random)}});
    }
    scene.child->SetAnimation(std::make_unique<ObjectAnimation>(irregular));

    std::vector<double> frames;
    for (double f = -6; f < frame + 3; f += 0.5)
        frames.push_back(f);
    std::vector<double> order = frames;
    order.insert(order.end(), frames.rbegin(), frames.rend());
    std::uniform_int_distribution<std::size_t> pick(0, frames.size() - 1);
    for (int jump = 0; jump < 200; ++jump)
        order.push_back(frames[pick(random)]);
    for (double f : order) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        scene.document->AnimateObject(scene.parent, BaseTime(static_cast<Real>(f * 2), 50), ANIMATE_QUICK);
        ExpectNear(scene.child->GetMl(), host::EvaluateAnimation(irregular, f));
        ExpectNear(scene.grandchild->GetMl(), host::EvaluateAnimation(MovingAnimation(), f));
    }
}

// A pose morph tag's weights are posed with their object: its track at the
// frame of the last AnimateObject that reached the object (frame 0 before
// any), its static weight without keys, whatever object the call starts at.
TEST(AnimateObject, PosesTheWeightsOfPoseMorphTargets)
{
    AnimatedScene scene;
    CAPoseMorphTag* poses = CAPoseMorphTag::Alloc();
    ASSERT_NE(poses, nullptr);
    ASSERT_NE(poses->AddMorph(), nullptr);
    ASSERT_NE(poses->AddMorph(), nullptr);
    poses->SetStaticWeight(0, 0.5f);
    poses->SetStaticWeight(1, 0.75f);
    ASSERT_TRUE(poses->SetWeightKeys(0, {{10, {0.2}}, {20, {1.2}}}));
    scene.grandchild->InsertTag(poses);
    EXPECT_EQ(poses->GetMorphID(1), ID_CA_POSE_TARGET_WEIGHT + 1);

    struct Case {
        BaseObject* posed;
        double frame;
        float animated;  // target 0
    };
    const Case cases[] = {
        {nullptr, 0, 0.2f},             // never posed: frame 0, before the first key
        {scene.parent, 15, 0.7f},       // between the keys
        {scene.grandchild, 17.5, 0.95f},
        {scene.other, 20, 0.95f},       // another object's pose leaves this one as it was
        {scene.child, 40, 1.2f},        // after the last key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        if (c.posed != nullptr)
            scene.document->AnimateObject(c.posed, BaseTime(static_cast<Real>(c.frame), 25), ANIMATE_QUICK);
        EXPECT_NEAR(poses->GetWeight(0), c.animated, kTolerance);
        EXPECT_EQ(poses->GetWeight(1), 0.75f);
        EXPECT_EQ(poses->GetStaticWeight(0), 0.5f);
    }
    EXPECT_EQ(poses->GetWeight(2), 0);
}

}  // namespace
