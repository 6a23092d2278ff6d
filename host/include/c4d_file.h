// File names, the file system and the host's buffered binary file.
#pragma once

#include <memory>

#include "c4d_memory.h"
#include "c4d_string.h"
#include "c4d_types.h"

class Filename {
public:
    C4D_HOST_ALLOCATED

    Filename() = default;
    Filename(const String& path) : path_(path) {}  // NOLINT: implicit, as in the host
    Filename(const char* path) : path_(path) {}    // NOLINT

    // Replaces the file part, keeping the directory part.
    void SetFile(const Filename& file);
    // Replaces the directory part, keeping the file part.
    void SetDirectory(const Filename& directory);
    void SetString(const String& path) { path_ = path; }
    String GetString() const { return path_; }
    // The last path component alone.
    Filename GetFile() const;
    // Everything before the last path component.
    Filename GetDirectory() const;
    // Drops the final dot of the file part and what follows it.
    void ClearSuffix();
    bool Content() const { return path_.Content(); }

    // Appends a path component.
    friend Filename operator+(const Filename& directory, const Filename& file);

    // Asks the person for a file (flags 0 open, 1 save) or a directory (2),
    // starting from this name; true when one was chosen, which then
    // replaces this name (a value: nothing to release). `title` stays the
    // caller's.
    Bool FileSelect(LONG type, LONG flags, const String* title);

private:
    String path_;
};

constexpr LONG FSTYPE_ANYTHING = 0;
constexpr LONG GE_LOAD = 0;
constexpr LONG GE_SAVE = 1;
constexpr LONG GE_DIRECTORY = 2;

Bool GeFExist(const Filename& name, Bool isDirectory = 0);
Bool GeFKill(const Filename& name, LONG flags = 0);

// Flags of GeFCopyFile.
constexpr LONG GE_FCOPY_OVERWRITE = 1;
// Copies the file `source` to `destination`, whole or not at all (the
// host's file writes it). An existing destination is replaced only with
// GE_FCOPY_OVERWRITE; a directory never. True when the copy is on disk.
Bool GeFCopyFile(const Filename& source, const Filename& destination, LONG flags);

// The file that a file name inside a document means, the first of these
// that exists: `name` itself when it is absolute, else `name` inside the
// document's folder `documentPath`; then the name's file part inside that
// folder, and inside that folder's "tex" folder. True, with the file in
// `found`, when one exists.
Bool GenerateTexturePath(const Filename& documentPath, const Filename& name, Filename* found);
// The folder of the plug-in that is calling.
Filename GeGetPluginPath();
// The folder of the running host program, where the programs installed
// with it stand.
Filename GeGetStartupPath();

constexpr LONG BYTEORDER_MOTOROLA = 1;
constexpr LONG BYTEORDER_INTEL = 2;
LONG GeGetByteOrder();

// Open modes.
constexpr LONG GE_READ = 1;
constexpr LONG GE_WRITE = 2;
// Error-dialog selectors.
constexpr LONG FILEDIALOG_NONE = 0;
constexpr LONG FILEDIALOG_ANY = 1;

constexpr LONG FILE_TYPE_C4DC = MakeFourCC('C', '4', 'D', 'C');
constexpr LONG FILE_CREATOR_C4D1 = MakeFourCC('C', '4', 'D', '1');

// A file opened for reading or for writing. Writes are buffered; a file
// opened for writing goes to a temporary file beside the target, which
// replaces the target only when Close finds every write done. The first
// failure is remembered (and, with FILEDIALOG_ANY, reported once); later
// operations on the file do nothing.
class BaseFile {
public:
    // A new, closed file the caller owns; null on failure.
    static BaseFile* Alloc();
    // Closes the file if it is open (as Close does), releases it and sets
    // the pointer to null; null is allowed.
    static void Free(BaseFile*& file);

    Bool Open(const Filename& name, LONG mode = GE_READ, LONG errorDialog = FILEDIALOG_NONE,
              LONG byteOrder = BYTEORDER_MOTOROLA, LONG type = FILE_TYPE_C4DC, LONG creator = FILE_CREATOR_C4D1);
    // Finishes the file; true when everything since Open succeeded.
    Bool Close();
    // Gives up a file opened for writing: nothing of it reaches the disk and
    // the target stays as it was. A file opened for reading is closed.
    void Abandon();

    Bool WriteChar(CHAR value);
    Bool WriteBytes(const void* data, LONG count);
    Bool WriteLong(LONG value);
    // The length-prefixed layout: a 32-bit count (text bytes + 1) in the
    // file's byte order, the UTF-8 text and one zero byte.
    Bool WriteString(const String& value);

    // The file's size in bytes: read from (a file opened for reading) or
    // written so far; -1 for a closed file or one too large for a LONG.
    LONG GetLength() const;

    Bool ReadLong(LONG* value);
    Bool ReadBytes(void* data, LONG count);
    // Reads the layout WriteString writes. A failed read, a negative count or
    // one larger than the rest of the file leaves `value` unchanged.
    Bool ReadString(String* value);

    // True while no operation since Open has failed.
    Bool IsOk() const;

    class Impl;

private:
    BaseFile();
    ~BaseFile();
    std::unique_ptr<Impl> impl_;
};

// The entries of one directory, in the order of their names.
class BrowseFiles {
public:
    // A new browser the caller owns; null on failure.
    static BrowseFiles* Alloc();
    // Releases the browser and sets the pointer to null; null is allowed.
    static void Free(BrowseFiles*& browser);

    // Starts over on `directory` (no entries when it cannot be read).
    void Init(const Filename& directory);
    // Steps to the next entry; false after the last one.
    Bool GetNext();
    // The current entry's name, without its directory.
    Filename GetFilename() const;
    // A directory, or a link to one.
    Bool IsDir() const;
    // A regular file, or a link to one: not a directory, FIFO, device or
    // socket, which reading could block on or never end.
    Bool IsFile() const;

    class Impl;

private:
    BrowseFiles();
    ~BrowseFiles();
    std::unique_ptr<Impl> impl_;
};
