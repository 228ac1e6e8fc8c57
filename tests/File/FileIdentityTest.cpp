#include "File/FileIdentity.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "File/File.hpp"
#include "Support/TempDir.hpp"

namespace tavren::file::fileIdentityTest {
namespace {
using testing::TempDir;

// A path is the only name of a file when the path itself, not through a symbolic link, names a regular file of one
// hard link: a save may then put another file in its place, and no load can have come by another name. A link to
// such a file, a file with a second name, and whatever is not a regular file are not.
TEST(FileIdentity, APathIsTheOnlyNameOfAPlainFileAlone) {
    const TempDir dir;
    const std::string plain = dir.write("plain.wav", {1, 2, 3});
    const std::string shared = dir.write("shared.wav", {4}), second = dir.file("second.wav");
    std::filesystem::create_hard_link(shared, second);
    const std::string linked = dir.file("linked.wav"), folder = dir.file("folder.wav"), pipe = dir.file("pipe.wav");
    std::filesystem::create_symlink(plain, linked);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const FileIdentity plainFile = statusOf(plain).value().identity;
    struct Case {
        const char* name;
        std::string path;
        std::optional<FileIdentity> only;
    };
    const Case cases[] = {
        {"a plain file", plain, plainFile},
        {"a symbolic link to it", linked, std::nullopt},
        {"a file with a second hard link", shared, std::nullopt},
        {"its second hard link", second, std::nullopt},
        {"a directory", folder, std::nullopt},
        {"a named pipe", pipe, std::nullopt},
        {"nothing there", dir.file("missing.wav"), std::nullopt},
        {"a path through a file, which cannot be examined", plain + "/inside", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileNamedOnlyAt(c.path), c.only);
    }
    // Every name of one file gives its identity; another file gives another.
    EXPECT_EQ(statusOf(linked).value().identity, plainFile);
    EXPECT_EQ(statusOf(second).value().identity, statusOf(shared).value().identity);
    EXPECT_NE(statusOf(shared).value().identity, plainFile);
}
}  // namespace
}  // namespace tavren::file::fileIdentityTest
