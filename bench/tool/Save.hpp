#pragma once
// The saving stage of `tavren-bench save`.
#include <string>

namespace tavren::bench {
/// `save FILE.wav`: copies the file to a temporary directory, loads and segments it, and saves it
/// with its segmentation's segments as the editor does, over the copy flushed to disk first. Prints `save_s`,
/// `cp_s` and `cp_sync_s` (the same file copied with cp, then also flushed, in the same run) with their ratios,
/// and `save_unflushed_s`: the same save over a copy not yet flushed. Returns the exit status.
int runSave(const std::string& file);
}  // namespace tavren::bench
