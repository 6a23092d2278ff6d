// Audits the bone weights of a written submesh against what OGRE keeps of
// them, and says so on the console.
#include "weight_audit.h"

#include <algorithm>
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

// Counts `vertices` vertices of these weights into the audit.
void Count(const VertexWeights& weights, LONG vertices, WeightAudit* audit)
{
    if (vertices == 0)
        return;
    const bool overLimit = weights.assignments > kOgreWeightsPerVertex;
    const bool unweighted = weights.assignments == 0;
    const bool offSum = !unweighted && std::fabs(weights.sum - 1.0) > kWeightSumTolerance;
    if (overLimit) {
        const Real dropped = weights.strongest[kOgreWeightsPerVertex];
        if (audit->overLimit == 0 || dropped > audit->largestDropped)
            audit->largestDropped = dropped;
    }
    audit->overLimit += overLimit ? vertices : 0;
    audit->offSum += offSum ? vertices : 0;
    audit->unweighted += unweighted ? vertices : 0;
    audit->changed += overLimit || offSum || unweighted ? vertices : 0;
}

// The points' weights are gathered a block of points at a time, map by
// map: the block's weights stay in the cache however many points and maps
// there are.
constexpr LONG kPointsPerBlock = 1024;

// How many vertices have each point's weights (zero-filled by the host),
// and how many have no point.
void CountPointUses(const SubmeshVertices& vertices, LONG* uses, LONG* pointless)
{
    for (LONG v = 0; v < vertices.Count(); ++v) {
        const LONG p = vertices.Point(v);
        if (p >= 0)
            ++uses[p];
        else
            ++*pointless;
    }
}

// Counts the vertices of points [first, end) into the audit.
void AuditBlock(const PreparedMesh& mesh, LONG first, LONG end, const LONG* uses, VertexWeights* block,
                WeightAudit* audit)
{
    for (LONG p = first; p < end; ++p)
        block[p - first] = VertexWeights{};
    for (LONG m = 0; m < mesh.weightMapCount; ++m) {
        const BoneWeightMap& map = mesh.weightMaps[m];
        for (LONG p = first; p < end && p < map.count; ++p)
            block[p - first].Add(map.weights[p]);
    }
    for (LONG p = first; p < end; ++p)
        Count(block[p - first], uses[p], audit);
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
    // Every vertex has the weights of its point.
    LONG* uses = GeAllocType<LONG>(static_cast<std::size_t>(pointCount > 0 ? pointCount : 1));
    auto* block = GeAllocType<VertexWeights>(kPointsPerBlock);
    LONG pointless = 0;
    if (uses == nullptr || block == nullptr) {
        GeFree(uses);
        GeFree(block);
        return audit;
    }
    CountPointUses(vertices, uses, &pointless);
    for (LONG first = 0; first < pointCount; first += kPointsPerBlock)
        AuditBlock(mesh, first, std::min(first + kPointsPerBlock, pointCount), uses, block, &audit);
    Count(VertexWeights{}, pointless, &audit);
    GeFree(uses);
    GeFree(block);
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
