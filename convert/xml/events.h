// What the XML reader hands on: elements opened and closed, in document
// order, in batches, each element with its attributes, their text and the
// number std::from_chars read from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "names.h"
#include "numbers.h"

namespace convert {

struct Attribute {
    ParsedNumber number;
    // Offset of its NUL-terminated text in the batch's text; 0, an empty
    // text, for a plain integer of a numeric attribute, whose number says all.
    std::uint32_t text = 0;
    Name name = Name::unknown;
};

struct Event {
    enum class Kind : std::uint8_t {
        start,  // an element opened
        end,    // the element opened last closed
        text,   // character data that is not white space, or a CDATA section
    };
    Kind kind = Kind::start;
    Name name = Name::unknown;
    std::uint16_t attributeCount = 0;
    std::uint32_t firstAttribute = 0;
    // For an unknown name, the offset of its spelling in the batch's text.
    std::uint32_t spelling = 0;
    std::uint64_t offset = 0;  // in the file, where it starts
};

// One stretch of the document's events.
struct EventBatch {
    std::vector<Event> events;
    std::vector<Attribute> attributes;
    std::string text = std::string(1, '\0');

    // Empty but for the empty text every batch starts with, at offset 0.
    void Clear();
    // Appends `value` (NUL-terminated, `length` bytes before the NUL) with
    // its NUL; returns its offset.
    std::uint32_t AddText(const char* value, std::size_t length);
};

// One element's start as a reader sees it.
class ElementView {
public:
    ElementView(const EventBatch& batch, const Event& event) : batch_(batch), event_(event) {}
    Name name() const { return event_.name; }
    // The name as written (for unknown names as well).
    const char* Spelling() const;
    std::uint64_t Offset() const { return event_.offset; }
    // The attribute of that name, or null.
    const Attribute* Find(Name name) const;
    const char* Text(const Attribute& attribute) const { return batch_.text.data() + attribute.text; }
    const Attribute* begin() const { return batch_.attributes.data() + event_.firstAttribute; }
    const Attribute* end() const { return begin() + event_.attributeCount; }

private:
    const EventBatch& batch_;
    const Event& event_;
};

// Takes the document's events in order. Refuses with ReadError.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void Start(const ElementView& element) = 0;
    virtual void End() = 0;
    // Character data where the formats have none.
    virtual void Text(std::uint64_t offset) = 0;
    // The events of `batch` from number `first` on, in order; a reader
    // that takes millions of them overrides it to take them without a
    // virtual call each (ReplayInto).
    virtual void Take(const EventBatch& batch, std::size_t first);
};

// Hands every event of `batch` to `sink`, in order.
void Replay(const EventBatch& batch, EventSink& sink);

// Takes events of `batch` from `first` on into `sink` through its own
// (non-virtual) Start, End and Text.
template <class Sink>
void ReplayInto(const EventBatch& batch, std::size_t first, Sink& sink)
{
    for (std::size_t e = first; e < batch.events.size(); ++e) {
        const Event& event = batch.events[e];
        switch (event.kind) {
        case Event::Kind::start:
            sink.Sink::Start(ElementView(batch, event));
            break;
        case Event::Kind::end:
            sink.Sink::End();
            break;
        case Event::Kind::text:
            sink.Sink::Text(event.offset);
            break;
        }
    }
}

}  // namespace convert
