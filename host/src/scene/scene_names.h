// The native scene format's literal names, in one place for its reader and
// its writer: the type names of objects, tags and lights with their host
// numbers, and the field names of each part, indexed by the enums beside.
#pragma once

#include <array>
#include <string_view>

#include "c4d_camera.h"
#include "c4d_light.h"
#include "c4d_material.h"
#include "c4d_object.h"
#include "c4d_tag.h"
#include "c4d_types.h"

namespace host::scene {

// A type name of the format and its host type number.
struct TypeName {
    // A view of a string literal, which lives as long as the program, so entries can be copied
    // freely.
    std::string_view name;
    LONG type;
};

// Used in both directions: from name to number when an object is read, and from number to name in
// error texts. The size is written out, so a new row needs a new count; a count too high would
// leave an entry with an empty name and type 0.
constexpr std::array<TypeName, 7> kObjectTypes = {{
    {"polygon", Opolygon},
    {"null", Onull},
    {"bone", Obone},
    {"spline", Ospline},
    {"light", Olight},
    {"camera", Ocamera},
    {"cube", Ocube},
}};

// Tags have their own table because names are looked up per kind of thing; a tag's type is not
// valid for an object.
constexpr std::array<TypeName, 8> kTagTypes = {{
    {"uvw", Tuvw},
    {"texture", Ttexture},
    {"vertexmap", Tvertexmap},
    {"restriction", Trestriction},
    {"phong", Tphong},
    {"normal", Tnormal},
    {"vertexcolor", Tvertexcolor},
    {"posemorph", Tposemorph},
}};

// Must keep the order of DocumentField: the reader is handed an index into this list and switches
// on the enumerator of the same value, so "lastFrame" at index 2 has to be documentLastFrame. The
// compiler does not notice a mismatch. The same holds for the other pairs below.
constexpr std::array<std::string_view, 6> kDocumentFields = {"fps", "length", "lastFrame", "materials", "objects",
                                                             "takes"};
enum DocumentField { documentFps, documentLength, documentLastFrame, documentMaterials, documentObjects, documentTakes };

// The fields of one element of "takes".
constexpr std::array<std::string_view, 3> kTakeFields = {"name", "first", "last"};
enum TakeField { takeName, takeFirst, takeLast };

constexpr std::array<std::string_view, 7> kMaterialFields = {"name",         "color",   "brightness", "texture",
                                                             "mix",          "transparency", "specular"};
// materialSpecular has no case in ReadField and is reached as its default, so a new enumerator
// needs a case there.
enum MaterialField { materialName, materialColor, materialBrightness, materialTexture, materialMix,
                     materialTransparency, materialSpecular };

constexpr std::array<std::string_view, 3> kSpecularFields = {"color", "width", "height"};
enum SpecularField { specularColor, specularWidth, specularHeight };

// The numbers are stored as they are in the material's mixing setting.
constexpr std::array<TypeName, 2> kMixModes = {{
    {"normal", MATERIAL_TEXTUREMIXING_NORMAL},
    {"multiply", MATERIAL_TEXTUREMIXING_MULTIPLY},
}};

constexpr std::array<std::string_view, 14> kObjectFields = {
    "type", "name", "position", "rotation", "quaternion", "scale", "matrix",
    "points", "polygons", "tags", "tracks", "children", "light", "camera"};
// objectChildren, value 11, is what ReadObject's default case stands for. A field added here
// without a case would be read as a list of children.
enum ObjectField {
    objectType, objectName, objectPosition, objectRotation, objectQuaternion, objectScale, objectMatrix,
    objectPoints, objectPolygons, objectTags, objectTracks, objectChildren, objectLight, objectCamera
};

constexpr std::array<std::string_view, 7> kLightFields = {"type",       "color",      "brightness", "range",
                                                          "innerAngle", "outerAngle", "shadows"};
enum LightField { lightType, lightColor, lightBrightness, lightRange, lightInnerAngle, lightOuterAngle,
                  lightShadows };

// The format's words differ from the host's: "point" is the omni light and "directional" the
// distant one.
constexpr std::array<TypeName, 3> kLightTypes = {{
    {"point", LIGHT_TYPE_OMNI},
    {"spot", LIGHT_TYPE_SPOT},
    {"directional", LIGHT_TYPE_DISTANT},
}};

constexpr std::array<std::string_view, 4> kCameraFields = {"horizontalFov", "aspect", "near", "far"};
enum CameraField { cameraHorizontalFov, cameraAspect, cameraNear, cameraFar };

// ReadMatrix uses the index as a bit number, offset 1, x 2, y 4 and z 8, to see that all four are
// given.
constexpr std::array<std::string_view, 4> kMatrixFields = {"offset", "x", "y", "z"};
enum MatrixField { matrixOffset, matrixX, matrixY, matrixZ };

// The same words as in kObjectFields but at other indices: "position" is 0 here and 2 there, so
// the two enums must not be mixed.
constexpr std::array<std::string_view, 4> kTrackFields = {"position", "rotation", "quaternion", "scale"};
enum TrackField { trackPosition, trackRotation, trackQuaternion, trackScale };

// Both fields are required in a key.
constexpr std::array<std::string_view, 2> kKeyFields = {"frame", "value"};
enum KeyField { keyFrame, keyValue };

// One list for the fields of all tag types together; the table does not say which of them belong
// to which type.
constexpr std::array<std::string_view, 10> kTagFields = {"type",  "name",  "uv",      "material", "values",
                                                          "names", "angle", "normals", "colors",   "targets"};
enum TagField { tagType, tagName, tagUv, tagMaterial, tagValues, tagNames, tagAngle, tagNormals, tagColors,
                tagTargets };

// Again numbered on its own: "normals" is 3 here and 7 in kTagFields.
constexpr std::array<std::string_view, 5> kTargetFields = {"name", "weight", "points", "normals", "track"};
enum TargetField { targetName, targetWeight, targetPoints, targetNormals, targetTrack };

}  // namespace host::scene
