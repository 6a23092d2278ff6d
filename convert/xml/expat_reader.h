// Expat turned into event batches, in one of two roles: the document's own
// parser, fed the parts of the file no chunk parser could take, and a chunk
// parser, which reads one stretch of the file as if it stood inside an
// element of its own and fails where the stretch is not a run of whole
// elements (it is then left to the document's parser).
#pragma once

#include <expat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "events.h"

namespace convert {

class ExpatReader {
public:
    enum class Role { document, chunk };
    explicit ExpatReader(Role role);
    ~ExpatReader();
    ExpatReader(const ExpatReader&) = delete;
    ExpatReader& operator=(const ExpatReader&) = delete;

    // Document role: parses the next `size` bytes of the file, which start
    // at `fileOffset`, appending their events to `batch`; `last` ends the
    // document. False when the document is malformed or refused (Error()).
    bool Feed(const char* data, std::size_t size, std::uint64_t fileOffset, bool last, EventBatch* batch);
    // Whether everything fed so far was read to the end of a whole token,
    // so that the document may go on at the next byte with other parsers.
    bool AtTokenEnd() const;
    // Whether the document is in UTF-8 (declared so or not declared), as the
    // chunk parsers read it.
    bool Utf8() const { return utf8_; }

    // Chunk role: parses `size` bytes of the file from `fileOffset` as the
    // content of an element; false where they are not whole elements.
    bool ParseChunk(const char* data, std::size_t size, std::uint64_t fileOffset, EventBatch* batch);

    const std::string& Error() const { return error_; }
    std::uint64_t ErrorOffset() const { return errorOffset_; }

    // For expat's callbacks.
    void OnStart(const XML_Char* name, const XML_Char** attributes);
    void OnEnd();
    void OnCharacters(const XML_Char* text, int length);
    void OnCdata();
    void OnMarkup();
    void OnDeclaration(const XML_Char* encoding);
    void OnDoctype(int hasInternalSubset);
    void OnSkippedEntity(const XML_Char* name);

private:
    struct Segment {
        std::uint64_t streamStart, fileStart;
    };
    void Prepare();
    std::uint64_t FileOffset(XML_Index streamIndex) const;
    std::uint64_t CurrentOffset() const;
    void NoteEventEnd();
    void Refuse(const std::string& reason);
    bool Failed();
    Name AttributeName(const XML_Char* name);

    Role role_;
    XML_Parser parser_ = nullptr;
    EventBatch* batch_ = nullptr;
    std::vector<Segment> segments_;
    std::uint64_t streamFed_ = 0;
    std::uint64_t lastEventEnd_ = 0;
    int depth_ = 0;
    bool utf8_ = true;
    std::string error_;
    std::uint64_t errorOffset_ = 0;
    // Expat keeps one copy of each attribute name a parser has met: their
    // numbers are remembered by address.
    struct KnownName {
        const XML_Char* spelling = nullptr;
        Name name = Name::unknown;
    };
    static constexpr std::size_t kKnownNames = 64;
    KnownName known_[kKnownNames];
};

}  // namespace convert
