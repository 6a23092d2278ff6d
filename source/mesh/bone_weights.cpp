// The weights the file's bones give a working copy: the vertex maps that
// the bones' restriction tags name (weight_map_names.h), or a
// rigid part's one bone, for the mesh writer's bone assignments.
#include "bone_weights.h"

#include <algorithm>
#include <cstring>

#include "command/messages.h"
#include "lists/index_table.h"
#include "weight_map_names.h"

namespace {

// A first guess at the weight maps of one object: a few per bone.
constexpr LONG kInitialWeightMapRoom = 16;

// The growing list of a mesh's weight maps.
class WeightMapList {
public:
    explicit WeightMapList(PreparedMesh& mesh) : mesh_(mesh) {}

    // False when there was no room for it.
    bool Append(const BoneWeightMap& map)
    {
        if (mesh_.weightMapCount == room_ && !Grow())
            return false;
        mesh_.weightMaps[mesh_.weightMapCount++] = map;
        return true;
    }

private:
    bool Grow()
    {
        const LONG room = room_ == 0 ? kInitialWeightMapRoom : room_ * 2;
        auto* larger = GeAllocType<BoneWeightMap>(static_cast<std::size_t>(room));
        if (larger == nullptr)
            return false;
        if (mesh_.weightMapCount > 0)
            std::memcpy(larger, mesh_.weightMaps, sizeof(BoneWeightMap) * static_cast<std::size_t>(mesh_.weightMapCount));
        GeFree(mesh_.weightMaps);
        mesh_.weightMaps = larger;
        room_ = room;
        return true;
    }

    PreparedMesh& mesh_;
    LONG room_ = 0;
};

// The copy's vertex map tags by name: each name's first tag, and after
// each tag the next one of its name, in tag order. Finding a name costs
// expected constant time, so gathering every bone's maps is linear in
// bones and tags.
class VertexMapIndex {
public:
    VertexMapIndex() = default;
    ~VertexMapIndex()
    {
        GeFree(maps_);
        GeFree(nextOfName_);
    }
    VertexMapIndex(const VertexMapIndex&) = delete;
    VertexMapIndex& operator=(const VertexMapIndex&) = delete;

    // False without memory.
    bool Build(PolygonObject* copy)
    {
        for (BaseTag* tag = copy->GetFirstTag(); tag != nullptr; tag = tag->GetNext())
            count_ += tag->GetType() == Tvertexmap ? 1 : 0;
        const auto room = static_cast<std::size_t>(count_ > 0 ? count_ : 1);
        maps_ = GeAllocType<VariableTag*>(room);
        nextOfName_ = GeAllocType<LONG>(room);
        LONG* lastOfName = GeAllocType<LONG>(room);
        bool ok = maps_ != nullptr && nextOfName_ != nullptr && lastOfName != nullptr &&
                  table_.Reserve(static_cast<std::size_t>(count_));
        LONG entered = 0;
        for (BaseTag* tag = copy->GetFirstTag(); ok && tag != nullptr; tag = tag->GetNext()) {
            if (tag->GetType() != Tvertexmap)
                continue;
            const LONG i = entered++;
            maps_[i] = static_cast<VariableTag*>(tag);
            nextOfName_[i] = -1;
            lastOfName[i] = i;
            std::uint64_t hash = 0;
            ok = HashText(tag->GetName(), &hash);
            const LONG first = ok ? table_.FindOrEnter(hash, i, [&](LONG other) { return SameName(other, i); }) : i;
            if (first != i) {
                nextOfName_[lastOfName[first]] = i;
                lastOfName[first] = i;
            }
        }
        GeFree(lastOfName);
        return ok;
    }

    // visit(map) for every vertex map named `name`, in tag order. False
    // without memory.
    template <typename Visit>
    bool ForEachNamed(const String& name, Visit visit) const
    {
        std::uint64_t hash = 0;
        if (!HashText(name, &hash))
            return false;
        for (LONG i = table_.Find(hash, [&](LONG other) { return maps_[other]->GetName() == name; }); i >= 0;
             i = nextOfName_[i])
            visit(maps_[i]);
        return true;
    }

private:
    bool SameName(LONG a, LONG b) const { return maps_[a]->GetName() == maps_[b]->GetName(); }

    VariableTag** maps_ = nullptr;
    LONG* nextOfName_ = nullptr;
    LONG count_ = 0;
    IndexTable table_;
};

// Every vertex map tag of the object that carries one of the bone's names,
// name by name, each tag in tag order: a map that matches two names, or
// two tags of one name, count twice. False without memory.
bool VisitBoneMaps(const VertexMapIndex& index, LONG bone, const String* mapNames, LONG points,
                   WeightMapVisitor& visitor)
{
    bool whole = true;
    for (LONG k = 0; k < RESTRICTION_NAME_COUNT; ++k) {
        if (mapNames[k] == String())
            continue;
        bool found = index.ForEachNamed(mapNames[k], [&](VariableTag* map) {
            const LONG count = std::min(points, map->GetDataCount());
            if (!visitor.Visit(BoneWeightMap{bone, static_cast<const Real*>(map->GetDataAddressW()), count}))
                whole = false;
        });
        whole = whole && found;
    }
    return whole;
}

// Hands each weight map to the mesh's list.
class ListVisitor : public WeightMapVisitor {
public:
    explicit ListVisitor(WeightMapList& list) : list_(list) {}
    bool Visit(const BoneWeightMap& map) override { return list_.Append(map); }

private:
    WeightMapList& list_;
};

// Weight 1 on every point, as a map of its own, so that whoever reads the
// weights reads every bone's alike.
void GatherRigidWeights(LONG bone, WeightMapList& list, PreparedMesh& mesh)
{
    const LONG count = mesh.copy->GetPointCount();
    mesh.rigidWeights = GeAllocType<Real>(static_cast<std::size_t>(count > 0 ? count : 1));
    if (mesh.rigidWeights == nullptr) {
        mesh.lackedMemory = true;
        return;
    }
    for (LONG p = 0; p < count; ++p)
        mesh.rigidWeights[p] = 1;
    if (!list.Append(BoneWeightMap{bone, mesh.rigidWeights, count}))
        mesh.lackedMemory = true;
}

}  // namespace

// A submesh's weights come from its own vertex maps, named by the
// restriction tags of the bones it can have: its own and the whole file's
// (Skeleton::OwningPolygon). Another submesh's own bones are that one's:
// an imported skin gives each mesh its own copies of the joints, and a map
// weighted twice would crowd out real influences (OGRE keeps four a
// vertex). The other bones still get their maps after one without a
// restriction tag.
WeightMapWalk VisitBoneWeightMaps(const Skeleton& bones, const SubmeshSource& source, PolygonObject* object,
                                  WeightMapVisitor& visitor, bool sayUntagged)
{
    WeightMapWalk walk;
    VertexMapIndex index;
    if (!index.Build(object)) {
        walk.lackedMemory = true;
        return walk;
    }
    const LONG points = object->GetPointCount();
    // In numbering order a bone's top-level ancestor comes just before its
    // tree, and the owner is that ancestor's: found once for each tree.
    const BaseObject* owner = nullptr;
    for (SkeletonElement* element = bones.GetFirstSkeletonElement(); element != nullptr;
         element = bones.NextInNumbering(element)) {
        if (element->GetParentSkeletonElement() == nullptr)
            owner = bones.OwningPolygon(element);
        if (owner != nullptr && owner != source.object)
            continue;
        String* mapNames = WeightMapNames(element);
        if (mapNames != nullptr) {
            if (!VisitBoneMaps(index, element->GetIndex(), mapNames, points, visitor))
                walk.lackedMemory = true;
            delete[] mapNames;
        } else if (element->GetBone()->GetTag(Trestriction, 0) != nullptr) {
            // The names could not be read (said in a message).
            walk.complete = false;
        } else {
            if (sayUntagged)
                MessageDialog(NoRestrictionTagText(element->GetBone()->GetName()));
            walk.verdict = BoneVerdict::skeletonOff;
        }
    }
    return walk;
}

// A rigid part of a bone gets that bone's weight 1 on every point; any
// other submesh the maps its bones' restriction tags name, and a bone
// without a restriction tag is named in a message.
BoneVerdict GatherBoneAssignments(const ExportParameters& options, PreparedMesh& mesh, const Skeleton& bones,
                                  const SubmeshSource& source)
{
    if (!options.exportSkeleton || bones.GetFirstSkeletonElement() == nullptr)
        return BoneVerdict::kept;
    mesh.hasBoneAssignments = true;
    WeightMapList list(mesh);
    if (source.rigidBone >= 0) {
        GatherRigidWeights(source.rigidBone, list, mesh);
        return BoneVerdict::kept;
    }
    ListVisitor visitor(list);
    const WeightMapWalk walk = VisitBoneWeightMaps(bones, source, mesh.copy, visitor, true);
    mesh.lackedMemory = mesh.lackedMemory || walk.lackedMemory;
    mesh.complete = mesh.complete && walk.complete;
    return walk.verdict;
}
