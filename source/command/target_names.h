// The names of an export's output files: the mesh and skeleton suffixes,
// the double-suffix rule that turns one into the other, the material
// script beside a mesh, and the scene file.
#pragma once

#include "c4d.h"
#include "file_name_rule.h"

constexpr char kMeshSuffix[] = ".mesh.xml";
constexpr char kSkeletonSuffix[] = ".skeleton.xml";
constexpr char kMaterialScriptSuffix[] = ".material";
constexpr char kBinaryMeshSuffix[] = ".mesh";
constexpr char kSceneSuffix[] = ".scene";
static_assert(sizeof kSkeletonSuffix - 1 <= common::kBaseNameEndingBytes &&
                  sizeof kMeshSuffix - 1 <= common::kBaseNameEndingBytes &&
                  sizeof kSceneSuffix - 1 < sizeof kMaterialScriptSuffix - 1,
              "every file named after a base name fits (a numbered scene as a numbered script does)");
// The base name of a scene file for a document that has no file name.
constexpr char kUnnamedDocumentBase[] = "Untitled";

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

// The scene file in `directory`: base + ".scene", with `number` above 0
// base + "-1.scene" and so on.
Filename SceneFileName(const Filename& directory, const String& base, LONG number);

// The base name of the scene file of a whole document: its file's name
// without the suffix ("demo.json" gives demo), by the rule for names made
// from object names.
String SceneBaseName(const Filename& documentName);

// Points `output` at base + suffix inside `directory`.
void PointAt(Filename& output, const Filename& directory, const String& base, const char* suffix);
