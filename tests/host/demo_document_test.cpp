// The built-in demo document: examples/demo.json as the build embeds it, and
// showing every feature the exporter has.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "c4d.h"
#include "object_animation.h"
#include "scene_loader.h"
#include "test_support.h"

namespace {

std::vector<BaseObject*> Siblings(BaseObject* first)
{
    std::vector<BaseObject*> objects;
    for (BaseObject* object = first; object; object = object->GetNext())
        objects.push_back(object);
    return objects;
}

std::set<std::string> VertexMapNames(BaseObject* object)
{
    std::set<std::string> names;
    for (BaseTag* tag = object->GetFirstTag(); tag; tag = tag->GetNext())
        if (tag->GetType() == Tvertexmap)
            names.insert(tag->GetName().Utf8());
    return names;
}

bool HasQuad(const PolygonObject& object)
{
    for (LONG i = 0; i < object.GetPolygonCount(); ++i)
        if (object.GetPolygonR()[i].c != object.GetPolygonR()[i].d)
            return true;
    return false;
}

// A textured polygon object: a UVW record per polygon and a linked material.
void ExpectTextured(BaseObject* object, const char* material)
{
    SCOPED_TRACE(object->GetName().Utf8());
    ASSERT_EQ(object->GetType(), Opolygon);
    auto* polygon = static_cast<PolygonObject*>(object);
    EXPECT_TRUE(HasQuad(*polygon));
    auto* uvw = static_cast<UVWTag*>(object->GetTag(Tuvw));
    ASSERT_TRUE(uvw);
    EXPECT_EQ(uvw->GetDataCount(), polygon->GetPolygonCount());
    auto* texture = static_cast<TextureTag*>(object->GetTag(Ttexture));
    ASSERT_TRUE(texture && texture->GetMaterial());
    EXPECT_EQ(texture->GetMaterial()->GetName(), String(material));
}

bool IsIdentityRotation(const Matrix& m)
{
    return m.v1 == Vector(1, 0, 0) && m.v2 == Vector(0, 1, 0) && m.v3 == Vector(0, 0, 1);
}

// The build embeds the file byte for byte (host/cmake/embed_scene_text.cmake).
TEST(DemoDocument, IsTheExampleSceneFileByteForByte)
{
    EXPECT_EQ(testing_support::ReadFile(std::string(UMBRIX_SOURCE_DIR) + "/examples/demo.json"),
              std::string(host::DemoSceneText()));
}

TEST(DemoDocument, ShowsEveryFeatureOfTheExporter)
{
    host::DocumentPtr document = host::MakeDemoDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetFps(), 30);
    EXPECT_EQ(document->GetMaxTime().GetFrame(30), 60);

    std::vector<BaseObject*> top = Siblings(document->GetFirstObject());
    ASSERT_EQ(top.size(), 5u);
    std::vector<LONG> types;
    for (BaseObject* object : top)
        types.push_back(object->GetType());
    EXPECT_EQ(types, std::vector<LONG>({Opolygon, Onull, Olight, Ocamera, Ocube}));

    // A sun shining down onto the scene from behind the camera's side, and
    // a camera looking at the body: each along its own +Z axis.
    const Matrix sun = top[2]->GetMl();
    EXPECT_EQ(top[2]->GetDataInstance()->GetLong(LIGHT_TYPE), LIGHT_TYPE_DISTANT);
    EXPECT_LT(sun.v3.y, -0.8f);
    EXPECT_NEAR(Len(sun.off + sun.v3 * Len(sun.off)), 0, 1e-3f) << "aimed at the origin";
    const Matrix view = top[3]->GetMl();
    const Vector toBody = Vector(0, 0.8f, 0) - view.off;
    EXPECT_NEAR(view.v3 * (toBody / Len(toBody)), 1, 1e-4f);

    // The character: a few dozen points, vertex maps, a chain of three
    // animated bones in a rotated bind pose, each naming its weight maps.
    BaseObject* body = top[0];
    ExpectTextured(body, "Skin");
    EXPECT_GE(static_cast<PolygonObject*>(body)->GetPointCount(), 24);
    std::set<std::string> maps = VertexMapNames(body);
    EXPECT_GE(maps.size(), 3u);
    int bones = 0;
    for (BaseObject* bone = body->GetDown(); bone; bone = bone->GetDown(), ++bones) {
        SCOPED_TRACE(bone->GetName().Utf8());
        EXPECT_EQ(bone->GetType(), Obone);
        EXPECT_EQ(bone->GetNext(), nullptr);
        EXPECT_FALSE(IsIdentityRotation(bone->GetMl()));
        ASSERT_TRUE(bone->GetAnimation());
        EXPECT_FALSE(bone->GetAnimation()->rotationTrack.empty());
        EXPECT_EQ(bone->GetAnimation()->rotationTrack.back().frame, 60);
        BaseTag* restriction = bone->GetTag(Trestriction);
        ASSERT_TRUE(restriction);
        String first = restriction->GetDataInstance()->GetString(RESTRICTION_NAME_FIRST);
        EXPECT_TRUE(maps.count(first.Utf8())) << first.Utf8();
    }
    EXPECT_EQ(bones, 3);

    // The null with two textured polygon children.
    std::vector<BaseObject*> props = Siblings(top[1]->GetDown());
    ASSERT_EQ(props.size(), 2u);
    ExpectTextured(props[0], "Wood");
    ExpectTextured(props[1], "Metal");
}

}  // namespace
