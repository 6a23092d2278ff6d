// The bone tree below an object: numbering, parents and chains, the search
// by number, release, allocation failure, and each bone's weight-map names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "c4d.h"
#include "exporter.h"
#include "fault_injection.h"
#include "skeleton.h"
#include "test_support.h"

namespace {

// Objects come from BaseObject::Alloc and have to go back through BaseObject::Free, not delete.
// The tests hold only the root this way and free no child themselves.
struct ObjectDeleter {
    void operator()(BaseObject* object) const { BaseObject::Free(object); }
};
using ObjectPtr = std::unique_ptr<BaseObject, ObjectDeleter>;

// A hierarchy written compactly: a name and a type, and the children.
struct Node {
    // Not owned: the names are string literals, which outlive every tree.
    const char* name;
    LONG type;
    // A vector of the type being defined, which the standard allows for std::vector since C++17.
    std::vector<Node> children;
};

Node Bone(const char* name, std::vector<Node> children = {})
{
    return {name, Obone, std::move(children)};
}

Node Null(const char* name, std::vector<Node> children = {})
{
    return {name, Onull, std::move(children)};
}

Node Polygon(const char* name, std::vector<Node> children = {})
{
    return {name, Opolygon, std::move(children)};
}

// Each child is put behind those already there, so the tree keeps the order in which the nodes are
// listed. The expected numbers depend on that order.
void AddChildren(BaseObject* parent, const std::vector<Node>& children)
{
    for (const Node& node : children) {
        BaseObject* child = BaseObject::Alloc(node.type);
        child->SetName(String(node.name));
        child->InsertUnderLast(parent);
        AddChildren(child, node.children);
    }
}

// The caller owns the tree. The tests declare it before the Skeleton built on it, so the bones
// that NameOf reads through the elements outlive the skeleton.
ObjectPtr Build(const Node& root)
{
    ObjectPtr object(BaseObject::Alloc(root.type));
    object->SetName(String(root.name));
    AddChildren(object.get(), root.children);
    return object;
}

std::string NameOf(const SkeletonElement* element)
{
    // A missing element gives "-", which is how a bone without a parent bone shows up: "0:B0<-".
    return element != nullptr ? element->GetBone()->GetName().Utf8() : "-";
}

// "number:bone<parent" for every number, found through ToIndex.
std::vector<std::string> Numbering(Skeleton& skeleton)
{
    std::vector<std::string> lines;
    for (LONG i = 0; i < skeleton.GetSkeletonElementNumber(); ++i) {
        // Moves the skeleton's own cursor, which is why Numbering can't take a const reference.
        skeleton.ToIndex(i);
        const SkeletonElement* element = skeleton.GetCurrentSkeletonElement();
        if (element == nullptr) {
            lines.push_back(std::to_string(i) + ":not found");
            continue;
        }
        // Prints the number the element holds and not `i`. A search that fails leaves the cursor
        // where it was, so the line before would show up twice instead of passing unnoticed.
        lines.push_back(std::to_string(element->GetIndex()) + ":" + NameOf(element) + "<" +
                        NameOf(element->GetParentSkeletonElement()));
    }
    return lines;
}

// The names of a chain, from its head along the next-sibling links.
std::vector<std::string> Chain(const SkeletonElement* head)
{
    std::vector<std::string> names;
    // Follows siblings only. The bones one level down need a call of their own with
    // GetChildSkeletonElement() as the head.
    for (; head != nullptr; head = head->GetNextSkeletonElement())
        names.push_back(NameOf(head));
    return names;
}

struct TreeCase {
    const char* name;
    Node root;
    // The lines Numbering must return, in order. An empty list also means that the skeleton has no
    // first element.
    std::vector<std::string> numbering;
};

class BoneTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(BoneTree, NumbersBonesDepthFirstWithTheirParents)
{
    ObjectPtr root = Build(GetParam().root);
    Skeleton skeleton(root.get());
    // A tree without any bones counts as complete too; only a failed allocation makes it
    // incomplete.
    EXPECT_TRUE(skeleton.IsComplete());
    EXPECT_EQ(Numbering(skeleton), GetParam().numbering);
    EXPECT_EQ(skeleton.GetFirstSkeletonElement() == nullptr, GetParam().numbering.empty());
}

// In "WorkedExample" B4 gets no number, as the null N leads to no polygon object, and so B5
// follows B3 as number 4. In "BonesBesideAPolygonObjectDeepDown" N and M are entered because P
// lies below them, which brings in S, while Lamp is passed over with its bone. In
// "BoneBelowAPolygonObjectBelowABone" T has the parent R, the nearest bone above it, and not the
// polygon object between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoneTree,
    ::testing::Values(
        TreeCase{"WorkedExample",
                 Null("O", {Bone("B0", {Bone("B1"), Bone("B2", {Bone("B3")})}), Null("N", {Bone("B4")}), Bone("B5")}),
                 {"0:B0<-", "1:B1<B0", "2:B2<B0", "3:B3<B2", "4:B5<-"}},
        TreeCase{"NoChildren", Null("O"), {}},
        TreeCase{"BonesOnlyBelowNonBones", Null("O", {Null("N", {Bone("A", {Bone("B")})}), Null("M")}), {}},
        TreeCase{"ThreeTopLevelBones", Null("O", {Bone("A"), Bone("B"), Bone("C")}), {"0:A<-", "1:B<-", "2:C<-"}},
        TreeCase{"ThreeChildBones", Null("O", {Bone("P", {Bone("A"), Bone("B"), Bone("C")})}),
                 {"0:P<-", "1:A<P", "2:B<P", "3:C<P"}},
        TreeCase{"BoneChildAfterNonBoneChildren",
                 Null("O", {Bone("R", {Bone("B", {Null("N1"), Null("N2", {Bone("X")}), Bone("C")})})}),
                 {"0:R<-", "1:B<R", "2:C<B"}},
        TreeCase{"SiblingAfterBoneWithOnlyNonBoneChildren",
                 Null("O", {Bone("R", {Bone("B", {Null("N")}), Bone("S")})}), {"0:R<-", "1:B<R", "2:S<R"}},
        TreeCase{"ClimbsSeveralLevels",
                 Null("O", {Bone("A", {Bone("B", {Bone("C", {Bone("D")})})}), Bone("E", {Bone("F")})}),
                 {"0:A<-", "1:B<A", "2:C<B", "3:D<C", "4:E<-", "5:F<E"}},
        TreeCase{"PolygonExportedObject", {"Mesh", Opolygon, {Bone("Root", {Bone("Arm")})}},
                 {"0:Root<-", "1:Arm<Root"}},
        // The walk also goes into polygon objects, and into objects that
        // lead to them, so the bones of every submesh are in the tree.
        TreeCase{"BonesBelowPolygonChildren",
                 Null("O", {Polygon("P", {Bone("A", {Bone("B")})}), Bone("C")}), {"0:A<-", "1:B<A", "2:C<-"}},
        TreeCase{"BonesBesideAPolygonObjectDeepDown",
                 Null("O", {Null("N", {Null("M", {Polygon("P"), Bone("S")})}), Null("Lamp", {Bone("Off")})}),
                 {"0:S<-"}},
        TreeCase{"BoneBelowAPolygonObjectBelowABone",
                 Null("O", {Bone("R", {Polygon("Prop", {Bone("T")}), Bone("U")})}), {"0:R<-", "1:T<R", "2:U<R"}}),
    [](const ::testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

TEST(SkeletonTree, WorkedExampleChains)
{
    ObjectPtr root =
        Build(Null("O", {Bone("B0", {Bone("B1"), Bone("B2", {Bone("B3")})}), Null("N", {Bone("B4")}), Bone("B5")}));
    Skeleton skeleton(root.get());
    ASSERT_EQ(skeleton.GetSkeletonElementNumber(), 5);
    SkeletonElement* b0 = skeleton.GetFirstSkeletonElement();
    // B5 comes right after B0 although N stands between them in the scene: siblings are linked
    // from bone to bone.
    EXPECT_EQ(Chain(b0), (std::vector<std::string>{"B0", "B5"}));
    EXPECT_EQ(Chain(b0->GetChildSkeletonElement()), (std::vector<std::string>{"B1", "B2"}));
    // From B0 to its first child B1, on to the sibling B2, and down to B3.
    EXPECT_EQ(Chain(b0->GetChildSkeletonElement()->GetNextSkeletonElement()->GetChildSkeletonElement()),
              (std::vector<std::string>{"B3"}));
}

TEST(SkeletonTree, NeverVisitsTheObjectsSiblingsOrParents)
{
    // The exported object sits between bones, below a bone.
    ObjectPtr holder = Build(Bone("Up", {Bone("Before"), Null("O", {Bone("Inside")}), Bone("After")}));
    // The first child of Up is Before, and the next one is O.
    BaseObject* object = holder->GetDown()->GetNext();
    ASSERT_EQ(object->GetName(), String("O"));
    Skeleton skeleton(object);
    // Inside has no parent element although O itself lies below the bone Up: parents are looked
    // for only within the exported object.
    EXPECT_EQ(Numbering(skeleton), (std::vector<std::string>{"0:Inside<-"}));

    // Before is a bone without children. The object a skeleton is made for gets no number itself,
    // and its sibling After isn't reached, so nothing is left to count.
    Skeleton leaf(holder->GetDown());
    EXPECT_EQ(leaf.GetSkeletonElementNumber(), 0);
    EXPECT_EQ(leaf.GetFirstSkeletonElement(), nullptr);
}

TEST(SkeletonTree, ToIndexOutsideTheNumbersLeavesTheCursor)
{
    ObjectPtr root = Build(Null("O", {Bone("A"), Bone("B"), Bone("C")}));
    Skeleton skeleton(root.get());
    skeleton.ToIndex(1);
    SkeletonElement* b = skeleton.GetCurrentSkeletonElement();
    ASSERT_EQ(NameOf(b), "B");
    // Numbers run from 0 to 2 here, so 3 is the first one past the end.
    for (LONG index : {3, 4, -1}) {
        skeleton.ToIndex(index);
        EXPECT_EQ(skeleton.GetCurrentSkeletonElement(), b) << "index " << index;
    }

    ObjectPtr empty = Build(Null("E"));
    Skeleton none(empty.get());
    // Without elements even 0 is outside the numbers, and the cursor stays null.
    none.ToIndex(0);
    EXPECT_EQ(none.GetCurrentSkeletonElement(), nullptr);
}

// A wide and deep tree, released once per element (ASan reports a double or
// missing release).
TEST(SkeletonTree, ReleasesEveryElementOnce)
{
    std::vector<Node> limbs;
    // Each limb adds five bones: Limb, Upper, Lower, Hand and Thumb. The null Prop adds none, so
    // with Root there are 1 + 20 * 5 = 101 elements, and 102 allocations with the table.
    for (int i = 0; i < 20; ++i)
        limbs.push_back(Bone("Limb", {Bone("Upper", {Bone("Lower", {Bone("Hand"), Bone("Thumb")})}), Null("Prop")}));
    ObjectPtr root = Build(Null("O", {Bone("Root", limbs)}));
    // Starts the count afresh after the scene is built, so that only the skeleton's own
    // allocations are in it.
    host::ResetFaults();
    {
        Skeleton skeleton(root.get());
        EXPECT_EQ(skeleton.GetSkeletonElementNumber(), 1 + 20 * 5);
        // One per element, and one for the table of the elements by number.
        EXPECT_EQ(host::Count(host::Fault::allocation), 1u + 20 * 5 + 1);
    }
    host::ResetFaults();
}

TEST(SkeletonTree, FailedElementAllocationStopsTheTreeIncomplete)
{
    ObjectPtr root = Build(Null("O", {Bone("A", {Bone("B"), Bone("C")}), Bone("D")}));
    // Elements are allocated in the order of their numbers: A, B, and then C, which fails. D comes
    // after it and is not added either, so two bones are left.
    host::FailNth(host::Fault::allocation, 3);
    {
        Skeleton skeleton(root.get());
        // Cleared as soon as the tree is built, so that the checks below run with no fault set.
        host::ResetFaults();
        EXPECT_FALSE(skeleton.IsComplete());
        EXPECT_EQ(Numbering(skeleton), (std::vector<std::string>{"0:A<-", "1:B<A"}));
    }
    host::FailNth(host::Fault::allocation, 1);
    {
        Skeleton skeleton(root.get());
        host::ResetFaults();
        EXPECT_FALSE(skeleton.IsComplete());
        // The very first element failed, so there is no head to walk from, yet the skeleton can
        // still be asked and released.
        EXPECT_EQ(skeleton.GetFirstSkeletonElement(), nullptr);
        EXPECT_EQ(skeleton.GetSkeletonElementNumber(), 0);
    }
    // Without the table of the elements by number the tree is whole, and
    // every number is found by a walk.
    host::FailNth(host::Fault::allocation, 5);
    {
        // The four elements take the first four allocations, which makes the fifth the table.
        Skeleton skeleton(root.get());
        host::ResetFaults();
        EXPECT_TRUE(skeleton.IsComplete());
        EXPECT_EQ(Numbering(skeleton), (std::vector<std::string>{"0:A<-", "1:B<A", "2:C<A", "3:D<-"}));
    }
}

class BoneWeightMaps : public ::testing::Test {
protected:
    // Runs after a failed assertion as well, so a fault set in one test never reaches the next.
    ~BoneWeightMaps() override { host::ResetFaults(); }

    // A bone with a restriction tag holding `names` under 1100 and on.
    ObjectPtr MakeBone(const std::vector<const char*>& names, bool withTag = true)
    {
        ObjectPtr bone(BaseObject::Alloc(Obone));
        bone->SetName(String("Arm"));
        if (withTag) {
            BaseTag* tag = BaseTag::Alloc(Trestriction);
            // Entry k goes under RESTRICTION_NAME_FIRST + k, and entries beyond the given names
            // stay unset. No more than RESTRICTION_NAME_COUNT names are read back.
            for (size_t k = 0; k < names.size(); ++k)
                tag->GetDataInstance()->SetString(RESTRICTION_NAME_FIRST + static_cast<LONG>(k), String(names[k]));
            bone->InsertTag(tag);
        }
        return bone;
    }

    testing_support::ScriptedUi ui;
    Umbrix command;
};

TEST_F(BoneWeightMaps, UnsetEntriesAreEmpty)
{
    ObjectPtr bone = MakeBone({"Upper", "Lower"});
    SkeletonElement element(bone.get());
    // The array belongs to the caller and is released with delete[], hence the unique_ptr to
    // String[]. It has RESTRICTION_NAME_COUNT entries however many names are set.
    std::unique_ptr<String[]> names(command.GetVertexMaps(&element));
    ASSERT_NE(names, nullptr);
    std::vector<std::string> texts;
    for (LONG k = 0; k < RESTRICTION_NAME_COUNT; ++k)
        texts.push_back(names[k].Utf8());
    EXPECT_EQ(texts, (std::vector<std::string>{"Upper", "Lower", "", "", "", ""}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(BoneWeightMaps, BoneWithoutRestrictionTagHasNoneAndNoMessage)
{
    ObjectPtr bone = MakeBone({}, false);
    // A tag of another type, so that the bone does have a tag but no restriction among its tags.
    bone->InsertTag(BaseTag::Alloc(Tvertexmap + 1000));
    SkeletonElement element(bone.get());
    // Null without a message means there are no maps. A failed allocation returns null as well,
    // and only the message tells the two apart.
    EXPECT_EQ(command.GetVertexMaps(&element), nullptr);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(BoneWeightMaps, FailedAllocationSaysSo)
{
    ObjectPtr bone = MakeBone({"Upper"});
    SkeletonElement element(bone.get());
    // Set after the bone and the element exist, so the first allocation to come is the one inside
    // GetVertexMaps.
    host::FailNth(host::Fault::allocation, 1);
    EXPECT_EQ(command.GetVertexMaps(&element), nullptr);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Bone \"Arm\": out of memory.\nIts weight maps can't be exported."});
}

}  // namespace
