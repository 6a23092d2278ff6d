// Event batches and the view of one element's start.
#include "events.h"

#include <cstring>

namespace convert {

void EventBatch::Clear()
{
    events.clear();
    attributes.clear();
    text.clear();
}

std::uint32_t EventBatch::AddText(const char* value, std::size_t length)
{
    const std::size_t offset = text.size();
    text.resize(offset + length + 1);
    std::memcpy(&text[offset], value, length);
    text[offset + length] = '\0';
    return static_cast<std::uint32_t>(offset);
}

const char* ElementView::Spelling() const
{
    return event_.name == Name::unknown ? batch_.text.data() + event_.spelling : NameSpelling(event_.name);
}

const Attribute* ElementView::Find(Name name) const
{
    for (const Attribute& attribute : *this)
        if (attribute.name == name)
            return &attribute;
    return nullptr;
}

void Replay(const EventBatch& batch, EventSink& sink)
{
    for (const Event& event : batch.events) {
        switch (event.kind) {
        case Event::Kind::start:
            sink.Start(ElementView(batch, event));
            break;
        case Event::Kind::end:
            sink.End();
            break;
        case Event::Kind::text:
            sink.Text(event.offset);
            break;
        }
    }
}

}  // namespace convert
