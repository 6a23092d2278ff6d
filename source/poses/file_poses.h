// The poses of one mesh file, gathered from its prepared submeshes as each
// is written, for the poses block after the submeshes: every pose morph
// target of every member of every submesh, in submesh then member then
// target order (the pose's number in the file), each with the vertices it
// moves (only those) and the normal it gives them where it changes it.
// Also the box of every vertex at rest, whose diagonal a tolerance of
// "Reduce keyframes" is a fraction of.
#pragma once

#include "c4d.h"
#include "lists/host_list.h"
#include "mesh/prepared_mesh.h"
#include "vector3d.h"

// One vertex a pose moves (or whose normal it changes): its number in the
// submesh, how far the pose moves it and its normal in the pose (its own
// where the pose leaves it: OGRE 1.12 drops an offset shorter than 1/1000
// that comes without a normal).
struct PoseVertex {
    LONG vertex;
    Vector offset;
    Vector normal;
};

struct FilePose {
    // The submesh, as the file numbers them.
    LONG submesh;
    // The submesh source (mesh/submesh_sources.h) of the object whose target
    // it is, and the target's number in it (mesh/pose_targets.h).
    LONG source;
    LONG target;
    // Its vertices: PoseVertices() from firstVertex on.
    LONG firstVertex;
    LONG vertexCount;
    // How far it moves a vertex at most: the largest offset's length.
    double reach;
};

class FilePoses {
public:
    // Adds the poses of one member of submesh `submesh`, the prepared copy
    // of source `source`, whose vertices are numbered from `firstVertex`
    // on in the submesh; and its vertices to the box. False without memory.
    bool Gather(const PreparedMesh& part, LONG source, LONG submesh, LONG firstVertex);

    LONG Count() const { return poses_.Count(); }
    const FilePose& operator[](LONG pose) const { return poses_[pose]; }
    const PoseVertex* Vertices(const FilePose& pose) const { return vertices_.Data() + pose.firstVertex; }
    // The diagonal of the box of every vertex at rest; 0 without vertices.
    double Diagonal() const;

private:
    bool GatherPose(const PreparedMesh& part, LONG target, FilePose* pose);

    HostList<FilePose> poses_;
    HostList<PoseVertex> vertices_;
    common::Vec3d low_, high_;
    bool any_ = false;
};
