// The merge step between preparation and writing: the submeshes of one
// mesh file as they are written. With material names written, the sources
// whose materials have one name in OGRE form one submesh (their vertices
// and faces one after the other), since OGRE draws one material in one
// batch and OgreXMLConverter refuses two submeshes of one material. Without material
// names, and for sources that name none, each source is a submesh of its
// own. Groups stand in the order of their first source, members in source
// order, so a file without shared materials keeps its submesh order.
#pragma once

#include "c4d.h"
#include "lists/host_list.h"
#include "mesh/submesh_sources.h"

class SubmeshGroups {
public:
    SubmeshGroups() = default;
    ~SubmeshGroups();
    SubmeshGroups(const SubmeshGroups&) = delete;
    SubmeshGroups& operator=(const SubmeshGroups&) = delete;

    // Groups `sources`, by the material each names when `byMaterial`
    // (looked up quietly: preparation says what is missing). False when
    // there was no memory.
    bool Build(const SubmeshSources& sources, bool byMaterial);

    LONG Count() const { return ranges_.Count(); }
    // The material name as the file writes it (OGRE's name, escaped),
    // empty for none.
    const String& Material(LONG group) const { return materials_[group]; }
    // The document material that name comes from (the first member's),
    // null for none.
    BaseMaterial* SourceMaterial(LONG group) const { return sourceMaterials_[group]; }
    LONG MemberCount(LONG group) const { return ranges_[group].count; }
    // The index in the sources of the k-th member of the group.
    LONG Member(LONG group, LONG k) const { return members_[ranges_[group].first + k]; }

private:
    struct Range {
        LONG first;
        LONG count;
    };

    LONG GroupNamed(const String& material, LONG groups) const;

    HostList<Range> ranges_;
    LONG* members_ = nullptr;
    String* materials_ = nullptr;
    BaseMaterial** sourceMaterials_ = nullptr;
};
