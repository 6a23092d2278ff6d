// Checks over exported files that every test export and every fuzzed
// export must pass: well-formed XML, face indices below the vertex count,
// bone assignments naming existing vertices and bones, keyframe times
// increasing, poses of existing submeshes and vertices under names of
// their own, pose keyframes naming their own submesh's poses, material scripts and scene files marked as the exporter's,
// scene files in OGRE's DotScene form; and a text
// comparison that names the first differing line.
// Linked by the tests and by the fuzz targets.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Every broken invariant of a .mesh.xml file, one sentence each; empty when
// it keeps them all. With `boneCount`, bone indices must lie below it.
std::vector<std::string> MeshProblems(const std::string& meshPath, std::optional<int> boneCount = std::nullopt);

// The same for a .skeleton.xml file: bone ids 0..n-1, parents and tracks
// naming existing bones, animations of distinct names, keyframe times
// increasing within [0, length].
std::vector<std::string> SkeletonProblems(const std::string& skeletonPath);

// Both files of one export; the mesh's bone indices checked against the
// skeleton's bones.
std::vector<std::string> ExportProblems(const std::string& meshPath, const std::string& skeletonPath);

// The same for a material script the export wrote (.material): its first
// line is the exporter's mark, and it names each image of its texture
// units (a bare or quoted word) in `images`, when given.
std::vector<std::string> ScriptProblems(const std::string& scriptPath, std::vector<std::string>* images = nullptr);

// The same for a scene file the export wrote (.scene): its first line is
// the exporter's mark, it is well-formed XML in OGRE's DotScene form (a
// scene of format 1.1 whose nodes hold, in this order, a position, a
// rotation as a unit quaternion, a scale, then an entity naming its mesh,
// a light or a camera), and no two nodes, entities, lights or cameras
// share a name.
std::vector<std::string> SceneProblems(const std::string& scenePath);

// The bones of a .skeleton.xml file (-1 when it cannot be read).
int SkeletonBoneCount(const std::string& skeletonPath);

// An XML element as read back, for tests that look at values.
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<XmlElement> children;

    // Every element of that name below this one, in document order.
    std::vector<const XmlElement*> All(const std::string& elementName) const;
    // An attribute as a number (NaN when missing) or as text ("" when missing).
    double Number(const std::string& attribute) const;
    std::string Text(const std::string& attribute) const;
};
// The root element of a well-formed file, or nullopt.
std::optional<XmlElement> ReadXml(const std::string& path);

// Empty when the texts are equal, else the first differing line of each.
std::string FirstDifference(const std::string& expected, const std::string& actual);

}  // namespace testing_support
