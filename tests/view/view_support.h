// Helpers of the umbrix-view tests: small meshes written as OGRE XML and
// converted by OgreXMLConverter, material scripts and textures beside them,
// running umbrix-view, and reading the sheet's tiles back as pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture.h"
#include "test_support.h"

namespace view_support {

// One quad of the mesh: its corners' x and y (z = 0), facing +Z.
struct Quad {
    float left = -0.5f, bottom = -0.5f, right = 0.5f, top = 0.5f;
    std::string material;
};

struct MeshShape {
    std::vector<Quad> quads{Quad{}};  // one submesh each
    bool uvs = false;                 // u 0 to 1 from left to right, v 0 to 1 from top to bottom
    // A skeleton of a bone Root that every vertex follows and its child Tip,
    // with an animation "Lift" moving Root up by `lift` over one second,
    // keyed at 0, 0.5 and 1 s (three frames, 0.5 s apart).
    bool skeleton = false;
    float lift = 1;
};

// Writes NAME.mesh (and NAME.skeleton) into `folder`; fails the test when
// OgreXMLConverter refuses. Returns the .mesh path.
std::string WriteMesh(const std::string& folder, const std::string& name, const MeshShape& shape);

// A PNG of `size` x `size` pixels split into four quadrants of the given
// 0xRRGGBB colours: top left, top right, bottom left, bottom right.
void WriteQuadrantTexture(const std::string& path, int size, const std::uint32_t colours[4]);

// Runs the built umbrix-view with the arguments.
testing_support::ProgramResult RunView(const std::vector<std::string>& args, const std::string& workdir = "");

// The PNG's pixels; an empty picture when it cannot be read.
view::Picture ReadPng(const std::string& path);

// Tile `index` of a sheet of `tiles` tiles of `size` pixels, cut out of it.
view::Picture Tile(const view::Picture& sheet, int index, int tiles, int size);

struct Rgb {
    int red = 0, green = 0, blue = 0;
};
Rgb ColourAt(const view::Picture& picture, int x, int y);
// The colour at a point given as shares (0 to 1) of the width and height.
Rgb ColourAtShare(const view::Picture& picture, double x, double y);
bool Near(const Rgb& colour, const Rgb& expected, int tolerance = 8);

// The pixels near one colour: how many, their bounding box and centre.
struct Coverage {
    int count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    double centreX = 0, centreY = 0;
};
Coverage CoverageOf(const view::Picture& picture, const Rgb& colour, int tolerance = 24);
// The same for the pixels whose colour passes `test`.
Coverage CoverageWhere(const view::Picture& picture, const std::function<bool(const Rgb&)>& test);

// The demo Body's skin: its image is a warm tone, and lit or in shade red
// stays well above blue, which the grey ground, the grid and white never do.
bool SkinTone(const Rgb& colour);

}  // namespace view_support
