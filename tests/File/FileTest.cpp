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
#include <optional>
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

// What `work` gave, found in a child so that an open that waits fails the test instead of hanging it, and so that
// limits set for a fault end with the child: what `work` returned, or the failure's text.
std::string outcomeIn(const std::function<std::string()>& work, bool unprivileged = false,
                      const std::filesystem::path& ownedTree = {}) {
    return runInChild(
        [&] {
            try {
                return work();
            } catch (const IOError& e) {
                return std::string(e.what());
            }
        },
        unprivileged, ownedTree);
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
        {"pipe, to read", [&] { return described(File::openRegular(pipe, File::Access::Read, 0, Step::Copy)); }, refused(pipe, "copy")},
        {"pipe, to write", [&] { return described(File::openRegular(pipe, File::Access::Write, 0644, Step::Copy)); },
         refused(pipe, "copy")},
        {"pipe, to write over", [&] { return File::openForOverwriting(pipe).pathOf(); },
         refused(pipe, "open")},
        {"pipe, to replace", [&] { return File::createForWriting(pipe).pathOf(); },
         refused(pipe, "open")},
        {"directory, to read", [&] { return described(File::openRegular(folder, File::Access::Read, 0, Step::Copy)); },
         refused(folder, "copy")},
        {"directory, to write", [&] { return File::createForWriting(folder).pathOf(); },
         refused(folder, "open")},
        {"device, to read", [&] { return described(File::openRegular(device, File::Access::Read, 0, Step::Copy)); },
         refused(device, "copy")},
        {"device, to write", [&] { return File::openForOverwriting(device).pathOf(); },
         refused(device, "open")},
        {"pipe, to load", [&] { return std::to_string(File::openForReading(pipe).size()); },
         refused(pipe, "examine")},
        {"regular file", [&] { return described(File::openRegular(file, File::Access::Read, 0, Step::Copy)); }, "regular, blocking"},
        {"missing file, created", [&] { return described(File::openRegular(missing, File::Access::Write, 0644, Step::Copy)); },
         "regular, blocking"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeIn(c.open), c.expected);
    }
    EXPECT_EQ(readBytes(file), (testing::Bytes{1, 2, 3}));
    std::filesystem::remove(missing);
    EXPECT_EQ(File::openForOverwriting(file).size(), 3u);
    EXPECT_EQ(File::createForWriting(file).size(), 0u);
}

// A failure names the path and the step that failed, in the words the user reads, then the system's kind and reason:
// each step made to fail for real (a directory's flush and close cannot be made to fail here). A file opened for one
// step of work names that step whatever fails.
TEST(File, EachFailingStepNamesItself) {
    const TempDir dir;
    const testing::Bytes four{1, 2, 3, 4};
    const std::string file = dir.write("take.wav", four), written = dir.file("written.wav"),
                      folder = dir.file("folder"), pipe = dir.file("pipe"), missing = dir.file("missing.wav"),
                      inside = file + "/inside";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // A limit on the size of the child's files stands for a full disk: a write past it fails with EFBIG.
    const auto overLimit = [&](const std::function<void(File&)>& work) {
        testing::limitFileSize(2);
        File target = File::openForOverwriting(written);
        work(target);
    };
    std::byte byte[1];
    const std::string noSuchFile = "does not exist (No such file or directory)",
                      tooLarge = "resource exhausted (File too large)";
    struct Case { const char* name; std::function<void()> fail; std::string expected; bool unprivileged = false; };
    const Case cases[] = {
        {"open", [&] { (void)File::openForReading(missing); }, missing + ": open: " + noSuchFile},
        {"read", [&] { (void)File::openForReading(folder).readFully(byte, 1); },
         folder + ": read: inappropriate type (Is a directory)"},
        {"read at", [&] { (void)File::openForReading(folder).readAt(0, byte, 1); },
         folder + ": read: inappropriate type (Is a directory)"},
        {"write", [&] { overLimit([&](File& f) { f.writeAll(four.data(), four.size()); }); },
         written + ": write: " + tooLarge},
        {"write at", [&] { overLimit([&](File& f) { f.writeAt(0, four.data(), four.size()); }); },
         written + ": write: " + tooLarge},
        {"write through", [&] { overLimit([&](File& f) { f.writeThroughAt(0, four.data(), four.size()); }); },
         written + ": write: " + tooLarge},
        {"flush", [&] { File::openForReading("/dev/null").sync(); },
         "/dev/null: flush: invalid argument (Invalid argument)"},
        {"seek", [&] { File::openForReading(pipe).seek(0); }, pipe + ": seek: inappropriate type (Illegal seek)"},
        {"examine", [&] { (void)statusOf(inside); }, inside + ": examine: inappropriate type (Not a directory)"},
        {"examine, the path itself", [&] { (void)ownStatusOf(inside); },
         inside + ": examine: inappropriate type (Not a directory)"},
        {"resize", [&] { overLimit([&](File& f) { f.truncate(four.size()); }); }, written + ": resize: " + tooLarge},
        {"close", [&] {
             File opened = File::openForReading(file);
             ::close(opened.descriptor());  // behind its back: its own close then fails
             opened.close();
         }, file + ": close: invalid argument (Bad file descriptor)"},
        {"set permissions, of a directory of another user", [&] { File::openForReading("/").setPermissions(0755); },
         "/: set permissions: permission denied (Operation not permitted)", true},
        {"rename", [&] { renameFile(missing, file); }, file + ": rename: " + noSuchFile},
        {"resolve", [&] { (void)resolvedPathOf(missing); }, missing + ": resolve: " + noSuchFile},
        {"open directory", [&] { syncDirectoryOf(dir.file("gone/take.wav")); },
         dir.file("gone") + ": open directory: " + noSuchFile},
        {"copy", [&] {
             testing::limitFileSize(2);
             File source = File::openRegular(file, File::Access::Read, 0, Step::Copy);
             File target = File::openRegular(written, File::Access::Write, 0600, Step::Copy);
             target.truncate(0);
             target.copyAllFrom(source);
         }, written + ": copy: " + tooLarge},
        {"copy, its opening", [&] { (void)File::openRegular(missing, File::Access::Read, 0, Step::Copy); },
         missing + ": copy: " + noSuchFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string outcome = outcomeIn(
            [&] {
                c.fail();
                return std::string("no failure");
            },
            c.unprivileged, dir.path());
        if (outcome == "cannot drop privileges") continue;  // a sandbox that forbids changing user
        EXPECT_EQ(outcome, c.expected);
    }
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
    const Folder folder(dir.path());
    {
        File abandoned = File::createUnnamedIn(folder, "take.wav~", Step::Copy);
        abandoned.writeAll(text.data(), text.size());
        abandoned.sync();
        transcript += std::string("written, abandoned: ") + holds();
    }
    transcript += ", left " + std::to_string(namesIn(dir.path()).size()) + " name";
    File file = File::createUnnamedIn(folder, "take.wav~", Step::Copy);
    file.writeAll(text.data(), text.size());
    file.sync();
    transcript += std::string("; written: ") + holds();
    file.giveName();
    file.close();
    transcript += std::string(", named: ") + holds() + ", left " + std::to_string(namesIn(dir.path()).size()) + " name";
    return transcript;
}

// A file made to take its name when whole never shows under that name before, and one never named leaves nothing. Where
// unnamed files cannot be linked (here: no /proc, hidden in a mount namespace of a child's own) it is made at its name
// itself, never under another name that a program ended meanwhile would leave behind: it shows there while written, in
// place of the file it replaces, and one never named leaves nothing there either.
TEST(File, UnnamedFileTakesItsNameOnlyWhenWhole) {
    {
        const TempDir dir;
        EXPECT_EQ(unnamedFileTranscript(dir),
                  "written, abandoned: old, left 1 name; written: old, named: new, left 1 name");
    }
    const TempDir dir;
    const std::string withoutProc = runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, "size=16k") != 0)
            return std::string("cannot hide /proc");
        return unnamedFileTranscript(dir);
    });
    if (withoutProc == "cannot hide /proc") GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(withoutProc, "written, abandoned: new, left 0 name; written: new, named: new, left 1 name");
}

// A copy is whole whichever way it is made: in the kernel within one file system, or read and written where the
// kernel cannot copy between two (a file in memory, /dev/shm, copied to the disk).
TEST(File, CopiesAllOfAFile) {
    const TempDir dir;
    testing::Bytes bytes((std::size_t{3} << 20) + 1);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + k / 4096);
    std::vector<std::string> sources{dir.write("source.wav", bytes)};
    if (std::filesystem::is_directory("/dev/shm")) {
        File created = File::createTemporary("/dev/shm/tavren-file-test-XXXXXX", Step::Copy);
        created.writeAll(bytes.data(), bytes.size());
        created.close();
        sources.push_back(created.pathOf());
    }
    for (const auto& source : sources) {
        SCOPED_TRACE(source);
        File from = File::openRegular(source, File::Access::Read, 0, Step::Copy);
        File to = File::openRegular(dir.file("copy.wav"), File::Access::Write, 0600, Step::Copy);
        to.truncate(0);
        to.copyAllFrom(from);
        to.close();
        EXPECT_EQ(readBytes(dir.file("copy.wav")), bytes);
    }
    if (sources.size() > 1) std::filesystem::remove(sources.back());
}
// A path is the only name of a file when the path itself, not through a symbolic link, names a regular file of one
// hard link: a save may then put another file in its place, and no load can have come by another name. A link to
// such a file, a file with a second name, and whatever is not a regular file are not.
TEST(FileNamedOnlyAt, APathIsTheOnlyNameOfAPlainFileAlone) {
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
}  // namespace tavren::file::fileTest
