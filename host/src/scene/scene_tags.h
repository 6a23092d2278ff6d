// An object's tags in a scene file: UVW, vertex colour, texture, vertex
// map, restriction, phong, normal, pose morph and tags of any other kind.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "c4d_object.h"
#include "scene_reader.h"

namespace host::scene {

// A count that must match the object's polygons or points, checked when
// the whole object is read (its points may come after its tags).
struct TagCount {
    std::size_t tag;         // index in the object's tags
    std::string_view field;  // the field that gave the count
    std::size_t count;
    bool perPolygon;         // one per polygon, else one per point
    const char* element;     // what is counted, for the message: "UVW record"
    // A pose morph target's offsets: the target's index in the tag, and its name.
    std::optional<std::size_t> target = std::nullopt;
    std::string targetName = {};
};

// A texture tag's material, linked when the whole document is read (its
// materials may come after its objects).
struct MaterialLink {
    TextureTag* tag;
    std::string material;
    std::string path;  // of the "material" field, for the message
};

struct TagTarget {
    BaseObject* object = nullptr;
    bool isPolygonObject = false;
    std::vector<TagCount>* counts = nullptr;
    std::vector<MaterialLink>* links = nullptr;
};

// Reads the "tags" field of an object and appends the tags to it.
bool ReadTags(SceneReader& reader, json::value& value, const TagTarget& target);

}  // namespace host::scene
