// Grouping a mesh file's submeshes by material: each source's written
// material name, its group (a new one for a name not met before), then the
// members laid out group by group.
#include "submesh_groups.h"

#include "materials/material_name.h"
#include "text/ogre_script_text.h"
#include "text/xml_escape.h"

namespace {

// The material name as the submesh line writes it, OGRE's name of it
// escaped, and the material it names; empty and null without one or when
// names are not written. False without memory.
bool WrittenMaterial(const SubmeshSource& source, bool byMaterial, String* written, BaseMaterial** material)
{
    *written = String();
    *material = nullptr;
    BaseMaterial* named = byMaterial ? FindMaterial(source.object) : nullptr;
    if (named == nullptr || !named->GetName().Content())
        return true;
    *material = named;
    String ogreName;
    return OgreMaterialName(named->GetName(), &ogreName) && EscapeXmlAttribute(ogreName, written);
}

}  // namespace

SubmeshGroups::~SubmeshGroups()
{
    GeFree(members_);
    GeFree(sourceMaterials_);
    delete[] materials_;
}

// Linear in the groups so far, which are the file's distinct materials:
// few, as a rule. Sources without a material never share a group.
LONG SubmeshGroups::GroupNamed(const String& material, LONG groups) const
{
    if (!material.Content())
        return -1;
    for (LONG g = groups - 1; g >= 0; --g)
        if (materials_[g] == material)
            return g;
    return -1;
}

bool SubmeshGroups::Build(const SubmeshSources& sources, bool byMaterial)
{
    const LONG count = sources.Count();
    const std::size_t room = static_cast<std::size_t>(count > 0 ? count : 1);
    materials_ = new (std::nothrow) String[room];
    members_ = GeAllocType<LONG>(room);
    sourceMaterials_ = GeAllocType<BaseMaterial*>(room);
    LONG* groupOf = GeAllocType<LONG>(room);
    bool built = materials_ != nullptr && members_ != nullptr && sourceMaterials_ != nullptr && groupOf != nullptr;
    // First each source's group, with the group's size in `count`.
    for (LONG i = 0; built && i < count; ++i) {
        String material;
        BaseMaterial* named = nullptr;
        built = WrittenMaterial(sources[i], byMaterial, &material, &named);
        if (!built)
            break;
        LONG group = GroupNamed(material, ranges_.Count());
        if (group < 0) {
            group = ranges_.Count();
            built = ranges_.Append(Range{0, 0});
            if (!built)
                break;
            materials_[group] = material;
            sourceMaterials_[group] = named;
        }
        ++ranges_[group].count;
        groupOf[i] = group;
    }
    // Then the members, group after group, each group in source order.
    if (built) {
        LONG first = 0;
        for (LONG g = 0; g < ranges_.Count(); ++g) {
            ranges_[g].first = first;
            first += ranges_[g].count;
            ranges_[g].count = 0;
        }
        for (LONG i = 0; i < count; ++i) {
            Range& range = ranges_[groupOf[i]];
            members_[range.first + range.count++] = i;
        }
    }
    GeFree(groupOf);
    return built;
}
