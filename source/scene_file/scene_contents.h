// What a scene file holds: the entities of the exported objects, each
// naming its binary mesh, and the document's lights and cameras, each with
// its placement in the world.
#pragma once

#include <vector>

#include "c4d.h"

// An exported object and its binary mesh, a file name in the scene's folder.
struct SceneEntity {
    BaseObject* object;
    String meshFile;
};

// A light or camera of the document and where it stands in the world.
struct ScenePlaced {
    BaseObject* object;
    Matrix world;
};

// Every light and camera of the document, at any depth (below an exported
// object too: they light and view the world, not the object), in document
// order, depth-first, each at its rest placement in the world
// (RestPlacementBelow, mesh/submesh_sources.h). Throws std::bad_alloc.
std::vector<ScenePlaced> LightsAndCameras(BaseDocument* document);
