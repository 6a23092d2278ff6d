// What the umbrix-convert suites share: running umbrix-convert and
// OgreXMLConverter on one document and comparing their files byte for byte.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

namespace convert_testing {

// Runs the built umbrix-convert with `args`.
testing_support::ProgramResult RunConvert(const std::vector<std::string>& args);

// Converts `xml` with both (each with `options`, e.g. "-d3d") into `dir`;
// a failure that names the first byte where the files differ, or what
// either converter said when it wrote none.
testing::AssertionResult SameAsOgre(const std::string& xml, const std::string& dir,
                                    const std::vector<std::string>& options = {});

}  // namespace convert_testing
