// Audits the bone weights of a written submesh against what OGRE keeps of
// them, and says so on the console.
#include "weight_audit.h"

#include <cmath>
#include <new>

#include "command/messages.h"
#include "mesh/submesh_vertices.h"

namespace {

// One more than OGRE keeps: the strongest of them is the strongest dropped.
constexpr LONG kTrackedWeights = kOgreWeightsPerVertex + 1;

// A vertex's weights as the audit sees them: the strongest few, in falling
// order, and what OGRE's limit and scaling need to know. A weight of 0 is
// no assignment (the writer leaves it out).
struct VertexWeights {
    Real strongest[kTrackedWeights];
    LONG assignments;
    double sum;

    void Add(Real weight)
    {
        if (weight == 0)
            return;
        LONG at = assignments < kTrackedWeights ? assignments : kTrackedWeights;
        ++assignments;
        sum += weight;
        if (at == kTrackedWeights) {
            if (weight <= strongest[kTrackedWeights - 1])
                return;
            --at;
        }
        for (; at > 0 && strongest[at - 1] < weight; --at)
            strongest[at] = strongest[at - 1];
        strongest[at] = weight;
    }
};

void Count(const VertexWeights& vertex, WeightAudit* audit)
{
    const bool overLimit = vertex.assignments > kOgreWeightsPerVertex;
    const bool unweighted = vertex.assignments == 0;
    const bool offSum = !unweighted && std::fabs(vertex.sum - 1.0) > kWeightSumTolerance;
    if (overLimit) {
        const Real dropped = vertex.strongest[kOgreWeightsPerVertex];
        if (audit->overLimit == 0 || dropped > audit->largestDropped)
            audit->largestDropped = dropped;
    }
    audit->overLimit += overLimit ? 1 : 0;
    audit->offSum += offSum ? 1 : 0;
    audit->unweighted += unweighted ? 1 : 0;
    audit->changed += overLimit || offSum || unweighted ? 1 : 0;
}

}  // namespace

WeightAudit AuditWeights(const PreparedMesh& mesh)
{
    WeightAudit audit;
    if (mesh.copy == nullptr || !mesh.hasBoneAssignments)
        return audit;
    const SubmeshVertices vertices(mesh);
    audit.vertices = vertices.Count();
    const LONG pointCount = mesh.copy->GetPointCount();
    // Zero-filled: no weights yet. Every vertex has the weights of its point.
    VertexWeights* points = GeAllocType<VertexWeights>(static_cast<std::size_t>(pointCount > 0 ? pointCount : 1));
    if (points == nullptr)
        return audit;
    for (LONG m = 0; m < mesh.weightMapCount; ++m) {
        const BoneWeightMap& map = mesh.weightMaps[m];
        for (LONG p = 0; p < map.count && p < pointCount; ++p)
            points[p].Add(map.weights[p]);
    }
    const VertexWeights none{};
    for (LONG v = 0; v < audit.vertices; ++v) {
        const LONG p = vertices.Point(v);
        Count(p >= 0 ? points[p] : none, &audit);
    }
    GeFree(points);
    audit.audited = true;
    return audit;
}

String WeightAuditLine(const String& objectName, const WeightAudit& audit)
{
    String groups;
    if (audit.overLimit > 0)
        groups =
            JoinedGroupsText(groups, OverLimitGroupText(audit.overLimit, kOgreWeightsPerVertex, audit.largestDropped));
    if (audit.offSum > 0)
        groups = JoinedGroupsText(groups, OffSumGroupText(audit.offSum));
    if (audit.unweighted > 0)
        groups = JoinedGroupsText(groups, UnweightedGroupText(audit.unweighted));
    return WeightAuditText(objectName, audit.changed, audit.vertices, groups, kOgreWeightsPerVertex);
}

void ReportWeightAudit(const String& objectName, const WeightAudit& audit)
{
    if (audit.audited && audit.changed > 0)
        GePrint(WeightAuditLine(objectName, audit));
}

void FileWeightAudits::Add(const String& objectName, const WeightAudit& audit)
{
    if (!audit.audited || audit.changed == 0)
        return;
    try {
        audits_.emplace_back(objectName, audit);
    } catch (const std::bad_alloc&) {
        // The audit only advises: the file is whole without its line.
    }
}

void FileWeightAudits::Report(bool linksSkeleton) const
{
    if (!linksSkeleton)
        return;
    for (const auto& [objectName, audit] : audits_)
        ReportWeightAudit(objectName, audit);
}
