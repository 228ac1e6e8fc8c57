#include "File/Backup.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"
#include "File/File.hpp"

namespace tavren::file::backupTest {
namespace {
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// A backup holds the whole file however far the file was read before, with the file's permissions, and the identity
// it gives is the file's that its path names.
TEST(Backup, HoldsTheWholeFileWithItsPermissions) {
    const TempDir dir;
    testing::Bytes bytes(100'000);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + k / 4096);
    const std::string path = dir.write("take.wav", bytes);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    File source = File::openRegular(path, File::Access::Read, 0, Step::Copy);
    std::vector<std::byte> head(1000);
    ASSERT_EQ(source.readFully(head.data(), head.size()), head.size());

    const Backup backup = createBackupDurably(source, path + "~");
    EXPECT_EQ(backup.path, path + "~");
    EXPECT_EQ(readBytes(backup.path), bytes);
    const FileStatus made = statusOf(backup.path).value();
    EXPECT_EQ(made.permissions, 0640u);
    EXPECT_EQ(made.identity, backup.identity);
    EXPECT_NE(made.identity, statusOf(path).value().identity);
}

// Whether a backup may be removed or named by its path: only while the path itself names the file made there, not once
// another file took the name, the backup or its folder went elsewhere, or a symbolic link to it stands at the path. And
// where it is otherwise: gone only once it has no name left anywhere, not while it lives on elsewhere.
TEST(Backup, IsStillNamedOnlyWhileItsPathItselfNamesItAndGoneOnlyWithNoNameLeft) {
    const TempDir dir;
    File source = File::openRegular(dir.write("take.wav", {1, 2, 3}), File::Access::Read, 0, Step::Copy);
    struct Case {
        const char* name;
        std::function<void(const std::string& folder, const std::string& backup)> change;
        bool named;
        BackupPlace place;
    };
    const Case cases[] = {
        {"as made", [](const std::string&, const std::string&) {}, true, BackupPlace::AtItsPath},
        {"with a second hard link",
         [](const std::string& folder, const std::string& backup) {
             std::filesystem::create_hard_link(backup, folder + "/second");
         },
         true, BackupPlace::AtItsPath},
        {"another file put at its path",
         [](const std::string& folder, const std::string& backup) {
             writeBytes(folder + "/new", {9});
             std::filesystem::rename(folder + "/new", backup);
         },
         false, BackupPlace::Gone},
        {"removed", [](const std::string&, const std::string& backup) { std::filesystem::remove(backup); }, false, BackupPlace::Gone},
        {"its folder moved",
         [](const std::string& folder, const std::string&) { std::filesystem::rename(folder, folder + "-moved"); },
         false, BackupPlace::NamedElsewhere},
        {"its folder removed",
         [](const std::string& folder, const std::string&) { std::filesystem::remove_all(folder); }, false, BackupPlace::Gone},
        {"moved, a symbolic link to it at its path",
         [](const std::string& folder, const std::string& backup) {
             std::filesystem::rename(backup, folder + "/kept");
             std::filesystem::create_symlink(folder + "/kept", backup);
         },
         false, BackupPlace::NamedElsewhere},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.file("case" + std::to_string(k++));
        std::filesystem::create_directory(folder);
        const Backup backup = createBackupDurably(source, folder + "/take.wav~");
        ASSERT_TRUE(stillNamed(backup));
        ASSERT_EQ(placeOf(backup), BackupPlace::AtItsPath);
        c.change(folder, backup.path);
        EXPECT_EQ(stillNamed(backup), c.named);
        EXPECT_EQ(placeOf(backup), c.place);
    }
}

// Whatever another program puts at the backup's name meanwhile, or takes from it, the backup acts only on the file it
// made: it is removed or renamed back over the file only while its name names it and no other name does, and its bytes
// are copied back from the file it holds, never from what its path names by then (here the very file being put back
// into, once).
TEST(Backup, ActsOnlyOnTheFileItMade) {
    const TempDir dir;
    const testing::Bytes recording{1, 2, 3, 4, 5}, edit{6, 6}, theirs{9, 9, 9};
    struct Case {
        const char* name;
        std::function<void(const std::string& file, const std::string& backup)> change;
        // What the backup's path holds afterwards, whatever was done by it; none when nothing is there.
        std::optional<testing::Bytes> atTheBackupsPathAfter;
        bool putBackByRename;
    };
    const Case cases[] = {
        {"as made", [](const std::string&, const std::string&) {}, std::nullopt, true},
        {"another file put at its path",
         [&](const std::string&, const std::string& backup) {
             writeBytes(backup + ".new", theirs);
             std::filesystem::rename(backup + ".new", backup);
         },
         theirs, false},
        {"the file itself renamed to its name",
         [](const std::string& file, const std::string& backup) { std::filesystem::rename(file, backup); }, recording,
         false},
        {"a hard link to the file at its name",
         [](const std::string& file, const std::string& backup) {
             std::filesystem::remove(backup);
             std::filesystem::create_hard_link(file, backup);
         },
         recording, false},
        {"removed", [](const std::string&, const std::string& backup) { std::filesystem::remove(backup); },
         std::nullopt, false},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.file("case" + std::to_string(k++));
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/take.wav";
        writeBytes(path, recording);
        File source = File::openRegular(path, File::Access::Read, 0, Step::Copy);
        Backup backup = createBackupDurably(source, path + "~");
        File written = File::openExistingForOverwriting(path);
        written.writeAll(edit.data(), edit.size());
        c.change(path, backup.path);

        // Copied back into the file written, wherever its names are by now.
        copyBackInto(written, backup);
        EXPECT_EQ(readBytes("/proc/self/fd/" + std::to_string(written.descriptor())), recording);
        // Renamed back over the file only while its name names it, and the file has no other name.
        EXPECT_EQ(restoreByRename(backup, path, source), c.putBackByRename);
        if (c.putBackByRename) {
            EXPECT_EQ(readBytes(path), recording);
            EXPECT_EQ(statusOf(path)->identity, backup.identity);
            EXPECT_FALSE(std::filesystem::exists(backup.path));
            continue;
        }
        removeIfStillNamed(backup);
        EXPECT_EQ(readBytes(backup.path), c.atTheBackupsPathAfter);
    }
    // The backup as made is removed by its path.
    writeBytes(dir.file("last.wav"), recording);
    File source = File::openRegular(dir.file("last.wav"), File::Access::Read, 0, Step::Copy);
    const Backup backup = createBackupDurably(source, dir.file("last.wav~"));
    removeIfStillNamed(backup);
    EXPECT_FALSE(std::filesystem::exists(backup.path));
}

// A backup keeps the file's permissions even where they deny its owner reading (a file another user owns that others
// may read): it is still held, so that it can be copied back, and known gone once its folder is removed.
TEST(Backup, IsHeldWhereItsPermissionsDenyItsOwnerReading) {
    const TempDir dir;
    const std::string folder = dir.file("book");
    std::filesystem::create_directory(folder);
    const std::string path = dir.write("take.wav", {1, 2, 3});
    // Opened here, before the child gives up its rights, as a program that may read it through its group would.
    File source = File::openRegular(path, File::Access::Read, 0, Step::Copy);
    ASSERT_EQ(::chmod(path.c_str(), 0044), 0);
    const std::string outcome = testing::runInChild(
        [&] {
            const Backup backup = createBackupDurably(source, folder + "/take.wav~");
            if (statusOf(backup.path)->permissions != 0044) return std::string("permissions not kept");
            File written = File::createForWriting(dir.file("written.wav"));
            copyBackInto(written, backup);
            std::filesystem::remove_all(folder);
            return std::string(placeOf(backup) == BackupPlace::Gone ? "held, gone" : "held, not known gone");
        },
        true, dir.path());
    if (outcome == "cannot drop privileges") GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(outcome, "held, gone");
    EXPECT_EQ(readBytes(dir.file("written.wav")), (testing::Bytes{1, 2, 3}));
}
}  // namespace
}  // namespace tavren::file::backupTest
