// Rendering a loaded scene's one picture with OGRE.
#include "scene_picture.h"

#include <cstdio>
#include <filesystem>

#include <Ogre.h>

#include "command_line.h"
#include "contact_sheet.h"
#include "framing.h"
#include "materials.h"
#include "mesh_resources.h"
#include "ogre_runtime.h"
#include "scene_resources.h"
#include "tile_renderer.h"

namespace view {

namespace {

// The singular is for a count of exactly 1, so zero takes the plural: "0 lights".
std::string Counted(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "2 entities, 1 light, 1 camera".
std::string Contents(const LoadedScene& scene)
{
    return Counted(scene.entities.size(), "entity", "entities") + ", " + Counted(scene.lights, "light", "lights") +
           ", " + Counted(scene.cameras, "camera", "cameras");
}

std::string Number(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Scale(const Ogre::AxisAlignedBox& bounds, const GroundGrid& grid)
{
    // A scene without entities leaves the box null, which is not finite, so its size is written as
    // zeros.
    const Ogre::Vector3 size = bounds.isFinite() ? bounds.getSize() : Ogre::Vector3::ZERO;
    return "size " + Number("%.3g", size.x) + " \u00d7 " + Number("%.3g", size.y) + " \u00d7 " +
           Number("%.3g", size.z) + " (x \u00d7 y \u00d7 z) \u00b7 grid " + Number("%g", grid.spacing);
}

// Every entity's world bounds: what the picture frames.
Ogre::AxisAlignedBox SceneBounds(const LoadedScene& scene)
{
    // Starts as a null box, which the first merge replaces; with no entities it stays null.
    // Passing true has OGRE work out each world box from the entity's node now, since no frame has
    // been rendered yet.
    Ogre::AxisAlignedBox all;
    for (Ogre::Entity* entity : scene.entities)
        all.merge(entity->getWorldBoundingBox(true));
    return all;
}

// Each entity's materials as OGRE resolves them, the missing ones noted
// once over the whole scene.
void ResolveSceneMaterials(const LoadedScene& scene, std::vector<SheetNote>* notes)
{
    std::vector<std::string> seen;
    // The text alone decides what is a repeat: two entities lacking the same material give one
    // note.
    auto once = [&](const std::string& text, bool missing) {
        if (std::find(seen.begin(), seen.end(), text) != seen.end())
            return;
        seen.push_back(text);
        notes->push_back({text, missing});
    };
    // The index pairs an entity with its own names: LoadScene appends to both vectors together, so
    // they are equally long.
    for (std::size_t i = 0; i < scene.entities.size(); ++i) {
        MaterialReport report = ResolveMaterials(*scene.entities[i], scene.materialNames[i]);
        for (const std::string& name : report.missing)
            once("missing material " + name + " (drawn in magenta)", true);
        for (const std::string& note : report.textureNotes)
            once(note, false);
    }
}

}  // namespace

// On false, `failure` is filled and `sheet` may already hold some notes, so its content is
// complete only after true.
bool RenderScenePicture(OgreRuntime& runtime, const ViewOptions& options, RenderedSheet* sheet,
                        SheetFailure* failure)
{
    auto fail = [&](bool badInput, const std::string& what, const std::string& reason) {
        failure->badInput = badInput;
        failure->message = what + ": " + reason;
        return false;
    };
    std::string reason;
    LoadedScene scene;
    if (!LoadScene(runtime, options.mesh, &scene, &reason))
        return fail(true, "cannot load " + options.mesh, reason);
    // Asked after loading, because the materials of the scene's folder are parsed only then, and
    // before any rendering is spent on a picture that could not be written.
    std::string texture = TextureInTheWay(SheetPath(options), options.mesh, kMeshGroup);
    if (!texture.empty())
        return fail(true, "will not write the picture over " + SheetPath(options),
                    "material " + texture + " uses it as a texture (choose another -o)");
    // These notes go in ahead of the loader's below. ComposeSheet leaves out notes from the end
    // when lines run short, so the material notes are kept first.
    ResolveSceneMaterials(scene, &sheet->content.notes);
    const Ogre::AxisAlignedBox bounds = SceneBounds(scene);
    const CameraView camera = FrameBounds(bounds);
    if (!CanRender(camera))
        return fail(true, "cannot show " + options.mesh, "it is too large to frame");
    const GroundGrid grid = GridUnder(bounds);
    // A single light in the scene is enough to leave the key light out. The label further down
    // tests the same count and must keep matching this choice.
    const Lighting lighting = scene.lights > 0 ? Lighting::kSceneLights : Lighting::kKeyLight;
    std::unique_ptr<TileRenderer> renderer =
        TileRenderer::Create(runtime.Root(), runtime.Scene(), options.tileSize, camera, grid, &reason, lighting);
    if (!renderer)
        return fail(false, "cannot render " + options.mesh, reason);
    Picture picture;
    if (!renderer->Render(&picture, &reason))
        return fail(false, "cannot render " + options.mesh, reason);
    sheet->content.tiles.push_back(std::move(picture));
    sheet->content.labels.push_back(scene.lights > 0 ? "lit by the scene's " + Counted(scene.lights, "light", "lights")
                                                     : "lit by the viewer's key light (the scene has none)");
    sheet->content.title = std::filesystem::path(options.mesh).filename().string() + " \u00b7 " + Contents(scene);
    sheet->content.scale = Scale(bounds, grid);
    for (const std::string& note : scene.notes)
        sheet->content.notes.push_back({note, false});
    sheet->summary = "1 picture, " + Contents(scene);
    return true;
}

}  // namespace view
