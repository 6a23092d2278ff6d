// The umbrix-view tests' meshes, runs and pixel readers.
#include "view_support.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "ogre_support.h"
#include "sheet_layout.h"

namespace view_support {

namespace {

// SkeletonXml writes this name into the skeleton, so a test that asks for the animation by name
// must spell it the same way.
constexpr char kSkeletonAnimation[] = "Lift";
// Must stay at least 2, because SkeletonXml divides by this count less one.
constexpr int kLiftKeyframes = 3;  // at 0, 0.5 and 1 s

// The runs render on Xvfb servers of their own, never on a desktop's
// display that happens to be set where the tests run.
const bool displayCleared = [] { return unsetenv("DISPLAY") == 0; }();

// Builds one self-contained submesh of four vertices and two triangles. WriteMesh passes the same
// uvs and skeleton flags for each quad, so the submeshes of a mesh differ only in corners and
// material.
std::string QuadSubmesh(const Quad& quad, bool uvs, bool skeleton)
{
    struct Corner {
        float x, y, u, v;
    };
    // The corners run anticlockwise from the bottom left as seen from +Z, so the faces 0-1-2 and
    // 0-2-3 both front the way their normals point. The v coordinate is 0 at the top, which keeps
    // an image upright on the quad.
    const Corner corners[4] = {{quad.left, quad.bottom, 0, 1},
                               {quad.right, quad.bottom, 1, 1},
                               {quad.right, quad.top, 1, 0},
                               {quad.left, quad.top, 0, 0}};
    std::ostringstream xml;
    // The material name goes into the XML unescaped, so it must hold no quote, ampersand or angle
    // bracket.
    xml << "<submesh material=\"" << quad.material
        << "\" usesharedvertices=\"false\" use32bitindexes=\"false\" operationtype=\"triangle_list\">\n"
        << "<faces count=\"2\"><face v1=\"0\" v2=\"1\" v3=\"2\"/><face v1=\"0\" v2=\"2\" v3=\"3\"/></faces>\n"
        << "<geometry vertexcount=\"4\"><vertexbuffer positions=\"true\" normals=\"true\"";
    // This declaration and the texcoord element of each vertex below depend on the same flag and
    // must change together.
    if (uvs)
        xml << " texture_coords=\"1\" texture_coord_dimensions_0=\"2\"";
    xml << ">\n";
    for (const Corner& corner : corners) {
        xml << "<vertex><position x=\"" << corner.x << "\" y=\"" << corner.y << "\" z=\"0\"/>"
            << "<normal x=\"0\" y=\"0\" z=\"1\"/>";
        if (uvs)
            xml << "<texcoord u=\"" << corner.u << "\" v=\"" << corner.v << "\"/>";
        xml << "</vertex>\n";
    }
    xml << "</vertexbuffer></geometry>\n";
    if (skeleton) {
        xml << "<boneassignments>";
        // Bone 0 is Root in SkeletonXml. A full weight of 1 makes each vertex move exactly as far
        // as Root does; no vertex is bound to Tip.
        for (int vertex = 0; vertex < 4; ++vertex)
            xml << "<vertexboneassignment vertexindex=\"" << vertex << "\" boneindex=\"0\" weight=\"1\"/>";
        xml << "</boneassignments>\n";
    }
    xml << "</submesh>\n";
    return xml.str();
}

// Only Root has a track. Tip is its child and is carried along, keeping its offset of 1 in y.
std::string SkeletonXml(float lift)
{
    std::ostringstream xml;
    xml << "<skeleton><bones><bone id=\"0\" name=\"Root\"><position x=\"0\" y=\"0\" z=\"0\"/>"
        << "<rotation angle=\"0\"><axis x=\"1\" y=\"0\" z=\"0\"/></rotation></bone>"
        << "<bone id=\"1\" name=\"Tip\"><position x=\"0\" y=\"1\" z=\"0\"/>"
        << "<rotation angle=\"0\"><axis x=\"1\" y=\"0\" z=\"0\"/></rotation></bone></bones>\n"
        << "<bonehierarchy><boneparent bone=\"Tip\" parent=\"Root\"/></bonehierarchy>\n"
        << "<animations><animation name=\"" << kSkeletonAnimation << "\" length=\"1\"><tracks>"
        << "<track bone=\"Root\"><keyframes>";
    for (int key = 0; key < kLiftKeyframes; ++key) {
        // The cast prevents an integer division, which would give 0 for the middle key. Keys 0, 1
        // and 2 give 0, 0.5 and 1; as the animation lasts one second, the share is also the key's
        // time. A lift of 2 thus puts Root at y 0, 1 and 2.
        float share = static_cast<float>(key) / (kLiftKeyframes - 1);
        xml << "<keyframe time=\"" << share << "\"><translate x=\"0\" y=\"" << lift * share << "\" z=\"0\"/></keyframe>";
    }
    xml << "</keyframes></track></tracks></animation></animations></skeleton>\n";
    return xml.str();
}

// A failed assertion returns from this function alone, which must be void for that. The test is
// marked as failed, but WriteMesh carries on and still returns its path.
void Convert(const std::string& xmlPath)
{
    ogre_support::Conversion conversion = ogre_support::Convert(xmlPath, ogre_support::BinaryPathOf(xmlPath));
    ASSERT_TRUE(conversion.ok) << conversion.output;
}

// Shift 16 reads red, 8 green and 0 blue. For 0x336699 a shift of 8 leaves 0x3366, and the mask
// keeps 0x66, which is 102.
int Channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xffu);
}

}  // namespace

std::string WriteMesh(const std::string& folder, const std::string& name, const MeshShape& shape)
{
    std::ostringstream mesh;
    mesh << "<mesh><submeshes>\n";
    for (const Quad& quad : shape.quads)
        mesh << QuadSubmesh(quad, shape.uvs, shape.skeleton);
    mesh << "</submeshes>\n";
    // The link is a bare file name without the folder, matching the binary skeleton that is
    // converted into the mesh's own folder below.
    if (shape.skeleton)
        mesh << "<skeletonlink name=\"" << name << ".skeleton\"/>\n";
    mesh << "</mesh>\n";
    std::string meshXml = folder + "/" + name + ".mesh.xml";
    testing_support::WriteFile(meshXml, mesh.str());
    if (shape.skeleton) {
        std::string skeletonXml = folder + "/" + name + ".skeleton.xml";
        testing_support::WriteFile(skeletonXml, SkeletonXml(shape.lift));
        Convert(skeletonXml);
    }
    Convert(meshXml);
    return folder + "/" + name + ".mesh";
}

void WriteQuadrantTexture(const std::string& path, int size, const std::uint32_t colours[4])
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
    cairo_t* cr = cairo_create(surface);
    // Expects an even size. With 5, half is 2, the quadrants cover only pixels 0 to 3, and the
    // last row and column stay unpainted.
    int half = size / 2;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        std::uint32_t colour = colours[quadrant];
        cairo_set_source_rgb(cr, Channel(colour, 16) / 255.0, Channel(colour, 8) / 255.0, Channel(colour, 0) / 255.0);
        // The remainder picks the column and the quotient the row: quadrant 2 gives column 0 and
        // row 1, the bottom left.
        cairo_rectangle(cr, quadrant % 2 * half, quadrant / 2 * half, half, half);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // The status is kept rather than asserted at once, so that the surface is freed before a
    // failing assertion leaves the function.
    cairo_status_t written = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    ASSERT_EQ(written, CAIRO_STATUS_SUCCESS) << path;
}

testing_support::ProgramResult RunView(const std::vector<std::string>& args, const std::string& workdir)
{
    // The program's own path has to come first, as argument 0; ParseCommandLine starts reading at
    // argument 1.
    std::vector<std::string> argv{UMBRIX_VIEW_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing_support::RunProgram(argv, workdir);
}

view::Picture ReadPng(const std::string& path)
{
    view::Picture picture;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        // Cairo picks the surface format by the PNG's contents. Painting it onto an ARGB32 surface
        // gives 32 bits for each pixel whatever the file held, so the rows can be read as integers
        // below.
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                           cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Cairo requires a flush before the pixel memory is read directly.
        cairo_surface_flush(argb);
        picture.width = cairo_image_surface_get_width(argb);
        picture.height = cairo_image_surface_get_height(argb);
        int stride = cairo_image_surface_get_stride(argb);
        const unsigned char* data = cairo_image_surface_get_data(argb);
        for (int y = 0; y < picture.height; ++y) {
            // The stride counts bytes and may exceed four times the width, so each row is found by
            // its own offset. The copy in the picture is packed, without padding.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
        }
        cairo_surface_destroy(argb);
    }
    // Reached on failure too: cairo returns an error surface rather than null, and destroying that
    // is allowed.
    cairo_surface_destroy(surface);
    return picture;
}

view::Picture Tile(const view::Picture& sheet, int index, int tiles, int size)
{
    // Recomputes the layout instead of searching the image, so tiles and size must be the values
    // the sheet was made with.
    view::SheetLayout layout = view::LayoutSheet(tiles, size, 0);
    view::SheetRect rect = layout.Picture(index);
    view::Picture tile;
    // A rectangle reaching past the sheet gives a picture without pixels, not a partly filled one.
    if (rect.x + rect.width > sheet.width || rect.y + rect.height > sheet.height)
        return tile;
    tile.width = rect.width;
    tile.height = rect.height;
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            tile.pixels.push_back(sheet.At(rect.x + x, rect.y + y));
    return tile;
}

Rgb ColourAt(const view::Picture& picture, int x, int y)
{
    std::uint32_t pixel = picture.At(x, y);
    return {Channel(pixel, 16), Channel(pixel, 8), Channel(pixel, 0)};
}

Rgb ColourAtShare(const view::Picture& picture, double x, double y)
{
    // Scaling by the last index keeps a share of 1 inside the picture. The result is rounded down:
    // 0.5 of a width of 320 is 159.5, read at column 159.
    return ColourAt(picture, static_cast<int>(x * (picture.width - 1)), static_cast<int>(y * (picture.height - 1)));
}

bool Near(const Rgb& colour, const Rgb& expected, int tolerance)
{
    // Each channel is compared on its own and the limit is inclusive: with a tolerance of 8, 108
    // is near 100 and 109 is not.
    return std::abs(colour.red - expected.red) <= tolerance && std::abs(colour.green - expected.green) <= tolerance &&
           std::abs(colour.blue - expected.blue) <= tolerance;
}

Coverage CoverageOf(const view::Picture& picture, const Rgb& colour, int tolerance)
{
    return CoverageWhere(picture, [&](const Rgb& pixel) { return Near(pixel, colour, tolerance); });
}

Coverage CoverageWhere(const view::Picture& picture, const std::function<bool(const Rgb&)>& test)
{
    Coverage coverage;
    // The box starts inside out, so the first hit sets all four edges. Without a hit it stays so,
    // with right at -1, and count is what tells that nothing was found.
    coverage.left = picture.width;
    coverage.top = picture.height;
    double sumX = 0, sumY = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (!test(ColourAt(picture, x, y)))
                continue;
            ++coverage.count;
            sumX += x;
            sumY += y;
            coverage.left = std::min(coverage.left, x);
            coverage.right = std::max(coverage.right, x);
            coverage.top = std::min(coverage.top, y);
            coverage.bottom = std::max(coverage.bottom, y);
        }
    if (coverage.count > 0) {
        // The centre is the mean of pixel indexes, so it can fall between pixels: hits at columns
        // 2 and 5 give 3.5.
        coverage.centreX = sumX / coverage.count;
        coverage.centreY = sumY / coverage.count;
    }
    return coverage;
}

bool SkinTone(const Rgb& colour)
{
    constexpr int kWarmth = 25, kLeastRed = 60;
    // Green is not looked at. Red 90 with blue 60 passes by a difference of 30; red 200 with blue
    // 180 fails with 20, however bright it is.
    return colour.red >= kLeastRed && colour.red - colour.blue >= kWarmth;
}

}  // namespace view_support
