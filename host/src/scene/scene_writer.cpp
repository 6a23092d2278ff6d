// Writing a document in the native scene format. The parts follow the
// format's description (document, materials, takes, objects, placement,
// tracks, lights and cameras, geometry, tags), one function each, so that
// a field added to the format is added here in one place; the literal
// names come from scene_names.h.
//
// The JSON text itself comes from JsonWriter (scene_json_writer.h). A
// placement is written as the reader composes it: the static components
// with any tracks when they give the object's static matrix exactly,
// otherwise the matrix itself with a full set of tracks (a component
// without a track is held by a track of one key).
#include "scene_writer.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "c4d_material.h"
#include "c4d_object.h"
#include "c4d_posemorph.h"
#include "c4d_tag.h"
#include "object_animation.h"
#include "memory/no_throw.h"
#include "scene_json_writer.h"
#include "scene_names.h"

namespace host {
namespace {

using namespace scene;

// The largest float that is a 32-bit frame number.
constexpr LONG kLargestFrame = 2147483520;

// Each value in an object is preceded by Key and each value in an array by Element; every method
// here keeps to that order. The base class is private, so callers can only use Write and cannot
// disturb the sequence.
class SceneWriter : private JsonWriter {
public:
    explicit SceneWriter(std::string* out) : JsonWriter(out) {}

    // No part returns an error of its own. The writer goes through the whole document, and
    // whatever failure JsonWriter holds at the end decides the result; `error` is left alone on
    // success.
    bool Write(const BaseDocument& document, std::string* error)
    {
        WriteDocument(document);
        if (!Failure().empty())
            *error = Failure();
        return Failure().empty();
    }

private:
    // --- The parts of the format.

    void WriteDocument(const BaseDocument& document)
    {
        BeginObject();
        Key(kDocumentFields[documentFps]);
        Integer(document.GetFps());
        WriteLength(document);
        // Materials, takes and objects are left out altogether when there are none, instead of
        // being written as empty arrays.
        if (document.GetFirstMaterial() != nullptr) {
            Key(kDocumentFields[documentMaterials]);
            BeginArray();
            for (BaseMaterial* material = document.GetFirstMaterial(); material; material = material->GetNext())
                WriteMaterial(*material);
            EndArray();
        }
        if (document.GetFirstTake() != nullptr) {
            Key(kDocumentFields[documentTakes]);
            BeginArray();
            for (const BaseTake* take = document.GetFirstTake(); take != nullptr; take = take->GetNext())
                WriteTake(*take);
            EndArray();
        }
        if (document.GetFirstObject() != nullptr) {
            Key(kDocumentFields[documentObjects]);
            WriteObjects(document.GetFirstObject(), "objects");
        }
        EndObject();
    }

    // An unset name may be left out because ReadTake starts with an empty one. Both frames are
    // written whatever their values, as ReadTake refuses a take that lacks either.
    void WriteTake(const BaseTake& take)
    {
        Element();
        BeginObject();
        if (take.GetName().Content()) {
            Key(kTakeFields[takeName]);
            Text(take.GetName().Utf8());
        }
        Key(kTakeFields[takeFirst]);
        Integer(take.GetFirstFrame());
        Key(kTakeFields[takeLast]);
        Integer(take.GetLastFrame());
        EndObject();
    }

    // The time as the reader holds it: in seconds over 1, or in whole frames
    // over the frame rate; any other is written as its value in seconds.
    void WriteLength(const BaseDocument& document)
    {
        const BaseTime length = document.GetMaxTime();
        // At 30 frames a second, 90 over 30 is written as last frame 90, while 2.5 over 1 goes out
        // as a length of 2.5 seconds. A denominator of 1 counts as seconds even when the frame
        // rate is 1. The upper limit keeps the cast to LONG in range, and a NaN fails the first
        // comparison.
        const Real frames = length.GetNumerator();
        if (length.GetDenominator() == static_cast<Real>(document.GetFps()) && length.GetDenominator() != 1 &&
            frames >= 0 && frames == std::trunc(frames) && frames <= static_cast<Real>(kLargestFrame)) {
            Key(kDocumentFields[documentLastFrame]);
            Integer(static_cast<LONG>(frames));
            return;
        }
        Key(kDocumentFields[documentLength]);
        // Over 1 the numerator already is the time in seconds, so it is written as it stands;
        // other fractions go through Get.
        Float(length.GetDenominator() == 1 ? length.GetNumerator() : length.Get());
    }

    // The name is written even when empty, unlike the names of objects, takes and tags. A material
    // of any type but Mmaterial is written with its name alone.
    void WriteMaterial(const BaseMaterial& material)
    {
        Element();
        BeginObject();
        Key(kMaterialFields[materialName]);
        Text(material.GetName().Utf8());
        if (material.GetType() == Mmaterial)
            WriteStandardMaterial(material);
        EndObject();
    }

    // The settings the format gives a standard material: the colour channel
    // (a mix of another kind than normal or multiply has no name there),
    // the transparency and the highlight.
    void WriteStandardMaterial(const BaseMaterial& material)
    {
        const BaseContainer& settings = *material.GetDataInstance();
        Key(kMaterialFields[materialColor]);
        Floats(settings.GetVector(MATERIAL_COLOR_COLOR));
        Key(kMaterialFields[materialBrightness]);
        Float(settings.GetReal(MATERIAL_COLOR_BRIGHTNESS));
        // The channel is handed out by a non-const call, though reading it changes nothing.
        BaseChannel* color = const_cast<BaseMaterial&>(material).GetChannel(CHANNEL_COLOR);
        // A material without a colour channel gives an empty string here, so it is handled like a
        // channel without a texture.
        const String texture = color != nullptr ? color->GetData().GetString(BASECHANNEL_TEXTURE) : String();
        if (texture.Content()) {
            Key(kMaterialFields[materialTexture]);
            Text(texture.Utf8());
            // The mix is written only beside a texture. When no entry of kMixModes matches, the
            // loop ends without writing the field.
            const LONG mix = settings.GetLong(MATERIAL_COLOR_TEXTUREMIXING);
            for (const TypeName& known : kMixModes)
                if (known.type == mix) {
                    Key(kMaterialFields[materialMix]);
                    Text(known.name);
                }
        }
        // A transparency that is switched off is not written, whatever brightness is stored, so
        // the presence of the field stands for the switch. The highlight below works the same way,
        // with its own colour as a further optional part.
        if (settings.GetBool(MATERIAL_USE_TRANSPARENCY)) {
            Key(kMaterialFields[materialTransparency]);
            Float(settings.GetReal(MATERIAL_TRANSPARENCY_BRIGHTNESS));
        }
        if (settings.GetBool(MATERIAL_USE_SPECULAR)) {
            Key(kMaterialFields[materialSpecular]);
            BeginObject();
            if (settings.GetBool(MATERIAL_USE_SPECULARCOLOR)) {
                Key(kSpecularFields[specularColor]);
                Floats(settings.GetVector(MATERIAL_SPECULARCOLOR_COLOR));
            }
            Key(kSpecularFields[specularWidth]);
            Float(settings.GetReal(MATERIAL_SPECULAR_WIDTH));
            Key(kSpecularFields[specularHeight]);
            Float(settings.GetReal(MATERIAL_SPECULAR_HEIGHT));
            EndObject();
        }
    }

    // Builds the path of each object from its place among its siblings: the third top-level object
    // is "objects[2]", and its children extend that path. The index has to count every sibling for
    // the path to match the array in the text.
    void WriteObjects(const BaseObject* first, const std::string& path)
    {
        BeginArray();
        std::size_t index = 0;
        for (const BaseObject* object = first; object != nullptr; object = object->GetNext())
            WriteObject(*object, path + "[" + std::to_string(index++) + "]");
        EndArray();
    }

    // Writes the object and then, through WriteObjects, everything below it, so the recursion goes
    // as deep as the hierarchy does.
    void WriteObject(const BaseObject& object, const std::string& path)
    {
        // Set before any of the object's own output. The children set places of their own, which
        // is why they come last: nothing of this object but its closing bracket is written after
        // them.
        SetPlace(path);
        Element();
        BeginObject();
        Key(kObjectFields[objectType]);
        TypeOf(kObjectTypes, object.GetType());
        if (object.GetName().Content()) {
            Key(kObjectFields[objectName]);
            Text(object.GetName().Utf8());
        }
        WritePlacement(object);
        // The type tests decide more than the choice of fields: the container IDs read by
        // WriteLight and WriteCamera belong to those types, and the cast for WriteGeometry is
        // valid only for an Opolygon.
        if (object.GetType() == Olight)
            WriteLight(*object.GetDataInstance());
        if (object.GetType() == Ocamera)
            WriteCamera(*object.GetDataInstance());
        if (object.GetType() == Opolygon)
            WriteGeometry(static_cast<const PolygonObject&>(object));
        if (object.GetFirstTag() != nullptr)
            WriteTags(object);
        if (object.GetDown() != nullptr) {
            Key(kObjectFields[objectChildren]);
            WriteObjects(object.GetDown(), path + "." + std::string(kObjectFields[objectChildren]));
        }
        EndObject();
    }

    // Without tracks the static matrix is enough. With tracks, the matrix is composed again from
    // the static components and compared with the stored one, and the result decides whether the
    // components or the matrix are written.
    void WritePlacement(const BaseObject& object)
    {
        const ObjectAnimation* animation = object.GetAnimation();
        const Matrix ml = object.GetStaticMl();
        if (animation == nullptr || !animation->HasTracks()) {
            WriteMatrix(ml);
            return;
        }
        const bool quaternion = animation->rotationKind == RotationKind::quaternion;
        // The composition must follow the kind of rotation the animation uses, since only the
        // components of that kind are written below.
        const Matrix composed = quaternion
                                    ? MatrixFromQuaternion(animation->position, animation->quaternion, animation->scale)
                                    : MatrixFromComponents(animation->position, animation->rotation, animation->scale);
        // The comparison is by bits, so even a 0 that became -0 counts as a difference and the
        // matrix is written.
        if (!SameBits(composed, ml)) {
            WriteMatrix(ml);
            // The components are not written in this case, so a component without a track would
            // lose its static value. The full set of tracks carries it instead.
            WriteTracks(*animation, true);
            return;
        }
        Key(kObjectFields[objectPosition]);
        // Written as doubles, the type in which they are held. Rounded to floats they could
        // compose to a matrix other than the one just compared.
        Doubles(animation->position.data(), 3);
        if (quaternion) {
            Key(kObjectFields[objectQuaternion]);
            Doubles(animation->quaternion.data(), 4);
        } else {
            Key(kObjectFields[objectRotation]);
            Doubles(animation->rotation.data(), 3);
        }
        Key(kObjectFields[objectScale]);
        Doubles(animation->scale.data(), 3);
        WriteTracks(*animation, false);
    }

    void WriteMatrix(const Matrix& m)
    {
        Key(kObjectFields[objectMatrix]);
        BeginObject();
        // The order has to match kMatrixFields, and there must be one entry for each of its names,
        // as the loop takes its length from there.
        const Vector* parts[] = {&m.off, &m.v1, &m.v2, &m.v3};
        for (std::size_t i = 0; i < kMatrixFields.size(); ++i) {
            Key(kMatrixFields[i]);
            Floats(*parts[i]);
        }
        EndObject();
    }

    // With `full`, a component without a track gets one of one key holding
    // its static value, which evaluates the same at every frame.
    void WriteTracks(const ObjectAnimation& animation, bool full)
    {
        // Both kinds of rotation keep their keys in rotationTrack. The kind selects the field
        // name, the number of components, 3 or 4, and the static value to fall back on, and these
        // must agree.
        const bool quaternion = animation.rotationKind == RotationKind::quaternion;
        Key(kObjectFields[objectTracks]);
        BeginObject();
        WriteTrack(kTrackFields[trackPosition], animation.positionTrack, 3, full, animation.position.data());
        WriteTrack(kTrackFields[quaternion ? trackQuaternion : trackRotation], animation.rotationTrack,
                   quaternion ? 4 : 3, full, quaternion ? animation.quaternion.data() : animation.rotation.data());
        WriteTrack(kTrackFields[trackScale], animation.scaleTrack, 3, full, animation.scale.data());
        EndObject();
    }

    // `still` points to as many numbers as `components` says and is read only when there are no
    // keys. An empty track is left out, or with `full` becomes one key at frame 0 that holds
    // `still`.
    void WriteTrack(std::string_view name, const std::vector<TrackKey>& keys, std::size_t components, bool full,
                    const double* still)
    {
        if (keys.empty() && !full)
            return;
        Key(name);
        BeginArray();
        if (keys.empty())
            WriteKey(0, still, components);
        for (const TrackKey& key : keys)
            WriteKey(key.frame, key.value.data(), components);
        EndArray();
    }

    // A value of one component is a plain number.
    void WriteKey(double frame, const double* value, std::size_t components)
    {
        Element();
        BeginObject();
        Key(kKeyFields[keyFrame]);
        Double(frame);
        Key(kKeyFields[keyValue]);
        // The single component comes from WritePoseTargets, whose keys hold one weight; position,
        // rotation and scale keys are written as lists.
        if (components == 1)
            Double(value[0]);
        else
            Doubles(value, components);
        EndObject();
    }

    // Every setting the format gives a light; the range only with a falloff,
    // which it switches on. A type the format has no name for is left out.
    void WriteLight(const BaseContainer& settings)
    {
        Key(kObjectFields[objectLight]);
        BeginObject();
        const LONG type = settings.GetLong(LIGHT_TYPE);
        // The type is looked up by number. With no match nothing is written, where TypeOf would
        // fall back to the number.
        for (const TypeName& known : kLightTypes)
            if (known.type == type) {
                Key(kLightFields[lightType]);
                Text(known.name);
            }
        Key(kLightFields[lightColor]);
        Floats(settings.GetVector(LIGHT_COLOR));
        Key(kLightFields[lightBrightness]);
        Float(settings.GetReal(LIGHT_BRIGHTNESS));
        // The range is written only if the falloff is something other than none. Which falloff it
        // is does not go into the text.
        if (settings.GetLong(LIGHT_DETAILS_FALLOFF) != LIGHT_DETAILS_FALLOFF_NONE) {
            Key(kLightFields[lightRange]);
            Float(settings.GetReal(LIGHT_DETAILS_OUTERDISTANCE));
        }
        Key(kLightFields[lightInnerAngle]);
        Float(settings.GetReal(LIGHT_DETAILS_INNERANGLE));
        Key(kLightFields[lightOuterAngle]);
        Float(settings.GetReal(LIGHT_DETAILS_OUTERANGLE));
        Key(kLightFields[lightShadows]);
        // Reduced to yes or no: every shadow type other than none is written as true.
        Bool(settings.GetLong(LIGHT_SHADOWTYPE) != LIGHT_SHADOWTYPE_NONE);
        EndObject();
    }

    void WriteCamera(const BaseContainer& settings)
    {
        Key(kObjectFields[objectCamera]);
        BeginObject();
        Key(kCameraFields[cameraHorizontalFov]);
        Float(settings.GetReal(CAMERAOBJECT_FOV));
        Key(kCameraFields[cameraAspect]);
        Float(settings.GetReal(CAMERAOBJECT_FRAME_ASPECT));
        Key(kCameraFields[cameraNear]);
        Float(settings.GetReal(CAMERAOBJECT_NEAR_CLIPPING));
        Key(kCameraFields[cameraFar]);
        Float(settings.GetReal(CAMERAOBJECT_FAR_CLIPPING));
        EndObject();
    }

    // Points and polygons are each left out when their count is 0, so a polygon object without
    // geometry has neither field, and the arrays are fetched only when they hold something.
    void WriteGeometry(const PolygonObject& object)
    {
        const LONG pointCount = object.GetPointCount();
        if (pointCount > 0) {
            Key(kObjectFields[objectPoints]);
            BeginArray();
            const Vector* points = object.GetPointR();
            for (LONG i = 0; i < pointCount; ++i) {
                Element();
                Floats(points[i]);
            }
            EndArray();
        }
        const LONG polygonCount = object.GetPolygonCount();
        if (polygonCount > 0) {
            Key(kObjectFields[objectPolygons]);
            BeginArray();
            const CPolygon* polygons = object.GetPolygonR();
            for (LONG i = 0; i < polygonCount; ++i) {
                const CPolygon& p = polygons[i];
                Element();
                const LONG corners[] = {p.a, p.b, p.c, p.d};
                BeginArray();
                // A triangle is stored with its last corner repeated: 5, 6, 7, 7 is written as [5,
                // 6, 7], and 5, 6, 7, 8 with all four.
                for (std::size_t corner = 0; corner < (p.d == p.c ? 3u : 4u); ++corner) {
                    Element();
                    Integer(corners[corner]);
                }
                EndArray();
            }
            EndArray();
        }
    }

    void WriteTags(const BaseObject& object)
    {
        Key(kObjectFields[objectTags]);
        BeginArray();
        // The tags are written in the order of the object's list. ReadTags numbers them by that
        // order and attaches them one after another.
        for (const BaseTag* tag = object.GetFirstTag(); tag != nullptr; tag = tag->GetNext())
            WriteTag(*tag);
        EndArray();
    }

    void WriteTag(const BaseTag& tag)
    {
        Element();
        BeginObject();
        // The type has to stay the first field of a tag, because ReadTag asks for it before it
        // looks at any other.
        Key(kTagFields[tagType]);
        TypeOf(kTagTypes, tag.GetType());
        if (tag.GetName().Content()) {
            Key(kTagFields[tagName]);
            Text(tag.GetName().Utf8());
        }
        // Each cast relies on the type number to tell the class of the tag. A type given a field
        // here also needs it in FieldOfType, or ReadTag would refuse the field.
        switch (tag.GetType()) {
        case Tuvw: WriteUv(static_cast<const UVWTag&>(tag)); break;
        case Tvertexmap: WriteValues(static_cast<const VertexMapTag&>(tag)); break;
        case Ttexture: WriteMaterialLink(static_cast<const TextureTag&>(tag)); break;
        case Trestriction: WriteRestrictionNames(tag); break;
        case Tphong: WritePhongAngle(tag); break;
        case Tnormal: WriteNormals(static_cast<const NormalTag&>(tag)); break;
        case Tvertexcolor: WriteColors(static_cast<const VertexColorTag&>(tag)); break;
        case Tposemorph: WritePoseTargets(static_cast<const CAPoseMorphTag&>(tag)); break;
        default: break;  // a tag of another kind: its type and name
        }
        EndObject();
    }

    // A tag's records of corners a, b, c and d under `key`, each written by
    // writeCorner(corner); three corners where d repeats c bit for bit.
    template <typename Tag, typename WriteCorner>
    void WriteCornerRecords(std::string_view key, const Tag& tag, WriteCorner writeCorner)
    {
        Key(key);
        BeginArray();
        for (LONG i = 0; i < tag.GetDataCount(); ++i) {
            // A copy rather than a reference, as Get may return a temporary; the corner pointers
            // below point into it and last for one turn of the loop.
            const auto record = tag.Get(i);
            // The type of the corners is taken from the record, so the same code serves corners
            // made of a Vector and of a ColorA.
            const decltype(record.a)* corners[] = {&record.a, &record.b, &record.c, &record.d};
            Element();
            BeginArray();
            // Comparing bits keeps a fourth corner that differs from the third only in the sign of
            // a zero. With == it would be dropped, and the sign lost.
            for (std::size_t corner = 0; corner < (SameBits(record.d, record.c) ? 3u : 4u); ++corner) {
                Element();
                writeCorner(*corners[corner]);
            }
            EndArray();
        }
        EndArray();
    }

    void WriteUv(const UVWTag& tag)
    {
        WriteCornerRecords(kTagFields[tagUv], tag, [&](const Vector& uvw) {
            BeginArray();
            Element();
            Float(uvw.x);
            Element();
            Float(uvw.y);
            // w is 0 unless given.
            if (uvw.z != 0 || std::signbit(uvw.z)) {
                // Reached for -0 as well, which equals 0 but has its sign bit set. Leaving it out
                // would bring back a plain 0, the value ReadUvRecord starts from.
                Element();
                Float(uvw.z);
            }
            EndArray();
        });
    }

    // A target's normal offsets, read as a tag's records are.
    struct NormalOffsets {
        // Gives a morph the GetDataCount and Get that WriteCornerRecords expects of a tag. It only
        // refers to the morph, so it must not outlive it; it is made for the length of one call.
        const CAMorph& morph;
        LONG GetDataCount() const { return morph.GetNormalCount(); }
        NormalStruct Get(LONG i) const { return morph.GetNormalOffsetR()[i]; }
    };

    // Each target with its name, static weight, offsets and the keys of its
    // weight, found by the track's description ID.
    void WritePoseTargets(const CAPoseMorphTag& tag)
    {
        // One slot for each target, null where no track is found. Filling them in a single pass
        // saves searching the track list again for every target.
        std::vector<const CCurve*> curves(static_cast<std::size_t>(tag.GetMorphCount()), nullptr);
        for (const CTrack* track = tag.GetFirstCTrack(); track != nullptr; track = track->GetNext()) {
            // The distance from the first weight ID is the target's index, so
            // ID_CA_POSE_TARGET_WEIGHT + 2 belongs to target 2. Tracks of other parameters fall
            // outside the range and are skipped. If two tracks name the same target, the later one
            // is used.
            const LONG target = track->GetDescriptionID() - ID_CA_POSE_TARGET_WEIGHT;
            if (target >= 0 && target < tag.GetMorphCount())
                curves[static_cast<std::size_t>(target)] = track->GetCurve();
        }
        Key(kTagFields[tagTargets]);
        BeginArray();
        for (LONG i = 0; i < tag.GetMorphCount(); ++i) {
            const CAMorph& morph = *tag.GetMorph(i);
            Element();
            BeginObject();
            if (morph.GetName().Content()) {
                Key(kTargetFields[targetName]);
                Text(morph.GetName().Utf8());
            }
            Key(kTargetFields[targetWeight]);
            // Written even when the weight has a track, as the static weight is a value apart from
            // the keys.
            Float(tag.GetStaticWeight(i));
            Key(kTargetFields[targetPoints]);
            // The point offsets are written even when there are none, as an empty array, while the
            // normals field appears only for a target that has normal offsets.
            BeginArray();
            for (LONG p = 0; p < morph.GetPointCount(); ++p) {
                Element();
                Floats(morph.GetPointOffsetR()[p]);
            }
            EndArray();
            if (morph.GetNormalCount() > 0)
                WriteCornerRecords(kTargetFields[targetNormals], NormalOffsets{morph},
                                   [&](const Vector& offset) { Floats(offset); });
            if (const CCurve* curve = curves[static_cast<std::size_t>(i)]) {
                Key(kTargetFields[targetTrack]);
                BeginArray();
                for (LONG k = 0; k < curve->GetKeyCount(); ++k) {
                    // Kept in a local because WriteKey takes the address of its components, and
                    // here there is just one.
                    const double weight = curve->GetKey(k)->GetValue(0);
                    WriteKey(curve->GetKey(k)->GetFrame(), &weight, 1);
                }
                EndArray();
            }
            EndObject();
        }
        EndArray();
    }

    // Alpha is 1 unless given.
    void WriteColors(const VertexColorTag& tag)
    {
        WriteCornerRecords(kTagFields[tagColors], tag, [&](const ColorA& color) {
            BeginArray();
            for (Real component : {color.r, color.g, color.b}) {
                Element();
                Float(component);
            }
            // ReadColorRecord starts alpha at 1, so exactly that value can be left out. Any other
            // bit pattern, even the nearest float to 1, is written.
            if (!SameBits(color.a, 1.0f)) {
                Element();
                Float(color.a);
            }
            EndArray();
        });
    }

    // The host's stored normals, which read back to the same stored values.
    void WriteNormals(const NormalTag& tag)
    {
        WriteCornerRecords(kTagFields[tagNormals], tag, [&](const Vector& normal) { Floats(normal); });
    }

    // Only a limited angle has a field; without the limit every edge is
    // smoothed, whatever the angle.
    void WritePhongAngle(const BaseTag& tag)
    {
        const BaseContainer& settings = *tag.GetDataInstance();
        // An angle stored while the limit is off is not written. It could not be: ReadPhongAngle
        // switches the limit on whenever it meets the field.
        if (!settings.GetBool(PHONGTAG_PHONG_ANGLELIMIT))
            return;
        Key(kTagFields[tagAngle]);
        Float(settings.GetReal(PHONGTAG_PHONG_ANGLE));
    }

    void WriteValues(const VertexMapTag& tag)
    {
        Key(kTagFields[tagValues]);
        BeginArray();
        // The memory is read as an array of Real, one for each data element, the same layout that
        // ReadValues fills.
        const auto* values = static_cast<const Real*>(tag.GetDataAddressR());
        for (LONG i = 0; i < tag.GetDataCount(); ++i) {
            Element();
            Float(values[i]);
        }
        EndArray();
    }

    // The key is written in either case: a tag without a material gets null, which
    // ReadMaterialName accepts as no link. Otherwise the name alone stands for the material.
    void WriteMaterialLink(const TextureTag& tag)
    {
        Key(kTagFields[tagMaterial]);
        const BaseMaterial* material = tag.GetMaterial();
        if (material == nullptr)
            Null();
        else
            Text(material->GetName().Utf8());
    }

    // The names up to the last one set; one unset before it reads back as "".
    void WriteRestrictionNames(const BaseTag& tag)
    {
        const BaseContainer& data = *tag.GetDataInstance();
        // Counts down from the full number of slots to just past the last one set. With only slots
        // 0 and 2 set, count stops at 3 and three names are written, which keeps the third in its
        // place. With none set the array is empty.
        LONG count = RESTRICTION_NAME_COUNT;
        while (count > 0 && !data.Has(RESTRICTION_NAME_FIRST + count - 1))
            --count;
        Key(kTagFields[tagNames]);
        BeginArray();
        for (LONG i = 0; i < count; ++i) {
            Element();
            Text(data.GetString(RESTRICTION_NAME_FIRST + i).Utf8());
        }
        EndArray();
    }

    // --- Helpers.

    // A type by its name in the format, else by its number.
    template <std::size_t N>
    void TypeOf(const std::array<TypeName, N>& names, LONG type)
    {
        // The fallback to the number keeps a type that has no name in the table, so the tag or
        // object is still written with a type.
        for (const TypeName& known : names)
            if (known.type == type) {
                Text(known.name);
                return;
            }
        Integer(type);
    }

    // Stricter than == for zeros, as 0 and -0 differ, and looser for NaNs, as two with the same
    // bits are equal. It looks at the raw bytes, so it suits only plain values without padding.
    template <typename Value>
    static bool SameBits(const Value& a, const Value& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    // Chosen over the template when both arguments are a Matrix. It compares the four vectors one
    // by one and leaves any other bytes of the Matrix out of the result.
    static bool SameBits(const Matrix& a, const Matrix& b)
    {
        return SameBits(a.off, b.off) && SameBits(a.v1, b.v1) && SameBits(a.v2, b.v2) && SameBits(a.v3, b.v3);
    }
};

}  // namespace

// False comes with a message in `error`, so the result has to be checked before the text is used.
bool WriteSceneText(const BaseDocument& document, std::string* text, std::string* error)
{
    text->clear();
    bool written = false;
    // The strings and vectors used while writing may throw when memory runs out. The exception is
    // stopped here and turned into an ordinary failure.
    if (!WithoutThrowing([&] { written = SceneWriter(text).Write(document, error); })) {
        *error = "out of memory";
        // The exception may have struck in the middle of a value, so the unfinished text is
        // dropped.
        text->clear();
        return false;
    }
    return written;
}

}  // namespace host
