// A document's takes in a scene file: named ranges of frames.
#pragma once

#include "c4d_document.h"
#include "scene_reader.h"

namespace host::scene {

// Reads the document's "takes" field and appends the takes to `document`.
bool ReadTakes(SceneReader& reader, json::value& value, BaseDocument* document);

}  // namespace host::scene
