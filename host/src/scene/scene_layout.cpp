// The pass that finds the large arrays of a scene text. Blocks of 64 bytes
// without a quote or backslash are taken whole: the nesting depth after
// each byte comes from a prefix sum over the brackets, and only the
// containers open at a block's border are looked at (a container opened
// and closed within one block is never large). Other blocks are walked
// byte by byte. A large array's window borders are found when it closes,
// by short walks from checkpoints kept on the way.
//
// Brackets are counted, not matched: a '}' closing a '[' is left to
// simdjson, which refuses it where the reader meets it, in a window as in
// the whole text. Only the bracket closing a large array, which becomes
// the end of a placeholder, is checked here.
#include "scene_layout.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host::scene {

namespace {

// The scan is compiled twice where the compiler can pick at load time:
// also for x86-64-v3 (AVX2, POPCNT, LZCNT), which cuts its time by a third.
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__)) && defined(__ELF__)
#define SCENE_LAYOUT_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#define SCENE_LAYOUT_INLINE __attribute__((always_inline))
#else
#define SCENE_LAYOUT_CLONES
#define SCENE_LAYOUT_INLINE
#endif

constexpr std::size_t kBlockBytes = 64;
// Checkpoints, from which window borders are searched, lie this many times
// closer together than windows are long, so the walk to a border is short.
constexpr std::size_t kCheckpointsPerWindow = 64;

// Set bits, without relying on a popcount instruction of the target.
std::size_t BitCount(std::uint64_t bits)
{
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<std::size_t>((bits * 0x0101010101010101u) >> 56);
}

// The bits below bit `count`.
std::uint64_t LowBits(unsigned count) { return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end quote of the string whose opening quote is at `open`, or npos
// when it is unclosed or holds a control character (simdjson refuses both
// before parsing).
std::size_t StringEnd(std::string_view text, std::size_t open)
{
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"')
            return i;
        if (c < 0x20)
            break;
        if (c == '\\')
            ++i;
    }
    return std::string_view::npos;
}

#if defined(__SSE2__)
// One block: bit i of a mask stands for byte i; depths are those after
// each byte, relative to the depth before the block.
class DepthBlock {
public:
    explicit DepthBlock(const char* block)
    {
        // '[' | 0x20 is '{' and ']' | 0x20 is '}'.
        const __m128i caseBit = _mm_set1_epi8(0x20);
        __m128i carry = _mm_setzero_si128();
        for (int part = 0; part < 4; ++part) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
            __m128i folded = _mm_or_si128(bytes, caseBit);
            __m128i opens = _mm_cmpeq_epi8(folded, _mm_set1_epi8('{'));
            __m128i closes = _mm_cmpeq_epi8(folded, _mm_set1_epi8('}'));
            brackets |= Bits(_mm_or_si128(opens, closes), part);
            comma |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), part);
            special |= Bits(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                            part);
            __m128i depth = _mm_sub_epi8(closes, opens);  // +1 at an opening bracket, -1 at a closing one
            depth = _mm_add_epi8(depth, _mm_slli_si128(depth, 1));
            depth = _mm_add_epi8(depth, _mm_slli_si128(depth, 2));
            depth = _mm_add_epi8(depth, _mm_slli_si128(depth, 4));
            depth = _mm_add_epi8(depth, _mm_slli_si128(depth, 8));
            depth_[part] = _mm_add_epi8(depth, carry);
            carry = LastByteEverywhere(depth_[part]);
        }
        end = static_cast<signed char>(_mm_cvtsi128_si32(carry) & 0xff);
    }

    // The lowest relative depth, the one before the block included.
    int Lowest() const { return std::min(0, Extreme(true)); }
    int Highest() const { return Extreme(false); }

    // The bytes after which the relative depth is `depth`.
    std::uint64_t AtDepth(int depth) const
    {
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(depth));
        std::uint64_t bits = 0;
        for (int part = 0; part < 4; ++part)
            bits |= Bits(_mm_cmpeq_epi8(depth_[part], wanted), part);
        return bits;
    }

    std::uint64_t brackets = 0;
    std::uint64_t comma = 0;
    std::uint64_t special = 0;  // quotes and backslashes
    int end = 0;

private:
    // Byte 15 of `value` in all 16 bytes.
    static __m128i LastByteEverywhere(__m128i value)
    {
        __m128i pairs = _mm_unpackhi_epi8(value, value);  // byte 15 in word 7
        return _mm_unpackhi_epi64(_mm_shufflehi_epi16(pairs, 0xff), _mm_shufflehi_epi16(pairs, 0xff));
    }

    // The lowest or the highest depth after a byte; signed bytes are
    // compared as unsigned ones with the sign bit flipped.
    int Extreme(bool lowest) const
    {
        const __m128i sign = _mm_set1_epi8(static_cast<char>(0x80));
        __m128i result = _mm_xor_si128(depth_[0], sign);
        for (int part = 1; part < 4; ++part) {
            __m128i flipped = _mm_xor_si128(depth_[part], sign);
            result = lowest ? _mm_min_epu8(result, flipped) : _mm_max_epu8(result, flipped);
        }
        for (int shift : {8, 4, 2, 1}) {
            __m128i shifted = ShiftDown(result, shift);
            result = lowest ? _mm_min_epu8(result, shifted) : _mm_max_epu8(result, shifted);
        }
        return (_mm_cvtsi128_si32(result) & 0xff) - 0x80;
    }

    static std::uint64_t Bits(__m128i mask, int part)
    {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(mask))) << (16 * part);
    }

    static __m128i ShiftDown(__m128i value, int bytes)
    {
        switch (bytes) {
        case 8: return _mm_srli_si128(value, 8);
        case 4: return _mm_srli_si128(value, 4);
        case 2: return _mm_srli_si128(value, 2);
        default: return _mm_srli_si128(value, 1);
        }
    }

    __m128i depth_[4];
};
#endif

// A place between tokens and the nesting depth there.
struct Checkpoint {
    std::size_t at;
    std::size_t depth;
};

class LayoutScanner {
public:
    LayoutScanner(std::string_view text, std::size_t windowBytes, std::size_t maxDepth, SceneLayout* layout)
        : text_(text),
          windowBytes_(windowBytes),
          checkpointBytes_(std::max(kBlockBytes, windowBytes / kCheckpointsPerWindow)),
          maxDepth_(maxDepth),
          layout_(*layout),
          levels_(maxDepth + 1)
    {
    }

    SCENE_LAYOUT_CLONES bool Scan()
    {
        const std::size_t size = text_.size();
        std::size_t at = 0;
        std::size_t nextCheckpoint = 0;
        while (at < size) {
            if (at >= nextCheckpoint) {
                checkpoints_.push_back({at, depth_});
                nextCheckpoint = at + checkpointBytes_;
            }
#if defined(__SSE2__)
            if (at % kBlockBytes == 0 && size - at >= kBlockBytes) {
                DepthBlock block(text_.data() + at);
                if (block.special == 0) {
                    if (!Block(at, block))
                        return false;
                    at += kBlockBytes;
                    continue;
                }
            }
#endif
            if (!Byte(&at))
                return false;
            ++at;
        }
        if (depth_ != 0)
            return false;
        layout_.topLevel = pending_;
        return true;
    }

private:
    // A container not yet closed, and the commas found directly in it.
    struct Level {
        std::size_t open;
        std::size_t commas;
        bool isArray;
    };

#if defined(__SSE2__)
    // Containers open before the block that close in it, innermost first
    // (each closes where the depth first drops below its own), then the
    // commas of the container open throughout, then the containers opened
    // in the block and still open after it (each opened after the depth was
    // last below its own).
    SCENE_LAYOUT_INLINE bool Block(std::size_t base, const DepthBlock& block)
    {
        if (block.brackets == 0) {
            levels_[depth_].commas += BitCount(block.comma);
            return true;
        }
        const long before = static_cast<long>(depth_);
        const long lowest = before + block.Lowest();
        const long after = before + block.end;
        const long deepest = static_cast<long>(maxDepth_);
        if (lowest < 0 || (before + static_cast<long>(kBlockBytes) > deepest && before + block.Highest() > deepest))
            return false;
        for (long level = before; level > lowest; --level) {
            Level& closing = levels_[static_cast<std::size_t>(level)];
            if (base + kBlockBytes - closing.open <= windowBytes_ + 1)
                continue;  // too short to be large
            unsigned close = static_cast<unsigned>(__builtin_ctzll(block.AtDepth(static_cast<int>(level - 1 - before))));
            closing.commas += BitCount(block.comma & block.AtDepth(static_cast<int>(level - before)) & LowBits(close));
            if (!CloseLongContainer(base + close, static_cast<std::size_t>(level)))
                return false;
        }
        std::uint64_t lower = block.AtDepth(static_cast<int>(lowest - before));
        levels_[static_cast<std::size_t>(lowest)].commas += BitCount(block.comma & lower);
        for (long level = lowest + 1; level <= after; ++level) {
            std::uint64_t here = block.AtDepth(static_cast<int>(level - before));
            unsigned open = lower ? 64u - static_cast<unsigned>(__builtin_clzll(lower)) : 0u;
            levels_[static_cast<std::size_t>(level)] = {base + open, BitCount(block.comma & here & ~LowBits(open + 1)),
                                                        text_[base + open] == '['};
            lower |= here;
        }
        depth_ = static_cast<std::size_t>(after);
        return true;
    }
#endif

    // One byte outside a string, or a whole string from its opening quote.
    bool Byte(std::size_t* at)
    {
        char c = text_[*at];
        switch (c) {
        case '"': *at = StringEnd(text_, *at); return *at != std::string_view::npos;
        case '[':
        case '{':
            if (depth_ == maxDepth_)
                return false;
            levels_[++depth_] = Level{*at, 0, c == '['};
            return true;
        case ']':
        case '}':
            if (depth_ == 0)
                return false;
            if (*at - levels_[depth_].open > windowBytes_ && !CloseLongContainer(*at, depth_))
                return false;
            --depth_;
            return true;
        case ',': ++levels_[depth_].commas; return true;
        case '\\': return false;  // outside a string: simdjson takes it to escape the next byte
        default: return true;
        }
    }

    // A container longer than a window closes at `close`. An array is large
    // when its own bytes, less those of the large arrays found inside it
    // (the last entries of pending_), still fill a window. False when its
    // closing bracket is not its kind.
    bool CloseLongContainer(std::size_t close, std::size_t depth)
    {
        const Level& level = levels_[depth];
        if (level.isArray != (text_[close] == ']'))
            return false;
        if (!level.isArray)
            return true;
        std::size_t inside = pending_.size();
        std::size_t collapsed = 0;
        while (inside > 0 && layout_.arrays[pending_[inside - 1]].open > level.open) {
            const LargeArray& inner = layout_.arrays[pending_[--inside]];
            collapsed += inner.close - inner.open - 1;
        }
        if (close - level.open - 1 - collapsed < windowBytes_)
            return true;
        LargeArray large{};
        large.open = level.open;
        large.close = close;
        large.elements = level.commas + (HoldsAnElement(level, close) ? 1 : 0);
        large.depth = depth;
        large.firstInner = layout_.inner.size();
        large.innerCount = pending_.size() - inside;
        layout_.inner.insert(layout_.inner.end(), pending_.begin() + static_cast<std::ptrdiff_t>(inside),
                             pending_.end());
        pending_.resize(inside);
        FindWindows(&large);
        pending_.push_back(layout_.arrays.size());
        layout_.arrays.push_back(large);
        return true;
    }

    // An array without commas holds one element unless only blanks lie
    // between its brackets.
    bool HoldsAnElement(const Level& level, std::size_t close) const
    {
        if (level.commas > 0)
            return true;
        std::size_t at = close;
        while (at > level.open + 1 && IsBlank(text_[at - 1]))
            --at;
        return at > level.open + 1;
    }

    // Splits the array at the first element border past every windowBytes.
    void FindWindows(LargeArray* large)
    {
        large->firstWindow = layout_.windows.size();
        std::size_t begin = large->open + 1;
        std::size_t split = 0;
        while (large->close - begin > windowBytes_ && FindSplit(*large, begin, begin + windowBytes_, &split)) {
            layout_.windows.push_back({begin, split});
            begin = split + 1;
        }
        layout_.windows.push_back({begin, large->close});
        large->windowCount = layout_.windows.size() - large->firstWindow;
    }

    // The first comma between the array's elements at or after `target`,
    // walking from the latest known place at or after `begin`.
    bool FindSplit(const LargeArray& large, std::size_t begin, std::size_t target, std::size_t* split) const
    {
        Checkpoint start{begin, large.depth};
        auto later = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), target,
                                      [](std::size_t at, const Checkpoint& point) { return at < point.at; });
        if (later != checkpoints_.begin() && std::prev(later)->at > begin)
            start = *std::prev(later);
        // Large arrays inside are passed over whole, even from within.
        const std::size_t* inner = layout_.inner.data() + large.firstInner;
        const std::size_t* innerEnd = inner + large.innerCount;
        inner = std::lower_bound(inner, innerEnd, start.at,
                                 [&](std::size_t index, std::size_t at) { return layout_.arrays[index].close < at; });
        if (inner != innerEnd && layout_.arrays[*inner].open < start.at) {
            start = {layout_.arrays[*inner].close + 1, layout_.arrays[*inner].depth - 1};
            ++inner;
        }
        std::size_t depth = start.depth;
        for (std::size_t at = start.at; at < large.close; ++at) {
            switch (text_[at]) {
            case '"': at = StringEnd(text_, at); break;
            case '[':
                if (inner != innerEnd && layout_.arrays[*inner].open == at) {
                    at = layout_.arrays[*inner++].close;
                    break;
                }
                ++depth;
                break;
            case '{': ++depth; break;
            case ']':
            case '}': --depth; break;
            case ',':
                if (depth == large.depth && at >= target) {
                    *split = at;
                    return true;
                }
                break;
            default: break;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t windowBytes_;
    std::size_t checkpointBytes_;
    std::size_t maxDepth_;
    SceneLayout& layout_;
    std::vector<Level> levels_;  // levels_[d] is the container open at depth d
    std::size_t depth_ = 0;
    std::vector<std::size_t> pending_;  // large arrays whose parent is still open
    std::vector<Checkpoint> checkpoints_;
};

}  // namespace

bool FindLargeArrays(std::string_view text, std::size_t windowBytes, std::size_t maxDepth, SceneLayout* layout)
{
    *layout = SceneLayout{};
    if (LayoutScanner(text, windowBytes, maxDepth, layout).Scan())
        return true;
    *layout = SceneLayout{};
    return false;
}

}  // namespace host::scene
