// The skeleton format's elements as a table: under which element OGRE
// reads which child, and whether only the first of its name.
#include "skeleton_reader.h"

#include "read_error.h"

namespace convert {
namespace {

using Role = SkeletonReader::Role;

// One line of the table: under an open element of role `parent`, a child named `child` is kept and
// given `role`.
struct Rule {
    Role parent;
    Name child;  // unknown: any child
    Role role;
    // When true, a second child of that name under the same parent is skipped along with all
    // inside it.
    bool firstOnly;
};

// Start takes the first matching row, so <rotation> in a bone gets Role::rotation and its <axis> a
// leaf. No row has leaf or skip as parent, so whatever lies inside those is skipped.
constexpr Rule kRules[] = {
    {Role::root, Name::bones, Role::bones, true},
    {Role::root, Name::bonehierarchy, Role::hierarchy, true},
    {Role::root, Name::animations, Role::animations, true},
    {Role::root, Name::animationlinks, Role::links, true},
    {Role::bones, Name::unknown, Role::bone, false},
    {Role::bone, Name::position, Role::leaf, true},
    {Role::bone, Name::rotation, Role::rotation, true},
    {Role::bone, Name::scale, Role::leaf, true},
    {Role::rotation, Name::axis, Role::leaf, true},
    {Role::hierarchy, Name::unknown, Role::leaf, false},
    {Role::animations, Name::animation, Role::animation, false},
    {Role::animation, Name::baseinfo, Role::leaf, true},
    {Role::animation, Name::tracks, Role::tracks, true},
    {Role::tracks, Name::track, Role::track, false},
    {Role::track, Name::keyframes, Role::keyframes, true},
    {Role::keyframes, Name::keyframe, Role::keyframe, false},
    {Role::keyframe, Name::translate, Role::leaf, true},
    {Role::keyframe, Name::rotate, Role::rotation, true},
    {Role::keyframe, Name::scale, Role::leaf, true},
    {Role::links, Name::animationlink, Role::leaf, false},
};

// OGRE walks every child of these, text among them as well.
bool WalksEveryChild(Role role)
{
    return role == Role::bones || role == Role::hierarchy;
}

}  // namespace

// Pushes exactly one frame per call, kept or skipped, so that End can pop without looking at what
// it closes.
void SkeletonReader::Start(const ElementView& element)
{
    // With no element open this is the document's root, taken whatever its name.
    if (frames_.empty()) {
        frames_.push_back({Role::root, tree_.Add(ElementTree::kNone, element)});
        return;
    }
    const Frame parent = frames_.back();
    for (const Rule& rule : kRules) {
        if (rule.parent != parent.role || (rule.child != Name::unknown && rule.child != element.name()))
            continue;
        // The tree itself remembers which names were kept: a second <bones> finds the first there
        // and leaves the loop for the skip frame.
        if (rule.firstOnly && tree_.ChildNamed(parent.node, element.name()) != ElementTree::kNone)
            break;
        frames_.push_back({rule.role, tree_.Add(parent.node, element)});
        return;
    }
    // The missing node index is never used as a parent, since no rule matches under skip.
    frames_.push_back({Role::skip, ElementTree::kNone});
}

void SkeletonReader::End()
{
    frames_.pop_back();
}

// Only text directly inside the two roles walked child by child is refused; text elsewhere, such
// as inside a single bone or a skipped element, is ignored.
void SkeletonReader::Text(std::uint64_t offset)
{
    if (!frames_.empty() && WalksEveryChild(frames_.back().role))
        throw ReadError("text among elements, which OGRE's reader would take for one more element", offset);
}

}  // namespace convert
