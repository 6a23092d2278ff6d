// The names of an export's output files: the mesh and skeleton suffixes,
// and the double-suffix rule that turns one into the other.
#pragma once

#include "c4d.h"

constexpr char MESH_SUFFIX[] = ".mesh.xml";
constexpr char SKELETON_SUFFIX[] = ".skeleton.xml";

// Removes the double suffix of `name`: its last two suffixes (".mesh.xml",
// or whatever the person typed), so "Cube.mesh.xml" becomes "Cube".
void ClearDoubleSuffix(Filename& name);

// Replaces the double suffix of `name` with `suffix`.
void SetDoubleSuffix(Filename& name, const char* suffix);

// The base name of the skeleton beside a mesh file: the file part of the
// mesh's name without its double suffix (".../Cube.mesh.xml" gives Cube).
String SkeletonBaseName(const Filename& meshName);

// Points `output` at base + suffix inside `directory`.
void PointAt(Filename& output, const Filename& directory, const String& base, const char* suffix);
