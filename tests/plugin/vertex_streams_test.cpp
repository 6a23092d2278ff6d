// The list of a submesh's vertex attributes: its streams stand in the
// attributes' order whatever order the stages make them in, a stream put
// again takes the place of the one it replaces, and sharing keeps apart the
// corners that differ in any component a stream has, the fourth included.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "c4d.h"
#include "mesh/vertex_sharing.h"
#include "mesh/vertex_streams.h"

namespace {

std::string Order(const VertexStreams& streams)
{
    std::string order;
    for (LONG s = 0; s < streams.Count(); ++s)
        order += (streams[s].attribute == VertexAttribute::normal ? "n" : "t") + std::to_string(streams[s].set) +
                 (streams[s].rate == StreamRate::perPoint ? "p " : "c ");
    return order;
}

TEST(VertexStreams, StandInTheAttributesOrder)
{
    struct Put {
        VertexAttribute attribute;
        LONG set;
        StreamRate rate;
    };
    struct Case {
        std::vector<Put> puts;
        const char* order;
    };
    const Case cases[] = {
        {{{VertexAttribute::texcoord, 0, StreamRate::perCorner}, {VertexAttribute::normal, 0, StreamRate::perCorner}},
         "n0c t0c "},
        {{{VertexAttribute::texcoord, 1, StreamRate::perPoint}, {VertexAttribute::texcoord, 0, StreamRate::perPoint},
          {VertexAttribute::normal, 0, StreamRate::perPoint}},
         "n0p t0p t1p "},
        // A stream made anew replaces the one before, in its place.
        {{{VertexAttribute::normal, 0, StreamRate::perCorner}, {VertexAttribute::texcoord, 0, StreamRate::perPoint},
          {VertexAttribute::normal, 0, StreamRate::perPoint}},
         "n0p t0p "},
    };
    for (const Case& c : cases) {
        VertexStreams streams;
        for (const Put& put : c.puts)
            ASSERT_TRUE(streams.Put(put.attribute, put.set, put.rate, new (std::nothrow) Vector[3], 3, 3));
        EXPECT_EQ(Order(streams), c.order);
    }
    VertexStreams streams;
    ASSERT_TRUE(streams.Put(VertexAttribute::normal, 0, StreamRate::perPoint, new (std::nothrow) Vector[1], 1, 1));
    ASSERT_TRUE(streams.Put(VertexAttribute::texcoord, 0, StreamRate::perPoint, new (std::nothrow) Vector[1], 1, 1));
    streams.Remove(VertexAttribute::normal);
    EXPECT_EQ(Order(streams), "t0p ");
    EXPECT_EQ(streams.Values(VertexAttribute::normal), nullptr);
}

// One triangle twice over the same points: its corners share a vertex
// exactly where every component a stream has agrees.
TEST(VertexStreams, SharingComparesEveryComponentAStreamHas)
{
    const std::vector<Vector> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<CPolygon> triangles = {CPolygon(0, 1, 2), CPolygon(0, 1, 2)};
    // The second triangle's values differ from the first's in z only.
    const std::vector<Vector> values = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 9}, {1, 2, 9}, {1, 2, 9}};
    const std::vector<Real> sameFourth(6, 1);
    std::vector<Real> otherFourth(6, 1);
    otherFourth[3] = 2;
    struct Case {
        LONG components;
        const Real* fourth;
        LONG vertices;
    };
    const Case cases[] = {
        {2, nullptr, 3},             // z is no component: shared
        {3, nullptr, 6},             // z differs: apart
        {2, sameFourth.data(), 3},   // the fourth agrees
        {2, otherFourth.data(), 4},  // one corner's fourth differs
    };
    for (const Case& c : cases) {
        CornerAttributes corners;
        corners.points = points.data();
        corners.pointCount = 3;
        corners.triangles = triangles.data();
        corners.triangleCount = 2;
        const CornerStream stream{values.data(), c.fourth, c.components, 6};
        corners.streams = &stream;
        corners.streamCount = 1;
        VertexTable table;
        ASSERT_TRUE(ShareVertices(corners, &table));
        EXPECT_EQ(table.vertexCount, c.vertices) << c.components << " components";
    }
}

}  // namespace
