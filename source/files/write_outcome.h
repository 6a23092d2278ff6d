// What a writer did with its file: the result the export command reports
// and converts by.
#pragma once

enum class WriteOutcome {
    written,  // the whole file is on disk
    failed,   // the file could not be written (the person has been told why)
    skipped,  // nothing to write, no file touched
};
