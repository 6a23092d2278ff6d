// The converter run on each written file (with OGRE's tools on a binary
// mesh as the options ask, mesh_upgrade.h), and the messages about the
// outcome: in single-object mode a success or the failure, in export-all
// mode only a failure.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "mesh_upgrade.h"

enum class FileKind { mesh, skeleton };

// Single-object mode: converts a written mesh file (`mesh` says what it
// holds) and says how it went; no success without its material script
// (`scriptFailed`). True when the binary file was made as asked.
bool ReportMesh(const ExportParameters& options, const Filename& file, const WrittenMesh& mesh, bool scriptFailed);
// Single-object mode: converts a written skeleton file and says how it
// went; with "Export all takes" the success names the animations written
// (`clips`).
void ReportSkeleton(const ExportParameters& options, const Filename& file, const String& clips);
// Export-all mode: converts a written file (a mesh file holding `mesh`);
// only a failure is said. True when the binary file was made as asked.
bool ConvertQuietly(const ExportParameters& options, const Filename& file, FileKind kind,
                    const WrittenMesh& mesh = WrittenMesh());
