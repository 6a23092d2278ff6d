// An object's placement in a scene file: position, rotation (h, p, b or a
// quaternion), scale or a whole matrix, and the animation tracks.
#pragma once

#include "c4d_object.h"
#include "object_animation.h"
#include "scene_reader.h"

namespace host::scene {

// What an object's placement fields gave; the static components and the
// tracks are kept as the host animates them.
struct Placement {
    ObjectAnimation animation;
    Matrix matrix;
    bool hasPosition = false;
    bool hasRotation = false;
    bool hasQuaternion = false;
    bool hasScale = false;
    bool hasMatrix = false;
    bool hasTracks = false;
    bool quaternionTrack = false;  // the rotation track holds quaternion keys
};

// Each reads the value of the object field of that name.
bool ReadPosition(SceneReader& reader, json::value& value, Placement* placement);
bool ReadRotation(SceneReader& reader, json::value& value, Placement* placement);
bool ReadQuaternion(SceneReader& reader, json::value& value, Placement* placement);
bool ReadScale(SceneReader& reader, json::value& value, Placement* placement);
bool ReadMatrix(SceneReader& reader, json::value& value, Placement* placement);
bool ReadTracks(SceneReader& reader, json::value& value, Placement* placement);

// A track: keys with strictly increasing frames, each value `components`
// numbers (4: a unit quaternion; 1: a plain number).
bool ReadTrack(SceneReader& reader, json::value& value, std::size_t components, std::vector<TrackKey>* keys);

// The rules between the fields, checked once the object is read; the path
// is the object's.
bool CheckPlacement(SceneReader& reader, const Placement& placement);

// Gives the object its static local matrix and, when it has keys, its tracks.
void ApplyPlacement(Placement placement, BaseObject* object);

}  // namespace host::scene
