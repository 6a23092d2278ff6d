// The host's smoothing tags: a phong tag's default settings, and a normal
// tag's 16-bit storage of one normal per polygon corner, kept by copies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "c4d.h"

namespace {

// Checks what the two smoothing tags hold after allocation, after setting and after cloning. A
// normal tag turns each component into a whole number of steps of this size, so a value read back
// may be off by half a step. Tags that stay outside an object are freed by their test, while
// inserted ones go with the object.
constexpr float kStep = 1.0f / NORMALTAG_SCALE;

TEST(PhongTag, StartsWithoutAngleLimitAtEightyDegrees)
{
    BaseTag* phong = BaseTag::Alloc(Tphong);
    ASSERT_NE(phong, nullptr);
    const BaseContainer* settings = phong->GetDataInstance();
    // The fallback passed here is 1, so the check passes only if the setting is really stored as
    // off. A missing entry would read as on.
    EXPECT_FALSE(settings->GetBool(PHONGTAG_PHONG_ANGLELIMIT, 1));
    EXPECT_NEAR(settings->GetReal(PHONGTAG_PHONG_ANGLE), 80.0 * M_PI / 180.0, 1e-6);
    BaseTag::Free(phong);
}

TEST(NormalTag, KeepsEachComponentToOneStepClampedToTheUnitRange)
{
    NormalTag* tag = NormalTag::Alloc(2);
    ASSERT_NE(tag, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values cover exact steps, rounding and clamping. For instance 0.6 * 32000 is exactly
    // 19200, while 0.123456 * 32000 = 3950.592 goes to 3951 and reads back as 0.12346875.
    tag->Set(0, {Vector(0, 0, 1), Vector(0.6f, -0.8f, 0), Vector(0.123456f, 0.5f, -0.999999f), Vector(2, -3, nan)});
    tag->Set(5, {Vector(1, 1, 1), {}, {}, {}});  // beyond the records: ignored

    const NormalStruct stored = tag->Get(0);
    EXPECT_EQ(stored.a, Vector(0, 0, 1)) << "unit axes come back exactly";
    EXPECT_EQ(stored.b, Vector(0.6f, -0.8f, 0));
    EXPECT_NEAR(stored.c.x, 0.123456f, kStep / 2);
    EXPECT_NEAR(stored.c.z, -0.999999f, kStep / 2);
    EXPECT_EQ(stored.d, Vector(1, -1, 0)) << "clamped, and no number stored as 0";
    EXPECT_EQ(tag->Get(1).a, Vector()) << "a new record holds zero normals";
    EXPECT_EQ(tag->Get(2).a, Vector()) << "beyond the records: zero normals";

    // Stored values read back and set again stay the same.
    tag->Set(1, stored);
    const NormalStruct again = tag->Get(1);
    EXPECT_EQ(again.c, stored.c);
    EXPECT_EQ(again.d, stored.d);
    BaseTag* freed = tag;
    BaseTag::Free(freed);
}

TEST(NormalTag, CopiesKeepTheirTypeAndNormals)
{
    PolygonObject* object = PolygonObject::Alloc(3, 1);
    object->GetPolygonW()[0] = CPolygon(0, 1, 2);
    // Allocated by type number rather than through NormalTag::Alloc, so the cast relies on the
    // general allocator making a real NormalTag. It gets its record from Resize.
    NormalTag* normals = static_cast<NormalTag*>(BaseTag::Alloc(Tnormal));
    ASSERT_NE(normals, nullptr);
    ASSERT_TRUE(normals->Resize(1));
    // The polygon has three corners, so the fourth normal repeats the third.
    normals->Set(0, {Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, -1), Vector(0, 0, -1)});
    object->InsertTag(normals);
    BaseTag* phong = BaseTag::Alloc(Tphong);
    phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, 1);
    phong->GetDataInstance()->SetReal(PHONGTAG_PHONG_ANGLE, 0.5f);
    object->InsertTag(phong);

    auto* copy = static_cast<PolygonObject*>(object->GetClone(0, nullptr));
    // The original goes before the copy is read, so a copy that shared its storage could not pass
    // by reading the original's data.
    PolygonObject::Free(object);
    ASSERT_NE(copy, nullptr);
    // A checked cast: a clone that kept the type number but became a plain BaseTag gives null
    // here.
    auto* copiedNormals = dynamic_cast<NormalTag*>(copy->GetTag(Tnormal));
    ASSERT_NE(copiedNormals, nullptr);
    EXPECT_EQ(copiedNormals->GetDataCount(), 1);
    EXPECT_EQ(copiedNormals->Get(0).c, Vector(0, 0, -1));
    BaseTag* copiedPhong = copy->GetTag(Tphong);
    ASSERT_NE(copiedPhong, nullptr);
    EXPECT_TRUE(copiedPhong->GetDataInstance()->GetBool(PHONGTAG_PHONG_ANGLELIMIT));
    EXPECT_EQ(copiedPhong->GetDataInstance()->GetReal(PHONGTAG_PHONG_ANGLE), 0.5f);
    PolygonObject::Free(copy);
}

}  // namespace
