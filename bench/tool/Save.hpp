#pragma once
// The saving stage of `tavren-bench save`.
#include <string>

namespace tavren::bench {
/// `save FILE.wav`: copies the file to a temporary directory, loads and segments it, and saves it
/// with its segmentation's segments as the editor does. Prints `save_s`, and `cp_s` (the same file
/// copied with cp in the same run) with their ratio. Returns the exit status.
int runSave(const std::string& file);
}  // namespace tavren::bench
