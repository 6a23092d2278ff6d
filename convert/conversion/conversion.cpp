// Reading, making and writing; every refusal (the document's, OGRE's
// exceptions, a write that failed) becomes the outcome's error, and no
// file is written then.
#include "conversion.h"

#include <OgreException.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>
#include <OgreStringConverter.h>
#include <OgreStringVector.h>
#include <OgreSubMesh.h>

#include <memory>
#include <new>

#include "binary_file.h"
#include "converted_resource.h"
#include "document_kind.h"
#include "mapped_file.h"
#include "mesh_assembly.h"
#include "ogre_session.h"
#include "read_error.h"
#include "skeleton_assembly.h"

namespace convert {
namespace {

// Looks only at what follows the last dot, in lower case, so "ship.mesh.XML" passes.
bool IsXmlName(const std::string& path)
{
    Ogre::StringVector parts = Ogre::StringUtil::split(path, ".");
    std::string extension = parts.empty() ? "" : parts.back();
    Ogre::StringUtil::toLowerCase(extension);
    return extension == "xml";
}

// The offset becomes a line number here, as in "ship.mesh.xml:12"; with kNowhere the name stands
// alone.
std::string Located(const ConversionRequest& request, const MappedFile& file, std::uint64_t offset)
{
    if (offset == kNowhere)
        return request.input;
    return request.input + ":" + std::to_string(file.LineOf(offset));
}

// Returns the summary, such as "3 submeshes", or an empty text with the reason in `error`. The
// upgrade works on the assembled mesh and so comes between assembly and writing.
std::string WriteMesh(const ConversionRequest& request, MeshDocument& document, std::string* error)
{
    ConvertedResource<Ogre::Mesh, Ogre::MeshManager, MeshRelease> mesh(Ogre::MeshManager::getSingleton().createManual(
        kConversionName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME));
    AssembleMesh(document, *mesh);
    if (request.upgrade.on)
        UpgradeMesh(request.upgrade, mesh.Shared());
    bool written = WriteBinaryFile(
        request.output,
        [&](const Ogre::DataStreamPtr& stream) {
            // Runs inside WriteBinaryFile; an OGRE exception thrown here passes through it, after
            // its clean-up, to the handler in Convert.
            Ogre::MeshSerializer().exportMesh(mesh.Get(), stream, request.meshVersion);
        },
        error);
    std::size_t submeshes = (*mesh).getNumSubMeshes();
    return written ? std::to_string(submeshes) + (submeshes == 1 ? " submesh" : " submeshes") : "";
}

// Works as WriteMesh does. `warnings` belongs to the caller, so those found before an exception
// are not lost.
std::string WriteSkeleton(const ConversionRequest& request, const ElementTree& tree, Warnings& warnings,
                          std::string* error)
{
    ConvertedResource<Ogre::Skeleton, Ogre::SkeletonManager, SkeletonRelease> skeleton(
        Ogre::SkeletonManager::getSingleton().create(kConversionName,
                                                     Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME));
    AssembleSkeleton(tree, *skeleton, warnings);
    (*skeleton).optimiseAllAnimations();  // as OgreXMLConverter does unless told -o
    bool written = WriteBinaryFile(
        request.output,
        [&](const Ogre::DataStreamPtr& stream) {
            Ogre::SkeletonSerializer().exportSkeleton(skeleton.Get(), stream, request.skeletonVersion);
        },
        error);
    std::size_t bones = (*skeleton).getNumBones(), animations = (*skeleton).getNumAnimations();
    return written ? std::to_string(bones) + (bones == 1 ? " bone, " : " bones, ") + std::to_string(animations) +
                         (animations == 1 ? " animation" : " animations")
                   : "";
}

// A -V that is no version of the document's kind (a skeleton has formats 1.8 and 1.0).
std::string VersionRefusal(const ConversionRequest& request, bool mesh)
{
    // Only the flag of the document's own kind counts: "1.7" is refused for a skeleton, "1.8" for
    // neither kind. An empty result means no objection.
    if (mesh ? request.versionOfMeshes : request.versionOfSkeletons)
        return "";
    return request.input + ": " + request.versionName + " is no " +
           (mesh ? "mesh version (1.10, 1.8, 1.7, 1.4 or 1.0)" : "skeleton format (1.8 or 1.0)");
}

void KeepWarnings(const ConversionRequest& request, const MappedFile& file, const Warnings& warnings,
                  ConversionOutcome& outcome)
{
    for (const Warning& warning : warnings)
        outcome.warnings.push_back(Located(request, file, warning.offset) + ": " + warning.text);
}

}  // namespace

// Checks the name, opens the file, reads the document, checks the version and then writes; the
// first step that fails sets the error. Exceptions of the three types caught below become errors,
// others go on to the caller.
ConversionOutcome Convert(const ConversionRequest& request)
{
    ConversionOutcome outcome;
    if (!IsXmlName(request.input)) {
        outcome.error = request.input + ": not an .xml file (umbrix-convert makes binary files of OGRE XML)";
        return outcome;
    }
    MappedFile file;
    std::string error;
    if (!file.Open(request.input, &error)) {
        outcome.error = request.input + ": cannot read: " + error;
        return outcome;
    }
    // The session, the two containers and the warnings are declared outside the try block because
    // the reporting after it still uses the session and the warnings.
    OgreSession session(request.logFile);
    MeshDocument mesh;
    ElementTree skeleton;
    Warnings skeletonWarnings;
    try {
        // Gets both containers, as only the document tells which one is to be filled; IsMesh() is
        // asked after ReadDocument for that reason.
        DocumentKind kind(mesh, skeleton, request.colourType);
        ReadDocument(file, kind, request.reading);
        // Possible only now that the kind is known. A refusal here skips the writing, so an
        // earlier output file stays as it was.
        error = VersionRefusal(request, kind.IsMesh());
        std::string what;
        if (error.empty())
            what = kind.IsMesh() ? WriteMesh(request, mesh, &error)
                                 : WriteSkeleton(request, skeleton, skeletonWarnings, &error);
        // Success is judged by `error` alone, so a function that fails must set it; an empty
        // summary by itself is not taken as failure.
        outcome.written = error.empty();
        outcome.error = outcome.written ? "" : error;
        outcome.summary = what;
    } catch (const ReadError& refusal) {
        // Of the three handlers only this one has an offset, so the two below name the file
        // without a line.
        outcome.error = Located(request, file, refusal.Offset()) + ": " + refusal.what();
    } catch (const Ogre::Exception& exception) {
        outcome.error = request.input + ": " + exception.getDescription();
    } catch (const std::bad_alloc&) {
        outcome.error = request.input + ": out of memory";
    }
    // Done for failures too, so the warnings that came before a refusal are reported along with
    // it.
    KeepWarnings(request, file, mesh.warnings, outcome);
    KeepWarnings(request, file, skeletonWarnings, outcome);
    for (const std::string& warning : outcome.warnings)
        session.Log("warning: " + warning);
    if (!outcome.error.empty())
        session.Log("error: " + outcome.error);
    return outcome;
}

}  // namespace convert
