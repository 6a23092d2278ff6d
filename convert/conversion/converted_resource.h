// The Mesh or Skeleton a conversion makes, taken out of its manager however
// the conversion ends.
//
// OGRE frees what a Mesh or Skeleton holds when it is unloaded, which one
// made by hand, never loaded, never is: its submeshes, bone assignments,
// bones and animations would outlive it. Their protected unloading is
// reached through pointers to members named in derived classes. That is
// done only where leaks are looked for: otherwise the process ends right
// after, and freeing tens of millions of bone assignments one by one would
// only cost time (OgreXMLConverter does not free them either).
#pragma once

#include <OgreMesh.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeleton.h>

namespace convert {

// The name the conversion's resource has in its manager.
constexpr const char* kConversionName = "conversion";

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

template <class Resource, class Manager, class Release>
class ConvertedResource {
public:
    explicit ConvertedResource(const Ogre::SharedPtr<Resource>& resource) : resource_(resource) {}
    ~ConvertedResource()
    {
        if (kReleaseBeforeExit)
            Release::Of(*resource_);
        Manager::getSingleton().remove(kConversionName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    }
    ConvertedResource(const ConvertedResource&) = delete;
    ConvertedResource& operator=(const ConvertedResource&) = delete;
    Resource& operator*() const { return *resource_; }
    Resource* Get() const { return resource_.get(); }
    const Ogre::SharedPtr<Resource>& Shared() const { return resource_; }

private:
    Ogre::SharedPtr<Resource> resource_;
};

}  // namespace convert
