#pragma once
// A fresh directory for the files of one test, removed with everything in it at the end.
#include <filesystem>
#include <string>

#include "Support/Bytes.hpp"

namespace tavren::testing {
/// A new directory under the system's temporary directory. Its destructor first gives back every
/// permission a test took away, so nothing inside is left behind.
class TempDir {
public:
    /// Throws std::runtime_error when no directory can be made.
    TempDir();
    /// The same under `parent`.
    explicit TempDir(const std::filesystem::path& parent);
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    /// The path of `name` in the directory.
    [[nodiscard]] std::string file(const std::string& name) const;
    /// Writes `bytes` to a new file `name` in the directory and returns its path.
    [[nodiscard]] std::string write(const std::string& name, const Bytes& bytes) const;

private:
    std::filesystem::path path_;
};
}  // namespace tavren::testing
