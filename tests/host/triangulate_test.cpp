// The triangulation command: quads split in place, triangles kept, the
// records of every UVW, vertex colour and normal tag and of pose morph
// targets' normal offsets following their polygons, vertex maps and point
// offsets untouched, nothing changed without memory.
#include <gtest/gtest.h>

#include <vector>

#include "c4d.h"
#include "fault_injection.h"

namespace {

// The third component stays 0 on the way in and in the expected values, since the records are
// compared as whole Vectors.
Vector Uv(float u, float v)
{
    return Vector(u, v, 0);
}

// The corner c is checked twice, against c and against d, so a quad left unsplit is caught: (0, 1,
// 2, 3) passes on its first three corners and fails on d, 3 against 2.
void ExpectPolygon(const CPolygon& actual, LONG a, LONG b, LONG c)
{
    EXPECT_EQ(actual.a, a);
    EXPECT_EQ(actual.b, b);
    EXPECT_EQ(actual.c, c);
    EXPECT_EQ(actual.d, c) << "a triangle repeats c in d";
}

// A UVW, colour or normal record: the corners a, b, c, with d repeating c.
template <typename Record, typename Corner>
void ExpectRecord(const Record& actual, const Corner& a, const Corner& b, const Corner& c)
{
    EXPECT_EQ(actual.a, a);
    EXPECT_EQ(actual.b, b);
    EXPECT_EQ(actual.c, c);
    EXPECT_EQ(actual.d, c);
}

// Hands back the command's own result, so callers can expect failure as well as success. The
// object goes in unchecked, and RunsOnlyOnPolygonObjectsAndKnownCommands relies on that to pass
// nullptr through to the command.
Bool Triangulate(BaseObject* object)
{
    ModelingCommandData data;
    data.op = object;
    data.mode = MODIFY_ALL;
    return SendModelingCommand(MCOMMAND_TRIANGULATE, data);
}

// Unit vectors for which = 0, 1 and 2; another number gives the zero vector. With their negatives
// they make six distinct values, enough to tell the corners of a record apart.
Vector Axis(int which)
{
    return Vector(which == 0 ? 1.f : 0.f, which == 1 ? 1.f : 0.f, which == 2 ? 1.f : 0.f);
}

TEST(Triangulate, QuadsSplitInPlaceTrianglesStayAndRecordsFollow)
{
    PolygonObject* object = PolygonObject::Alloc(8, 3);
    // The triangle stands between two quads, so the test sees the shift a split causes: old
    // polygon 0 becomes 0 and 1, old 1 moves to 2, and old 2 becomes 3 and 4.
    object->SetPolygons({CPolygon(0, 1, 2, 3), CPolygon(1, 4, 2), CPolygon(4, 5, 6, 7)});
    UVWTag* uvw = UVWTag::Alloc(3);
    uvw->Set(0, {Uv(0, 0), Uv(1, 0), Uv(1, 1), Uv(0, 1)});
    // A triangle's record repeats its third corner in d, as the polygon itself does.
    uvw->Set(1, {Uv(.1f, .1f), Uv(.2f, .2f), Uv(.3f, .3f), Uv(.3f, .3f)});
    uvw->Set(2, {Uv(2, 0), Uv(3, 0), Uv(3, 1), Uv(2, 1)});
    object->InsertTag(uvw);
    VertexMapTag* weights = VertexMapTag::Alloc(8);
    // Marks the last point, so a map that was cut short, reordered or cleared shows up after the
    // command.
    static_cast<Real*>(weights->GetDataAddressW())[7] = 0.5f;
    object->InsertTag(weights);
    NormalTag* normals = NormalTag::Alloc(3);
    // Record 1, the triangle's, is not set; its result is expected to hold zero vectors.
    normals->Set(0, {Axis(0), Axis(1), Axis(2), -Axis(0)});
    normals->Set(2, {-Axis(1), -Axis(2), Axis(0), Axis(1)});
    object->InsertTag(normals);

    // The tag pointers taken above are read again below, so the command has to resize the tags in
    // place rather than put new ones on the object.
    ASSERT_TRUE(Triangulate(object));

    ASSERT_EQ(object->GetPolygonCount(), 5);
    // Fetched after the command, since the polygon array has grown from 3 entries to 5.
    const CPolygon* polygons = object->GetPolygonR();
    ExpectPolygon(polygons[0], 0, 1, 2);
    // A quad a, b, c, d is cut along a to c into a, b, c and a, c, d: 0, 1, 2, 3 gives 0, 1, 2 and
    // 0, 2, 3. Records have to be cut along the same diagonal, or corners would get the values of
    // other points.
    ExpectPolygon(polygons[1], 0, 2, 3);
    ExpectPolygon(polygons[2], 1, 4, 2);
    ExpectPolygon(polygons[3], 4, 5, 6);
    ExpectPolygon(polygons[4], 4, 6, 7);
    ASSERT_EQ(uvw->GetDataCount(), 5);
    ExpectRecord(uvw->Get(0), Uv(0, 0), Uv(1, 0), Uv(1, 1));
    ExpectRecord(uvw->Get(1), Uv(0, 0), Uv(1, 1), Uv(0, 1));
    ExpectRecord(uvw->Get(2), Uv(.1f, .1f), Uv(.2f, .2f), Uv(.3f, .3f));
    ExpectRecord(uvw->Get(3), Uv(2, 0), Uv(3, 0), Uv(3, 1));
    ExpectRecord(uvw->Get(4), Uv(2, 0), Uv(3, 1), Uv(2, 1));
    ASSERT_EQ(normals->GetDataCount(), 5);
    ExpectRecord(normals->Get(0), Axis(0), Axis(1), Axis(2));
    ExpectRecord(normals->Get(1), Axis(0), Axis(2), -Axis(0));
    ExpectRecord(normals->Get(2), Vector(), Vector(), Vector());
    ExpectRecord(normals->Get(3), -Axis(1), -Axis(2), Axis(0));
    ExpectRecord(normals->Get(4), -Axis(1), Axis(0), Axis(1));
    // A vertex map has one value for each point, and a split adds no points, so the count stays 8
    // while the polygon records grow to 5.
    EXPECT_EQ(weights->GetDataCount(), 8);
    EXPECT_EQ(static_cast<const Real*>(weights->GetDataAddressR())[7], 0.5f);
    EXPECT_EQ(object->GetPointCount(), 8);

    ASSERT_TRUE(Triangulate(object));  // already triangles: nothing changes
    EXPECT_EQ(object->GetPolygonCount(), 5);
    ExpectPolygon(object->GetPolygonR()[4], 4, 6, 7);
    EXPECT_EQ(uvw->GetDataCount(), 5);
    // Inserted tags belong to the object, so it alone is freed.
    PolygonObject::Free(object);
}

// A tag with fewer records than polygons: the triangles of the polygons
// past its records get zeros, those before them their corners.
TEST(Triangulate, PolygonsPastATagsRecordsGetZeros)
{
    PolygonObject* object = PolygonObject::Alloc(6, 3);
    // Two quads and a triangle make 2 + 2 + 1 = 5 triangles, while the tag's single record covers
    // the first quad only.
    object->SetPolygons({CPolygon(0, 1, 2, 3), CPolygon(1, 4, 2, 5), CPolygon(2, 4, 5)});
    UVWTag* uvw = UVWTag::Alloc(1);
    uvw->Set(0, {Uv(0, 0), Uv(1, 0), Uv(1, 1), Uv(0, 1)});
    object->InsertTag(uvw);

    ASSERT_TRUE(Triangulate(object));

    // The tag still has to grow to one record for each triangle, not just to the 2 that come from
    // its own record.
    ASSERT_EQ(uvw->GetDataCount(), 5);
    ExpectRecord(uvw->Get(0), Uv(0, 0), Uv(1, 0), Uv(1, 1));
    ExpectRecord(uvw->Get(1), Uv(0, 0), Uv(1, 1), Uv(0, 1));
    // Triangles 2 and 3 come from the second quad and 4 from the triangle.
    for (LONG i = 2; i < 5; ++i)
        ExpectRecord(uvw->Get(i), Vector(), Vector(), Vector());
    PolygonObject::Free(object);
}

ColorA Rgba(float r, float g, float b, float a)
{
    ColorA color;
    color.r = r;
    color.g = g;
    color.b = b;
    color.a = a;
    return color;
}

// Two UVW tags (a second UV set), a vertex colour tag and a pose morph
// target's normal offsets, each split as its polygons are: the quad's
// corners a, b, c and a, c, d, the triangle's own.
TEST(Triangulate, EveryUvwTagColoursAndPoseNormalsFollowTheirPolygons)
{
    PolygonObject* object = PolygonObject::Alloc(5, 2);
    object->SetPolygons({CPolygon(0, 1, 2, 3), CPolygon(1, 4, 2)});
    UVWTag* first = UVWTag::Alloc(2);
    first->Set(0, {Uv(0, 0), Uv(1, 0), Uv(1, 1), Uv(0, 1)});
    first->Set(1, {Uv(.1f, .1f), Uv(.2f, .2f), Uv(.3f, .3f), Uv(.3f, .3f)});
    object->InsertTag(first);
    VertexColorTag* colors = VertexColorTag::Alloc(2);
    const ColorA red = Rgba(1, 0, 0, 1), green = Rgba(0, 1, 0, .5f), blue = Rgba(0, 0, 1, 0), grey = Rgba(.5f, .5f, .5f, 1);
    colors->Set(0, {red, green, blue, grey});
    colors->Set(1, {grey, red, green, green});
    object->InsertTag(colors);
    UVWTag* second = UVWTag::Alloc(2);
    // Values from 5 up do not occur in the first set, so records mixed up between the two tags
    // would fail the comparison.
    second->Set(0, {Uv(5, 5), Uv(6, 5), Uv(6, 6), Uv(5, 6)});
    second->Set(1, {Uv(7, 7), Uv(8, 8), Uv(9, 9), Uv(9, 9)});
    object->InsertTag(second);
    CAPoseMorphTag* poses = CAPoseMorphTag::Alloc();
    CAMorph* smile = poses->AddMorph();
    // This target gets point offsets but no normal offsets, and it comes first: the command has to
    // pass over it and still reach the next one.
    smile->SetPointCount(5);
    CAMorph* frown = poses->AddMorph();
    frown->SetPointCount(5);
    // Normal offsets are counted by polygon, 2 here, and point offsets by point, 5.
    frown->SetNormalCount(2);
    frown->GetNormalOffsetW()[0] = {Axis(0), Axis(1), Axis(2), -Axis(2)};
    frown->GetNormalOffsetW()[1] = {-Axis(0), -Axis(1), Axis(1), Axis(1)};
    object->InsertTag(poses);
    // The index counts tags of the asked type only, in the order of insertion, so the colour tag
    // in between leaves the second UVW tag at 1.
    EXPECT_EQ(object->GetTag(Tuvw, 0), first);
    EXPECT_EQ(object->GetTag(Tuvw, 1), second);
    EXPECT_EQ(object->GetTag(Tvertexcolor), colors);

    ASSERT_TRUE(Triangulate(object));

    ASSERT_EQ(object->GetPolygonCount(), 3);
    ASSERT_EQ(first->GetDataCount(), 3);
    ExpectRecord(first->Get(0), Uv(0, 0), Uv(1, 0), Uv(1, 1));
    ExpectRecord(first->Get(1), Uv(0, 0), Uv(1, 1), Uv(0, 1));
    ExpectRecord(first->Get(2), Uv(.1f, .1f), Uv(.2f, .2f), Uv(.3f, .3f));
    ASSERT_EQ(second->GetDataCount(), 3);
    ExpectRecord(second->Get(0), Uv(5, 5), Uv(6, 5), Uv(6, 6));
    ExpectRecord(second->Get(1), Uv(5, 5), Uv(6, 6), Uv(5, 6));
    ExpectRecord(second->Get(2), Uv(7, 7), Uv(8, 8), Uv(9, 9));
    ASSERT_EQ(colors->GetDataCount(), 3);
    ExpectRecord(colors->Get(0), red, green, blue);
    ExpectRecord(colors->Get(1), red, blue, grey);
    ExpectRecord(colors->Get(2), grey, red, green);
    ASSERT_EQ(frown->GetNormalCount(), 3);
    ExpectRecord(frown->GetNormalOffsetR()[0], Axis(0), Axis(1), Axis(2));
    ExpectRecord(frown->GetNormalOffsetR()[1], Axis(0), Axis(2), -Axis(2));
    ExpectRecord(frown->GetNormalOffsetR()[2], -Axis(0), -Axis(1), Axis(1));
    EXPECT_EQ(smile->GetNormalCount(), 0) << "a target without normal offsets gets none";
    EXPECT_EQ(smile->GetPointCount(), 5);
    PolygonObject::Free(object);
}

TEST(Triangulate, RunsOnlyOnPolygonObjectsAndKnownCommands)
{
    // A real object of type Onull, despite the variable's name; the null pointer is tried
    // separately below.
    BaseObject* null = BaseObject::Alloc(Onull);
    EXPECT_FALSE(Triangulate(null));
    EXPECT_FALSE(Triangulate(nullptr));
    PolygonObject* empty = PolygonObject::Alloc(0, 0);
    // Having no polygons is no error: the command succeeds with nothing to do.
    EXPECT_TRUE(Triangulate(empty));
    ModelingCommandData data;
    data.op = empty;
    // The same object was accepted just above, so it is not the object that is refused here.
    EXPECT_FALSE(SendModelingCommand(MCOMMAND_TRIANGULATE + 1, data));
    BaseObject::Free(null);
    PolygonObject::Free(empty);
}

TEST(Triangulate, WithoutMemoryChangesNothing)
{
    PolygonObject* object = PolygonObject::Alloc(4, 0);
    object->SetPolygons({CPolygon(0, 1, 2, 3)});
    // Armed only once the object is built, so that the first allocation to fail is one of the
    // command's own.
    host::FailNth(host::Fault::allocation, 1);
    EXPECT_FALSE(Triangulate(object));
    // Disarmed before the next ASSERT, which could leave the test early and carry the fault into
    // later ones.
    host::ResetFaults();
    ASSERT_EQ(object->GetPolygonCount(), 1);
    // The count alone would miss a quad already cut down to 0, 1, 2, 2; d still being 3 shows the
    // polygon was not touched.
    EXPECT_EQ(object->GetPolygonR()[0].d, 3);
    PolygonObject::Free(object);
}

}  // namespace
