// The first element of a document decides, as it does for
// OgreXMLConverter, what the document is: a root whose name "mesh" starts
// with (any case: <m>, <Mesh>) is a mesh, one that "skeleton" starts with a
// skeleton; its events go to that reader from then on.
#pragma once

#include <OgreHardwareVertexBuffer.h>

#include "element_tree.h"
#include "events.h"
#include "mesh_document.h"
#include "mesh_reader.h"
#include "skeleton_reader.h"

namespace convert {

class DocumentKind : public EventSink {
public:
    DocumentKind(MeshDocument& mesh, ElementTree& skeleton, Ogre::VertexElementType colourType)
        : mesh_(mesh, colourType), skeleton_(skeleton)
    {
    }
    void Start(const ElementView& element) override;
    // Expat refuses anything after the root element but space and markup.
    void End() override { chosen_->End(); }
    void Text(std::uint64_t offset) override;
    // Once the root is known, each batch goes to its reader whole.
    void Take(const EventBatch& batch, std::size_t first) override;
    bool IsMesh() const { return chosen_ == &mesh_; }

private:
    MeshReader mesh_;
    SkeletonReader skeleton_;
    EventSink* chosen_ = nullptr;
};

}  // namespace convert
