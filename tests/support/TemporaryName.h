#pragma once

#include <string>

// A template for mkstemp or mkdtemp: "TMPDIR/STEM-XXXXXX", /tmp without a TMPDIR. The tests make
// their files where the run says, so that a run given a folder of its own sees what they leave.
std::string TemporaryName(const std::string& stem);
