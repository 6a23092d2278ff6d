// A polygon object's points and polygons in a scene file, and the rules
// between them and the object's tags, checked once the whole object is
// read (its fields may come in any order).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "c4d_object.h"
#include "scene_reader.h"
#include "scene_tags.h"

namespace host::scene {

// The first polygon index beyond the 32-bit range; the polygon keeps it
// clamped until the point count is known.
struct LargeIndex {
    std::size_t polygon;
    std::size_t corner;
    std::int64_t value;
};

// What the rules between an object's fields need once all are read.
struct GeometryChecks {
    std::vector<TagCount> tagCounts;
    std::optional<LargeIndex> largeIndex;
};

// Each reads the value of the object field of that name into the object.
bool ReadPoints(SceneReader& reader, json::value& value, PolygonObject* object);
bool ReadPolygons(SceneReader& reader, json::value& value, PolygonObject* object, GeometryChecks* checks);

// Every polygon index names a point, and every UVW and vertex map tag has
// one element per polygon or point; the path is the object's.
bool CheckGeometry(SceneReader& reader, const PolygonObject& object, const std::string& name,
                   const GeometryChecks& checks);

}  // namespace host::scene
