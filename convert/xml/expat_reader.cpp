// Expat's callbacks record events; nothing is handed on from inside a
// callback, and a refusal stops the parser, so no exception ever crosses
// expat's C frames.
#include "expat_reader.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace convert {
namespace {

// A chunk may hold several sibling elements, but XML allows one root, so ParseChunk puts this
// element around them.
constexpr char kWrapperStart[] = "<w>";
constexpr char kWrapperEnd[] = "</w>";
constexpr std::size_t kWrapperStartLength = sizeof kWrapperStart - 1;

ExpatReader& Self(void* data)
{
    return *static_cast<ExpatReader*>(data);
}

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Self(data).OnStart(name, attributes);
}

void XMLCALL EndElement(void* data, const XML_Char*)
{
    Self(data).OnEnd();
}

void XMLCALL Characters(void* data, const XML_Char* text, int length)
{
    Self(data).OnCharacters(text, length);
}

// Reported even for an empty section, for which no characters would follow.
void XMLCALL StartCdata(void* data)
{
    Self(data).OnCdata();
}

// The section was recorded as text when it began; its end only moves the end of the last token.
void XMLCALL EndCdata(void* data)
{
    Self(data).OnMarkup();
}

void XMLCALL Comment(void* data, const XML_Char*)
{
    Self(data).OnMarkup();
}

void XMLCALL Instruction(void* data, const XML_Char*, const XML_Char*)
{
    Self(data).OnMarkup();
}

void XMLCALL Declaration(void* data, const XML_Char*, const XML_Char* encoding, int)
{
    Self(data).OnDeclaration(encoding);
}

void XMLCALL Doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int hasInternalSubset)
{
    Self(data).OnDoctype(hasInternalSubset);
}

void XMLCALL SkippedEntity(void* data, const XML_Char* name, int)
{
    Self(data).OnSkippedEntity(name);
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

ExpatReader::ExpatReader(Role role) : role_(role)
{
    Prepare();
}

ExpatReader::~ExpatReader()
{
    XML_ParserFree(parser_);
}

// Makes the parser new or as good as new. A reset drops the handlers and the user data, so they
// are set again each time. A chunk lacks the document's declaration and is told its encoding; for
// the document null leaves expat to find it out.
void ExpatReader::Prepare()
{
    const XML_Char* encoding = role_ == Role::chunk ? "UTF-8" : nullptr;
    if (parser_ == nullptr)
        parser_ = XML_ParserCreate(encoding);
    else
        XML_ParserReset(parser_, encoding);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, StartElement, EndElement);
    XML_SetCharacterDataHandler(parser_, Characters);
    XML_SetCdataSectionHandler(parser_, StartCdata, EndCdata);
    XML_SetCommentHandler(parser_, Comment);
    XML_SetProcessingInstructionHandler(parser_, Instruction);
    XML_SetXmlDeclHandler(parser_, Declaration);
    XML_SetStartDoctypeDeclHandler(parser_, Doctype);
    XML_SetSkippedEntityHandler(parser_, SkippedEntity);
    // The cache compares addresses, and after a reset the same address may hold another name.
    for (KnownName& known : known_)
        known = KnownName();
    segments_.clear();
    streamFed_ = lastEventEnd_ = 0;
    depth_ = 0;
    error_.clear();
}

// Adds to `batch` without clearing it. Chunks replayed from a worker never come here, so the
// parser's stream can be shorter than the file up to the same place.
bool ExpatReader::Feed(const char* data, std::size_t size, std::uint64_t fileOffset, bool last, EventBatch* batch)
{
    batch_ = batch;
    // Recorded before parsing, because the callbacks already ask for file offsets.
    segments_.push_back({streamFed_, fileOffset});
    XML_Status status = XML_Parse(parser_, data, static_cast<int>(size), last ? XML_TRUE : XML_FALSE);
    streamFed_ += size;
    // A refusal made in a callback is known by error_, and Failed keeps its reason.
    return status == XML_STATUS_OK && error_.empty() ? true : Failed();
}

// True when the bytes fed so far end with a complete token. After 100 bytes ending in an
// unfinished "<bone" the last token ended at 95, so the answer is false and the next chunk must be
// fed here too, not replayed.
bool ExpatReader::AtTokenEnd() const
{
    return lastEventEnd_ == streamFed_;
}

// On false the batch may hold part of the chunk's events and must not be used; the caller then
// feeds the same bytes to the document's parser. An element left open, or an end tag without its
// start, fails against the wrapper.
bool ExpatReader::ParseChunk(const char* data, std::size_t size, std::uint64_t fileOffset, EventBatch* batch)
{
    Prepare();
    batch_ = batch;
    // The chunk's first byte is at stream index 3, after "<w>". With fileOffset 5000, index 13 is
    // therefore file offset 5010.
    segments_.push_back({kWrapperStartLength, fileOffset});
    bool ok = XML_Parse(parser_, kWrapperStart, static_cast<int>(kWrapperStartLength), XML_FALSE) == XML_STATUS_OK &&
              XML_Parse(parser_, data, static_cast<int>(size), XML_FALSE) == XML_STATUS_OK &&
              XML_Parse(parser_, kWrapperEnd, static_cast<int>(sizeof kWrapperEnd - 1), XML_TRUE) == XML_STATUS_OK;
    return ok && error_.empty();
}

std::uint64_t ExpatReader::FileOffset(XML_Index streamIndex) const
{
    std::uint64_t index = streamIndex < 0 ? 0 : static_cast<std::uint64_t>(streamIndex);
    // Segments are sorted by streamStart, so the one before the first that starts later holds the
    // index. If 500 bytes were fed from file offset 0 and the next chunk fed starts at 1000, index
    // 520 gives 1020. Of two with the same start, the later one counts.
    auto after = std::upper_bound(segments_.begin(), segments_.end(), index,
                                  [](std::uint64_t at, const Segment& segment) { return at < segment.streamStart; });
    // An index before the first segment lies in the wrapper and is given the chunk's start.
    if (after == segments_.begin())
        return segments_.empty() ? 0 : segments_.front().fileStart;
    const Segment& segment = *(after - 1);
    return segment.fileStart + (index - segment.streamStart);
}

std::uint64_t ExpatReader::CurrentOffset() const
{
    return FileOffset(XML_GetCurrentByteIndex(parser_));
}

// Callbacks that report a token call this first, since AtTokenEnd relies on it. The end never
// moves back.
void ExpatReader::NoteEventEnd()
{
    if (role_ == Role::chunk)
        return;  // only the document's parser is asked where it stopped
    XML_Index end = XML_GetCurrentByteIndex(parser_) + XML_GetCurrentByteCount(parser_);
    if (end > 0)
        lastEventEnd_ = std::max(lastEventEnd_, static_cast<std::uint64_t>(end));
}

// The first reason is kept, because expat may still make some callbacks after it is stopped.
void ExpatReader::Refuse(const std::string& reason)
{
    if (error_.empty()) {
        error_ = reason;
        errorOffset_ = CurrentOffset();
    }
    XML_StopParser(parser_, XML_FALSE);
}

// Returns false in either case, so that Feed can return it directly. Expat's own message is used
// only where no refusal gave a reason; after one it would just say that parsing was aborted.
bool ExpatReader::Failed()
{
    if (error_.empty()) {
        error_ = std::string("malformed XML: ") + XML_ErrorString(XML_GetErrorCode(parser_));
        errorOffset_ = CurrentOffset();
    }
    return false;
}

// A small cache in front of NameOf, relying on expat keeping one stored spelling for an attribute
// name during a parse. Addresses that share a slot, such as 0x1000 and 0x1008, overwrite each
// other, which costs a lookup but gives no wrong name.
Name ExpatReader::AttributeName(const XML_Char* spelling)
{
    KnownName& known = known_[(reinterpret_cast<std::uintptr_t>(spelling) >> 4) % kKnownNames];
    if (known.spelling != spelling) {
        known.spelling = spelling;
        known.name = NameOf(spelling);
    }
    return known.name;
}

void ExpatReader::OnStart(const XML_Char* name, const XML_Char** attributes)
{
    NoteEventEnd();
    ++depth_;
    if (role_ == Role::chunk && depth_ == 1)
        return;  // the wrapper
    Event event;
    event.kind = Event::Kind::start;
    event.name = NameOf(name);
    if (event.name == Name::unknown)
        event.spelling = batch_->AddText(name, std::strlen(name));
    event.offset = CurrentOffset();
    // Taken before the loop adds any, so the element's attributes are the attributeCount entries
    // from here.
    event.firstAttribute = static_cast<std::uint32_t>(batch_->attributes.size());
    // Only the attributes written in the tag: OGRE's reader knows no defaults.
    const int specified = XML_GetSpecifiedAttributeCount(parser_);
    // The count covers names and values apart: three written attributes give 6, and i takes 0, 2
    // and 4. Defaulted ones come after these.
    for (int i = 0; i + 1 < specified; i += 2) {
        Name attributeName = AttributeName(attributes[i]);
        if (attributeName == Name::unknown)
            continue;  // never read
        const std::size_t length = std::strlen(attributes[i + 1]);
        Attribute attribute;
        attribute.name = attributeName;
        attribute.number = ParseNumber(std::string_view(attributes[i + 1], length));
        // "12" in a numeric attribute needs no text, but in any other attribute the text itself
        // may be asked for and is kept.
        const bool numberSaysAll = attribute.number.form == NumberForm::integer && IsNumericAttribute(attributeName);
        attribute.text = numberSaysAll ? 0 : batch_->AddText(attributes[i + 1], length);
        batch_->attributes.push_back(attribute);
        ++event.attributeCount;
    }
    batch_->events.push_back(event);
}

void ExpatReader::OnEnd()
{
    NoteEventEnd();
    // Tested before depth_ is lowered: in a chunk the wrapper's end tag arrives at depth 1, and
    // its start left no event to match.
    if (!(role_ == Role::chunk && depth_ == 1)) {
        Event event;
        event.kind = Event::Kind::end;
        batch_->events.push_back(event);
    }
    --depth_;
}

// Expat may hand one run of text over in several pieces; each piece that is not all white space
// becomes an event of its own. `text` is not NUL-terminated, so only `length` bounds it.
void ExpatReader::OnCharacters(const XML_Char* text, int length)
{
    NoteEventEnd();
    if (std::all_of(text, text + length, IsWhiteSpace))
        return;
    Event event;
    event.kind = Event::Kind::text;
    event.offset = CurrentOffset();
    batch_->events.push_back(event);
}

void ExpatReader::OnCdata()
{
    NoteEventEnd();
    Event event;
    event.kind = Event::Kind::text;
    event.offset = CurrentOffset();
    batch_->events.push_back(event);
}

// Without this, a chunk cut just after a comment's "-->" would seem to end inside a token, and the
// next chunk could not be replayed.
void ExpatReader::OnMarkup()
{
    NoteEventEnd();
}

// Chunk parsers read their bytes as UTF-8, so their events may stand in for the document's only
// when this holds; US-ASCII is a subset of it. Otherwise ReadDocument feeds the chunks here.
void ExpatReader::OnDeclaration(const XML_Char* encoding)
{
    NoteEventEnd();
    utf8_ = encoding == nullptr || strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "US-ASCII") == 0;
}

// A document type without an internal subset is let through.
void ExpatReader::OnDoctype(int hasInternalSubset)
{
    if (hasInternalSubset)
        Refuse("the document type declares entities or attributes of its own, which OGRE's reader would not apply");
}

// Expat itself reports most undefined entities as errors; it calls this where the definition might
// be in an external part it has not read.
void ExpatReader::OnSkippedEntity(const XML_Char* name)
{
    Refuse(std::string("the entity &") + name + "; is not defined");
}

}  // namespace convert
