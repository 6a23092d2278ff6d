// The weights OGRE will not play as a submesh gives them. When OGRE loads a
// mesh it keeps the 4 strongest bone assignments of a vertex, drops the
// rest and scales the kept weights to sum to 1; a vertex without weights
// follows wholly the lowest-numbered bone its submesh's assignments name
// (OGRE's blend index 0). Once a mesh file that links its skeleton is
// written, one console line per submesh says how many vertices of the
// object OGRE changes; a file without its skeleton is not skinned, and
// gets none. The weights in the file stay as the document gives them.
#pragma once

#include <utility>
#include <vector>

#include "c4d.h"
#include "mesh/prepared_mesh.h"

// The bone assignments OGRE keeps of a vertex.
constexpr LONG kOgreWeightsPerVertex = 4;
// How far from 1 a vertex's weights may sum before OGRE's scaling shows.
constexpr Real kWeightSumTolerance = 1e-3f;

struct WeightAudit {
    LONG vertices = 0;          // of the submesh
    LONG changed = 0;           // vertices in at least one of the groups below
    LONG overLimit = 0;         // more than 4 weights that are not 0
    LONG offSum = 0;            // weights that do not sum to 1 within the tolerance
    LONG unweighted = 0;        // no weight that is not 0
    Real largestDropped = 0;    // the strongest weight OGRE drops, over all vertices
    bool audited = false;       // false: there was no memory to look
};

// The audit of the assignments the writer writes for `mesh`: every weight
// map's weights other than 0, one assignment each.
WeightAudit AuditWeights(const PreparedMesh& mesh);

// The console line of the audit (messages.h's WeightAuditText).
String WeightAuditLine(const String& objectName, const WeightAudit& audit);

// The console line for the object of the submesh, when OGRE changes any of
// its vertices; nothing otherwise, or when the audit had no memory (the
// file is whole all the same).
void ReportWeightAudit(const String& objectName, const WeightAudit& audit);

// The audits of one mesh file's submeshes, kept until the file is written:
// a bone without a restriction tag may switch the skeleton off after the
// weights of a submesh were written.
class FileWeightAudits {
public:
    // The audit of a written submesh of the object `objectName`; dropped
    // when there is no memory to keep it.
    void Add(const String& objectName, const WeightAudit& audit);
    // Each kept audit's line (ReportWeightAudit), when the file links its
    // skeleton.
    void Report(bool linksSkeleton) const;

private:
    std::vector<std::pair<String, WeightAudit>> audits_;
};
