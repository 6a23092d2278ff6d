// The text output primitive of both XML writers (Umbrix::WriteString): a
// host String's bytes to the host's file in one write.
#pragma once

#include "c4d.h"

// False when the text did not reach the file (no file, no buffer for the
// bytes, or the file refused the write).
Bool WriteText(const String& text, BaseFile* file);
