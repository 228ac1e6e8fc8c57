/*
 * Checks how the program finds its asset files. resourceDirectoryFor turns an executable path into
 * an asset directory, joinPath joins that directory with a relative file name, and imageFiles
 * lists each image with one file per density. The last two tests tie these to the built program:
 * every font, icon and image file must exist under the directory derived from the resolved
 * TAVREN_EXE path, and getResourceDirectory must match resourceDirectoryFor applied to
 * executablePath.
 */
#include "Graphics/ResourceDirectory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tavren::graphics::resourceDirectoryTest {
namespace {
// The cases set the rule by example. If the file name, with its last dot-suffix removed, ends in
// lower-case "-exe", the result is the relative "assets" (editor-exe, editor-exe.bin, -exe). Any
// other name gives the executable's directory joined with ../Resources/assets. This includes
// .x-exe (its only dot leads), editor-exe.tar.gz (two suffixes), editor-EXE, and "-exe" in a
// directory name only.
TEST(ResourceDirectory, FollowsTheExecutablesNameAndPlace) {
    struct Case { const char* executable; const char* directory; };
    const Case cases[] = {
        {"/opt/app/editor-exe", "assets"},
        {"/opt/app/editor-exe.bin", "assets"},
        {"/opt/app/editor-exe.tar.gz", "/opt/app/../Resources/assets"},
        {"/opt/app/editor.x-exe", "/opt/app/../Resources/assets"},
        {"/opt/app/editor-EXE", "/opt/app/../Resources/assets"},
        {"/opt/app/-exe", "assets"},
        {"/opt/app/.x-exe", "/opt/app/../Resources/assets"},
        {"/opt/app/exe", "/opt/app/../Resources/assets"},
        {"/opt/tool-exe/editor", "/opt/tool-exe/../Resources/assets"},
        {"/opt/app/editor", "/opt/app/../Resources/assets"},  // what a link /usr/local/bin/editor-exe resolves to
        {"/editor", "/../Resources/assets"},
        {"/usr/local/bin/tavren", "/usr/local/bin/../Resources/assets"},
    };
    for (const auto& c : cases) {
        // All cases run in one test, so the trace names the executable that failed.
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(resourceDirectoryFor(c.executable), c.directory);
    }
}

// A trailing slash on the first part is not doubled. An empty first part yields the second
// unchanged. An absolute second part replaces the first.
TEST(ResourceDirectory, JoinsWithOneSlash) {
    struct Case { const char* a; const char* b; const char* joined; };
    const Case cases[] = {
        {"assets", "images/icon.png", "assets/images/icon.png"},
        {"assets/", "images/icon.png", "assets/images/icon.png"},
        {"", "images/icon.png", "images/icon.png"},
        {"assets", "/etc/icon.png", "/etc/icon.png"},
        {"/", "x", "/x"},
        {"/opt/app", "../Resources/assets", "/opt/app/../Resources/assets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        EXPECT_EQ(joinPath(c.a, c.b), c.joined);
    }
}

TEST(ResourceDirectory, EveryImageHasItsHighDensityFileBeside) {
    std::set<TextureName> names;
    for (const ImageFile& image : imageFiles) {
        SCOPED_TRACE(image.lowDensityFile);
        std::string high(image.lowDensityFile);
        // Derives the high-density name by inserting "_at2x" four characters from the end, so
        // every low-density name must end in ".png": "images/icons/config-icon.png" becomes
        // "images/icons/config-icon_at2x.png".
        high.insert(high.size() - std::string_view(".png").size(), "_at2x");
        EXPECT_EQ(image.highDensityFile, high);
        EXPECT_EQ(imageFileOf(image, Density::Low), image.lowDensityFile);
        EXPECT_EQ(imageFileOf(image, Density::High), image.highDensityFile);
        names.insert(image.name);
    }
    // The set is as large as the list only when no texture name repeats.
    EXPECT_EQ(names.size(), imageFiles.size());
    EXPECT_EQ(imageFiles.front().lowDensityFile, "images/icons/config-icon.png");
    EXPECT_EQ(imageFiles.back().highDensityFile, "images/resize-bar/resize-bar-pattern_at2x.png");
}

TEST(ResourceDirectory, TheBuildLaysOutEveryAssetWhereTheProgramLooks) {
    // The path is resolved first because the program derives its directory from its resolved path,
    // as the last test requires.
    const std::string directory = resourceDirectoryFor(std::filesystem::canonical(TAVREN_EXE).string());
    std::vector<std::string_view> files = {regularFontFile, boldFontFile, windowIconFile};
    for (const ImageFile& image : imageFiles) {
        files.push_back(image.lowDensityFile);
        files.push_back(image.highDensityFile);
    }
    // 21 = 3 fixed files plus two per image, so imageFiles holds 9 images.
    ASSERT_EQ(files.size(), 21u);
    for (const std::string_view file : files)
        EXPECT_TRUE(std::filesystem::is_regular_file(joinPath(directory, file))) << joinPath(directory, file);
}

TEST(ResourceDirectory, TheRunningExecutableIsFoundByItsResolvedPath) {
    // /proc/self/exe is a link to the running binary, so executablePath must return where that
    // link resolves.
    EXPECT_EQ(executablePath(), std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(getResourceDirectory(), resourceDirectoryFor(executablePath()));
}
}  // namespace
}  // namespace tavren::graphics::resourceDirectoryTest
