// Writing the DotScene text: nodes with their placements, entities,
// lights and cameras, through the writers' output file.
#include "scene_writer.h"

#include <cmath>
#include <new>

#include "node_placement.h"
#include "mesh/submesh_sources.h"
#include "ogre_settings.h"
#include "scene_names.h"
#include "command/messages.h"
#include "command/target_names.h"
#include "text/dot_scene_text.h"
#include "text/text_output.h"
#include "text/xml_escape.h"
#include "text/xml_output_file.h"

namespace {

bool Finite(const Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(Real value)
{
    return std::isfinite(value);
}

// Looks at the finished placement, not the matrix, so a number that became infinite or NaN in the
// conversion counts as well.
bool Finite(const NodePlacement& placement)
{
    const UnitQuaternion& q = placement.orientation;
    return Finite(placement.position) && Finite(placement.scale) && std::isfinite(q.w) && std::isfinite(q.x) &&
           std::isfinite(q.y) && std::isfinite(q.z);
}

// The base of a mesh file's name: "Body.mesh" gives Body.
String MeshBase(const String& meshFile)
{
    // Filename is used for its ClearSuffix, which takes off the suffix alone.
    Filename base(meshFile);
    base.ClearSuffix();
    return base.GetString();
}

// Writes the nodes of one scene file. The calls must run WriteOpening, then the entities, lights
// and cameras, then WriteClosing, since each only appends text. The claimed names and the list of
// sheared objects build up over all nodes, so a writer serves a single file, and Sheared() is
// complete only after the last entity. `out` is held by reference and must outlive it.
class SceneTextWriter {
public:
    explicit SceneTextWriter(XmlOutputFile& out) : out_(out), text_(DotSceneText()) {}

    void WriteEntity(const SceneEntity& entity);
    void WriteLightOrCamera(const ScenePlaced& placed);
    // The mark has to be the very first text: a later run knows the file as the exporter's own by
    // it, and would otherwise take a numbered name beside it.
    void WriteOpening() { out_.Write(text_.mark, text_.sceneOpen, text_.nodesOpen); }
    void WriteClosing() { out_.Write(text_.nodesClose, text_.sceneClose); }

    // The first object with a number that is infinite or NaN, for the
    // writer's verdict on the file.
    const String& NotFiniteName() const { return notFinite_; }
    // The sheared objects, quoted and joined.
    const String& Sheared() const { return sheared_; }

private:
    // The object's name, escaped and made unique; `unnamed` for an empty one.
    String NameOf(const BaseObject* object, const String& unnamed);
    // Leaves the node element open for the entity, light or camera inside it; the caller writes
    // nodeClose.
    void OpenNode(const String& name, const BaseObject* object, const NodePlacement& placement, bool withScale);
    void WriteLight(const String& name, const BaseObject* object);
    void WriteCamera(const String& name, const BaseObject* object);
    // `open` carries the tag up to the value of x, so that one method serves position and scale.
    void WriteVector(const Piece& open, const Vector& v)
    {
        out_.Write(open, v.x, text_.attributeY, v.y, text_.attributeZ, v.z, text_.emptyElementEnd);
    }
    // The host keeps red, green and blue in a vector's x, y and z.
    void WriteColour(const Piece& open, const Vector& c)
    {
        out_.Write(open, c.x, text_.attributeG, c.y, text_.attributeB, c.z, text_.emptyElementEnd);
    }
    void Check(bool finite, const BaseObject* object);

    XmlOutputFile& out_;
    const DotSceneXmlText& text_;
    // One set for nodes of every kind. A node and what hangs on it share one claimed name, which
    // OGRE allows because it keeps the names of nodes and of entities, lights and cameras apart.
    SceneNames names_;
    String notFinite_;
    String sheared_;
};

String SceneTextWriter::NameOf(const BaseObject* object, const String& unnamed)
{
    String escaped;
    if (!EscapeXmlAttribute(object->GetName(), &escaped))
        throw std::bad_alloc();
    // Claimed after escaping, so that names are compared in the form the file holds. `unnamed` is
    // not escaped here and must come ready for XML; it too gets a number when it repeats.
    return names_.Claim(escaped.Content() ? escaped : unnamed);
}

void SceneTextWriter::Check(bool finite, const BaseObject* object)
{
    if (!finite && !notFinite_.Content())
        notFinite_ = object->GetName();
}

void SceneTextWriter::OpenNode(const String& name, const BaseObject* object, const NodePlacement& placement,
                               bool withScale)
{
    Check(Finite(placement), object);
    const UnitQuaternion& q = placement.orientation;
    out_.Write(text_.nodeOpen, name, text_.elementEnd);
    WriteVector(text_.positionOpen, placement.position);
    out_.Write(text_.rotationOpen, q.w, text_.rotationX, q.x, text_.rotationY, q.y, text_.rotationZ, q.z,
               text_.emptyElementEnd);
    if (withScale)
        WriteVector(text_.scaleOpen, placement.scale);
}

void SceneTextWriter::WriteEntity(const SceneEntity& entity)
{
    String mesh;
    if (!EscapeXmlAttribute(entity.meshFile, &mesh))
        throw std::bad_alloc();
    // `mesh` is already escaped, and so is the name taken from it: an unnamed object with
    // Body.mesh becomes Body.
    const String name = NameOf(entity.object, MeshBase(mesh));
    // The nodes stand side by side in the file, none inside another, so each needs its full
    // placement in the world and not the one relative to its parent.
    const NodePlacement placement = ObjectPlacement(RestPlacementBelow(nullptr, entity.object));
    // Gathered for a message, not for the file, hence the object's plain name and not the escaped
    // one.
    if (placement.sheared)
        sheared_ += String(sheared_.Content() ? ", " : "") + QuotedName(entity.object->GetName());
    OpenNode(name, entity.object, placement, true);
    out_.Write(text_.entityOpen, name, text_.entityMesh, mesh, text_.emptyElementEnd, text_.nodeClose);
}

void SceneTextWriter::WriteLightOrCamera(const ScenePlaced& placed)
{
    // LightsAndCameras lists no other types, so what is not a light is a camera.
    const bool light = placed.object->GetType() == Olight;
    const String name = NameOf(placed.object, String(light ? kUnnamedLightName : kUnnamedCameraName));
    // Written without a scale, as AimedPlacement leaves it at 1.
    OpenNode(name, placed.object, AimedPlacement(placed.world), false);
    if (light)
        WriteLight(name, placed.object);
    else
        WriteCamera(name, placed.object);
    out_.Write(text_.nodeClose);
}

void SceneTextWriter::WriteLight(const String& name, const BaseObject* object)
{
    // A reference to the object's own container, not a copy; it is only read.
    const BaseContainer& settings = *object->GetDataInstance();
    const OgreLight light = OgreLightOf(settings);
    // The constant and quadratic terms and the spot falloff are left out because OgreLightOf keeps
    // their fixed defaults. The linear term is a quotient, which a tiny range can make overflow.
    Check(Finite(light.colour) && Finite(light.innerDegrees) && Finite(light.outerDegrees) && Finite(light.range) &&
              Finite(light.linear),
          object);
    const Piece& type = light.type == OgreLightType::spot          ? text_.spotLight
                        : light.type == OgreLightType::directional ? text_.directionalLight
                                                                   : text_.pointLight;
    out_.Write(text_.lightOpen, name, text_.lightType, type, text_.lightShadows,
               light.shadows ? text_.flagTrue : text_.flagFalse, text_.elementEnd);
    WriteColour(text_.diffuseOpen, light.colour);
    WriteColour(text_.specularOpen, light.colour);
    // OgreLightOf fills in the angles for every type, but only a spot light has a cone to write.
    if (light.type == OgreLightType::spot)
        out_.Write(text_.spotOpen, light.innerDegrees, text_.spotOuter, light.outerDegrees, text_.spotFalloff,
                   light.spotFalloff, text_.emptyElementEnd);
    if (light.attenuated)
        out_.Write(text_.attenuationOpen, light.range, text_.attenuationConstant, light.constant,
                   text_.attenuationLinear, light.linear, text_.attenuationQuadratic, light.quadratic,
                   text_.emptyElementEnd);
    out_.Write(text_.lightClose);
}

void SceneTextWriter::WriteCamera(const String& name, const BaseObject* object)
{
    const BaseContainer& settings = *object->GetDataInstance();
    const OgreCamera camera = OgreCameraOf(settings);
    Check(Finite(camera.verticalFovDegrees) && Finite(camera.aspect) && Finite(camera.nearClipping) &&
              Finite(camera.farClipping),
          object);
    out_.Write(text_.cameraOpen, name, text_.cameraFov, camera.verticalFovDegrees, text_.cameraAspect, camera.aspect,
               text_.cameraProjection);
    out_.Write(text_.clippingOpen, camera.nearClipping, text_.clippingFar, camera.farClipping,
               text_.emptyElementEnd, text_.cameraClose);
}

}  // namespace

// Opens the file, writes all nodes and lets Finish decide the outcome. Running out of memory is
// dealt with here and not passed on, since the open output has to be marked first.
WriteOutcome WriteSceneText(const Filename& name, const std::vector<SceneEntity>& entities,
                            const std::vector<ScenePlaced>& lightsAndCameras)
{
    XmlOutputFile out(WriteText);
    if (!out.Open(name))
        return WriteOutcome::failed;
    SceneTextWriter writer(out);
    try {
        writer.WriteOpening();
        for (const SceneEntity& entity : entities)
            writer.WriteEntity(entity);
        // After the entities, so that they claim their names first: a light called Body beside an
        // entity Body becomes Body_2.
        for (const ScenePlaced& placed : lightsAndCameras)
            writer.WriteLightOrCamera(placed);
        writer.WriteClosing();
    } catch (const std::bad_alloc&) {
        // A scene without all its nodes must not replace a whole one.
        MessageDialog(NotEnoughMemoryText(name));
        out.MarkIncomplete();
    }
    // Finish is reached after a shortage of memory as well, with the output then marked
    // incomplete.
    const WriteOutcome outcome = out.Finish(writer.NotFiniteName());
    // Said only of a file that was written, as it tells how nodes in that file differ from the
    // document.
    if (outcome == WriteOutcome::written && writer.Sheared().Content())
        MessageDialog(ShearedNodesText(writer.Sheared(), name));
    return outcome;
}
