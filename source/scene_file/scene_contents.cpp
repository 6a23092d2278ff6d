// Finding the document's lights and cameras.
#include "scene_contents.h"

#include "command/exportable.h"
#include "mesh/submesh_sources.h"

namespace {

bool IsLightOrCamera(const BaseObject* object)
{
    return object->GetType() == Olight || object->GetType() == Ocamera;
}

}  // namespace

std::vector<ScenePlaced> LightsAndCameras(BaseDocument* document)
{
    std::vector<ScenePlaced> found;
    // Shared by the top objects and those below them. The null ancestor asks for the placement in
    // the world, not one relative to a parent.
    auto visit = [&](BaseObject* object) {
        if (IsLightOrCamera(object))
            found.push_back(ScenePlaced{object, RestPlacementBelow(nullptr, object)});
        return true;
    };
    for (BaseObject* top = document->GetFirstObject(); top != nullptr; top = top->GetNext()) {
        // Visited before the objects below it, which keeps parents ahead of their children in the
        // list.
        visit(top);
        ForEachBelow(top, visit);
    }
    return found;
}
