// The chunks, the workers that parse them ahead and the reading in order.
#include "document_reader.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "chunk_cuts.h"
#include "expat_reader.h"
#include "read_error.h"

namespace convert {
namespace {

// Enough to keep the sink busy; few enough that little memory waits.
constexpr int kMostThreads = 12;
constexpr int kChunksAheadPerThread = 2;

struct Chunk {
    std::size_t begin, end;
};

// The chunks, each cut when it is first asked for: cutting looks at the
// file just beyond each step, and a page looked at may bring a large folio
// of the page cache, up to megabytes, into the reader's memory, so the
// cuts go only a little ahead of the reading.
class Chunks {
public:
    Chunks(const MappedFile& file, std::size_t chunkBytes) : file_(file), chunkBytes_(chunkBytes) {}

    // Chunk `index`, or false beyond the last. Any thread may ask.
    bool Get(std::size_t index, Chunk* chunk)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (cut_.size() <= index && end_ < file_.Size()) {
            const std::size_t begin = end_;
            end_ = file_.Size() - begin > chunkBytes_ ? CutAfter(file_.Data(), file_.Size(), begin + chunkBytes_)
                                                      : file_.Size();
            cut_.push_back({begin, end_});
        }
        if (index >= cut_.size())
            return false;
        *chunk = cut_[index];
        return true;
    }

private:
    const MappedFile& file_;
    const std::size_t chunkBytes_;
    std::mutex mutex_;
    std::vector<Chunk> cut_;
    std::size_t end_ = 0;
};

// Two-byte and four-byte encodings are left to the document's parser.
bool StartsLikeUtf8(const MappedFile& file)
{
    if (file.Size() < 2)
        return true;
    unsigned char first = static_cast<unsigned char>(file.Data()[0]), second = static_cast<unsigned char>(file.Data()[1]);
    return first != 0 && second != 0 && first != 0xfe && first != 0xff;
}

struct Slot {
    EventBatch batch;
    bool parsed = false;
    bool whole = false;
};

// The chunk parsers: chunk i (from 1) goes to a free worker once the
// reading has taken chunk i - window.
class Workers {
public:
    Workers(const MappedFile& file, Chunks& chunks, int threads)
        : file_(file), chunks_(chunks), slots_(static_cast<std::size_t>(threads * kChunksAheadPerThread))
    {
        for (int t = 0; t < threads; ++t)
            threads_.emplace_back([this] { Work(); });
    }
    ~Workers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // Waits for chunk `index`'s parse; the slot stays the caller's until Done.
    Slot& Await(std::size_t index)
    {
        Slot& slot = SlotOf(index);
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return slot.parsed; });
        return slot;
    }
    void Done(std::size_t index)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            SlotOf(index).parsed = false;
            SlotOf(index).batch.Clear();
            taken_ = index + 1;
        }
        changed_.notify_all();
    }

private:
    Slot& SlotOf(std::size_t index) { return slots_[index % slots_.size()]; }

    void Work()
    {
        ExpatReader reader(ExpatReader::Role::chunk);
        for (;;) {
            std::size_t index;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || ended_ || next_ < taken_ + slots_.size(); });
                if (stop_ || ended_)
                    return;
                index = next_++;
            }
            Chunk chunk;
            if (!chunks_.Get(index, &chunk)) {
                std::lock_guard<std::mutex> lock(mutex_);
                ended_ = true;
                changed_.notify_all();
                return;
            }
            Slot& slot = SlotOf(index);
            bool whole = reader.ParseChunk(file_.Data() + chunk.begin, chunk.end - chunk.begin, chunk.begin, &slot.batch);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slot.whole = whole;
                slot.parsed = true;
            }
            changed_.notify_all();
        }
    }

    const MappedFile& file_;
    Chunks& chunks_;
    std::vector<Slot> slots_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 1;   // chunk 0 holds the prolog: the document's parser reads it
    std::size_t taken_ = 0;  // chunks the reading is done with
    bool ended_ = false;     // a worker asked beyond the last chunk
    bool stop_ = false;
};

// The document's parser on one chunk; its events to the sink.
void FeedDocument(ExpatReader& document, const MappedFile& file, const Chunk& chunk, bool last, EventBatch& batch,
                  EventSink& sink)
{
    batch.Clear();
    const char* data = chunk.end > chunk.begin ? file.Data() + chunk.begin : nullptr;
    if (!document.Feed(data, chunk.end - chunk.begin, chunk.begin, last, &batch))
        throw ReadError(document.Error(), document.ErrorOffset());
    Replay(batch, sink);
}

}  // namespace

ReadingPlan DefaultReadingPlan()
{
    ReadingPlan plan;
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    plan.threads = std::clamp(cores - 1, 0, kMostThreads);
    return plan;
}

void ReadDocument(const MappedFile& file, EventSink& sink, const ReadingPlan& plan)
{
    Chunks chunks(file, plan.chunkBytes);
    ExpatReader document(ExpatReader::Role::document);
    EventBatch batch;
    const int threads = file.Size() > plan.chunkBytes ? plan.threads : 0;
    std::unique_ptr<Workers> workers = threads > 0 ? std::make_unique<Workers>(file, chunks, threads) : nullptr;
    const bool utf8 = StartsLikeUtf8(file);
    Chunk chunk;
    for (std::size_t i = 0; chunks.Get(i, &chunk); ++i) {
        if (workers && i > 0) {
            Slot& slot = workers->Await(i);
            if (slot.whole && utf8 && document.Utf8() && document.AtTokenEnd())
                Replay(slot.batch, sink);
            else
                FeedDocument(document, file, chunk, false, batch, sink);
            workers->Done(i);
        } else {
            FeedDocument(document, file, chunk, false, batch, sink);
        }
        file.Release(chunk.begin, chunk.end);
    }
    FeedDocument(document, file, {file.Size(), file.Size()}, true, batch, sink);
}

}  // namespace convert
