// Giving up a file through the host's own file, so that the host notes it.
#include "given_up_file.h"

WriteOutcome GiveUpFile(const Filename& name, const String& reason)
{
    // Without the host's error dialog: the reason is said below, and a
    // refused open is noted by the host all the same.
    BaseFile* file = BaseFile::Alloc();
    const bool opened = file != nullptr && file->Open(name, GE_WRITE, FILEDIALOG_NONE, GeGetByteOrder());
    MessageDialog(reason);
    if (opened)
        file->Abandon();
    BaseFile::Free(file);
    return WriteOutcome::failed;
}
