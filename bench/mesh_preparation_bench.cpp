// Speed of the vertex split (one point per polygon corner) on triangle grids
// of about 100 thousand and 1 million corners: the time per corner stays
// flat, so the split is linear in the corners.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "c4d.h"
#include "exporter.h"

namespace {

constexpr LONG kTrianglesPerRow = 1000;  // 500 quads per row of the grid
constexpr LONG kPointsPerRow = kTrianglesPerRow / 2 + 1;

// A grid of rows of quads, each quad as two triangles, with one vertex map.
PolygonObject* MakeTriangleGrid(LONG corners)
{
    const LONG rows = corners / 3 / kTrianglesPerRow;
    PolygonObject* grid = PolygonObject::Alloc(0, 0);
    grid->ResizePoints(kPointsPerRow * (rows + 1));
    Vector* points = grid->GetPointW();
    for (LONG row = 0; row <= rows; ++row)
        for (LONG column = 0; column < kPointsPerRow; ++column)
            points[row * kPointsPerRow + column] = Vector(static_cast<Real>(column), static_cast<Real>(row), 0);

    std::vector<CPolygon> triangles;
    triangles.reserve(static_cast<size_t>(rows) * kTrianglesPerRow);
    for (LONG row = 0; row < rows; ++row) {
        for (LONG column = 0; column + 1 < kPointsPerRow; ++column) {
            const LONG a = row * kPointsPerRow + column;
            triangles.emplace_back(a, a + 1, a + 1 + kPointsPerRow);
            triangles.emplace_back(a, a + 1 + kPointsPerRow, a + kPointsPerRow);
        }
    }
    grid->SetPolygons(std::move(triangles));
    grid->InsertTag(VertexMapTag::Alloc(grid->GetPointCount()));
    return grid;
}

void BM_VertexSplit(benchmark::State& state)
{
    const LONG corners = static_cast<LONG>(state.range(0));
    PolygonObject* original = MakeTriangleGrid(corners);
    Umbrix command;
    command.runParameters.exportNormals = 1;
    command.runParameters.exportUV = 1;

    for (auto _ : state) {
        state.PauseTiming();
        auto* copy = static_cast<PolygonObject*>(original->GetClone(0, nullptr));
        auto prepared = std::make_unique<PreparedMesh>();
        command.CalculateNormals(copy, *prepared);
        state.ResumeTiming();

        benchmark::DoNotOptimize(command.PrepareObjectForUVExport(copy, *prepared));

        state.PauseTiming();
        prepared.reset();
        PolygonObject::Free(copy);
        state.ResumeTiming();
    }
    state.SetComplexityN(original->GetPolygonCount() * 3);
    state.SetItemsProcessed(state.iterations() * original->GetPolygonCount() * 3);
    PolygonObject::Free(original);
}

}  // namespace

BENCHMARK(BM_VertexSplit)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
