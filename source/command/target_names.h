// The names of an export's output files: the mesh and skeleton suffixes,
// the double-suffix rule that turns one into the other, and the material
// script beside a mesh.
#pragma once

#include "c4d.h"
#include "file_name_rule.h"

constexpr char kMeshSuffix[] = ".mesh.xml";
constexpr char kSkeletonSuffix[] = ".skeleton.xml";
constexpr char kMaterialScriptSuffix[] = ".material";
static_assert(sizeof kSkeletonSuffix - 1 <= common::kBaseNameEndingBytes &&
                  sizeof kMeshSuffix - 1 <= common::kBaseNameEndingBytes,
              "every file named after a base name fits");

// Removes the double suffix of `name`: its last two suffixes (".mesh.xml",
// or whatever the person typed), so "Cube.mesh.xml" becomes "Cube".
void ClearDoubleSuffix(Filename& name);

// Replaces the double suffix of `name` with `suffix`.
void SetDoubleSuffix(Filename& name, const char* suffix);
// The same for a chosen target, whose base name is first cut in whole
// characters to leave room for every file named after it
// (common::kBaseNameMostBytes); true when it was cut.
bool SetFittingDoubleSuffix(Filename& name, const char* suffix);

// The base name of the skeleton beside a mesh file: the file part of the
// mesh's name without its double suffix (".../Cube.mesh.xml" gives Cube).
String SkeletonBaseName(const Filename& meshName);

// The material script beside a mesh file: ".../Cube.mesh.xml" gives
// ".../Cube.material", with `number` above 0 ".../Cube-1.material" and so on.
Filename MaterialScriptName(const Filename& meshName, LONG number);

// Points `output` at base + suffix inside `directory`.
void PointAt(Filename& output, const Filename& directory, const String& base, const char* suffix);
