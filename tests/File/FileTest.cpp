#include "File/File.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// Every name in the directory, in order.
std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// What a file that takes its name only when whole shows: what the name holds before and after, and what a file given
// up unnamed leaves behind.
std::string unnamedFileTranscript(const TempDir& dir) {
    const std::string name = dir.write("take.wav~", {1, 2, 3});
    const testing::Bytes text{4, 5, 6, 7};
    const auto holds = [&] {
        const auto bytes = readBytes(name);
        return bytes == text ? "new" : bytes == testing::Bytes{1, 2, 3} ? "old" : "other";
    };
    std::string transcript;
    {
        File abandoned = File::createUnnamedBeside(name, "copyFile");
        abandoned.writeAll(text.data(), text.size());
        abandoned.sync();
        transcript += std::string("written, abandoned: ") + holds();
    }
    transcript += ", left " + std::to_string(namesIn(dir.path()).size()) + " name";
    File file = File::createUnnamedBeside(name, "copyFile");
    file.writeAll(text.data(), text.size());
    file.sync();
    transcript += std::string("; written: ") + holds();
    file.giveName();
    file.close();
    transcript += std::string(", named: ") + holds() + ", left " + std::to_string(namesIn(dir.path()).size()) + " name";
    return transcript;
}

// A file made to take its name when whole never shows under that name before, and one never named leaves nothing; also
// where unnamed files cannot be linked (here: no /proc, hidden in a mount namespace of a child's own) and the file
// waits under a temporary name instead.
TEST(File, UnnamedFileTakesItsNameOnlyWhenWhole) {
    const std::string expected = "written, abandoned: old, left 1 name; written: old, named: new, left 1 name";
    {
        const TempDir dir;
        EXPECT_EQ(unnamedFileTranscript(dir), expected);
    }
    const TempDir dir;
    const std::string withoutProc = runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, "size=16k") != 0)
            return std::string("cannot hide /proc");
        return unnamedFileTranscript(dir);
    });
    if (withoutProc == "cannot hide /proc") GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(withoutProc, expected);
}

// A copy is whole whichever way it is made: in the kernel within one file system, or read and written where the
// kernel cannot copy between two (a file in memory, /dev/shm, copied to the disk).
TEST(File, CopiesAllOfAFile) {
    const TempDir dir;
    testing::Bytes bytes((std::size_t{3} << 20) + 1);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + k / 4096);
    std::vector<std::string> sources{dir.write("source.wav", bytes)};
    if (std::filesystem::is_directory("/dev/shm")) {
        File created = File::createTemporary("/dev/shm/tavren-file-test-XXXXXX", "copyFile");
        created.writeAll(bytes.data(), bytes.size());
        created.close();
        sources.push_back(created.pathOf());
    }
    for (const auto& source : sources) {
        SCOPED_TRACE(source);
        File from = File::openRegular(source, File::Access::Read, 0, "copyFile");
        File to = File::openRegular(dir.file("copy.wav"), File::Access::Write, 0600, "copyFile");
        to.truncate(0);
        to.copyAllFrom(from);
        to.close();
        EXPECT_EQ(readBytes(dir.file("copy.wav")), bytes);
    }
    if (sources.size() > 1) std::filesystem::remove(sources.back());
}
}  // namespace
}  // namespace tavren::file::fileTest
