// Gathering the vertices each bone of a skeleton file moves, from the
// file's submeshes and the weights their bones give them.
#include "bone_reach.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "mesh/bone_weights.h"
#include "mesh/submesh_sources.h"

using common::Vec3d;

namespace {

// A bone's vertices while they come: the first few of them, the box of all
// in the bone's bind axes, and the largest reach.
struct PointGathering {
    C4D_HOST_ALLOCATED

    Vec3d first[kBonePointLimit];
    LONG distinct = 0;
    bool overflowed = false;
    Vec3d low, high;
    double reach = 0;

    // Takes one vertex in three forms: u is its offset from the bind position in the object's
    // axes, inBindAxes the same offset turned into the bone's axes, and scaledLength its length
    // with the bind scale divided out. The reach and the box are updated before any return,
    // because they must cover repeated vertices and those past the limit too.
    void Add(const Vec3d& u, const Vec3d& inBindAxes, double scaledLength)
    {
        reach = std::max(reach, scaledLength);
        if (distinct == 0 && !overflowed) {
            low = high = inBindAxes;
        } else {
            low = {std::min(low.x, inBindAxes.x), std::min(low.y, inBindAxes.y), std::min(low.z, inBindAxes.z)};
            high = {std::max(high.x, inBindAxes.x), std::max(high.y, inBindAxes.y), std::max(high.z, inBindAxes.z)};
        }
        if (overflowed)
            return;
        // Only exactly equal offsets count as repeats, and they take no slot. The scan never
        // passes kBonePointLimit entries, so the cost per vertex stays bounded.
        for (LONG i = 0; i < distinct; ++i)
            if (first[i].x == u.x && first[i].y == u.y && first[i].z == u.z)
                return;
        // The vertex that finds the list full is not stored, but the box above already holds it.
        // From here on Gather uses the box in place of the list.
        if (distinct == kBonePointLimit)
            overflowed = true;
        else
            first[distinct++] = u;
    }
};

}  // namespace

// The gathering of every bone, and the submesh whose points come.
struct BoneReach::Gathering : WeightMapVisitor {
    C4D_HOST_ALLOCATED

    Gathering(const OgreBoneTransform* bindTransforms, LONG bones)
        : binds(bindTransforms), count(bones),
          bones(new (std::nothrow) PointGathering[static_cast<std::size_t>(std::max<LONG>(bones, 1))])
    {
    }
    ~Gathering() override
    {
        delete[] bones;
        GeFree(placed);
    }

    // The submesh's points in the object's space at rest. False without memory.
    bool Place(const SubmeshSource& source)
    {
        const auto* object = static_cast<const PolygonObject*>(source.object);
        const LONG points = object->GetPointCount();
        GeFree(placed);
        // At least one entry is asked for, so that a null result means lack of memory and not a
        // submesh without points.
        placed = GeAllocType<Vec3d>(static_cast<std::size_t>(std::max<LONG>(points, 1)));
        if (placed == nullptr)
            return false;
        placedCount = points;
        const Vector* point = object->GetPointR();
        for (LONG p = 0; p < points; ++p)
            placed[p] = common::ToDouble(source.placed ? source.placement * point[p] : point[p]);
        return true;
    }

    // Needs Place to have run for the submesh that `point` numbers. A bone number outside the
    // skeleton is passed over.
    void AddPoint(LONG bone, LONG point)
    {
        if (bone < 0 || bone >= count)
            return;
        const OgreBoneTransform& bind = binds[bone];
        const Vec3d u{placed[point].x - bind.position.x, placed[point].y - bind.position.y,
                      placed[point].z - bind.position.z};
        // The division runs along the object's axes, before any turn: an offset of (4, 0, 0) under
        // a bind scale of (2, 1, 1) counts as a length of 2.
        const Vec3d scaled{u.x / bind.scale.x, u.y / bind.scale.y, u.z / bind.scale.z};
        bones[bone].Add(u, Rotated(Inverse(bind.orientation), u), Length(scaled));
    }

    bool Visit(const BoneWeightMap& map) override
    {
        // The map may hold more entries than the placed submesh has points, or fewer, so only the
        // points both have are read.
        const LONG points = std::min(map.count, placedCount);
        // A weight decides only whether the vertex belongs to the bone; its size plays no part.
        for (LONG p = 0; p < points; ++p)
            if (map.weights[p] > 0)
                AddPoint(map.bone, p);
        return true;
    }

    const OgreBoneTransform* binds;
    LONG count;
    PointGathering* bones;
    Vec3d* placed = nullptr;
    LONG placedCount = 0;
};

BoneReach::~BoneReach()
{
    delete[] points_;
}

// Takes the submeshes one at a time: places its points, widens the object's box, then hands each
// point to the bones that move it. The bones' point sets are written only after the last submesh.
// On failure points_ stays allocated for the destructor to free.
bool BoneReach::Gather(BaseObject* object, const Skeleton& skeleton, const OgreBoneTransform* binds)
{
    const LONG count = skeleton.GetSkeletonElementNumber();
    std::unique_ptr<Gathering> gathering(new (std::nothrow) Gathering(binds, count));
    points_ = new (std::nothrow) BonePoints[static_cast<std::size_t>(std::max<LONG>(count, 1))];
    SubmeshSources sources;
    // The constructor of Gathering cannot report a failed allocation, so its array is tested here,
    // before anything is added to it.
    if (gathering == nullptr || gathering->bones == nullptr || points_ == nullptr ||
        !CollectSubmeshes(object, &skeleton, &sources))
        return false;
    for (LONG s = 0; s < sources.Count(); ++s) {
        const SubmeshSource& source = sources[s];
        if (!gathering->Place(source))
            return false;
        for (LONG p = 0; p < gathering->placedCount; ++p) {
            const Vec3d& v = gathering->placed[p];
            // This box takes in every placed point, whether or not a bone moves it, and any_ lets
            // the first point set both corners.
            low_ = any_ ? Vec3d{std::min(low_.x, v.x), std::min(low_.y, v.y), std::min(low_.z, v.z)} : v;
            high_ = any_ ? Vec3d{std::max(high_.x, v.x), std::max(high_.y, v.y), std::max(high_.z, v.z)} : v;
            any_ = true;
        }
        // Such a submesh follows one bone as a whole, so all its points go to that bone and no
        // weight maps are visited.
        if (source.rigidBone >= 0) {
            for (LONG p = 0; p < gathering->placedCount; ++p)
                gathering->AddPoint(source.rigidBone, p);
            continue;
        }
        auto* polygons = static_cast<PolygonObject*>(source.object);
        if (VisitBoneWeightMaps(skeleton, source, polygons, *gathering, false).lackedMemory)
            return false;
    }
    for (LONG b = 0; b < count; ++b) {
        const PointGathering& gathered = gathering->bones[b];
        BonePoints& points = points_[b];
        points.reach = gathered.reach;
        if (!gathered.overflowed) {
            points.count = gathered.distinct;
            std::copy(gathered.first, gathered.first + gathered.distinct, points.points);
            continue;
        }
        points.count = kBonePointLimit;
        // The bits of the number pick the corner: 5 is 4 + 1, which gives high x, low y and high
        // z.
        for (LONG corner = 0; corner < kBonePointLimit; ++corner) {
            const Vec3d inBindAxes{(corner & 1) ? gathered.high.x : gathered.low.x,
                                   (corner & 2) ? gathered.high.y : gathered.low.y,
                                   (corner & 4) ? gathered.high.z : gathered.low.z};
            // Undoes the turn made in AddPoint, so that corners and listed vertices alike are
            // offsets from the bind position in the object's axes.
            points.points[corner] = Rotated(binds[b].orientation, inBindAxes);
        }
    }
    return true;
}

double BoneReach::Diagonal() const
{
    // Zero when no point was gathered, which makes BonePlacement::Shortfalls skip its division and
    // report no bones.
    return any_ ? Length(Vec3d{high_.x - low_.x, high_.y - low_.y, high_.z - low_.z}) : 0;
}
