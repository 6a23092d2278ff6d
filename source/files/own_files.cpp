// Telling the exporter's files from someone else's by their first line.
#include "own_files.h"

#include <cstring>

#include "file_reading.h"

// Tells whose a file is by comparing its opening bytes with the mark; a newline must follow
// directly, so a longer first line that merely begins with the mark does not match.
bool StartsWithMark(const std::string& text, const char* mark)
{
    const std::size_t length = std::strlen(mark);
    return text.size() > length && text.compare(0, length, mark) == 0 && text[length] == '\n';
}

bool IsOwnFile(const Filename& name, const char* mark)
{
    BaseFilePtr file = OpenForReading(name);
    // One byte more than the mark, for the newline.
    const LONG length = static_cast<LONG>(std::strlen(mark)) + 1;
    if (!file || file->GetLength() < length)
        return false;
    std::string start(static_cast<std::size_t>(length), '\0');
    return file->ReadBytes(start.data(), length) && StartsWithMark(start, mark);
}

bool IsFree(const Filename& name)
{
    return !GeFExist(name, 0) && !GeFExist(name, 1);
}
