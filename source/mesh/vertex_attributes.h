// The list of what a vertex carries besides its position (the working
// copy's point, which every vertex has), one entry per attribute, in the
// order OGRE's vertex elements stand in: each stage finds an attribute's
// treatment here or in its own table keyed by the attribute, and walks the
// streams (vertex_streams.h) in this order. A new attribute is one entry
// here, its source (attribute_sources.cpp) and its spelling
// (mesh_file/vertex_spelling.cpp); sharing compares every stream bit for
// bit over its components, so it needs nothing of its own.
//
// The colour has four components (RGBA, the fourth apart); further texture
// coordinate sets are streams of the one texcoord entry, numbered by their
// set. Tangents are no entry: OGRE's tools make them in the binary mesh
// from the normals and the first set (command/mesh_upgrade.h).
//
// A pose morph target's offsets are entries too, one stream per target
// (its set the target's number in the submesh), written apart as OGRE's
// poses rather than in a vertex buffer: sharing keeps vertices that move
// differently apart because it compares every stream, and the vertex split
// carries them as it carries the normals.
#pragma once

#include "c4d.h"

enum class VertexAttribute : LONG {
    normal,      // the shading normal, x y z
    colour,      // the diffuse colour, r g b a
    texcoord,    // a texture coordinate set, u v
    poseOffset,  // how far a pose morph target moves the vertex, x y z, per point
    poseNormal,  // the vertex's normal in a target that changes it, x y z; (0, 0, 0) where it does not
};
constexpr LONG kVertexAttributeCount = 5;

// The texture coordinate sets an OGRE vertex may have.
constexpr LONG kMaxTexcoordSets = 8;

// The components a value may have: the first three are a Vector, the fourth
// stands apart.
constexpr LONG kMaxComponents = 4;

struct AttributeEntry {
    VertexAttribute attribute;
    // The components written and compared.
    LONG components;
    // Turned by the placement's axes as a normal is (inverse transpose, unit
    // length kept), and so by a mirroring placement.
    bool turnsWithPlacement;
    // OGRE's software skinning blends it, in the copy of the buffer of the
    // positions; an attribute it does not blend is written in a buffer of its
    // own in a mesh with a skeleton, or OGRE would read it from that copy's
    // uninitialised bytes.
    bool blendedBySkinning;
    // Moved by the placement's axes as a direction between two points is
    // (the axes alone, no offset, its length scaled with them).
    bool movesWithPlacement = false;
    // Written apart from the vertex buffers (the poses' streams).
    bool writtenApart = false;
    // Every component of a vertex whose member of a merged submesh has no
    // value of it: 0, or 1 for a colour (white, opaque), which leaves a
    // texture as it is.
    Real absent = 0;
};

// The entries in OGRE's element order, indexed by VertexAttribute.
extern const AttributeEntry kVertexAttributes[kVertexAttributeCount];

inline const AttributeEntry& EntryOf(VertexAttribute attribute)
{
    return kVertexAttributes[static_cast<LONG>(attribute)];
}

// The order of the streams: by entry, then by set.
inline bool ComesBefore(VertexAttribute attribute, LONG set, VertexAttribute other, LONG otherSet)
{
    if (attribute != other)
        return static_cast<LONG>(attribute) < static_cast<LONG>(other);
    return set < otherSet;
}
