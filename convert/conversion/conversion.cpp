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
#include "mapped_file.h"
#include "mesh_assembly.h"
#include "mesh_reader.h"
#include "ogre_session.h"
#include "read_error.h"
#include "skeleton_assembly.h"
#include "skeleton_reader.h"

namespace convert {
namespace {

constexpr const char* kConversionName = "conversion";

// OGRE frees what a Mesh or Skeleton holds when it is unloaded, which one
// made by hand, never loaded, never is: its submeshes, bone assignments,
// bones and animations would outlive it. Their protected unloading is
// reached through pointers to members named in derived classes. Only where
// leaks are looked for: otherwise the process ends right after, and
// freeing tens of millions of bone assignments one by one would only cost
// time (OgreXMLConverter does not free them either).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReleaseBeforeExit = true;
#else
constexpr bool kReleaseBeforeExit = false;
#endif

struct MeshRelease : Ogre::Mesh {
    static void Of(Ogre::Mesh& mesh) { (mesh.*(&MeshRelease::unloadImpl))(); }
};
struct SkeletonRelease : Ogre::Skeleton {
    static void Of(Ogre::Skeleton& skeleton) { (skeleton.*(&SkeletonRelease::unloadImpl))(); }
};

// The conversion's Mesh or Skeleton, released and removed from its
// manager however the conversion ends.
template <class Resource, class Manager, class Release>
class Converted {
public:
    explicit Converted(const Ogre::SharedPtr<Resource>& resource) : resource_(resource) {}
    ~Converted()
    {
        if (kReleaseBeforeExit)
            Release::Of(*resource_);
        Manager::getSingleton().remove(kConversionName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    }
    Resource& operator*() const { return *resource_; }
    Resource* get() const { return resource_.get(); }

private:
    Ogre::SharedPtr<Resource> resource_;
};

// Takes the first element and decides, as OgreXMLConverter does, what the
// document is: a root whose name starts "mesh" (any case) is a mesh, one
// starting "skeleton" a skeleton.
class DocumentKind : public EventSink {
public:
    DocumentKind(MeshDocument& mesh, ElementTree& skeleton, Ogre::VertexElementType colourType)
        : mesh_(mesh, colourType), skeleton_(skeleton)
    {
    }
    void Start(const ElementView& element) override
    {
        if (chosen_ != nullptr) {
            chosen_->Start(element);
            return;
        }
        {
            if (Ogre::StringUtil::startsWith("mesh", element.Spelling()))
                chosen_ = &mesh_;
            else if (Ogre::StringUtil::startsWith("skeleton", element.Spelling()))
                chosen_ = &skeleton_;
            else
                throw ReadError(std::string("the root element <") + element.Spelling() +
                                    "> is neither <mesh> nor <skeleton>",
                                element.Offset());
        }
        chosen_->Start(element);
    }
    // Expat refuses anything after the root element but space and markup.
    void End() override { chosen_->End(); }
    void Text(std::uint64_t offset) override
    {
        if (chosen_ != nullptr)
            chosen_->Text(offset);
    }
    // Once the root is known, each batch goes to its reader whole.
    void Take(const EventBatch& batch, std::size_t first) override
    {
        std::size_t e = first;
        for (; chosen_ == nullptr && e < batch.events.size(); ++e) {
            const Event& event = batch.events[e];
            if (event.kind == Event::Kind::start)
                Start(ElementView(batch, event));
            else if (event.kind == Event::Kind::text)
                Text(event.offset);
        }
        if (chosen_ != nullptr && e < batch.events.size())
            chosen_->Take(batch, e);
    }
    bool IsMesh() const { return chosen_ == &mesh_; }

private:
    MeshReader mesh_;
    SkeletonReader skeleton_;
    EventSink* chosen_ = nullptr;
};

bool IsXmlName(const std::string& path)
{
    Ogre::StringVector parts = Ogre::StringUtil::split(path, ".");
    std::string extension = parts.empty() ? "" : parts.back();
    Ogre::StringUtil::toLowerCase(extension);
    return extension == "xml";
}

std::string Located(const ConversionRequest& request, const MappedFile& file, std::uint64_t offset)
{
    if (offset == kNowhere)
        return request.input;
    return request.input + ":" + std::to_string(file.LineOf(offset));
}

std::string WriteMesh(const ConversionRequest& request, MeshDocument& document, std::string* error)
{
    Converted<Ogre::Mesh, Ogre::MeshManager, MeshRelease> mesh(Ogre::MeshManager::getSingleton().createManual(
        kConversionName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME));
    AssembleMesh(document, *mesh);
    bool written = WriteBinaryFile(
        request.output, [&](const Ogre::DataStreamPtr& stream) { Ogre::MeshSerializer().exportMesh(mesh.get(), stream); },
        error);
    std::size_t submeshes = (*mesh).getNumSubMeshes();
    return written ? std::to_string(submeshes) + (submeshes == 1 ? " submesh" : " submeshes") : "";
}

std::string WriteSkeleton(const ConversionRequest& request, const ElementTree& tree, Warnings& warnings,
                          std::string* error)
{
    Converted<Ogre::Skeleton, Ogre::SkeletonManager, SkeletonRelease> skeleton(
        Ogre::SkeletonManager::getSingleton().create(kConversionName,
                                                     Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME));
    AssembleSkeleton(tree, *skeleton, warnings);
    (*skeleton).optimiseAllAnimations();  // as OgreXMLConverter does unless told -o
    bool written = WriteBinaryFile(
        request.output,
        [&](const Ogre::DataStreamPtr& stream) {
            Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), stream, Ogre::SKELETON_VERSION_LATEST);
        },
        error);
    std::size_t bones = (*skeleton).getNumBones(), animations = (*skeleton).getNumAnimations();
    return written ? std::to_string(bones) + (bones == 1 ? " bone, " : " bones, ") + std::to_string(animations) +
                         (animations == 1 ? " animation" : " animations")
                   : "";
}

void KeepWarnings(const ConversionRequest& request, const MappedFile& file, const Warnings& warnings,
                  ConversionOutcome& outcome)
{
    for (const Warning& warning : warnings)
        outcome.warnings.push_back(Located(request, file, warning.offset) + ": " + warning.text);
}

}  // namespace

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
    OgreSession session(request.logFile);
    MeshDocument mesh;
    ElementTree skeleton;
    Warnings skeletonWarnings;
    try {
        DocumentKind kind(mesh, skeleton, request.colourType);
        ReadDocument(file, kind, request.reading);
        std::string what = kind.IsMesh() ? WriteMesh(request, mesh, &error)
                                         : WriteSkeleton(request, skeleton, skeletonWarnings, &error);
        outcome.written = error.empty();
        outcome.error = outcome.written ? "" : error;
        outcome.summary = what;
    } catch (const ReadError& refusal) {
        outcome.error = Located(request, file, refusal.Offset()) + ": " + refusal.what();
    } catch (const Ogre::Exception& exception) {
        outcome.error = request.input + ": " + exception.getDescription();
    } catch (const std::bad_alloc&) {
        outcome.error = request.input + ": out of memory";
    }
    KeepWarnings(request, file, mesh.warnings, outcome);
    KeepWarnings(request, file, skeletonWarnings, outcome);
    for (const std::string& warning : outcome.warnings)
        session.Log("warning: " + warning);
    if (!outcome.error.empty())
        session.Log("error: " + outcome.error);
    return outcome;
}

}  // namespace convert
