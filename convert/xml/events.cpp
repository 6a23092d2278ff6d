// Event batches and the view of one element's start.
#include "events.h"

namespace convert {

// The single NUL is put back because offset 0 has to read as an empty text.
void EventBatch::Clear()
{
    events.clear();
    attributes.clear();
    text.assign(1, '\0');
}

// The offset is the size before appending: in a cleared batch "ab" gets offset 1 and leaves size
// 4, so the next text gets 4.
std::uint32_t EventBatch::AddText(const char* value, std::size_t length)
{
    const std::size_t offset = text.size();
    text.append(value, length + 1);  // with its NUL
    return static_cast<std::uint32_t>(offset);
}

// Known names have no spelling in the batch; theirs comes from the name table.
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

// The view given to Start refers to the batch, so a sink must copy what it wants to keep, and the
// batch must not change during the loop.
void EventSink::Take(const EventBatch& batch, std::size_t first)
{
    for (std::size_t e = first; e < batch.events.size(); ++e) {
        const Event& event = batch.events[e];
        switch (event.kind) {
        case Event::Kind::start:
            Start(ElementView(batch, event));
            break;
        case Event::Kind::end:
            End();
            break;
        case Event::Kind::text:
            Text(event.offset);
            break;
        }
    }
}

void Replay(const EventBatch& batch, EventSink& sink)
{
    sink.Take(batch, 0);
}

}  // namespace convert
