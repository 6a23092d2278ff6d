// Placing the bones of a skeleton file so that OGRE skins as the host: the
// bind pose once, then each bone at each frame, written as the host has it
// wherever OGRE plays that alike.
#include "bone_placement.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "turn_and_scale_fit.h"

using common::Vec3d;

namespace {

constexpr LONG kNoParent = -1;
// Differences this small, relative to the sizes compared, are the noise of
// float matrices and of OGRE's float arithmetic, not a skew: a product of a
// few turns in floats is off by some 1e-7.
constexpr double kNoise = 1e-5;
// How much of the mean of a bone's vertices' spread every direction gets
// besides, so that a flat or thin set of vertices still decides the turn
// out of it.
constexpr double kSpreadFloor = 0.01;
// An error at the vertices this small, of the object's size, is not said.
constexpr double kShortfallOfSize = 1e-5;

double Sign(double value)
{
    return value < 0 ? -1 : 1;
}

Vec3d Signs(const Vec3d& v)
{
    return {Sign(v.x), Sign(v.y), Sign(v.z)};
}

Vec3d Times(const Vec3d& a, const Vec3d& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

bool HasZero(const Vec3d& v)
{
    return v.x == 0 || v.y == 0 || v.z == 0;
}

// The axes of `m` are at right angles, of one length, and do not mirror: a
// turn and an even scale, which OGRE derives below any parent of such
// bones as the host does, and moves as the host does.
bool IsSimilarity(const Matrix& m)
{
    const Vec3d x = common::ToDouble(m.v1), y = common::ToDouble(m.v2), z = common::ToDouble(m.v3);
    const double xx = common::Dot(x, x), yy = common::Dot(y, y), zz = common::Dot(z, z);
    const double largest = std::max({xx, yy, zz});
    const double noise = 2 * kNoise * largest;
    return largest - std::min({xx, yy, zz}) <= noise && std::fabs(common::Dot(x, y)) <= noise &&
           std::fabs(common::Dot(x, z)) <= noise && std::fabs(common::Dot(y, z)) <= noise &&
           common::Dot(x, common::Cross(y, z)) >= 0;
}

// Two maps alike within the noise: their linear parts, and where they put
// the point `at`, whose chain of bones spans `span`.
bool Alike(const AffineMap& a, const AffineMap& b, const Vec3d& at, double span)
{
    const Vec3d pa = Apply(a, at), pb = Apply(b, at);
    return LargestDifference(a.linear, b.linear) <= kNoise * LargestEntry(b.linear) &&
           Length(pa - pb) <= kNoise * (span + Length(pb));
}

// The local matrix whose decomposition (bone_pose.h) gives OGRE `local`,
// whose scale is negative in x alone if anywhere.
Matrix MatrixOf(const OgreBoneTransform& local)
{
    const LinearMap axes = ColumnsScaled(RotationMap(local.orientation), local.scale);
    auto vector = [](const Vec3d& v) {
        return Vector(static_cast<Real>(v.x), static_cast<Real>(v.y), static_cast<Real>(v.z));
    };
    Matrix m;
    m.off = vector(local.position);
    m.v1 = vector(axes.x);
    m.v2 = vector(axes.y);
    m.v3 = vector(axes.z);
    return m;
}

// The signs the scales of a derived transform take below a parent of scale
// `parentScale`, so that its local scale has the signs the decomposition of
// its matrix gives: a negative x alone where `linear`, the map the scale
// ends in, mirrors (besides the mirrors `others` has, each a parent's or
// bind's scale that the signs multiply).
Vec3d DerivedSigns(const LinearMap& linear, const Vec3d& parentScale, const Vec3d& others)
{
    const Vec3d parents = Times(Signs(parentScale), Signs(others));
    const double mirrored = Sign(Determinant(linear)) * parents.x * parents.y * parents.z;
    return Times(Vec3d{mirrored, 1, 1}, parents);
}

}  // namespace

// What every bone has: its parent, and whether it and every bone above it
// are similarities at rest and at the frame being placed.
struct BonePlacement::Link {
    LONG parent;
    bool similarAtRest;
    bool similarNow;
};

struct BonePlacement::RestBone {
    C4D_HOST_ALLOCATED

    AffineMap world;  // in the object's space, as the host places the bone at rest
    AffineMap worldInverse;
    double span = 0;  // the lengths of the chain of bones down to this one, at rest
    bool invertible = false;
    OgreBoneTransform bindAsRead;  // the local bind pose, as OGRE reads it
    bool known = false;  // the members above and the derived bind are set
};

struct BonePlacement::FrameBone {
    C4D_HOST_ALLOCATED

    AffineMap world;
    OgreBoneTransform derived;  // as OGRE derives the file's
    LONG known = -1;  // the frame that world and derived are of
};

BonePlacement::BonePlacement(BaseObject* object, const Skeleton& skeleton, PlacedBone* bones)
    : object_(object), skeleton_(skeleton), bones_(bones), count_(skeleton.GetSkeletonElementNumber())
{
}

BonePlacement::~BonePlacement()
{
    GeFree(links_);
    delete[] rest_;
    delete[] frame_;
    delete reach_;
    GeFree(bindDerived_);
    GeFree(chain_);
    GeFree(largestError_);
}

LONG BonePlacement::ParentOf(LONG bone) const
{
    return links_[bone].parent;
}

bool BonePlacement::Detailed()
{
    if (rest_ != nullptr)
        return true;
    if (lackedMemory_)
        return false;
    const auto room = static_cast<std::size_t>(std::max<LONG>(count_, 1));
    rest_ = new (std::nothrow) RestBone[room];
    frame_ = new (std::nothrow) FrameBone[room];
    bindDerived_ = GeAllocType<OgreBoneTransform>(room);
    chain_ = GeAllocType<LONG>(room);
    largestError_ = GeAllocType<double>(room);
    if (rest_ != nullptr && frame_ != nullptr && bindDerived_ != nullptr && chain_ != nullptr &&
        largestError_ != nullptr)
        return true;
    lackedMemory_ = true;
    delete[] rest_;
    rest_ = nullptr;
    return false;
}

bool BonePlacement::Prepare()
{
    links_ = GeAllocType<Link>(static_cast<std::size_t>(std::max<LONG>(count_, 1)));
    if (links_ == nullptr)
        return false;
    for (const SkeletonElement* element = skeleton_.GetFirstSkeletonElement(); element != nullptr;
         element = skeleton_.NextInNumbering(element)) {
        const SkeletonElement* parent = element->GetParentSkeletonElement();
        links_[element->GetIndex()].parent = parent != nullptr ? parent->GetIndex() : kNoParent;
    }
    // In numbering order a parent comes before its children.
    for (LONG b = 0; b < count_; ++b) {
        Link& link = links_[b];
        bones_[b].bind = bones_[b].Rest();
        link.similarAtRest =
            (link.parent == kNoParent || links_[link.parent].similarAtRest) && IsSimilarity(bones_[b].bind);
        if (link.similarAtRest)
            continue;
        if (!Detailed())
            return false;
        PlaceAtRest(b);
    }
    return true;
}

// The rest as it is where OGRE derives it as the host places it; else the
// bone's host position with the nearest turn and scale.
void BonePlacement::PlaceAtRest(LONG bone)
{
    KnowRest(bone);
    RestBone& rest = rest_[bone];
    Matrix bind;
    if (Alike(MapOf(bindDerived_[bone]), rest.world, Vec3d{}, rest.span) || !FitBind(bone, &bind))
        return;
    bones_[bone].bind = bind;
    rest.bindAsRead = BindAsRead(bind);
    const LONG parent = ParentOf(bone);
    bindDerived_[bone] = InParent(parent != kNoParent ? bindDerived_[parent] : OgreBoneTransform(), rest.bindAsRead);
}

void BonePlacement::KnowRest(LONG bone)
{
    LONG count = 0;
    for (LONG b = bone; b != kNoParent && !rest_[b].known; b = ParentOf(b))
        chain_[count++] = b;
    while (count > 0)
        LocateAtRest(chain_[--count]);
}

// The bone at rest in the object's space, and as OGRE reads its bind pose
// while that is its rest.
void BonePlacement::LocateAtRest(LONG bone)
{
    RestBone& rest = rest_[bone];
    const Matrix& local = bones_[bone].Bind();
    const LONG parent = ParentOf(bone);
    const AffineMap above = parent != kNoParent ? rest_[parent].world : AffineMap();
    rest.world = above * MapOf(local);
    rest.worldInverse = Inverse(rest.world);
    rest.invertible = Determinant(rest.world.linear) != 0;
    rest.span = Length(rest.world.offset - above.offset) + (parent != kNoParent ? rest_[parent].span : 0);
    rest.bindAsRead = BindAsRead(local);
    bindDerived_[bone] = InParent(parent != kNoParent ? bindDerived_[parent] : OgreBoneTransform(), rest.bindAsRead);
    rest.known = true;
}

bool BonePlacement::FitBind(LONG bone, Matrix* bind) const
{
    const RestBone& rest = rest_[bone];
    const LONG parent = ParentOf(bone);
    const OgreBoneTransform above = parent != kNoParent ? bindDerived_[parent] : OgreBoneTransform();
    const Vec3d signs = DerivedSigns(rest.world.linear, above.scale, Vec3d{1, 1, 1});
    TurnAndScale fit;
    if (HasZero(above.scale) || !NearestTurnAndScale(rest.world.linear, signs, LinearMap(), &fit))
        return false;
    const OgreBoneTransform derived{rest.world.offset, FromRotationMap(fit.turn), fit.scale};
    *bind = MatrixOf(LocalIn(above, derived));
    return true;
}

Matrix BonePlacement::Place(LONG bone, const Matrix& posed)
{
    if (bone == 0)
        ++frameNumber_;
    Link& link = links_[bone];
    link.similarNow = link.similarAtRest && (link.parent == kNoParent || links_[link.parent].similarNow) &&
                      IsSimilarity(posed);
    if (link.similarNow || !Detailed())
        return posed;
    return PlaceAsOgreCan(bone, posed);
}

// The posed matrix where OGRE plays it as the host moves the bone; else the
// bind transform moved by the host's move, as near as OGRE can follow it.
Matrix BonePlacement::PlaceAsOgreCan(LONG bone, const Matrix& posed)
{
    KnowRest(bone);  // and the rests above it
    const RestBone& rest = rest_[bone];
    if (!rest.invertible)
        return posed;
    if (ParentOf(bone) != kNoParent)
        Ensure(ParentOf(bone));
    KnowAsPosed(bone, posed);
    FrameBone& frame = frame_[bone];
    const AffineMap move = frame.world * rest.worldInverse;
    const BoneMove bindMove(bindDerived_[bone]);
    const Vec3d& bindPosition = bindDerived_[bone].position;
    AffineMap played = bindMove.Offset(frame.derived, bindPosition);
    if (Alike(played, move, bindPosition, rest.span))
        return posed;
    Matrix value = posed;
    if (FitMove(bone, move, &value)) {
        frame.derived = InParent(DerivedAbove(bone), KeyframeAsRead(rest.bindAsRead, bones_[bone].Bind(), value));
        played = bindMove.Offset(frame.derived, bindPosition);
    }
    NoteError(bone, played, move);
    return value;
}

const OgreBoneTransform& BonePlacement::DerivedAbove(LONG bone) const
{
    static const OgreBoneTransform kTop;
    return ParentOf(bone) != kNoParent ? frame_[ParentOf(bone)].derived : kTop;
}

// The bones not known at this frame were written as posed: the document
// still holds their pose. Their rests are known.
void BonePlacement::Ensure(LONG bone)
{
    LONG count = 0;
    for (LONG b = bone; b != kNoParent && frame_[b].known != frameNumber_; b = ParentOf(b))
        chain_[count++] = b;
    while (count > 0) {
        const LONG b = chain_[--count];
        KnowAsPosed(b, bones_[b].Posed());
    }
}

void BonePlacement::KnowAsPosed(LONG bone, const Matrix& posed)
{
    FrameBone& frame = frame_[bone];
    const LONG parent = ParentOf(bone);
    frame.world = parent != kNoParent ? frame_[parent].world * MapOf(posed) : MapOf(posed);
    frame.derived = InParent(DerivedAbove(bone), KeyframeAsRead(rest_[bone].bindAsRead, bones_[bone].Bind(), posed));
    frame.known = frameNumber_;
}

// OGRE's offset turns by the derived orientation against the bind's and
// scales by the derived scale over the bind's: the bind transform moved by
// the nearest turn and scale, placed at the host's position of the bone.
bool BonePlacement::FitMove(LONG bone, const AffineMap& move, Matrix* value)
{
    const OgreBoneTransform& bind = bindDerived_[bone];
    const OgreBoneTransform& above = DerivedAbove(bone);
    if (HasZero(above.scale) || HasZero(bind.scale))
        return false;
    const Vec3d signs = DerivedSigns(move.linear, above.scale, bind.scale);
    TurnAndScale fit;
    if (!NearestTurnAndScale(move.linear, signs, Spread(bone), &fit))
        return false;
    const OgreBoneTransform derived{frame_[bone].world.offset, FromRotationMap(fit.turn) * bind.orientation,
                                    Times(fit.scale, bind.scale)};
    *value = MatrixOf(LocalIn(above, derived));
    return true;
}

void BonePlacement::NoteError(LONG bone, const AffineMap& played, const AffineMap& move)
{
    const BonePoints* points = PointsOf(bone);
    if (points == nullptr)
        return;
    const Vec3d& bindPosition = bindDerived_[bone].position;
    for (LONG p = 0; p < points->count; ++p) {
        const Vec3d at = bindPosition + points->points[p];
        largestError_[bone] = std::max(largestError_[bone], Length(Apply(played, at) - Apply(move, at)));
    }
}

LinearMap BonePlacement::Spread(LONG bone)
{
    const BonePoints* points = PointsOf(bone);
    if (points == nullptr || points->count == 0)
        return LinearMap();
    LinearMap spread{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (LONG p = 0; p < points->count; ++p) {
        const Vec3d& u = points->points[p];
        spread.x = spread.x + common::Scaled(u, u.x);
        spread.y = spread.y + common::Scaled(u, u.y);
        spread.z = spread.z + common::Scaled(u, u.z);
    }
    const double floor = kSpreadFloor * (spread.x.x + spread.y.y + spread.z.z) / 3;
    if (!(floor > 0))
        return LinearMap();
    spread.x.x += floor;
    spread.y.y += floor;
    spread.z.z += floor;
    return spread;
}

const BonePoints* BonePlacement::PointsOf(LONG bone)
{
    if (!gathered_) {
        gathered_ = true;
        for (LONG b = 0; b < count_; ++b)
            KnowRest(b);
        reach_ = new (std::nothrow) BoneReach;
        if (reach_ == nullptr || !reach_->Gather(object_, skeleton_, bindDerived_)) {
            lackedMemory_ = true;
            delete reach_;
            reach_ = nullptr;
        }
    }
    return reach_ != nullptr ? &reach_->Of(bone) : nullptr;
}

BonePlacement::Shortfall BonePlacement::Shortfalls() const
{
    Shortfall shortfall;
    const double diagonal = reach_ != nullptr ? reach_->Diagonal() : 0;
    for (LONG b = 0; b < count_ && diagonal > 0; ++b) {
        const double error = largestError_[b] / diagonal;
        if (error <= kShortfallOfSize)
            continue;
        ++shortfall.bones;
        if (error > shortfall.largestError) {
            shortfall.largestError = error;
            shortfall.worst = b;
        }
    }
    return shortfall;
}
