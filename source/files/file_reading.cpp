// Reading files through the host's file.
#include "file_reading.h"

BaseFilePtr OpenForReading(const Filename& name)
{
    BaseFilePtr file(BaseFile::Alloc());
    // A file that was allocated but would not open is freed here, so callers need to test only for
    // null.
    if (file && !file->Open(name, GE_READ, FILEDIALOG_NONE, GeGetByteOrder()))
        file.reset();
    return file;
}

bool ReadWholeFile(const Filename& name, std::string* bytes)
{
    BaseFilePtr file = OpenForReading(name);
    if (!file || file->GetLength() < 0)
        return false;
    // Sized first, because ReadBytes fills the string's own buffer; after a failed read its
    // content means nothing.
    bytes->resize(static_cast<std::size_t>(file->GetLength()));
    return file->ReadBytes(bytes->data(), file->GetLength()) != 0;
}
