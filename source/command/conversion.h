// The converter run on each written file, and the messages about the
// outcome: in single-object mode a success or the failure, in export-all
// mode only a failure.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"

enum class FileKind { mesh, skeleton };

// Single-object mode: converts a written mesh file and says how it went;
// no success without its material script (`scriptFailed`). True when the
// converter made the binary file.
bool ReportMesh(const ExportParameters& options, const Filename& file, bool scriptFailed);
// Single-object mode: converts a written skeleton file and says how it
// went; with "Export all takes" the success names the animations written
// (`clips`).
void ReportSkeleton(const ExportParameters& options, const Filename& file, const String& clips);
// Export-all mode: converts a written file; only a failure is said. True
// when the converter made the binary file.
bool ConvertQuietly(const ExportParameters& options, const Filename& file, FileKind kind);
