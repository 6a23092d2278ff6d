// Reads an XML document from start to end, in one pass, and hands its
// events on in document order. The file is cut into chunks at '>' bytes;
// worker threads parse the chunks ahead, each as a run of whole elements,
// while the document's own parser reads whatever a chunk parser could not
// (the prolog, the places where elements open or close across a cut, any
// malformed stretch), so every byte is read by a real XML parser and the
// events are those of reading the file whole.
#pragma once

#include "events.h"
#include "mapped_file.h"

namespace convert {

struct ReadingPlan {
    std::size_t chunkBytes = 1 << 19;
    int threads = 0;  // 0: the document's parser alone
};

// The plan for this machine: a worker per core but one, at most a few.
ReadingPlan DefaultReadingPlan();

// Throws ReadError for a malformed document or the sink's refusal.
void ReadDocument(const MappedFile& file, EventSink& sink, const ReadingPlan& plan = DefaultReadingPlan());

}  // namespace convert
