// Every name the host gives a file or folder of its own that lives only
// while a run needs it, in one list: whoever makes one takes its name from
// here, and the sweeps that remove what killed runs left behind know each.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// Where such an entry lies: beside the target it is written for, or below
// the system's temporary folder ($TMPDIR, else /tmp).
enum class TemporaryPlace { besideTarget, systemTemporary };

struct TemporaryName {
    const char* start;     // what the name begins with
    bool namedForTarget;   // the target's name follows `start`, then `marker`
    const char* marker;    // what comes right before the unique letters
    TemporaryPlace place;
    bool folder;
    // A folder left holding nothing but logs (names ending in ".log") was
    // kept on purpose, for a failure's report, and is no leftover.
    bool keptWithLogs;
};

// The unique letters that end every such name (mkstemp's and mkdtemp's
// XXXXXX), drawn from A-Z, a-z and 0-9.
constexpr std::size_t kUniqueLetters = 6;

// A file being written, under a hidden name until it is whole:
// ".NAME.umbrix-part-XXXXXX" beside its target NAME.
inline constexpr TemporaryName kPartFile{".", true, ".umbrix-part-", TemporaryPlace::besideTarget, false, false};
// The same, as earlier versions named the converter's outputs on their way
// into the target's folder: ".umbrix-part-XXXXXX".
inline constexpr TemporaryName kUnnamedPartFile{"", false, ".umbrix-part-", TemporaryPlace::besideTarget, false,
                                                false};
// The images a document holds inside it, for as long as the document lives.
inline constexpr TemporaryName kDocumentFolder{"", false, "umbrix-document-", TemporaryPlace::systemTemporary, true,
                                               false};
// A conversion's scratch folder, kept with its logs when the conversion failed.
inline constexpr TemporaryName kConvertFolder{"", false, "umbrix-convert-", TemporaryPlace::systemTemporary, true,
                                              true};
// A conversion's scratch folder beside the file it converts, on the file's
// own file system (the file is linked into it, not copied); a failed
// conversion's logs leave it for a kConvertFolder.
inline constexpr TemporaryName kConvertFolderBeside{"", false, ".umbrix-convert-", TemporaryPlace::besideTarget, true,
                                                    false};

inline constexpr const TemporaryName* kTemporaryNames[] = {&kPartFile, &kUnnamedPartFile, &kDocumentFolder,
                                                           &kConvertFolder, &kConvertFolderBeside};

// The template for mkstemp/mkdtemp of `name` for the target `base` (which
// only kPartFile uses): everything but the unique letters, then "XXXXXX".
std::string TemporaryTemplate(const TemporaryName& name, const std::string& base = "");

// The entry of the list that the name `entry` has, or null when none.
const TemporaryName* TemporaryNameOf(const char* entry);

// The folder below which TemporaryPlace::systemTemporary entries lie.
std::string SystemTemporaryFolder();

}  // namespace host
