// Documents compared bit for bit, as the plug-in would read them.
#include "document_compare.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "c4d_camera.h"
#include "c4d_light.h"
#include "c4d_material.h"
#include "c4d_object.h"
#include "c4d_posemorph.h"
#include "c4d_tag.h"

namespace testing_support {
namespace {

// Two documents are walked in step and the walk stops at the first mismatch, which is returned as
// text; an empty string means equal. FirstDifference hands both to a Comparer, whose Run compares
// the document-wide values, then the materials and takes, and then descends the object trees
// sibling by sibling and child by child. The free functions here compare single values, materials,
// settings, tracks and morph targets. Order matters: types are compared before any cast to a
// concrete class, counts before any array is read, and frame rate and length before poses are
// sampled with them.
bool SameBits(const void* a, const void* b, std::size_t bytes)
{
    // With zero bytes the pointers are not touched, since an empty array may come as null and
    // memcmp must not be given that. Comparing bytes rather than values means 0.0 and -0.0 differ,
    // while two NaNs of the same bits agree.
    return bytes == 0 || std::memcmp(a, b, bytes) == 0;
}

bool SameMatrix(const Matrix& a, const Matrix& b)
{
    return SameBits(&a.off, &b.off, sizeof(Vector)) && SameBits(&a.v1, &b.v1, sizeof(Vector)) &&
           SameBits(&a.v2, &b.v2, sizeof(Vector)) && SameBits(&a.v3, &b.v3, sizeof(Vector));
}

// The standard material's settings as the scene format gives them, and the
// colour channel's texture.
bool SameMaterial(const BaseMaterial& a, const BaseMaterial& b)
{
    // Materials of different types need not share the settings read below, so the type decides
    // first.
    if (a.GetType() != b.GetType())
        return false;
    const BaseContainer& sa = *a.GetDataInstance();
    const BaseContainer& sb = *b.GetDataInstance();
    for (LONG id : {MATERIAL_COLOR_COLOR, MATERIAL_TRANSPARENCY_COLOR, MATERIAL_SPECULARCOLOR_COLOR}) {
        const Vector va = sa.GetVector(id), vb = sb.GetVector(id);
        if (!SameBits(&va, &vb, sizeof va))
            return false;
    }
    for (LONG id : {MATERIAL_COLOR_BRIGHTNESS, MATERIAL_TRANSPARENCY_BRIGHTNESS, MATERIAL_SPECULAR_WIDTH,
                    MATERIAL_SPECULAR_HEIGHT, MATERIAL_SPECULARCOLOR_BRIGHTNESS}) {
        const Real ra = sa.GetReal(id), rb = sb.GetReal(id);
        if (!SameBits(&ra, &rb, sizeof ra))
            return false;
    }
    for (LONG id : {MATERIAL_COLOR_TEXTUREMIXING, MATERIAL_USE_TRANSPARENCY, MATERIAL_USE_SPECULAR,
                    MATERIAL_USE_SPECULARCOLOR})
        if (sa.GetLong(id) != sb.GetLong(id))
            return false;
    // A material without a colour channel counts the same as one whose channel has an empty
    // texture name. The const_cast is only for calling GetChannel; the material is just read.
    auto texture = [](const BaseMaterial& material) {
        BaseChannel* color = const_cast<BaseMaterial&>(material).GetChannel(CHANNEL_COLOR);
        return color != nullptr ? color->GetData().GetString(BASECHANNEL_TEXTURE) : String();
    };
    return texture(a) == texture(b);
}

// A light's or a camera's settings as the scene format gives them: the
// light's range counts only with its falloff.
bool SameObjectSettings(const BaseObject& a, const BaseObject& b)
{
    // The caller must have found both objects to be of one type, because only the type of the
    // first picks the settings to compare.
    const BaseContainer& sa = *a.GetDataInstance();
    const BaseContainer& sb = *b.GetDataInstance();
    auto sameReals = [&](std::initializer_list<LONG> ids) {
        for (LONG id : ids) {
            const Real ra = sa.GetReal(id), rb = sb.GetReal(id);
            if (!SameBits(&ra, &rb, sizeof ra))
                return false;
        }
        return true;
    };
    if (a.GetType() == Ocamera)
        return sameReals({CAMERAOBJECT_FOV, CAMERAOBJECT_FRAME_ASPECT, CAMERAOBJECT_NEAR_CLIPPING,
                          CAMERAOBJECT_FAR_CLIPPING});
    // Anything that is neither a camera nor a light has no settings checked here and passes.
    if (a.GetType() != Olight)
        return true;
    const Vector ca = sa.GetVector(LIGHT_COLOR), cb = sb.GetVector(LIGHT_COLOR);
    for (LONG id : {LIGHT_TYPE, LIGHT_DETAILS_FALLOFF, LIGHT_SHADOWTYPE})
        if (sa.GetLong(id) != sb.GetLong(id))
            return false;
    // The falloff of both lights was found equal in the loop above, so asking the first one is
    // enough.
    return SameBits(&ca, &cb, sizeof ca) &&
           sameReals({LIGHT_BRIGHTNESS, LIGHT_DETAILS_INNERANGLE, LIGHT_DETAILS_OUTERANGLE}) &&
           (sa.GetLong(LIGHT_DETAILS_FALLOFF) == LIGHT_DETAILS_FALLOFF_NONE || sameReals({LIGHT_DETAILS_OUTERDISTANCE}));
}

// Two tracks' keys, frames and values, bit for bit.
bool SameTracks(const CTrack* a, const CTrack* b)
{
    // Tracks are paired by their position in the list, so the same tracks in another order count
    // as different.
    for (; a && b; a = a->GetNext(), b = b->GetNext()) {
        const CCurve& ca = *a->GetCurve();
        const CCurve& cb = *b->GetCurve();
        if (a->GetDescriptionID() != b->GetDescriptionID() || a->GetValueCount() != b->GetValueCount() ||
            ca.GetKeyCount() != cb.GetKeyCount())
            return false;
        // The key counts were found equal just before, so k is a valid index in both curves.
        for (LONG k = 0; k < ca.GetKeyCount(); ++k)
            if (!SameBits(ca.GetKey(k), cb.GetKey(k), sizeof(CKey)))
                return false;
    }
    // The loop ends when either list does; only when both ended together did they have the same
    // number of tracks.
    return a == nullptr && b == nullptr;
}

// A pose morph tag's targets: names, static weights, offsets and weight keys.
std::string PoseMorphDifference(const CAPoseMorphTag& a, const CAPoseMorphTag& b)
{
    if (a.GetMorphCount() != b.GetMorphCount())
        return "target count";
    for (LONG i = 0; i < a.GetMorphCount(); ++i) {
        const CAMorph& ma = *a.GetMorph(i);
        const CAMorph& mb = *b.GetMorph(i);
        const Real wa = a.GetStaticWeight(i), wb = b.GetStaticWeight(i);
        // The point and normal counts are compared ahead of their offsets, and the || chain stops
        // at the first mismatch, so SameBits never reads past the shorter array.
        if (ma.GetName() != mb.GetName() || !SameBits(&wa, &wb, sizeof wa) ||
            ma.GetPointCount() != mb.GetPointCount() ||
            !SameBits(ma.GetPointOffsetR(), mb.GetPointOffsetR(),
                      sizeof(Vector) * static_cast<std::size_t>(ma.GetPointCount())) ||
            ma.GetNormalCount() != mb.GetNormalCount() ||
            !SameBits(ma.GetNormalOffsetR(), mb.GetNormalOffsetR(),
                      sizeof(NormalStruct) * static_cast<std::size_t>(ma.GetNormalCount())))
            return "target " + std::to_string(i);
    }
    return SameTracks(a.GetFirstCTrack(), b.GetFirstCTrack()) ? "" : "weight tracks";
}

// Holds the two documents by reference for one comparison. In the methods below, the first
// argument comes from the expected document and the second from the actual one.
class Comparer {
public:
    Comparer(BaseDocument& expected, BaseDocument& actual) : expected_(expected), actual_(actual) {}

    std::string Run()
    {
        // Poses takes frame rate and length from the expected document alone, so both must be
        // known to match before any object is visited.
        if (expected_.GetFps() != actual_.GetFps())
            return "fps";
        // Both parts of the fraction must agree, not just the time they amount to.
        const BaseTime a = expected_.GetMaxTime(), b = actual_.GetMaxTime();
        if (a.GetNumerator() != b.GetNumerator() || a.GetDenominator() != b.GetDenominator())
            return "length";
        const BaseMaterial* ma = expected_.GetFirstMaterial();
        const BaseMaterial* mb = actual_.GetFirstMaterial();
        // Materials are paired by position and the expected name is reported. With A, B, C
        // expected and A, C found, the second pair differs and the result is "materials: B"; the
        // count is reported only when every pair matched.
        for (; ma && mb; ma = ma->GetNext(), mb = mb->GetNext())
            if (ma->GetName() != mb->GetName() || !SameMaterial(*ma, *mb))
                return "materials: " + ma->GetName().Utf8();
        if (ma || mb)
            return "materials: count";
        const BaseTake* ta = expected_.GetFirstTake();
        const BaseTake* tb = actual_.GetFirstTake();
        for (; ta && tb; ta = ta->GetNext(), tb = tb->GetNext())
            if (ta->GetName() != tb->GetName() || ta->GetFirstFrame() != tb->GetFirstFrame() ||
                ta->GetLastFrame() != tb->GetLastFrame())
                return "takes: " + ta->GetName().Utf8();
        if (ta || tb)
            return "takes: count";
        return Objects(expected_.GetFirstObject(), actual_.GetFirstObject(), "objects");
    }

private:
    // Compares two sibling lists and, for each equal pair, the lists below them. The path grows
    // with the depth, giving for example: objects[0].children[1] "Arm": static matrix.
    std::string Objects(BaseObject* a, BaseObject* b, const std::string& path)
    {
        std::size_t index = 0;
        for (; a && b; a = a->GetNext(), b = b->GetNext(), ++index) {
            const std::string at = path + "[" + std::to_string(index) + "]";
            std::string difference = Object(*a, *b);
            // Children are visited only when the pair itself is equal. A difference found below
            // already carries its full path, so it is passed up without another prefix.
            if (difference.empty())
                difference = Objects(a->GetDown(), b->GetDown(), at + ".children");
            else
                difference = at + " \"" + a->GetName().Utf8() + "\": " + difference;
            if (!difference.empty())
                return difference;
        }
        // A difference in number shows only after all pairs matched, as one list still has an
        // object left.
        return a || b ? path + ": object count" : "";
    }

    // Runs from the cheap checks to the costly ones. The type test must stay first, since the
    // settings, geometry and tag comparisons rely on it.
    std::string Object(BaseObject& a, BaseObject& b)
    {
        if (a.GetType() != b.GetType())
            return "type";
        // Gives the actual name, because Objects puts the expected one in front.
        if (a.GetName() != b.GetName())
            return "name \"" + b.GetName().Utf8() + "\"";
        if (!SameMatrix(a.GetStaticMl(), b.GetStaticMl()))
            return "static matrix";
        // After this either both objects are animated or neither is, so Poses needs to ask only
        // the first.
        if ((a.GetAnimation() != nullptr) != (b.GetAnimation() != nullptr))
            return "animated or not";
        if (!SameObjectSettings(a, b))
            return "settings";
        std::string difference = Poses(a, b);
        if (difference.empty() && a.GetType() == Opolygon)
            difference = Geometry(static_cast<PolygonObject&>(a), static_cast<PolygonObject&>(b));
        return difference.empty() ? Tags(a, b) : difference;
    }

    // Every frame of the document and the half frames between them.
    std::string Poses(BaseObject& a, BaseObject& b)
    {
        if (a.GetAnimation() == nullptr)
            return "";
        const LONG fps = expected_.GetFps();
        const LONG last = expected_.GetMaxTime().GetFrame(fps);
        // Steps are half frames: with 30 frames a second and a last frame of 2, they run from 0 to
        // 5 over a denominator of 60, which is frames 0, 0.5, 1, 1.5, 2 and 2.5. Both objects are
        // moved to the same time before their matrices are read.
        for (LONG step = 0; step <= 2 * last + 1; ++step) {
            const BaseTime time(static_cast<Real>(step), static_cast<Real>(2 * fps));
            expected_.AnimateObject(&a, time, ANIMATE_QUICK);
            actual_.AnimateObject(&b, time, ANIMATE_QUICK);
            if (!SameMatrix(a.GetMl(), b.GetMl()))
                return "matrix at frame " + std::to_string(step / 2.0);
        }
        return "";
    }

    static std::string Geometry(PolygonObject& a, PolygonObject& b)
    {
        // The counts are tested first, so the byte comparison covers arrays of equal length.
        if (a.GetPointCount() != b.GetPointCount() ||
            !SameBits(a.GetPointR(), b.GetPointR(), sizeof(Vector) * static_cast<std::size_t>(a.GetPointCount())))
            return "points";
        if (a.GetPolygonCount() != b.GetPolygonCount() ||
            !SameBits(a.GetPolygonR(), b.GetPolygonR(),
                      sizeof(CPolygon) * static_cast<std::size_t>(a.GetPolygonCount())))
            return "polygons";
        return "";
    }

    static std::string Tags(BaseObject& a, BaseObject& b)
    {
        const BaseTag* ta = a.GetFirstTag();
        const BaseTag* tb = b.GetFirstTag();
        for (std::size_t index = 0; ta && tb; ta = ta->GetNext(), tb = tb->GetNext(), ++index) {
            std::string difference = Tag(*ta, *tb);
            if (!difference.empty())
                return "tags[" + std::to_string(index) + "]: " + difference;
        }
        return ta || tb ? "tag count" : "";
    }

    // Every tag is compared by type and name; the types handled below also have their contents
    // compared, and other types pass on those two alone.
    static std::string Tag(const BaseTag& a, const BaseTag& b)
    {
        if (a.GetType() != b.GetType())
            return "type";
        if (a.GetName() != b.GetName())
            return "name";
        if (a.GetType() == Tuvw || a.GetType() == Tvertexmap || a.GetType() == Tvertexcolor) {
            const auto& va = static_cast<const VariableTag&>(a);
            const auto& vb = static_cast<const VariableTag&>(b);
            // The three tag types hold plain arrays that differ only in element size, which has to
            // fit the type for the byte count to be right.
            const std::size_t size = a.GetType() == Tuvw           ? sizeof(UVWStruct)
                                     : a.GetType() == Tvertexcolor ? sizeof(VertexColorStruct)
                                                                   : sizeof(Real);
            if (va.GetDataCount() != vb.GetDataCount() ||
                !SameBits(va.GetDataAddressR(), vb.GetDataAddressR(), size * static_cast<std::size_t>(va.GetDataCount())))
                return "data";
        }
        // Only the material's name is compared, as the settings of the materials were compared in
        // Run.
        if (a.GetType() == Ttexture) {
            const BaseMaterial* ma = static_cast<const TextureTag&>(a).GetMaterial();
            const BaseMaterial* mb = static_cast<const TextureTag&>(b).GetMaterial();
            // The first test leaves both pointers null or both set, so a non-null ma means mb can
            // be followed too.
            if ((ma == nullptr) != (mb == nullptr) || (ma && ma->GetName() != mb->GetName()))
                return "material";
        }
        if (a.GetType() == Tnormal) {
            const auto& na = static_cast<const NormalTag&>(a);
            const auto& nb = static_cast<const NormalTag&>(b);
            if (na.GetDataCount() != nb.GetDataCount())
                return "normal count";
            for (LONG i = 0; i < na.GetDataCount(); ++i) {
                const NormalStruct ra = na.Get(i), rb = nb.Get(i);
                if (!SameBits(&ra, &rb, sizeof ra))
                    return "normals of polygon " + std::to_string(i);
            }
        }
        // The angle matters only while its limit is switched on; with the limit off in both tags,
        // different angles pass.
        if (a.GetType() == Tphong) {
            const BaseContainer& sa = *a.GetDataInstance();
            const BaseContainer& sb = *b.GetDataInstance();
            if (sa.GetBool(PHONGTAG_PHONG_ANGLELIMIT) != sb.GetBool(PHONGTAG_PHONG_ANGLELIMIT) ||
                (sa.GetBool(PHONGTAG_PHONG_ANGLELIMIT) &&
                 sa.GetReal(PHONGTAG_PHONG_ANGLE) != sb.GetReal(PHONGTAG_PHONG_ANGLE)))
                return "phong angle";
        }
        if (a.GetType() == Tposemorph) {
            std::string difference =
                PoseMorphDifference(static_cast<const CAPoseMorphTag&>(a), static_cast<const CAPoseMorphTag&>(b));
            if (!difference.empty())
                return difference;
        }
        // The number reported counts from 0, not from the first id.
        if (a.GetType() == Trestriction)
            for (LONG id = RESTRICTION_NAME_FIRST; id < RESTRICTION_NAME_FIRST + RESTRICTION_NAME_COUNT; ++id)
                if (a.GetDataInstance()->GetString(id) != b.GetDataInstance()->GetString(id))
                    return "weight-map name " + std::to_string(id - RESTRICTION_NAME_FIRST);
        return "";
    }

    BaseDocument& expected_;
    BaseDocument& actual_;
};

}  // namespace

// Comparing animates the objects of both documents, which is why they are not const; afterwards
// animated objects stand at the last time tested.
std::string FirstDifference(BaseDocument& expected, BaseDocument& actual)
{
    return Comparer(expected, actual).Run();
}

}  // namespace testing_support
