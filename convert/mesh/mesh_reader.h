// Reads a mesh document's events into a MeshDocument: keeps the elements
// OGRE's XML reader looks at, as it finds them (the first child of a name
// where it asks for one, every child where it walks them), skips the rest,
// and streams the bulk elements into their stores.
#pragma once

#include <OgreHardwareVertexBuffer.h>

#include <cstdint>
#include <vector>

#include "events.h"
#include "mesh_document.h"
#include "submesh_form.h"
#include "vertex_reader.h"

namespace convert {

class MeshReader : public EventSink {
public:
    // `colourType`: the type of vertex colours (-d3d, -gl).
    MeshReader(MeshDocument& document, Ogre::VertexElementType colourType)
        : document_(document), colourType_(colourType)
    {
    }

    void Start(const ElementView& element) override;
    void End() override;
    void Text(std::uint64_t offset) override;
    void Take(const EventBatch& batch, std::size_t first) override { ReplayInto(batch, first, *this); }

private:
    // What an open element is to the reading.
    enum class Role : std::uint8_t {
        root, sharedGeometry, submeshes, submesh, geometry, vertexBuffer, vertex, faces, assignments,
        textures, levelOfDetail, lodGenerated, lodFaceList, subMeshNames, extremes, extremesEntry, poses, pose,
        animations, animation, tracks, track, morphKeyframes, morphKeyframe, poseKeyframes, poseKeyframe, leaf,
    };
    enum class TrackType : std::uint8_t { other, morph, pose };
    struct Frame {
        Role role = Role::leaf;
        std::uint32_t node = ElementTree::kNone;
        std::uint32_t bulk = ElementTree::kNone;    // the element's store
        std::uint32_t bounds = ElementTree::kNone;  // a geometry's bounds, where OGRE reads its buffers
        std::int32_t claimedVertices = 0;           // a geometry's vertexcount
        SubmeshForm form;                         // of a submesh and its faces
        TrackType trackType = TrackType::other;
        bool faceSeen = false;                    // a lodfacelist's first <face> was read
    };

    void Open(const Frame& parent, const ElementView& element);
    void OpenInRoot(const Frame& parent, const ElementView& element);
    void OpenInSubmesh(const Frame& parent, const ElementView& element);
    void OpenInAnimation(const Frame& parent, const ElementView& element);
    void OpenItem(Frame& parent, const ElementView& element);
    void OpenInLevels(const Frame& parent, const ElementView& element);
    Frame& Keep(Role role, const Frame& parent, const ElementView& element, std::uint32_t bulk = ElementTree::kNone);
    // The element just opened and all it holds are not read.
    void Skip();
    static bool WalksEveryChild(const Frame& frame);
    bool HasChild(const Frame& parent, Name name) const;
    void OpenGeometry(Role role, const Frame& parent, const ElementView& element);
    void OpenVertexBuffer(const Frame& parent, const ElementView& element);
    template <class Store>
    std::uint32_t NewStore(std::vector<Store>& stores);

    MeshDocument& document_;
    Ogre::VertexElementType colourType_;
    std::vector<Frame> frames_;  // the open elements that are read
    std::uint32_t skipped_ = 0;  // open elements below them that are not
    VertexReader vertex_;
};

}  // namespace convert
