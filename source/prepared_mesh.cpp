// Release and hand-over of a prepared mesh's parts.
#include "prepared_mesh.h"

#include <utility>

// Each part goes back the way it was allocated: GeFree, delete[], delete or the host's own Free. A
// new owning member needs its line here and in the move constructor.
PreparedMesh::~PreparedMesh()
{
    GeFree(weightMaps);
    delete[] uv;
    GeFree(splitSources);
    delete[] normals;
    delete skeleton;
    if (copy != nullptr)
        PolygonObject::Free(copy);
}

// Leaves null pointers and zero counts in `other`, so that its destructor does not free what now
// belongs here. The last two flags own nothing and are simply copied.
PreparedMesh::PreparedMesh(PreparedMesh&& other) noexcept
    : copy(std::exchange(other.copy, nullptr)),
      skeleton(std::exchange(other.skeleton, nullptr)),
      normals(std::exchange(other.normals, nullptr)),
      normalCount(std::exchange(other.normalCount, 0)),
      splitSources(std::exchange(other.splitSources, nullptr)),
      splitFirst(std::exchange(other.splitFirst, 0)),
      splitCount(std::exchange(other.splitCount, 0)),
      uv(std::exchange(other.uv, nullptr)),
      material(std::move(other.material)),
      hasBoneAssignments(std::exchange(other.hasBoneAssignments, false)),
      weightMaps(std::exchange(other.weightMaps, nullptr)),
      weightMapCount(std::exchange(other.weightMapCount, 0)),
      complete(other.complete),
      lackedMemory(other.lackedMemory)
{
}
