/*
 * Makes a unique directory with mkdtemp, which fills in the X's of the pattern in place. The
 * destructor first makes every entry readable, writable and searchable again, then removes the
 * directory. Cleanup uses the error_code overloads, so cleanup failures are dropped rather than
 * thrown.
 */
#include "Support/TempDir.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace tavren::testing {
TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& parent) {
    std::string pattern = (parent / "tavren-test-XXXXXX").string();
    // pattern.data() is writable, so mkdtemp edits the string itself; path_ is set only after
    // success.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Permissions a test took away must not keep its files.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const { return (path_ / name).string(); }

std::string TempDir::write(const std::string& name, const Bytes& bytes) const {
    const std::string path = file(name);
    writeBytes(path, bytes);
    return path;
}
}  // namespace tavren::testing
