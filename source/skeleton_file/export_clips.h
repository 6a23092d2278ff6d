// The animations one skeleton file holds: the dialog's one animation, or
// with "Export all takes" one per take of the document, each under a name
// of its own within the file.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"

// One animation of a skeleton file: its name as written (not yet escaped)
// and the frames it samples, from the start frame cut to a whole number to
// the end frame.
struct ExportClip {
    C4D_HOST_ALLOCATED

    String name;
    Real startFrame = 0;
    Real endFrame = 0;
};

class ExportClips {
public:
    ExportClips() = default;
    ~ExportClips() { delete[] clips_; }
    ExportClips(const ExportClips&) = delete;
    ExportClips& operator=(const ExportClips&) = delete;

    // The clips of `options` on `doc`. A take that reaches outside the
    // document's frames is left out, said in a message naming it and
    // `file` (unless `sayLeftOut` is false: another file of the object
    // says it); a name written as an earlier take's is (control characters
    // and ill-formed bytes escape alike) is followed by _2, _3, ...
    // False without memory.
    bool Gather(const ExportParameters& options, BaseDocument* doc, const Filename& file, bool sayLeftOut = true);

    LONG Count() const { return count_; }
    const ExportClip& operator[](LONG index) const { return clips_[index]; }

private:
    bool GatherTakes(BaseDocument* doc, const Filename& file, bool sayLeftOut);

    ExportClip* clips_ = nullptr;
    LONG count_ = 0;
};

// The clips for the closing messages: 3 animations: "Idle" (frames 0 to
// 29), "Walk" (frames 30 to 60), "Walk_2" (frames 61 to 90); "no
// animation" for none.
String ClipListText(const ExportClips& clips);
