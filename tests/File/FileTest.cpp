#include "File/File.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Audio/AudioFileFixtures.hpp"

namespace tavren::file::fileTest {
namespace {
using testing::readBytes;
using testing::runInChild;
using testing::TempDir;
using testing::writeBytes;

// What an opened file is: "regular, blocking" for the descriptor a save wants.
std::string described(const File& file) {
    struct stat info {};
    const bool regular = ::fstat(file.descriptor(), &info) == 0 && S_ISREG(info.st_mode);
    const bool blocking = (::fcntl(file.descriptor(), F_GETFL) & O_NONBLOCK) == 0;
    return std::string(regular ? "regular" : "other") + (blocking ? ", blocking" : ", non-blocking");
}

// What the opening gave, found in a child so that an open that waits fails the test instead of hanging it: the
// description of what was opened, or the failure's text.
std::string openedIn(const std::function<std::string()>& open) {
    return runInChild([&] {
        try {
            return open();
        } catch (const IOError& e) {
            return std::string(e.what());
        }
    });
}

TEST(File, DirectoryPartOfAPath) {
    struct Case { const char* path; const char* directory; };
    const Case cases[] = {{"settings.yaml", "."},  {"a/b/settings.yaml", "a/b"}, {"/settings.yaml", "/"},
                          {"a//b//", "a"},         {"/a/b", "/a"},              {"a/b/", "a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(directoryPartOf(c.path), c.directory);
    }
}

// Reading a file to back it up or to load it, and opening it to write it, never wait on what stands at the path: a
// named pipe without a writer or a reader, a directory and a device are refused as no regular file; a regular file
// is kept, in blocking mode, and emptied only by createForWriting.
TEST(File, OpensOnlyRegularFilesAndNeverWaits) {
    TempDir dir;
    const std::string pipe = dir.file("pipe"), folder = dir.file("folder"), device = dir.file("device"),
                      file = dir.file("file"), missing = dir.file("missing");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink("/dev/null", device);
    writeBytes(file, {1, 2, 3});
    const auto refused = [](const std::string& path, const char* operation) {
        return path + ": " + operation + ": inappropriate type (not a regular file)";
    };
    struct Case { const char* name; std::function<std::string()> open; std::string expected; };
    const Case cases[] = {
        {"pipe, to read", [&] { return described(File::openRegular(pipe, File::Access::Read, 0, "copyFile")); }, refused(pipe, "copyFile")},
        {"pipe, to write", [&] { return described(File::openRegular(pipe, File::Access::Write, 0644, "copyFile")); },
         refused(pipe, "copyFile")},
        {"pipe, to write over", [&] { return File::openForOverwriting(pipe).pathOf(); },
         refused(pipe, "openBinaryFile")},
        {"pipe, to replace", [&] { return File::createForWriting(pipe).pathOf(); },
         refused(pipe, "openBinaryFile")},
        {"directory, to read", [&] { return described(File::openRegular(folder, File::Access::Read, 0, "copyFile")); },
         refused(folder, "copyFile")},
        {"directory, to write", [&] { return File::createForWriting(folder).pathOf(); },
         refused(folder, "openBinaryFile")},
        {"device, to read", [&] { return described(File::openRegular(device, File::Access::Read, 0, "copyFile")); },
         refused(device, "copyFile")},
        {"device, to write", [&] { return File::openForOverwriting(device).pathOf(); },
         refused(device, "openBinaryFile")},
        {"pipe, to load", [&] { return std::to_string(File::openForReading(pipe).size()); },
         refused(pipe, "hFileSize")},
        {"regular file", [&] { return described(File::openRegular(file, File::Access::Read, 0, "copyFile")); }, "regular, blocking"},
        {"missing file, created", [&] { return described(File::openRegular(missing, File::Access::Write, 0644, "copyFile")); },
         "regular, blocking"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openedIn(c.open), c.expected);
    }
    EXPECT_EQ(readBytes(file), (testing::Bytes{1, 2, 3}));
    std::filesystem::remove(missing);
    EXPECT_EQ(File::openForOverwriting(file).size(), 3u);
    EXPECT_EQ(File::createForWriting(file).size(), 0u);
}
}  // namespace
}  // namespace tavren::file::fileTest
