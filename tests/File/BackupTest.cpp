#include "File/Backup.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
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
// whether it is gone from the disk: only once it has no name left anywhere, not while it lives on elsewhere.
TEST(Backup, IsStillNamedOnlyWhileItsPathItselfNamesItAndGoneOnlyWithNoNameLeft) {
    const TempDir dir;
    File source = File::openRegular(dir.write("take.wav", {1, 2, 3}), File::Access::Read, 0, Step::Copy);
    struct Case {
        const char* name;
        std::function<void(const std::string& folder, const std::string& backup)> change;
        bool named;
        bool gone;
    };
    const Case cases[] = {
        {"as made", [](const std::string&, const std::string&) {}, true, false},
        {"with a second hard link",
         [](const std::string& folder, const std::string& backup) {
             std::filesystem::create_hard_link(backup, folder + "/second");
         },
         true, false},
        {"another file put at its path",
         [](const std::string& folder, const std::string& backup) {
             writeBytes(folder + "/new", {9});
             std::filesystem::rename(folder + "/new", backup);
         },
         false, true},
        {"removed", [](const std::string&, const std::string& backup) { std::filesystem::remove(backup); }, false, true},
        {"its folder moved",
         [](const std::string& folder, const std::string&) { std::filesystem::rename(folder, folder + "-moved"); },
         false, false},
        {"its folder removed",
         [](const std::string& folder, const std::string&) { std::filesystem::remove_all(folder); }, false, true},
        {"moved, a symbolic link to it at its path",
         [](const std::string& folder, const std::string& backup) {
             std::filesystem::rename(backup, folder + "/kept");
             std::filesystem::create_symlink(folder + "/kept", backup);
         },
         false, false},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.file("case" + std::to_string(k++));
        std::filesystem::create_directory(folder);
        const Backup backup = createBackupDurably(source, folder + "/take.wav~");
        ASSERT_TRUE(stillNamed(backup));
        ASSERT_FALSE(knownGone(backup));
        c.change(folder, backup.path);
        EXPECT_EQ(stillNamed(backup), c.named);
        EXPECT_EQ(knownGone(backup), c.gone);
    }
}
}  // namespace
}  // namespace tavren::file::backupTest
