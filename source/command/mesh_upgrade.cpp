// The converter and OGRE's tools on a written file: the arguments the
// options give OgreMeshUpgrader (and umbrix-convert after -upgrade), and
// which program runs them.
#include "mesh_upgrade.h"

#include "mesh_versions.h"
#include "messages.h"
#include "own_converter_location.h"
#include "upgrader_location.h"

namespace {

// umbrix-convert: what OgreMeshUpgrader does with the options that follow,
// done while converting.
constexpr char kUpgradeOption[] = "-upgrade";
// The levels of detail start this many diagonals of the mesh away, and each
// further one as far again: the farther, the smaller the mesh shows.
constexpr Real kLodDistancePerDiagonal = 2;
// The last level removes this much of the vertices, which leaves about a
// fifth of the triangles (0.17 to 0.22 of them on assimp's Wuson, duck,
// Cube of HUMAN.blend); OgreMeshUpgrader adds its -p up over the levels,
// so each level takes an equal share of it.
constexpr Real kLodReductionPercent = 78;
// A mesh without extent (one point) still needs distances that grow.
constexpr Real kSmallestLodDiagonal = 1;
constexpr char kTangentComponents[] = "4";
constexpr LONG kMostArguments = 20;

// The arguments of one program run, in order.
class Arguments {
public:
    void Add(const String& argument)
    {
        if (count_ < kMostArguments)
            items_[count_++] = argument;
    }
    const String* Data() const { return items_; }
    LONG Count() const { return count_; }

private:
    String items_[kMostArguments];
    LONG count_ = 0;
};

// Tangents for the mesh: asked, and every submesh has the texture
// coordinates they follow.
bool WantsTangents(const ExportParameters& options, const WrittenMesh& mesh)
{
    return TangentsAsked(options) && !mesh.untexturedSubmesh;
}

// Whether the options ask OGRE's tools for work on the binary mesh.
bool WantsMeshUpgrade(const ExportParameters& options, const WrittenMesh& mesh)
{
    return options.convertXML != 0 && (WantsTangents(options, mesh) || options.lodLevels > 0 ||
                                        options.buildEdgeLists != 0 || options.meshVersion != 0);
}

// OgreMeshUpgrader's options for what `options` ask: the buffers as they
// are; it builds edge lists unless told -e; tangents of 4 components, the handedness in the fourth;
// N levels at distances D, 2D, ... each removing P percent more of the
// vertices; the version to write.
Arguments UpgradeArguments(const ExportParameters& options, const WrittenMesh& mesh)
{
    Arguments arguments;
    arguments.Add(String("-r"));
    if (options.buildEdgeLists == 0)
        arguments.Add(String("-e"));
    if (WantsTangents(options, mesh)) {
        arguments.Add(String("-t"));
        arguments.Add(String("-ts"));
        arguments.Add(String(kTangentComponents));
    }
    const LONG levels = options.lodLevels < kMaxLodLevels ? options.lodLevels : kMaxLodLevels;
    if (levels > 0) {
        const Real diagonal = mesh.diagonal > 0 ? mesh.diagonal : kSmallestLodDiagonal;
        arguments.Add(String("-l"));
        arguments.Add(LongToString(levels));
        arguments.Add(String("-d"));
        arguments.Add(RealToString(kLodDistancePerDiagonal * diagonal));
        arguments.Add(String("-p"));
        arguments.Add(RealToString(kLodReductionPercent / static_cast<Real>(levels)));
    }
    if (options.meshVersion != 0) {
        arguments.Add(String("-V"));
        arguments.Add(String(MeshVersionOf(options.meshVersion).label));
    }
    return arguments;
}

// The converter is umbrix-convert, by its file name.
bool ConverterIsOurs(const ExportParameters& options)
{
    return options.converterPath.GetFile().GetString() == String(kUmbrixConvertName);
}

// The binary file a converter makes of `xml`: its name without ".xml".
Filename BinaryOf(const Filename& xml)
{
    Filename binary = xml;
    binary.ClearSuffix();
    return binary;
}

// umbrix-convert at `program` converts `xml` and does the upgrader's work
// (`upgrade`) itself.
bool ConvertUpgrading(const Filename& program, const Filename& xml, const Arguments& upgrade)
{
    Arguments arguments;
    arguments.Add(String(kUpgradeOption));
    for (LONG i = 0; i < upgrade.Count(); ++i)
        arguments.Add(upgrade.Data()[i]);
    return GeExecuteProgram(program, xml, arguments.Data(), arguments.Count());
}

}  // namespace

bool TangentsAsked(const ExportParameters& options)
{
    return options.exportTangents != 0 && options.exportUV != 0 && options.exportNormals != 0;
}

bool MakeBinaryMesh(const ExportParameters& options, const Filename& xml, const WrittenMesh& mesh)
{
    if (TangentsAsked(options) && mesh.untexturedSubmesh)
        MessageDialog(NoTangentsWithoutUvsText(mesh.object, BinaryOf(xml)));
    if (!WantsMeshUpgrade(options, mesh))
        return GeExecuteProgram(options.converterPath, xml);
    const MeshVersion& version = MeshVersionOf(options.meshVersion);
    if (mesh.poses && !version.posesHaveNormals)
        MessageDialog(PoseNormalsDroppedText(BinaryOf(xml), String(version.label)));
    const Arguments upgrade = UpgradeArguments(options, mesh);
    if (ConverterIsOurs(options))
        return ConvertUpgrading(options.converterPath, xml, upgrade);
    Filename ours;
    if (mesh.unnamedSubmesh && FindUmbrixConvert(&ours)) {
        MessageDialog(UnnamedSubmeshByUmbrixConvertText(BinaryOf(xml), ours));
        return ConvertUpgrading(ours, xml, upgrade);
    }
    if (!GeExecuteProgram(options.converterPath, xml))
        return false;
    const Filename binary = BinaryOf(xml);
    Filename upgrader;
    FindUpgrader(options, &upgrader);
    // It is run all the same: its refusal is what tells the host.
    if (mesh.unnamedSubmesh)
        MessageDialog(UnnamedSubmeshUpgradeText(binary));
    return GeRewriteFile(upgrader, binary, upgrade.Data(), upgrade.Count());
}

bool MakeBinarySkeleton(const ExportParameters& options, const Filename& xml)
{
    const MeshVersion& version = MeshVersionOf(options.convertXML != 0 ? options.meshVersion : 0);
    if (String(version.skeletonLabel) == String(kNewestSkeletonLabel))
        return GeExecuteProgram(options.converterPath, xml);
    if (ConverterIsOurs(options)) {
        const String arguments[] = {String("-V"), String(version.skeletonLabel)};
        return GeExecuteProgram(options.converterPath, xml, arguments, 2);
    }
    const bool converted = GeExecuteProgram(options.converterPath, xml);
    if (converted)
        MessageDialog(NewestSkeletonText(BinaryOf(xml), String(version.label), String(version.skeletonLabel)));
    return converted;
}
