// Gathering a skeleton file's animations: the dialog's one, or the
// document's takes that lie inside its frames, named uniquely.
#include "export_clips.h"

#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "command/messages.h"
#include "lists/text_bytes.h"
#include "text/xml_escape.h"

namespace {

// The first number a repeated name gets: "Walk", then "Walk_2".
constexpr LONG kFirstRepeatNumber = 2;
constexpr char kSuffixSeparator[] = "_";

// Names of one file's animations, each used once. OGRE tells animations
// apart by their exact name, so "walk" and "Walk" are two names; names are
// compared as written, so two that escape alike (control characters both
// become U+FFFD) count as one.
class ClipNames {
public:
    // `*unique` is `name`, or `name` with the first suffix that gives a
    // written name not used before. False without memory.
    bool Claim(const String& name, String* unique)
    {
        String escaped;
        if (!EscapeXmlAttribute(name, &escaped))
            return false;
        try {
            const std::string written = BytesOf(escaped);
            std::string chosen = written;
            LONG suffix = 0;
            if (taken_.count(chosen) != 0) {
                LONG& number = nextNumber_.emplace(written, kFirstRepeatNumber).first->second;
                do {
                    suffix = number++;
                    chosen = written + kSuffixSeparator + std::to_string(suffix);
                } while (taken_.count(chosen) != 0);
            }
            taken_.insert(chosen);
            *unique = suffix == 0 ? name : name + String(kSuffixSeparator) + LongToString(suffix);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

private:
    std::unordered_set<std::string> taken_;
    // Per written name, the number its next repeat tries first, so that
    // many takes of one name cost no search through the earlier ones.
    std::unordered_map<std::string, LONG> nextNumber_;
};

LONG TakeCount(BaseDocument* doc)
{
    LONG count = 0;
    for (const BaseTake* take = doc->GetFirstTake(); take != nullptr; take = take->GetNext())
        ++count;
    return count;
}

}  // namespace

bool ExportClips::Gather(const ExportParameters& options, BaseDocument* doc, const Filename& file, bool sayLeftOut)
{
    if (options.exportAllTakes)
        return GatherTakes(doc, file, sayLeftOut);
    clips_ = new (std::nothrow) ExportClip[1];
    if (clips_ == nullptr)
        return false;
    clips_[0].name = options.animationName;
    clips_[0].startFrame = options.startFrame;
    clips_[0].endFrame = options.endFrame;
    count_ = 1;
    return true;
}

bool ExportClips::GatherTakes(BaseDocument* doc, const Filename& file, bool sayLeftOut)
{
    const LONG takes = TakeCount(doc);
    if (takes == 0)
        return true;
    clips_ = new (std::nothrow) ExportClip[static_cast<std::size_t>(takes)];
    if (clips_ == nullptr)
        return false;
    const LONG lastFrame = doc->GetMaxTime().GetFrame(doc->GetFps());
    ClipNames names;
    for (const BaseTake* take = doc->GetFirstTake(); take != nullptr; take = take->GetNext()) {
        if (take->GetFirstFrame() < 0 || take->GetLastFrame() > lastFrame) {
            if (sayLeftOut)
                MessageDialog(TakeOutsideText(take->GetName(), take->GetFirstFrame(), take->GetLastFrame(),
                                              lastFrame, file));
            continue;
        }
        ExportClip& clip = clips_[count_];
        if (!names.Claim(take->GetName(), &clip.name))
            return false;
        clip.startFrame = static_cast<Real>(take->GetFirstFrame());
        clip.endFrame = static_cast<Real>(take->GetLastFrame());
        ++count_;
    }
    return true;
}

String ClipListText(const ExportClips& clips)
{
    String list;
    for (LONG i = 0; i < clips.Count(); ++i)
        list = JoinedClipsText(list, ClipText(clips[i].name, static_cast<LONG>(clips[i].startFrame),
                                              static_cast<LONG>(clips[i].endFrame)));
    return ClipCountText(clips.Count()) + list;
}
