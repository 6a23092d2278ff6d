// umbrix-convert beside OgreXMLConverter, in one run: each converter's
// time and peak memory on the same generated grid's XML, shared and
// unshared, with no bones and with 20, and whether both wrote the same
// bytes.
#pragma once

#include <functional>
#include <string>

#include "measure.h"

namespace bench {

// Exports the benchmark's quad grid of about `triangles` triangles, with
// normals, UVs, a material and `bones` bones, vertices shared or not, into
// `file`.
using MeshExport = std::function<Measurement(long triangles, const std::string& file, int bones, bool share)>;

void ConverterTargets(const std::string& dir, bool quick, const MeshExport& exportMesh);

}  // namespace bench
