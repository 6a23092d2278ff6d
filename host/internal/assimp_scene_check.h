// The checks an assimp scene passes before it is mapped onto a document:
// every array the importer follows is there, every index in range, the node
// tree a tree, and every number that the document takes finite.
#pragma once

#include <assimp/scene.h>

#include <string>

namespace host {

// Empty when the scene can be mapped; otherwise the first fault found, e.g.
// `mesh "Box": vertex 3: the position is not finite (inf, 0, 1)`.
//
// assimp's own aiProcess_ValidateDataStructure is stricter than the mapping
// needs: it refuses scenes without meshes (a file of lights), point clouds,
// empty meshes and lights without a node, all of which import.
std::string CheckScene(const aiScene& scene);

}  // namespace host
