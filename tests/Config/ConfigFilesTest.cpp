/*
 * Checks the configuration helpers: lexical path normalisation and joining, choosing the
 * configuration directory from XDG_CONFIG_HOME, HOME or an account lookup, deciding whether a
 * settings file exists, writing default settings, and reading text files with a size bound. Reads
 * of pathological paths run in a child limited in time and memory. Writing defaults under a
 * file-size limit also runs in a child, so its failure can be observed without stalling or
 * constraining the test process.
 */
#include "Config/ConfigFiles.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>

#include "Config/ConfigFileFixtures.hpp"
#include "Config/Settings.hpp"
#include "Config/TextFile.hpp"

namespace configFilesTest {

using namespace tavren::config;
namespace fs = std::filesystem;

TEST(ConfigFiles, PathsAreNormalisedAndJoined) {
    struct Case { const char* path; const char* normal; };
    // ".." is kept as it is, while repeated slashes, "." parts and trailing slashes are removed. A
    // path made only of slashes becomes "/".
    const Case cases[] = {{"/x//y/./tavren", "/x/y/tavren"}, {"/a/../b", "/a/../b"}, {"a/./b//", "a/b"},
                          {"//", "/"},                       {"./.", "."},           {"/", "/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(normalizedPath(c.path), c.normal);
    }
    // Exactly one separator results whether or not the directory already ends in a slash.
    EXPECT_EQ(joinPath("/x/", "tavren"), "/x/tavren");
    EXPECT_EQ(joinPath("/x", "tavren"), "/x/tavren");
}

TEST(ConfigFiles, ConfigurationDirectoryFromTheEnvironment) {
    // This lambda supplies the home directory used when HOME is empty or unset.
    const auto account = [] { return std::optional<std::string>("/home/account"); };
    const auto noAccount = [] { return std::optional<std::string>(); };
    struct Case { const char* name; const char* xdg; const char* home; std::string expected; };
    // XDG_CONFIG_HOME counts only when absolute. A relative or empty value falls back to
    // HOME/.config, as does an unset one.
    const Case cases[] = {
        {"XDG absolute", "/cfg", "/home/me", "/cfg/tavren"},
        {"XDG untidy", "/x//y/./", "/home/me", "/x/y/tavren"},
        {"XDG relative", "cfg", "/home/me", "/home/me/.config/tavren"},
        {"XDG empty", "", "/home/me", "/home/me/.config/tavren"},
        {"XDG unset", nullptr, "/home/me/", "/home/me/.config/tavren"},
        {"HOME empty", nullptr, "", "/home/account/.config/tavren"},
        {"HOME unset", nullptr, nullptr, "/home/account/.config/tavren"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(configDirectoryFor(c.xdg, c.home, account), c.expected);
    }
    EXPECT_EQ(configDirectoryFor("/cfg", nullptr, noAccount), "/cfg/tavren");
    // With a relative XDG value, no HOME and no account home, no directory can be chosen, so the
    // call throws.
    EXPECT_THROW((void)configDirectoryFor("relative", nullptr, noAccount), ConfigDirectoryError);
}

TEST(ConfigFiles, FileExistenceFollowsLinksAndIgnoresDirectories) {
    std::string pattern = (fs::temp_directory_path() / "tavren-files-XXXXXX").string();
    // `mkdtemp` overwrites the XXXXXX in place, so `pattern` then names the created directory.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    std::ofstream(root / "file") << "x";
    fs::create_symlink(root / "file", root / "link");
    fs::create_symlink(root / "nowhere", root / "dangling");
    fs::create_directories(root / "dir");
    EXPECT_TRUE(fileExistsAt(root / "file"));
    EXPECT_TRUE(fileExistsAt(root / "link"));
    EXPECT_FALSE(fileExistsAt(root / "dangling"));
    EXPECT_FALSE(fileExistsAt(root / "dir"));
    EXPECT_FALSE(fileExistsAt(root / "missing"));
    EXPECT_FALSE(fileExistsAt(root / "file/below"));

    // A dangling link counts as no file: the defaults are written through it.
    establishSettingsFile(root / "dangling");
    // The defaults land at the link's target "nowhere". Only their first line is compared.
    EXPECT_EQ(readTextFile(root / "nowhere").substr(0, 19), "audio-driver: null\n");
    // An existing file, even an empty one, is left alone.
    std::ofstream(root / "empty.yaml").flush();
    establishSettingsFile(root / "empty.yaml");
    EXPECT_EQ(readTextFile(root / "empty.yaml"), "");
    fs::remove_all(root);
}

TEST(ConfigFiles, ReadingTakesOnlyRegularFilesUpToTheBound) {
    const tavren::testing::TempDir dir;
    for (const auto& file : tavren::testing::makeUnreadableFiles(dir.path())) {
        SCOPED_TRACE(file.name);
        // A reader that reads a sparse file, /dev/zero or a writerless pipe whole would otherwise
        // stall. Here it is stopped by the alarm or the memory limit, and the mismatch shows in
        // `outcome`.
        const std::string outcome = tavren::testing::runBounded([&] {
            try {
                return "read " + std::to_string(readTextFile(file.path).size()) + " bytes";
            } catch (const FileError& error) {
                return std::string(error.what());
            }
        });
        EXPECT_EQ(outcome, "Could not read " + file.path.string() + ": " + file.reason);
    }
    // A regular file at the bound is read whole, through a link too; one byte more is refused.
    const fs::path largest = dir.path() / "largest.yaml";
    // This file is exactly `maxConfigFileSize` bytes.
    std::ofstream(largest) << std::string(maxConfigFileSize, '#');
    fs::create_symlink(largest, dir.path() / "link.yaml");
    EXPECT_EQ(readTextFile(dir.path() / "link.yaml").size(), maxConfigFileSize);
    std::ofstream(largest, std::ios::app) << '#';
    EXPECT_THROW((void)readTextFile(largest), FileError);
}

TEST(ConfigFiles, DefaultSettingsThatCannotBeWrittenWholeLeaveNoFile) {
    // A first start on a full disk, or killed midway, must not leave a truncated settings file that every
    // later start would then refuse; the next start writes the whole file.
    const tavren::testing::TempDir dir;
    const fs::path path = dir.path() / "config" / "settings.yaml";
    const std::string outcome = tavren::testing::runInChild([&] {
        // The 32-byte file-size limit holds only in this child, and it is too small for the
        // default settings text.
        tavren::testing::limitFileSize(32);
        try {
            establishSettingsFile(path);
            return std::string("written");
        } catch (const FileError& error) {
            return std::string(error.what());
        }
    });
    EXPECT_EQ(outcome, "Could not write " + path.string() + ": File too large");
    // `symlink_status` also catches a leftover dangling link, not just a regular file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    // No partial or temporary file may remain beside the settings path.
    EXPECT_TRUE(fs::is_empty(path.parent_path()));
    // Back in the parent, with no limit, the whole default text is written.
    establishSettingsFile(path);
    EXPECT_EQ(readTextFile(path), settingsFileText(defaultSettings));
}
}  // namespace configFilesTest
