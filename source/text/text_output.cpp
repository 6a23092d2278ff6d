// The text output primitive of both XML writers, for texts that do not
// pass through their output file's buffer.
#include "text_output.h"

#include "lists/text_bytes.h"

Bool WriteText(const String& text, BaseFile* file)
{
    if (file == nullptr)
        return false;
    TextBytes bytes;
    if (!bytes.Fill(text))
        return false;
    if (bytes.Size() == 0)
        return true;
    return file->WriteBytes(bytes.Data(), bytes.Size());
}
