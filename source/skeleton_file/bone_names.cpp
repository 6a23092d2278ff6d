// Unique written bone names: every bone's escaped name enters a hash table,
// the first of each name keeps it, and the later ones count up a suffix
// that starts, for each name, where the last bone of that name left it, so
// that many bones of one name cost linear time.
#include "bone_names.h"

#include "lists/index_table.h"
#include "text/ogre_xml_text.h"
#include "text/xml_escape.h"

namespace {

// The first suffix a further bone of a name tries: Arm, Arm_2, Arm_3.
constexpr LONG kFirstSuffix = 2;
constexpr char kSuffixSeparator[] = "_";

// Enters written[bone] unless an entered bone has that text already, whose
// number is then in *holder. False without memory.
bool Enter(IndexTable& table, const String* written, LONG bone, LONG* holder)
{
    std::uint64_t hash = 0;
    if (!HashText(written[bone], &hash))
        return false;
    *holder = table.FindOrEnter(hash, bone, [&](LONG other) { return written[other] == written[bone]; });
    return true;
}

}  // namespace

bool UniqueBoneNames(const String* names, LONG count, String* written)
{
    IndexTable table;
    LONG* firstOfName = GeAllocType<LONG>(static_cast<std::size_t>(count > 0 ? count : 1));
    LONG* nextSuffix = GeAllocType<LONG>(static_cast<std::size_t>(count > 0 ? count : 1));
    bool ok = firstOfName != nullptr && nextSuffix != nullptr && table.Reserve(static_cast<std::size_t>(count));

    // Every name as written enters first, so that a bone's own name is
    // never taken by another bone's suffix.
    for (LONG bone = 0; ok && bone < count; ++bone) {
        const String own = names[bone].Content() ? names[bone] : String(kNumberedBonePrefix) + LongToString(bone);
        ok = EscapeXmlAttribute(own, &written[bone]) && Enter(table, written, bone, &firstOfName[bone]);
        nextSuffix[bone] = kFirstSuffix;
    }
    for (LONG bone = 0; ok && bone < count; ++bone) {
        const LONG first = firstOfName[bone];
        if (first == bone)
            continue;
        for (LONG holder = first; ok && holder != bone;) {
            written[bone] = written[first] + String(kSuffixSeparator) + LongToString(nextSuffix[first]++);
            ok = Enter(table, written, bone, &holder);
        }
    }
    GeFree(firstOfName);
    GeFree(nextSuffix);
    return ok;
}
