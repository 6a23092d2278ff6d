// OGRE's own StringUtil::startsWith decides, as in OgreXMLConverter.
#include "document_kind.h"

#include <OgreStringConverter.h>

#include "read_error.h"

namespace convert {

// Picks the mesh or the skeleton reader from the root element and hands it the document's events.
// Start makes the choice once; the choice stays for the object's lifetime. Take goes event by
// event through the others only until then.
void DocumentKind::Start(const ElementView& element)
{
    if (chosen_ == nullptr) {
        if (Ogre::StringUtil::startsWith("mesh", element.Spelling()))
            chosen_ = &mesh_;
        else if (Ogre::StringUtil::startsWith("skeleton", element.Spelling()))
            chosen_ = &skeleton_;
        else
            throw ReadError(std::string("the root element <") + element.Spelling() + "> is neither <mesh> nor <skeleton>",
                            element.Offset());
    }
    chosen_->Start(element);
}

void DocumentKind::Text(std::uint64_t offset)
{
    if (chosen_ != nullptr)
        chosen_->Text(offset);
}

void DocumentKind::Take(const EventBatch& batch, std::size_t first)
{
    // The loop's last step passes the root, which Start has already forwarded: with the root at
    // event 0, the reader takes the batch from event 1.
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

}  // namespace convert
