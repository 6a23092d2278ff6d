// The scene graph: ownership of children and tags, deep copies that stand on
// their own, tag lookup, point-count changes and the document's lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "c4d.h"
#include "fault_injection.h"
#include "object_animation.h"

namespace {

constexpr LONG kRestrictionFirstName = RESTRICTION_NAME_FIRST;

// Gives the four corners the same x and the y values 0 to 3, so a mixed-up corner or record shows:
// Record(0.5f).d is (0.5, 3, 0).
UVWStruct Record(float base)
{
    return {Vector(base, 0, 0), Vector(base, 1, 0), Vector(base, 2, 0), Vector(base, 3, 0)};
}

// A quad with a UVW tag, a vertex colour tag, a vertex map, a texture tag,
// a pose morph tag of one animated target, and below it a bone with a
// restriction tag and tracks that has a child of its own.
struct RiggedQuad {
    // Not owned by the quad: the texture tag only refers to it, so the destructor frees it
    // separately.
    BaseMaterial* material = BaseMaterial::Alloc();
    PolygonObject* quad = PolygonObject::Alloc(4, 1);

    RiggedQuad()
    {
        material->SetName("Skin");
        quad->SetName("Quad");
        quad->GetDataInstance()->SetLong(7, 42);
        Vector* points = quad->GetPointW();
        points[0] = Vector(0, 0, 0);
        points[1] = Vector(1, 0, 0);
        points[2] = Vector(1, 1, 0);
        points[3] = Vector(0, 1, 0);
        quad->GetPolygonW()[0] = CPolygon(0, 1, 2, 3);

        UVWTag* uvw = UVWTag::Alloc(1);
        uvw->Set(0, Record(0.5f));
        quad->InsertTag(uvw);
        VertexColorTag* colors = VertexColorTag::Alloc(1);
        colors->Set(0, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {1, 1, 1, 0}});
        quad->InsertTag(colors);
        VertexMapTag* weights = VertexMapTag::Alloc(4);
        Real* values = static_cast<Real*>(weights->GetDataAddressW());
        for (int i = 0; i < 4; ++i)
            values[i] = 0.25f * static_cast<float>(i);
        weights->SetName("Root");
        quad->InsertTag(weights);
        TextureTag* texture = TextureTag::Alloc();
        texture->SetMaterial(material);
        quad->InsertTag(texture);
        CAPoseMorphTag* poses = CAPoseMorphTag::Alloc();
        CAMorph* raise = poses->AddMorph();
        raise->SetName("Raise");
        raise->SetPointCount(4);
        raise->GetPointOffsetW()[2] = Vector(0, 0, 1);
        raise->SetNormalCount(1);
        raise->GetNormalOffsetW()[0].d = Vector(0, 0.5f, 0);
        poses->SetWeightKeys(0, {{0, {0}}, {10, {1}}});
        quad->InsertTag(poses);
        BaseTag* restriction = BaseTag::Alloc(Trestriction);
        restriction->GetDataInstance()->SetString(kRestrictionFirstName, "Root");

        BaseObject* bone = BaseObject::Alloc(Obone);
        bone->SetName("Bone");
        bone->InsertTag(restriction);
        auto animation = std::make_unique<ObjectAnimation>();
        animation->positionTrack = {{0, {0, 0, 0}}, {10, {0, 5, 0}}};
        bone->SetAnimation(std::move(animation));
        bone->InsertUnderLast(quad);
        BaseObject* tip = BaseObject::Alloc(Obone);
        tip->SetName("Tip");
        tip->InsertUnderLast(bone);
    }
    ~RiggedQuad()
    {
        PolygonObject::Free(quad);
        BaseMaterial::Free(material);
    }
};

TEST(Clone, CopiesTheObjectWithItsTagsChildrenAndAnimation)
{
    RiggedQuad scene;
    auto* copy = static_cast<PolygonObject*>(scene.quad->GetClone(0, nullptr));
    ASSERT_NE(copy, nullptr);

    EXPECT_EQ(copy->GetType(), Opolygon);
    EXPECT_EQ(copy->GetName(), String("Quad"));
    EXPECT_EQ(copy->GetDataInstance()->GetLong(7), 42);
    ASSERT_EQ(copy->GetPointCount(), 4);
    EXPECT_EQ(copy->GetPointR()[2], Vector(1, 1, 0));
    ASSERT_EQ(copy->GetPolygonCount(), 1);
    EXPECT_EQ(copy->GetPolygonR()[0].d, 3);

    auto* uvw = static_cast<UVWTag*>(copy->GetTag(Tuvw));
    ASSERT_NE(uvw, nullptr);
    EXPECT_EQ(uvw->Get(0).d, Vector(0.5f, 3, 0));
    auto* colors = static_cast<VertexColorTag*>(copy->GetTag(Tvertexcolor));
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors->Get(0).c, (ColorA{0, 0, 1, 0.5f}));
    EXPECT_NE(colors->GetDataAddressR(), static_cast<VariableTag*>(scene.quad->GetTag(Tvertexcolor))->GetDataAddressR());
    auto* weights = static_cast<VariableTag*>(copy->GetTag(Tvertexmap));
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(weights->GetName(), String("Root"));
    EXPECT_EQ(static_cast<const Real*>(weights->GetDataAddressR())[3], 0.75f);
    auto* texture = static_cast<TextureTag*>(copy->GetTag(Ttexture));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetMaterial(), scene.material);
    auto* poses = static_cast<CAPoseMorphTag*>(copy->GetTag(Tposemorph));
    ASSERT_NE(poses, nullptr);
    ASSERT_EQ(poses->GetMorphCount(), 1);
    EXPECT_EQ(poses->GetMorph(0)->GetName(), String("Raise"));
    EXPECT_EQ(poses->GetMorph(0)->GetPointOffsetR()[2], Vector(0, 0, 1));
    EXPECT_EQ(poses->GetMorph(0)->GetNormalOffsetR()[0].d, Vector(0, 0.5f, 0));
    ASSERT_NE(poses->GetFirstCTrack(), nullptr);
    EXPECT_EQ(poses->GetFirstCTrack()->GetCurve()->GetKey(1)->GetValue(), 1);
    auto* originalPoses = static_cast<CAPoseMorphTag*>(scene.quad->GetTag(Tposemorph));
    EXPECT_NE(poses->GetMorph(0), originalPoses->GetMorph(0));
    EXPECT_NE(poses->GetFirstCTrack()->GetCurve()->GetKey(0), originalPoses->GetFirstCTrack()->GetCurve()->GetKey(0));
    for (BaseTag* tag = copy->GetFirstTag(); tag != nullptr; tag = tag->GetNext())
        EXPECT_EQ(tag->GetObject(), copy);

    BaseObject* bone = copy->GetDown();
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->GetUp(), copy);
    EXPECT_EQ(bone->GetName(), String("Bone"));
    ASSERT_NE(bone->GetTag(Trestriction), nullptr);
    EXPECT_EQ(bone->GetTag(Trestriction)->GetDataInstance()->GetString(kRestrictionFirstName), String("Root"));
    ASSERT_NE(bone->GetAnimation(), nullptr);
    EXPECT_NE(bone->GetAnimation(), scene.quad->GetDown()->GetAnimation());
    ASSERT_NE(bone->GetDown(), nullptr);
    EXPECT_EQ(bone->GetDown()->GetName(), String("Tip"));
    PolygonObject::Free(copy);
    EXPECT_EQ(copy, nullptr);
}

TEST(Clone, StandsOnItsOwnAfterChangesAndAfterTheOriginalIsGone)
{
    RiggedQuad scene;
    auto* copy = static_cast<PolygonObject*>(scene.quad->GetClone(0, nullptr));
    ASSERT_NE(copy, nullptr);

    copy->GetPointW()[0] = Vector(9, 9, 9);
    copy->GetPolygonW()[0].a = 3;
    static_cast<UVWTag*>(copy->GetTag(Tuvw))->Set(0, Record(7));
    static_cast<Real*>(static_cast<VariableTag*>(copy->GetTag(Tvertexmap))->GetDataAddressW())[0] = 9;
    static_cast<CAPoseMorphTag*>(copy->GetTag(Tposemorph))->GetMorph(0)->GetPointOffsetW()[0] = Vector(9, 9, 9);
    copy->GetDown()->SetName("Changed");
    VariableChanged grow{4, 6};
    copy->Message(MSG_POINTS_CHANGED, &grow);

    EXPECT_EQ(scene.quad->GetPointCount(), 4);
    EXPECT_EQ(scene.quad->GetPointR()[0], Vector(0, 0, 0));
    EXPECT_EQ(scene.quad->GetPolygonR()[0].a, 0);
    EXPECT_EQ(static_cast<UVWTag*>(scene.quad->GetTag(Tuvw))->Get(0).a, Vector(0.5f, 0, 0));
    auto* weights = static_cast<VariableTag*>(scene.quad->GetTag(Tvertexmap));
    EXPECT_EQ(weights->GetDataCount(), 4);
    EXPECT_EQ(static_cast<const Real*>(weights->GetDataAddressR())[0], 0.0f);
    EXPECT_EQ(scene.quad->GetDown()->GetName(), String("Bone"));
    const CAMorph* raise = static_cast<CAPoseMorphTag*>(scene.quad->GetTag(Tposemorph))->GetMorph(0);
    EXPECT_EQ(raise->GetPointCount(), 4);
    EXPECT_EQ(raise->GetPointOffsetR()[0], Vector(0, 0, 0));

    PolygonObject::Free(scene.quad);  // the copy must not refer into the original
    EXPECT_EQ(copy->GetDown()->GetDown()->GetName(), String("Tip"));
    EXPECT_EQ(copy->GetPointCount(), 6);
    auto* poses = static_cast<CAPoseMorphTag*>(copy->GetTag(Tposemorph));
    EXPECT_EQ(poses->GetMorph(0)->GetPointCount(), 6);
    EXPECT_EQ(poses->GetFirstCTrack()->GetCurve()->GetKey(1)->GetFrame(), 10);
    PolygonObject::Free(copy);
}

TEST(Clone, FailedAllocationAtAnyPointGivesNullAndLeaksNothing)
{
    RiggedQuad scene;
    // Fail the first, second, ... allocation of the copy until it succeeds:
    // every failure must come back as null (ASan reports any leak).
    bool succeeded = false;
    // The upper limit ends the loop if the clone never succeeds, and the final check then fails.
    for (std::uint64_t n = 1; n < 200 && !succeeded; ++n) {
        host::ResetFaults();
        host::FailNth(host::Fault::allocation, n);
        C4DAtom* copy = scene.quad->GetClone(0, nullptr);
        // Disarmed at once, so that the code after the clone cannot run into the injected failure.
        host::FailNth(host::Fault::allocation, 0);
        if (copy != nullptr) {
            succeeded = true;
            // The scene has three objects and four tags, so one allocation each makes seven, and
            // the first success comes at n = 8 or later. The bound of 5 leaves some room.
            EXPECT_GT(n, 5u) << "a deep copy takes one allocation per object and tag";
            delete copy;
        }
    }
    host::ResetFaults();
    EXPECT_TRUE(succeeded);
}

// Uses two tags of one type with another between them, so that the index passed to GetTag is seen
// to count matching tags only.
TEST(Tags, LookupByTypeAndIndexInInsertionOrder)
{
    BaseObject* object = BaseObject::Alloc(Onull);
    BaseTag* first = BaseTag::Alloc(Trestriction);
    BaseTag* texture = TextureTag::Alloc();
    BaseTag* second = BaseTag::Alloc(Trestriction);
    object->InsertTag(first);
    object->InsertTag(texture);
    object->InsertTag(second);

    EXPECT_EQ(object->GetFirstTag(), first);
    EXPECT_EQ(first->GetNext(), texture);
    EXPECT_EQ(texture->GetNext(), second);
    EXPECT_EQ(second->GetNext(), nullptr);
    EXPECT_EQ(object->GetTag(Trestriction), first);
    EXPECT_EQ(object->GetTag(Trestriction, 1), second);
    // An index past the last match gives null, just like a type that is not present.
    EXPECT_EQ(object->GetTag(Trestriction, 2), nullptr);
    EXPECT_EQ(object->GetTag(Tuvw), nullptr);
    EXPECT_EQ(second->GetObject(), object);
    EXPECT_EQ(first->GetUpNode(), nullptr);  // the tag list's head is not part of the scene

    BaseTag::Free(texture);  // a freed tag leaves the list
    EXPECT_EQ(texture, nullptr);
    // Both directions are checked, since a removal that mends one link only would leave the list
    // broken.
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(second->GetPred(), first);
    BaseObject::Free(object);
}

TEST(Tags, AllocOfAKnownTypeGivesThatKindOfTag)
{
    for (LONG type : {Tuvw, Tvertexmap, Tvertexcolor, Tnormal, Ttexture, Trestriction, LONG{12345}}) {
        BaseTag* tag = BaseTag::Alloc(type);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->GetType(), type);
        bool variable = dynamic_cast<VariableTag*>(tag) != nullptr;
        EXPECT_EQ(variable, type == Tuvw || type == Tvertexmap || type == Tvertexcolor || type == Tnormal) << type;
        EXPECT_EQ(dynamic_cast<VertexColorTag*>(tag) != nullptr, type == Tvertexcolor) << type;
        EXPECT_EQ(dynamic_cast<TextureTag*>(tag) != nullptr, type == Ttexture) << type;
        BaseTag::Free(tag);
    }
}

TEST(PointsChanged, ResizesPointsVertexMapsAndPoseOffsetsButNotUvwRecords)
{
    RiggedQuad scene;
    VariableChanged grow{4, 7};
    EXPECT_TRUE(scene.quad->Message(MSG_POINTS_CHANGED, &grow));
    EXPECT_TRUE(scene.quad->Message(MSG_UPDATE));

    ASSERT_EQ(scene.quad->GetPointCount(), 7);
    EXPECT_EQ(scene.quad->GetPointR()[2], Vector(1, 1, 0));
    EXPECT_EQ(scene.quad->GetPointR()[6], Vector(0, 0, 0));
    auto* weights = static_cast<VariableTag*>(scene.quad->GetTag(Tvertexmap));
    ASSERT_EQ(weights->GetDataCount(), 7);
    const Real* values = static_cast<const Real*>(weights->GetDataAddressR());
    EXPECT_EQ(values[3], 0.75f);
    EXPECT_EQ(values[6], 0.0f);
    EXPECT_EQ(static_cast<VariableTag*>(scene.quad->GetTag(Tuvw))->GetDataCount(), 1);
    EXPECT_EQ(static_cast<VariableTag*>(scene.quad->GetTag(Tvertexcolor))->GetDataCount(), 1);
    const CAMorph* raise = static_cast<CAPoseMorphTag*>(scene.quad->GetTag(Tposemorph))->GetMorph(0);
    ASSERT_EQ(raise->GetPointCount(), 7);
    EXPECT_EQ(raise->GetPointOffsetR()[2], Vector(0, 0, 1));
    EXPECT_EQ(raise->GetPointOffsetR()[6], Vector(0, 0, 0));
    EXPECT_EQ(raise->GetNormalCount(), 1);

    VariableChanged shrink{7, 2};
    EXPECT_TRUE(scene.quad->Message(MSG_POINTS_CHANGED, &shrink));
    EXPECT_EQ(scene.quad->GetPointCount(), 2);
    EXPECT_EQ(weights->GetDataCount(), 2);
    EXPECT_EQ(scene.quad->GetPointR()[1], Vector(1, 0, 0));

    VariableChanged negative{2, -1};
    EXPECT_FALSE(scene.quad->Message(MSG_POINTS_CHANGED, &negative));
    EXPECT_FALSE(scene.quad->Message(MSG_POINTS_CHANGED, nullptr));
    EXPECT_EQ(scene.quad->GetPointCount(), 2);
}

TEST(PointsChanged, GrowingOneByOneKeepsEveryElement)
{
    PolygonObject* object = PolygonObject::Alloc(0, 0);
    VertexMapTag* weights = VertexMapTag::Alloc(0);
    object->InsertTag(weights);
    constexpr LONG kCount = 20000;
    for (LONG n = 0; n < kCount; ++n) {
        VariableChanged grow{n, n + 1};
        ASSERT_TRUE(object->Message(MSG_POINTS_CHANGED, &grow));
        object->GetPointW()[n] = Vector(static_cast<Real>(n), 0, 0);
        static_cast<Real*>(weights->GetDataAddressW())[n] = static_cast<Real>(n);
    }
    const Real* values = static_cast<const Real*>(weights->GetDataAddressR());
    for (LONG n = 0; n < kCount; n += 997) {
        EXPECT_EQ(object->GetPointR()[n].x, static_cast<Real>(n));
        EXPECT_EQ(values[n], static_cast<Real>(n));
    }
    PolygonObject::Free(object);
}

TEST(Tree, TopLevelObjectsHaveNoParentAndFreeingRelinksSiblings)
{
    BaseDocument* document = BaseDocument::Alloc();
    BaseObject* a = BaseObject::Alloc(Onull);
    BaseObject* b = BaseObject::Alloc(Opolygon);
    BaseObject* c = BaseObject::Alloc(Olight);
    BaseObject* child = BaseObject::Alloc(Obone);
    document->InsertObject(a);
    document->InsertObject(b);
    document->InsertObject(c);
    // With a second argument the object goes below that parent, not to the top level of the
    // document.
    document->InsertObject(child, b);

    EXPECT_NE(dynamic_cast<PolygonObject*>(b), nullptr) << "a polygon object is a PolygonObject";
    EXPECT_EQ(document->GetFirstObject(), a);
    EXPECT_EQ(a->GetNext(), b);
    // A top-level object reports no parent, although the document holds it.
    EXPECT_EQ(a->GetUp(), nullptr);
    EXPECT_EQ(b->GetDown(), child);
    EXPECT_EQ(child->GetUp(), b);

    BaseObject* oddType = BaseObject::Alloc(-1);  // any type number is allowed
    document->InsertObject(oddType, a);
    BaseObject* oddChild = BaseObject::Alloc(Obone);
    document->InsertObject(oddChild, oddType);
    EXPECT_EQ(oddChild->GetUp(), oddType);

    BaseObject::Free(b);  // frees its child with it
    EXPECT_EQ(a->GetNext(), c);
    EXPECT_EQ(c->GetPred(), a);
    // Takes oddType and oddChild with it, which leaves c as the only object in the document.
    BaseObject::Free(a);
    EXPECT_EQ(document->GetFirstObject(), c);
    EXPECT_EQ(c->GetPred(), nullptr);
    // Frees c as well, so the test must not free it itself.
    BaseDocument::Free(document);
    EXPECT_EQ(document, nullptr);
}

// Counts the objects below `root` and the depth of its deepest one.
std::pair<int, int> CountBelow(const BaseObject* root)
{
    // Walks the tree without recursion, as the chain it is used on is far too deep for that.
    // `depth` follows the current node, with 1 for a direct child. If root holds A and C, and A
    // holds B, the visits are A at 1, B at 2 and C at 1, giving {3, 2}.
    int count = 0, depth = 0, deepest = 0;
    const BaseObject* node = root->GetDown();
    if (node != nullptr)
        depth = 1;
    while (node != nullptr) {
        ++count;
        deepest = std::max(deepest, depth);
        if (node->GetDown() != nullptr) {
            node = node->GetDown();
            ++depth;
            continue;
        }
        // Climbs until a node has a next sibling or root is reached. Stopping at root keeps the
        // walk from going on into root's own siblings.
        while (node != root && node->GetNext() == nullptr) {
            node = node->GetUp();
            --depth;
        }
        node = node == root ? nullptr : node->GetNext();
    }
    return {count, deepest};
}

TEST(Tree, AVeryDeepHierarchyIsCopiedAndReleasedWithoutRecursion)
{
    constexpr int kDepth = 100000;
    BaseObject* root = BaseObject::Alloc(Onull);
    BaseObject* parent = root;
    for (int level = 0; level < kDepth; ++level) {
        BaseObject* bone = BaseObject::Alloc(Obone);
        bone->InsertUnderLast(parent);
        if (level % 3 == 0)  // a leaf sibling now and then along the chain
            BaseObject::Alloc(Obone)->InsertUnderLast(parent);
        parent = bone;
    }
    parent->InsertTag(BaseTag::Alloc(Trestriction));

    auto* copy = static_cast<BaseObject*>(root->GetClone(0, nullptr));
    ASSERT_NE(copy, nullptr);
    BaseObject::Free(root);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(CountBelow(copy), std::make_pair(kDepth + (kDepth + 2) / 3, kDepth));
    const BaseObject* deepest = copy;
    while (deepest->GetDown() != nullptr)
        deepest = deepest->GetDown();
    EXPECT_NE(deepest->GetTag(Trestriction), nullptr);
    BaseObject::Free(copy);
}

TEST(Document, MaterialsByNameAndObjectsInOrder)
{
    BaseDocument* document = BaseDocument::Alloc();
    const char* names[] = {"Steel", "Skin", "Steel"};
    BaseMaterial* materials[3];
    for (int i = 0; i < 3; ++i) {
        materials[i] = BaseMaterial::Alloc();
        materials[i]->SetName(names[i]);
        document->InsertMaterial(materials[i]);
    }
    EXPECT_EQ(document->GetFirstMaterial(), materials[0]);
    // Two materials have this name, and the one inserted first is found.
    EXPECT_EQ(document->FindMaterial("Steel"), materials[0]);
    EXPECT_EQ(document->FindMaterial("Skin"), materials[1]);
    EXPECT_EQ(document->FindMaterial("Wood"), nullptr);
    EXPECT_EQ(document->GetFirstObject(), nullptr);
    // Frees the materials too, as inserting them made the document their owner.
    BaseDocument::Free(document);
}

// Takes keep the document's order; a take freed leaves the list, and a
// copy is a take of its own with the same name and frames.
TEST(Document, TakesInOrder)
{
    BaseDocument* document = BaseDocument::Alloc();
    EXPECT_EQ(BaseTake::Alloc(10, 9), nullptr);  // a take ends at or after its first frame
    BaseTake* walk = BaseTake::Alloc(0, 30);
    // First and last frame may be equal, which gives a take of a single frame.
    BaseTake* run = BaseTake::Alloc(30, 30);
    BaseTake* jump = BaseTake::Alloc(-4, 100);
    walk->SetName("Walk");
    run->SetName("Run");
    for (BaseTake* take : {walk, run, jump})
        document->InsertTake(take);
    EXPECT_EQ(document->GetFirstTake(), walk);
    EXPECT_EQ(walk->GetNext(), run);
    EXPECT_EQ(run->GetPred(), walk);
    EXPECT_EQ(run->GetFirstFrame(), 30);
    EXPECT_EQ(jump->GetLastFrame(), 100);

    auto* copy = static_cast<BaseTake*>(run->GetClone(0, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), String("Run"));
    EXPECT_EQ(copy->GetFirstFrame(), 30);
    EXPECT_EQ(copy->GetLastFrame(), 30);
    // A copy starts outside every list, even though its source stands between two other takes. It
    // therefore has to be freed separately below.
    EXPECT_EQ(copy->GetNext(), nullptr);
    BaseTake::Free(copy);

    BaseTake::Free(run);
    EXPECT_EQ(run, nullptr);
    // Removing the middle take joins its neighbours directly.
    EXPECT_EQ(walk->GetNext(), jump);
    BaseDocument::Free(document);
}

TEST(BaseTimeTest, SecondsAndFrames)
{
    struct Case {
        Real numerator, denominator;
        LONG fps;
        Real seconds;
        LONG frame;
    };
    const Case cases[] = {
        {3, 1, 30, 3, 90},      {0.5f, 1, 25, 0.5f, 12}, {1, 0, 30, 0, 0},       {10, 30, 30, 1.0f / 3, 10},
        {-0.5f, 1, 25, -0.5f, -13}, {0, 1, 30, 0, 0},    {1.5f, 2.7f, 10, 1.5f / 2.7f, 7},
    };
    // A denominator of 0 gives 0 seconds and frame 0 instead of a division by zero. At 25 frames
    // per second half a second is 12.5 frames and becomes 12, while minus half a second becomes
    // -13: frames round down, not toward zero.
    for (const Case& c : cases) {
        BaseTime time(c.numerator, c.denominator);
        SCOPED_TRACE(testing::Message() << c.numerator << " / " << c.denominator << " at " << c.fps);
        EXPECT_FLOAT_EQ(time.Get(), c.seconds);
        EXPECT_EQ(time.GetFrame(c.fps), c.frame);
    }
    EXPECT_EQ(BaseTime().Get(), 0);
    // With one argument the value counts as whole seconds: 2 * 30 = 60.
    EXPECT_EQ(BaseTime(2.0f).GetFrame(30), 60);
}

}  // namespace
