// Speed of the .mesh.xml writer on a 1 000 000-triangle mesh with normals
// and texture coordinates, in vertices per second, beside its two parts:
// formatting the numbers, and pushing the same lines through the host's
// file layer. The writer should be bound by the first.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "exporter.h"
#include "text/number_text.h"
#include "scene_loader.h"
#include "text/xml_output_file.h"

namespace {

constexpr LONG kGridColumns = 1000;
constexpr LONG kGridRows = 500;  // 1000 x 500 quads: 1 000 000 triangles
constexpr int kRealsPerVertex = 8;  // position, normal, texture coordinate
constexpr int kLinesPerVertex = 5;

// A flat grid of triangles with a UVW tag.
host::DocumentPtr MakeGridDocument()
{
    host::DocumentPtr doc(BaseDocument::Alloc());
    const LONG pointCount = (kGridColumns + 1) * (kGridRows + 1);
    const LONG triangleCount = kGridColumns * kGridRows * 2;
    PolygonObject* grid = PolygonObject::Alloc(pointCount, triangleCount);
    grid->SetName("Grid");
    Vector* points = grid->GetPointW();
    for (LONG row = 0; row <= kGridRows; ++row)
        for (LONG column = 0; column <= kGridColumns; ++column)
            points[row * (kGridColumns + 1) + column] =
                Vector(column * 0.013f, row * 0.017f, 0.001f * static_cast<Real>((row * column) % 97));

    std::vector<CPolygon> triangles;
    triangles.reserve(triangleCount);
    UVWTag* uvw = UVWTag::Alloc(triangleCount);
    auto uvOf = [](LONG column, LONG row) {
        return Vector(static_cast<Real>(column) / kGridColumns, static_cast<Real>(row) / kGridRows, 0);
    };
    for (LONG row = 0; row < kGridRows; ++row)
        for (LONG column = 0; column < kGridColumns; ++column) {
            const LONG a = row * (kGridColumns + 1) + column;
            const LONG b = a + 1, c = a + kGridColumns + 2, d = a + kGridColumns + 1;
            UVWStruct first{uvOf(column, row), uvOf(column + 1, row), uvOf(column + 1, row + 1),
                            uvOf(column + 1, row + 1)};
            UVWStruct second{uvOf(column, row), uvOf(column + 1, row + 1), uvOf(column, row + 1),
                             uvOf(column, row + 1)};
            uvw->Set(static_cast<LONG>(triangles.size()), first);
            triangles.emplace_back(a, b, c);
            uvw->Set(static_cast<LONG>(triangles.size()), second);
            triangles.emplace_back(a, c, d);
        }
    grid->SetPolygons(std::move(triangles));
    grid->InsertTag(uvw);
    doc->InsertObject(grid);
    return doc;
}

std::string OutputPath()
{
    return (std::filesystem::temp_directory_path() / "umbrix_mesh_writer_bench.mesh.xml").string();
}

// The whole writer: working copy, triangulation, normals, vertex split,
// texture coordinates and the text.
void BM_WriteMeshXMLFile(benchmark::State& state)
{
    host::DocumentPtr doc = MakeGridDocument();
    Umbrix command;
    command.runParameters.exportNormals = 1;
    command.runParameters.exportUV = 1;
    const std::string path = OutputPath();
    Filename name(path.c_str());
    long vertices = 0;
    for (auto _ : state) {
        if (command.WriteMeshXMLFile(doc->GetFirstObject(), doc.get(), &name) != WriteOutcome::written)
            state.SkipWithError("the mesh file was not written");
        // After the split every triangle corner is a vertex of its own.
        vertices += 3L * kGridColumns * kGridRows * 2;
    }
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}

// The numbers of the same vertices alone, through the writers' formatter.
void BM_FormatVertexNumbers(benchmark::State& state)
{
    const long vertexCount = 3L * kGridColumns * kGridRows * 2;
    long vertices = 0;
    char text[kNumberTextCapacity];
    for (auto _ : state) {
        for (long i = 0; i < vertexCount; ++i) {
            const Real base = static_cast<Real>(i) * 0.000731f;
            for (int k = 0; k < kRealsPerVertex; ++k)
                benchmark::DoNotOptimize(AppendReal(text, base + static_cast<Real>(k)));
        }
        vertices += vertexCount;
    }
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
}

// Lines of a vertex's length written through WriteString into the host's
// file, without any number formatting.
void BM_FileLayerOnly(benchmark::State& state)
{
    const long vertexCount = 3L * kGridColumns * kGridRows * 2;
    const String lines[kLinesPerVertex] = {
        "\t\t\t\t\t<vertex>\n",
        "\t\t\t\t\t\t<position x=\"0.0130000003\" y=\"0.0170000009\" z=\"0.0359999985\" />\n",
        "\t\t\t\t\t\t<normal x=\"0.0130000003\" y=\"0.0170000009\" z=\"0.99999994\" />\n",
        "\t\t\t\t\t\t<texcoord u=\"0.123\" v=\"0.45600003\" />\n",
        "\t\t\t\t\t</vertex>\n",
    };
    const std::string path = OutputPath();
    long vertices = 0;
    for (auto _ : state) {
        XmlOutputFile out(&Umbrix::WriteString);
        out.Open(Filename(path.c_str()));
        for (long i = 0; i < vertexCount; ++i)
            for (const String& line : lines)
                out.Write(line);
        if (out.Finish(String("Grid")) != WriteOutcome::written)
            state.SkipWithError("the file was not written");
        vertices += vertexCount;
    }
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_WriteMeshXMLFile)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FormatVertexNumbers)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FileLayerOnly)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
