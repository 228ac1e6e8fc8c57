#include "File/Naming.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "Audio/AudioFileFixtures.hpp"
#include "File/File.hpp"

namespace tavren::file::namingTest {
namespace {
using testing::readBytes;
using testing::runInChild;
using testing::TempDir;

std::string textOf(const std::optional<Replacement>& replacement) {
    if (!replacement) return "none";
    std::ostringstream text;
    text << *replacement;
    return text.str();
}

// What opening `path` to write over the file `identity` names gives: that file (with its size, to show nothing was
// emptied), what stands there instead, or the failure's text.
std::string openedText(const std::string& path, const FileIdentity& identity) {
    try {
        auto opened = openToOverwrite(path, identity);
        if (const auto* instead = std::get_if<Replacement>(&opened)) return textOf(*instead);
        const File& file = *std::get<std::unique_ptr<File>>(opened);
        if (file.status().identity != identity) return "another file opened";
        return "the file, " + std::to_string(file.size()) + " bytes";
    } catch (const IOError& e) {
        return e.what();
    }
}

// Each thing that can stand at a path, held against a file known by its identity: what the path names instead of it,
// and what opening the path to write over that file gives. A name of the file itself (a symbolic or a second hard
// link) opens it, unemptied; anything else is told as what it is and never opened to write, created or waited on; a
// path that cannot be looked up is not known to name the file (Unreachable), and opening it fails on that. Each row runs in a child, so an
// open that waited would fail the test instead of hanging it.
TEST(Naming, WhatStandsAtAPathInsteadOfAFile) {
    const TempDir dir;
    const std::string file = dir.write("take.wav", {1, 2, 3}), other = dir.write("other.wav", {4, 5}),
                      missing = dir.file("missing.wav"), nowhere = dir.file("nowhere.wav");
    const FileIdentity identity = statusOf(file).value().identity;
    const auto named = [&](const char* name) { return dir.file(name); };
    std::filesystem::create_symlink(file, named("link.wav"));
    std::filesystem::create_hard_link(file, named("second.wav"));
    std::filesystem::create_symlink(nowhere, named("dangling.wav"));
    std::filesystem::create_directory(named("folder.wav"));
    std::filesystem::create_symlink(named("folder.wav"), named("folder-link.wav"));
    ASSERT_EQ(::mkfifo(named("pipe.wav").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", named("device.wav"));
    const std::string unexaminable = file + "/inside";
    struct Case { const char* name; std::string path; const char* replacement; std::string opened; };
    const Case cases[] = {
        {"the file", file, "none", "the file, 3 bytes"},
        {"a symbolic link to it", named("link.wav"), "none", "the file, 3 bytes"},
        {"its second hard link", named("second.wav"), "none", "the file, 3 bytes"},
        {"another file", other, "AnotherFile", "AnotherFile"},
        {"nothing", missing, "Nothing", "Nothing"},
        {"a symbolic link to nothing", named("dangling.wav"), "Nothing", "Nothing"},
        {"a directory", named("folder.wav"), "Directory", "Directory"},
        {"a symbolic link to a directory", named("folder-link.wav"), "Directory", "Directory"},
        {"a named pipe without a reader", named("pipe.wav"), "SomethingElse", "SomethingElse"},
        {"a device", named("device.wav"), "SomethingElse", "SomethingElse"},
        {"a path that cannot be examined", unexaminable, "Unreachable",
         unexaminable + ": open: inappropriate type (Not a directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto examined = [&] {
            return textOf(replacementAt(c.path, identity)) + " | " + openedText(c.path, identity);
        };
        EXPECT_EQ(runInChild(examined), std::string(c.replacement) + " | " + c.opened);
    }
    EXPECT_EQ(readBytes(file), (testing::Bytes{1, 2, 3}));
    EXPECT_EQ(readBytes(other), (testing::Bytes{4, 5}));
    EXPECT_FALSE(testing::exists(missing));
    EXPECT_FALSE(testing::exists(nowhere));
}

// An open file keeps a name while any of its names is left, wherever it was moved; once the last is removed it has
// none. One that cannot be examined counts as having none, so that a copy kept for such a file stays.
TEST(Naming, AnOpenFileHasNoNameLeftOnceItsLastNameIsRemoved) {
    const TempDir dir;
    const std::string first = dir.write("take.wav", {1, 2, 3}), second = dir.file("second.wav"),
                      moved = dir.file("moved.wav");
    std::filesystem::create_hard_link(first, second);
    const File file = File::openForReading(first);
    std::string transcript;
    const auto note = [&](const char* step) {
        transcript += std::string(step) + ": " + (hasNoNameLeft(file) ? "no name" : "named") + "; ";
    };
    note("two names");
    std::filesystem::rename(first, moved);
    note("one moved");
    std::filesystem::remove(moved);
    note("one removed");
    std::filesystem::remove(second);
    note("the last removed");
    EXPECT_EQ(transcript, "two names: named; one moved: named; one removed: named; the last removed: no name; ");

    File unexaminable = File::openForReading(dir.write("other.wav", {4}));
    ::close(unexaminable.descriptor());  // behind its back: it can no longer be examined
    EXPECT_TRUE(hasNoNameLeft(unexaminable));
    EXPECT_THROW(unexaminable.close(), IOError);
}

// Whether a path reaches what it names through the entry take.wav~ beside it: when a symbolic link on its way is that
// entry or leads to it, however the link spells it, or leads through it (a link to a folder of that name), but not when
// the entry is merely another name of the same file (a second hard link) or a link that the path does not pass.
TEST(Naming, APathReachesItsFileThroughAnEntryOnlyWhenALinkOnItsWayIsThatEntry) {
    const TempDir dir;
    const auto at = [&](const char* name) { return dir.file(name); };
    std::filesystem::create_directory(at("book"));
    std::filesystem::create_directory(at("elsewhere"));
    const std::string real = dir.write("elsewhere/real.wav", {1});
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const std::string& entry)> make;
        Passage reached;
    };
    constexpr Passage none = Passage::None, toIt = Passage::ByALinkToIt, throughIt = Passage::ByALinkThroughIt;
    const auto link = [](std::string target, const std::string& at) { std::filesystem::create_symlink(target, at); };
    const Case cases[] = {
        {"a plain file, its backup beside it",
         [](const std::string& path, const std::string& entry) {
             testing::writeBytes(path, {1});
             testing::writeBytes(entry, {2});
         },
         none},
        {"a second hard link at the entry",
         [](const std::string& path, const std::string& entry) {
             testing::writeBytes(path, {1});
             std::filesystem::create_hard_link(path, entry);
         },
         none},
        {"a link to the entry by its name alone",
         [&](const std::string& path, const std::string& entry) {
             testing::writeBytes(entry, {1});
             link("take.wav~", path);
         },
         toIt},
        {"a link to the entry by its full path",
         [&](const std::string& path, const std::string& entry) {
             testing::writeBytes(entry, {1});
             link(entry, path);
         },
         toIt},
        {"a link to the entry through another name of its folder",
         [&](const std::string& path, const std::string& entry) {
             testing::writeBytes(entry, {1});
             const std::filesystem::path folder = std::filesystem::path(path).parent_path();
             std::filesystem::create_directory_symlink(folder, folder.string() + "-alias");
             link("../" + folder.filename().string() + "-alias/take.wav~", path);
         },
         toIt},
        {"a link to a link to the entry",
         [&](const std::string& path, const std::string& entry) {
             testing::writeBytes(entry, {1});
             link("take.wav~", path + ".between");
             link(path + ".between", path);
         },
         toIt},
        {"a link to the entry, itself a link to a file elsewhere",
         [&](const std::string& path, const std::string& entry) {
             link(real, entry);
             link("take.wav~", path);
         },
         toIt},
        {"a link to a file elsewhere, a second hard link to it at the entry",
         [&](const std::string& path, const std::string& entry) {
             std::filesystem::create_hard_link(real, entry);
             link(real, path);
         },
         none},
        {"a link into a folder link of the entry's name",
         [&](const std::string& path, const std::string& entry) {
             std::filesystem::create_directory_symlink(std::filesystem::path(real).parent_path(), entry);
             link("take.wav~/real.wav", path);
         },
         throughIt},
        {"a link into a folder of the entry's name, by a link elsewhere",
         [&](const std::string& path, const std::string& entry) {
             std::filesystem::create_directory(entry);
             testing::writeBytes(entry + "/real.wav", {1});
             link(path + ".between", path);
             link(entry + "/real.wav", path + ".between");
         },
         throughIt},
        {"a link to nothing", [&](const std::string& path, const std::string&) { link("nowhere.wav", path); }, none},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.file("book/" + std::to_string(k++));
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/take.wav", entry = folder + "/take.wav~";
        c.make(path, entry);
        EXPECT_EQ(reachedThrough(path, entry), c.reached);
    }
    // A path whose own components pass through the entry, with no link of its own.
    const std::string folder = dir.file("book/spelled");
    std::filesystem::create_directories(folder + "/take.wav~");
    testing::writeBytes(folder + "/take.wav", {1});
    EXPECT_EQ(reachedThrough(folder + "/take.wav~/../take.wav", folder + "/take.wav~"), Passage::ThroughIt);
    EXPECT_EQ(reachedThrough(folder + "/./take.wav", folder + "/take.wav~"), Passage::None);
}
}  // namespace
}  // namespace tavren::file::namingTest
