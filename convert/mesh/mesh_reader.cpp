// Which children of which element OGRE's XMLMeshSerializer reads, and how.
// An element it never looks at is skipped whole, whatever it holds.
#include "mesh_reader.h"

#include <algorithm>
#include <cstring>

#include "attribute_values.h"
#include "item_readers.h"

namespace convert {
namespace {

// A claimed vertex count that reserves more is grown into instead.
constexpr std::size_t kMostReservedBytes = std::size_t(1) << 28;

}  // namespace

// Adds an empty store and returns its index, which the element keeps as its Bulk(). An index stays
// good when the vector grows, whereas a reference to a store does not outlast the next NewStore on
// the same vector.
template <class Store>
std::uint32_t MeshReader::NewStore(std::vector<Store>& stores)
{
    stores.emplace_back();
    return static_cast<std::uint32_t>(stores.size() - 1);
}

// Every open element is accounted for once: by a frame if it is read, or by skipped_ if it is not.
// The role of the innermost frame decides what a new element means. End undoes exactly one of the
// two, so each path through here must push one frame or add one to skipped_.
void MeshReader::Start(const ElementView& element)
{
    // The first element becomes the root whatever its name.
    if (frames_.empty()) {
        frames_.reserve(32);
        Frame root;
        root.role = Role::root;
        root.node = document_.tree.Add(ElementTree::kNone, element);
        frames_.push_back(root);
        return;
    }
    // Nothing inside a skipped element is looked at; only the depth is counted, so that its End
    // can be matched.
    if (skipped_ > 0) {
        ++skipped_;
        return;
    }
    Frame& parent = frames_.back();
    switch (parent.role) {
    // A leaf is in the tree with its attributes, but its children are not read.
    case Role::leaf:
        Skip();
        break;
    // Children of these roles go into the bulk stores and get no node in the tree.
    case Role::vertexBuffer:
    case Role::vertex: case Role::faces: case Role::assignments: case Role::pose: case Role::morphKeyframe:
    case Role::lodFaceList:
        OpenItem(parent, element);
        break;
    default:
        Open(parent, element);
        break;
    }
}

void MeshReader::End()
{
    // Skipped elements lie below the frames, so they close first. A skipped element with one child
    // takes the count to 2, and two Ends bring it back to 0 before a frame is popped.
    if (skipped_ > 0) {
        --skipped_;
        return;
    }
    // A vertex is complete only when its element closes, after all its children have been handed
    // to vertex_.
    if (frames_.back().role == Role::vertex)
        vertex_.End();
    frames_.pop_back();
}

// True for the roles whose children are taken without asking for a name first, where stray text
// would count as an element. Where children are looked up by name, text does no harm.
bool MeshReader::WalksEveryChild(const Frame& frame)
{
    switch (frame.role) {
    case Role::submeshes: case Role::vertexBuffer: case Role::faces: case Role::assignments: case Role::textures:
    case Role::levelOfDetail: case Role::subMeshNames: case Role::extremes: case Role::extremesEntry:
        return true;
    case Role::lodFaceList:
        // Up to the first face the list is searched by name; after it, each following child is
        // taken as a face.
        return frame.faceSeen;
    default:
        return false;
    }
}

void MeshReader::Text(std::uint64_t offset)
{
    // pugixml makes text a child, which OGRE would read as one more element.
    if (skipped_ == 0 && !frames_.empty() && WalksEveryChild(frames_.back()))
        throw ReadError("text among elements, which OGRE's reader would take for one more element", offset);
}

void MeshReader::Skip()
{
    ++skipped_;
}

// Looks in the tree, so it finds only children that were kept. This is how the first child of a
// name wins and later ones are skipped.
bool MeshReader::HasChild(const Frame& parent, Name name) const
{
    return document_.tree.ChildNamed(parent.node, name) != ElementTree::kNone;
}

// The push may move the frames, so `parent` and any other reference to a frame must not be used
// after this call. The returned reference lasts until the next push.
MeshReader::Frame& MeshReader::Keep(Role role, const Frame& parent, const ElementView& element, std::uint32_t bulk)
{
    Frame frame;
    frame.role = role;
    frame.bulk = bulk;
    // Handed down so that the faces frame knows the form of its submesh.
    frame.form = parent.form;
    frame.node = document_.tree.Add(parent.node, element, bulk);
    frames_.push_back(frame);
    return frames_.back();
}

void MeshReader::Open(const Frame& parent, const ElementView& element)
{
    const Name name = element.name();
    switch (parent.role) {
    case Role::root:
        OpenInRoot(parent, element);
        return;
    case Role::sharedGeometry: case Role::geometry:
        // No bounds means the geometry claimed no vertices, so its buffers are skipped.
        if (name == Name::vertexbuffer && parent.bounds != ElementTree::kNone)
            OpenVertexBuffer(parent, element);
        else
            Skip();
        return;
    case Role::submeshes:
        // Replaces the form inherited from the parent. It is worked out before the children
        // arrive, since it decides how faces and geometry are read.
        Keep(Role::submesh, parent, element).form = FormOf(element);
        return;
    case Role::submesh:
        OpenInSubmesh(parent, element);
        return;
    // Kept without a look at the name, because the assembly walks every child of these elements.
    case Role::textures: case Role::subMeshNames: case Role::extremesEntry:
        Keep(Role::leaf, parent, element);
        return;
    case Role::levelOfDetail: case Role::lodGenerated:
        OpenInLevels(parent, element);
        return;
    case Role::extremes:
        Keep(Role::extremesEntry, parent, element);
        return;
    case Role::poses:
        if (name == Name::pose)
            Keep(Role::pose, parent, element, NewStore(document_.poses));
        else
            Skip();
        return;
    // What remains are the animation roles; the leaf and item roles never get here, as Start deals
    // with them.
    default:
        OpenInAnimation(parent, element);
        return;
    }
}

void MeshReader::OpenInRoot(const Frame& parent, const ElementView& element)
{
    const Name name = element.name();
    static constexpr std::pair<Name, Role> kSections[] = {
        {Name::submeshes, Role::submeshes},     {Name::skeletonlink, Role::leaf},
        {Name::boneassignments, Role::assignments}, {Name::levelofdetail, Role::levelOfDetail},
        {Name::submeshnames, Role::subMeshNames}, {Name::extremes, Role::extremes},
        {Name::poses, Role::poses},             {Name::animations, Role::animations},
    };
    // Kept apart from the table because a geometry also needs its claimed vertex count and its
    // bounds.
    if (name == Name::sharedgeometry && !HasChild(parent, name)) {
        OpenGeometry(Role::sharedGeometry, parent, element);
        return;
    }
    for (const auto& [section, role] : kSections) {
        if (name == section && !HasChild(parent, name)) {
            // Bone assignments are the only section here with items directly below it; the others
            // get stores further down, or none.
            std::uint32_t bulk = role == Role::assignments ? NewStore(document_.assignments) : ElementTree::kNone;
            Keep(role, parent, element, bulk);
            return;
        }
    }
    Skip();
}

void MeshReader::OpenInSubmesh(const Frame& parent, const ElementView& element)
{
    const Name name = element.name();
    // Comes before the switch, so a repeated child is skipped before a second store is made for
    // it.
    if (HasChild(parent, name)) {
        Skip();
        return;
    }
    switch (name) {
    case Name::faces:
        // Faces that are not to be read still get a node but no store, and their children are
        // skipped. AssembleSubmesh tests the same flag before it uses the store.
        if (parent.form.readFaces)
            Keep(Role::faces, parent, element, NewStore(document_.faces));
        else
            Keep(Role::leaf, parent, element);
        return;
    case Name::geometry:
        // A submesh on the shared vertices keeps its geometry element as a leaf, so a vertexcount
        // is not even asked for.
        if (parent.form.useSharedVertices)
            Keep(Role::leaf, parent, element);
        else
            OpenGeometry(Role::geometry, parent, element);
        return;
    case Name::textures:
        Keep(Role::textures, parent, element);
        return;
    case Name::boneassignments:
        Keep(Role::assignments, parent, element, NewStore(document_.assignments));
        return;
    default:
        Skip();
        return;
    }
}

void MeshReader::OpenInLevels(const Frame& parent, const ElementView& element)
{
    // Every child is kept, even one of an unknown name, because AssembleLevelsOfDetail counts each
    // of them when it numbers the levels.
    if (parent.role == Role::levelOfDetail)
        Keep(element.name() == Name::lodgenerated ? Role::lodGenerated : Role::leaf, parent, element);
    else if (element.name() == Name::lodfacelist)
        Keep(Role::lodFaceList, parent, element, NewStore(document_.lodFaces));
    else
        Skip();
}

void MeshReader::OpenInAnimation(const Frame& parent, const ElementView& element)
{
    const Name name = element.name();
    switch (parent.role) {
    case Role::animations:
        if (name == Name::animation)
            Keep(Role::animation, parent, element);
        else
            Skip();
        return;
    case Role::animation:
        // Only the first of each is kept; tracks opens further, while baseinfo has nothing below
        // it to read.
        if ((name == Name::baseinfo || name == Name::tracks) && !HasChild(parent, name))
            Keep(name == Name::tracks ? Role::tracks : Role::leaf, parent, element);
        else
            Skip();
        return;
    case Role::tracks:
        if (name == Name::track) {
            const char* type = OptionalText(element, Name::type);
            // The comparison is exact. A missing or unknown type gives `other`, and the keyframes
            // of such a track are then kept as a leaf, with nothing read from inside them.
            TrackType trackType = type == nullptr                 ? TrackType::other
                                  : std::strcmp(type, "morph") == 0 ? TrackType::morph
                                  : std::strcmp(type, "pose") == 0  ? TrackType::pose
                                                                     : TrackType::other;
            Keep(Role::track, parent, element).trackType = trackType;
        } else {
            Skip();
        }
        return;
    case Role::track:
        // The type was settled when the track opened and now chooses how its first keyframes
        // element is read.
        if (name != Name::keyframes || HasChild(parent, name))
            Skip();
        else if (parent.trackType == TrackType::other)
            Keep(Role::leaf, parent, element);
        else
            Keep(parent.trackType == TrackType::morph ? Role::morphKeyframes : Role::poseKeyframes, parent, element);
        return;
    case Role::morphKeyframes:
        // Each morph keyframe gets a store of its own for its vectors; a pose keyframe needs none,
        // as its references stay in the tree.
        if (name == Name::keyframe)
            Keep(Role::morphKeyframe, parent, element, NewStore(document_.morphs));
        else
            Skip();
        return;
    case Role::poseKeyframes:
        if (name == Name::keyframe)
            Keep(Role::poseKeyframe, parent, element);
        else
            Skip();
        return;
    case Role::poseKeyframe:
        if (name == Name::poseref)
            Keep(Role::leaf, parent, element);
        else
            Skip();
        return;
    default:
        Skip();
        return;
    }
}

void MeshReader::OpenGeometry(Role role, const Frame& parent, const ElementView& element)
{
    // Taken even if no buffer follows, so a geometry without a vertexcount is refused at once.
    std::int32_t claimed = RequiredInt(element, Name::vertexcount);
    // OGRE reads no buffers of a geometry that claims no vertices.
    std::uint32_t bounds = claimed > 0 ? NewStore(document_.bounds) : ElementTree::kNone;
    Frame& frame = Keep(role, parent, element, bounds);  // `parent` is not used after this
    // Set on the new frame so that all the vertex buffers of this geometry extend the same bounds.
    frame.bounds = bounds;
    frame.claimedVertices = claimed;
}

void MeshReader::OpenVertexBuffer(const Frame& parent, const ElementView& element)
{
    std::uint32_t store = NewStore(document_.buffers);
    VertexBufferData& buffer = document_.buffers[store];
    buffer.layout = LayoutOf(element, colourType_, &document_.warnings);
    // The claimed count is above zero here, since a geometry without bounds opens no buffers, so
    // the cast cannot wrap. 1000 vertices of 32 bytes reserve 32000 bytes; 10 million would need
    // 320000000 and reserve 268435456 instead.
    std::size_t claimedBytes = static_cast<std::size_t>(parent.claimedVertices) * buffer.layout.vertexSize;
    buffer.bytes.reserve(std::min(claimedBytes, kMostReservedBytes));
    const std::uint32_t bounds = parent.bounds;  // before Keep moves the frames
    Keep(Role::vertexBuffer, parent, element, store).bounds = bounds;
}

// An item is read whole from its opening event and then skipped, so its End only lowers the count.
// A vertex is the exception: it gets a frame, because its values are in child elements.
void MeshReader::OpenItem(Frame& parent, const ElementView& element)
{
    switch (parent.role) {
    case Role::vertexBuffer: {
        // Both stores stay where they are while the vertex is open, as nothing below a vertex adds
        // a store.
        vertex_.Begin(document_.buffers[parent.bulk], document_.bounds[parent.bounds], element.Offset());
        // This frame has no node: vertices never enter the tree.
        Frame vertex;
        vertex.role = Role::vertex;
        frames_.push_back(vertex);
        return;
    }
    case Role::vertex:
        vertex_.Child(element);
        break;
    case Role::faces:
        ReadFace(element, parent.form, document_.faces[parent.bulk]);
        break;
    case Role::assignments:
        ReadAssignment(element, document_.assignments[parent.bulk]);
        break;
    case Role::pose:
        // A child of another name is ignored, though still counted by the Skip at the end.
        if (element.name() == Name::poseoffset)
            ReadPoseOffset(element, document_.poses[parent.bulk]);
        break;
    case Role::morphKeyframe:
        if (element.name() == Name::position || element.name() == Name::normal)
            ReadMorphVector(element, document_.morphs[parent.bulk]);
        break;
    default:  // lodFaceList: from its first <face>, every child is a face
        if (parent.faceSeen || element.name() == Name::face) {
            // Remembered in the list's own frame, where WalksEveryChild reads it too: from now on
            // text in this list is refused.
            parent.faceSeen = true;
            ReadLodFace(element, document_.lodFaces[parent.bulk]);
        }
        break;
    }
    // Reached by every item except a vertex; without it the item's End would pop the parent's
    // frame.
    Skip();
}

}  // namespace convert
