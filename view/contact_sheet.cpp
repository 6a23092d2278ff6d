// Rendering a contact sheet's tiles with OGRE.
#include "contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <Ogre.h>

#include "command_line.h"
#include "framing.h"
#include "lod_levels.h"
#include "materials.h"
#include "mesh_resources.h"
#include "ogre_runtime.h"
#include "posed_bounds.h"
#include "poses.h"
#include "tile_renderer.h"

namespace view {

namespace {

// The format must take exactly one double. A text longer than 31 characters is cut, not written
// past the buffer.
std::string Number(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Gives, for example, "body.mesh · animation Walk, 1.25 s · also Jump, Run". The last part is left
// out when the mesh has no other animation.
std::string Title(const std::string& meshPath, const ChosenAnimation& animation)
{
    std::string title = std::filesystem::path(meshPath).filename().string();
    if (!animation.state)
        return title + " \u00b7 no animation";
    title += " \u00b7 animation " + animation.name + ", " + Number("%.2f", animation.length) + " s";
    std::string others;
    for (const std::string& name : animation.all)
        if (name != animation.name)
            others += (others.empty() ? "" : ", ") + name;
    return others.empty() ? title : title + " \u00b7 also " + others;
}

// "1 × 2 × 0.5": x, y and z.
std::string Size(const Ogre::Vector3& size)
{
    // Three significant digits: 0.12345 shows as 0.123, and 1234 as 1.23e+03.
    return Number("%.3g", size.x) + " \u00d7 " + Number("%.3g", size.y) + " \u00d7 " + Number("%.3g", size.z);
}

std::string Scale(const Ogre::AxisAlignedBox& bind, const GroundGrid& grid)
{
    // A box that is empty or infinite has no usable extent, so it is shown as a size of zero.
    Ogre::Vector3 size = bind.isFinite() ? bind.getSize() : Ogre::Vector3::ZERO;
    return "size " + Size(size) + " (x \u00d7 y \u00d7 z) \u00b7 grid " + Number("%g", grid.spacing);
}

// Every pose's bounds: the first is the bind pose's.
std::vector<PosedBounds> PoseBounds(OgreRuntime& runtime, Ogre::Entity& entity, const ChosenAnimation& animation,
                                    const std::vector<SheetPose>& poses)
{
    std::vector<PosedBounds> bounds;
    // The bounds keep the order of the poses. The entity is left in the last pose, so whoever
    // draws next must pose it again.
    for (const SheetPose& pose : poses) {
        Pose(animation, pose);
        bounds.push_back(MeasurePose(runtime.Root(), entity));
    }
    return bounds;
}

// The note of positions that are not numbers (left out of the framing;
// what GL makes of them is its own), or "".
std::string NotFiniteNote(const std::vector<PosedBounds>& bounds)
{
    // Takes the worst pose rather than the sum, since the same vertex can be bad in several poses:
    // counts of 3 and 5 are reported as 5.
    std::size_t most = 0;
    for (const PosedBounds& pose : bounds)
        most = std::max(most, pose.notFinite);
    if (most == 0)
        return "";
    return std::to_string(most) + (most == 1 ? " vertex position is" : " vertex positions are") +
           " not finite (NaN or infinite)";
}

void AddNotes(const std::vector<std::string>& texts, std::vector<SheetNote>* notes)
{
    for (const std::string& text : texts)
        notes->push_back({text, false});
}

}  // namespace

// Loads and checks first, then measures every pose, and only then renders, since the camera must
// be known before the first tile. On false, failure is filled in and the sheet may already hold
// some tiles, so it must not be used.
bool RenderContactSheet(OgreRuntime& runtime, const ViewOptions& options, RenderedSheet* sheet, SheetFailure* failure)
{
    // A true badInput blames the mesh or the options; false is kept for the renderer, which can
    // fail on a sound mesh.
    auto fail = [&](bool badInput, const std::string& what, const std::string& reason) {
        failure->badInput = badInput;
        failure->message = what + ": " + reason;
        return false;
    };
    std::string reason;
    LoadedMesh loaded;
    if (!LoadMesh(options.mesh, runtime.Log(), &loaded, &reason))
        return fail(true, "cannot load " + options.mesh, reason);
    // Checked before any rendering, so that a sheet that would replace one of the mesh's textures
    // is refused early.
    std::string texture = TextureInTheWay(SheetPath(options), options.mesh, kMeshGroup);
    if (!texture.empty())
        return fail(true, "will not write the sheet over " + SheetPath(options),
                    "material " + texture + " uses it as a texture (choose another -o)");
    Ogre::Entity* entity = nullptr;
    MaterialReport materials;
    // OGRE reports its errors by exception; here they become an ordinary failure with OGRE's
    // description as the reason.
    try {
        entity = runtime.Scene().createEntity(loaded.mesh);
        runtime.Scene().getRootSceneNode()->attachObject(entity);
        PoseOnCpu(*entity);
        materials = ResolveMaterials(*entity, loaded.materialNames);
    } catch (const Ogre::Exception& problem) {
        return fail(true, "cannot load " + options.mesh, problem.getDescription());
    }
    ChosenAnimation animation;
    if (!ChooseAnimation(*entity, options.animation, options.fps, &animation, &reason))
        return fail(true, options.mesh, reason);
    // At least one pose is needed, even with --frames 0: the first is the bind pose, and both
    // poses and bounds are read at their front below.
    std::vector<SheetPose> poses = SheetPoses(animation, options.frames);
    std::vector<PosedBounds> bounds = PoseBounds(runtime, *entity, animation, poses);
    Ogre::AxisAlignedBox all;
    // One box around all poses gives every tile the same camera and ground, so movement shows as
    // movement from tile to tile. Poses spanning y 0 to 1 and 1 to 2 are framed as 0 to 2.
    for (const PosedBounds& pose : bounds)
        all.merge(pose.bounds);
    CameraView camera = FrameBounds(all);
    if (!CanRender(camera))
        return fail(true, "cannot show " + options.mesh, "its poses are too large to frame (" + Size(all.getSize()) + ")");
    GroundGrid grid = GridUnder(all);
    std::unique_ptr<TileRenderer> renderer =
        TileRenderer::Create(runtime.Root(), runtime.Scene(), options.tileSize, camera, grid, &reason);
    if (!renderer)
        return fail(false, "cannot render " + options.mesh, reason);
    for (const SheetPose& pose : poses) {
        // Needed for the first tile too, since measuring left the entity in the last pose.
        Pose(animation, pose);
        Picture tile;
        if (!renderer->Render(&tile, &reason))
            return fail(false, "cannot render " + options.mesh, reason);
        // A tile and its label are added together, here and for the levels below, so that the same
        // index finds both.
        sheet->content.tiles.push_back(std::move(tile));
        sheet->content.labels.push_back(PoseLabel(pose));
    }
    std::size_t levelsLeftOut = 0;
    for (const SheetLodLevel& level : SheetLodLevels(*loaded.mesh, &levelsLeftOut)) {
        // The levels are drawn in the bind pose, with the camera used for the poses, so they can
        // be compared with the first tile.
        Pose(animation, poses.front());
        ShowLodLevel(*entity, level.index);
        Picture tile;
        if (!renderer->Render(&tile, &reason))
            return fail(false, "cannot render " + options.mesh, reason);
        sheet->content.tiles.push_back(std::move(tile));
        sheet->content.labels.push_back(level.label);
    }
    // Puts the entity back on level 0 once the loop has run.
    ShowLodLevel(*entity, 0);
    if (levelsLeftOut > 0)
        sheet->content.notes.push_back({std::to_string(levelsLeftOut) +
                                            (levelsLeftOut == 1 ? " further level" : " further levels") +
                                            " of detail not shown", false});
    sheet->content.title = Title(options.mesh, animation);
    // The size is that of the bind pose alone, not of the box around all poses, so an animation
    // that travels far does not change it.
    sheet->content.scale = Scale(bounds.front().bounds, grid);
    // Only these notes carry a true flag; the others on the sheet are added with false.
    for (const std::string& name : materials.missing)
        sheet->content.notes.push_back({"missing material " + name + " (drawn in magenta)", true});
    AddNotes(materials.textureNotes, &sheet->content.notes);
    AddNotes(loaded.notes, &sheet->content.notes);
    if (std::string note = NotFiniteNote(bounds); !note.empty())
        sheet->content.notes.push_back({note, false});
    sheet->animation = animation.name;
    // Counts poses and levels alike: the bind pose, 7 frames and 2 levels give "10 pictures".
    const std::size_t pictures = sheet->content.tiles.size();
    sheet->summary = std::to_string(pictures) + (pictures == 1 ? " picture, " : " pictures, ") +
                     (animation.name.empty() ? "no animation" : "animation " + animation.name);
    return true;
}

}  // namespace view
