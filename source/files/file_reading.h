// Reading files through the host's file: for the scripts already beside a
// mesh and the images already in its folder.
#pragma once

#include <memory>
#include <string>

#include "c4d.h"

struct BaseFileDeleter {
    void operator()(BaseFile* file) const { BaseFile::Free(file); }
};
using BaseFilePtr = std::unique_ptr<BaseFile, BaseFileDeleter>;

// `name` opened for reading, without the host's error dialog; null when it
// cannot be (a missing file is no fault to report).
BaseFilePtr OpenForReading(const Filename& name);

// The whole file in `bytes`; false when it cannot be read.
bool ReadWholeFile(const Filename& name, std::string* bytes);
