// Unique written names: every item's escaped name enters a hash table, the
// first of each name keeps it, and the later ones count up a suffix that
// starts, for each name, where the last item of that name left it, so that
// many items of one name cost linear time.
#include "unique_names.h"

#include "xml_escape.h"
#include "lists/index_table.h"

namespace {

// The first suffix a further item of a name tries: Arm, Arm_2, Arm_3.
constexpr LONG kFirstSuffix = 2;
constexpr char kSuffixSeparator[] = "_";

// Enters written[item] unless an entered item has that text already, whose
// number is then in *holder. False without memory.
bool Enter(IndexTable& table, const String* written, LONG item, LONG* holder)
{
    std::uint64_t hash = 0;
    if (!HashText(written[item], &hash))
        return false;
    *holder = table.FindOrEnter(hash, item, [&](LONG other) { return written[other] == written[item]; });
    return true;
}

}  // namespace

bool UniqueNames(const String* names, LONG count, const char* numberedPrefix, String* written)
{
    IndexTable table;
    LONG* firstOfName = GeAllocType<LONG>(static_cast<std::size_t>(count > 0 ? count : 1));
    LONG* nextSuffix = GeAllocType<LONG>(static_cast<std::size_t>(count > 0 ? count : 1));
    bool ok = firstOfName != nullptr && nextSuffix != nullptr && table.Reserve(static_cast<std::size_t>(count));

    // Every name as written enters first, so that an item's own name is
    // never taken by another item's suffix.
    for (LONG item = 0; ok && item < count; ++item) {
        const String own = names[item].Content() ? names[item] : String(numberedPrefix) + LongToString(item);
        ok = EscapeXmlAttribute(own, &written[item]) && Enter(table, written, item, &firstOfName[item]);
        nextSuffix[item] = kFirstSuffix;
    }
    for (LONG item = 0; ok && item < count; ++item) {
        const LONG first = firstOfName[item];
        if (first == item)
            continue;
        for (LONG holder = first; ok && holder != item;) {
            written[item] = written[first] + String(kSuffixSeparator) + LongToString(nextSuffix[first]++);
            ok = Enter(table, written, item, &holder);
        }
    }
    GeFree(firstOfName);
    GeFree(nextSuffix);
    return ok;
}
