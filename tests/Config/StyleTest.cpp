/*
 * Tests the style file: creating it with default text when absent, reading it back into a Style,
 * and turning every unusable file into the default style plus one framed message. Each test gets
 * its own temporary directory from the StyleFile fixture. Failed reads are checked through
 * reasonOf, which checks the default style and the frame and returns the reason alone. A small
 * Carrier type checks the HasStyle concept at compile time.
 */
#include "Config/Style.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>
#include <string>

#include "Config/ConfigFileFixtures.hpp"
#include "Config/Style/VBeta.hpp"
#include "Config/TextFile.hpp"

namespace tavren::config::styleTest {
namespace {
namespace fs = std::filesystem;

const std::string prefix = "Error reading style file:\n\n";
const std::string suffix = "\n\nUsing default style instead";

// A fresh directory per test, removed afterwards.
class StyleFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // Two random values joined into the directory name keep parallel test runs from sharing or
        // deleting each other's directory.
        dir_ = fs::temp_directory_path() / ("tavren-style-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // Write permission is given back first because UnwritableDirectoryFailsToWrite removes it,
        // and remove_all could not delete entries from a read-only directory.
        fs::permissions(dir_, fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }
    fs::path write(const std::string& bytes) const {
        const fs::path path = dir_ / "style.yaml";
        // Binary mode writes the bytes exactly as given, so the NUL and high bytes in
        // BrokenBytesNeverThrow reach the reader unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    fs::path dir_;
};

// The one message of a failed read, checked for its frame; the part between prefix and suffix.
std::string reasonOf(const std::pair<Style, std::vector<std::string>>& result) {
    // A failed read must still give the default style, whatever the reason.
    EXPECT_EQ(result.first, defaultStyle());
    if (result.second.size() != 1) {
        ADD_FAILURE() << result.second.size() << " messages";
        // An empty reason is returned so the caller's comparison fails as well, rather than
        // reading a message that does not exist.
        return {};
    }
    const std::string& message = result.second.front();
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
    // The size check comes first so that message.size() - suffix.size() cannot wrap round on a
    // short message.
    EXPECT_TRUE(message.size() >= suffix.size() && message.substr(message.size() - suffix.size()) == suffix) << message;
    // For example, prefix + "Multiple YAML documents" + suffix gives "Multiple YAML documents".
    return message.substr(prefix.size(), message.size() - prefix.size() - suffix.size());
}

// A context carrying a style, as the global context does.
struct Carrier {
    int id = 0;
    Style style;
};
// Free functions found by argument-dependent lookup are what let Carrier satisfy HasStyle; int has
// neither, so the second assertion holds.
const Style& getStyle(const Carrier& carrier) { return carrier.style; }
Carrier updateStyle(const Style& style, const Carrier& carrier) { return {carrier.id, style}; }
static_assert(HasStyle<Carrier>);
static_assert(!HasStyle<int>);

TEST_F(StyleFile, MissingFileIsWrittenWithEveryDefaultAndReadsBackAsTheDefaultStyle) {
    const fs::path path = dir_ / "style.yaml";
    establishStyleFile(path);
    EXPECT_EQ(contents(path), defaultStyleFileText());
    const auto [style, messages] = readStyleFile(path);
    EXPECT_EQ(style, defaultStyle());
    EXPECT_TRUE(messages.empty());
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(StyleFile, DefaultStyleIsTheFlatteningOfTheDefaultFile) {
    EXPECT_EQ(style::vbeta::toStyle(style::vbeta::defaultStyle()), defaultStyle());
    const Style& s = defaultStyle();
    EXPECT_EQ(styleFileVersionOf(s), "beta");
    EXPECT_EQ(instructionsScreenBackgroundColorOf(s), (primitive::Color{72, 72, 72, 255}));
    EXPECT_EQ(activeViewWindowBackgroundColorOf(s), primitive::invisible);
    EXPECT_EQ(hoverViewWindowBackgroundColorOf(s), (primitive::Color{255, 255, 255, 64}));
    EXPECT_EQ(activeProgressBarPaddingSizeOf(s), 2u);
    EXPECT_EQ(navigationBarHeightOf(s), 65u);
    EXPECT_EQ(resizeBarSizeOf(s), 10u);
}

TEST_F(StyleFile, MissingDirectoriesAreCreated) {
    const fs::path path = dir_ / "a" / "b" / "style.yaml";
    establishStyleFile(path);
    EXPECT_EQ(contents(path), defaultStyleFileText());
}

TEST_F(StyleFile, ExistingFileIsNeverTouched) {
    // Empty, malformed and partial files all count as existing, and none may be replaced by the
    // defaults.
    for (const std::string bytes : {"", "not: [valid", "edit-screen: {}\n"}) {
        SCOPED_TRACE(bytes);
        const fs::path path = write(bytes);
        establishStyleFile(path);
        EXPECT_EQ(contents(path), bytes);
    }
}

TEST_F(StyleFile, ChangedColourIsKeptAndUsed) {
    std::string text = defaultStyleFileText();
    const std::string from = "marking-cursor-color: '#ff0000'";
    // Only the one colour changes, from red to green, so a read that kept the default would fail
    // the check below.
    text.replace(text.find(from), from.size(), "marking-cursor-color: '#00ff00'");
    const fs::path path = write(text);
    establishStyleFile(path);
    const auto [style, messages] = readStyleFile(path);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(markingCursorColorOf(style), (primitive::Color{0, 255, 0, 255}));
}

TEST_F(StyleFile, PathThatIsADirectoryFailsToWrite) {
    const fs::path path = dir_ / "style.yaml";
    fs::create_directory(path);
    try {
        establishStyleFile(path);
        ADD_FAILURE() << "written";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "could not open file for write: " + path.string());
    }
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(StyleFile, UnwritableDirectoryFailsToWrite) {
    // Root ignores permission bits, so the write would succeed and the test would prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_ANY_THROW(establishStyleFile(dir_ / "style.yaml"));
}

TEST_F(StyleFile, OtherVersionsAndExtraKeysAreUsedWithoutMessage) {
    std::string text = defaultStyleFileText();
    // 18 is the length of "file-version: beta". The version becomes a quoted '7' and an unknown
    // key is added on the next line.
    text.replace(text.find("file-version: beta"), 18, "file-version: '7'\nunknown: [1, 2]");
    const auto [style, messages] = readStyleFile(write(text));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(styleFileVersionOf(style), "7");
}

TEST_F(StyleFile, UnusableFilesGiveTheDefaultStyleAndOneMessage) {
    EXPECT_EQ(reasonOf(readStyleFile(dir_ / "absent.yaml")),
              "Unreadable file: Yaml file not found: " + (dir_ / "absent.yaml").string());
    EXPECT_EQ(reasonOf(readStyleFile(dir_)), "Unreadable file: Yaml file not found: " + dir_.string());
    EXPECT_EQ(reasonOf(readStyleFile(write(""))),
              "Decoding failure: \"Error in $: When parsing the constructor Style of type Config.Style.VBeta.Style "
              "expected Object but got Null.\"");
    const std::string syntax = reasonOf(readStyleFile(write("edit-screen: [unclosed\n")));
    EXPECT_EQ(syntax.rfind("Invalid YAML: ", 0), 0u) << syntax;
    EXPECT_NE(syntax.find("line 2, column 1"), std::string::npos) << syntax;
    // Two documents separated by --- are refused even though each alone would parse.
    EXPECT_EQ(reasonOf(readStyleFile(write("a: 1\n---\nb: 2\n"))), "Multiple YAML documents");
}

TEST_F(StyleFile, FilesThatCannotBeReadGiveTheDefaultStyleAtOnce) {
    // Such a file exists, so it is never replaced by the defaults: every start reads it, and must neither wait
    // for a writer to a pipe nor read an endless or huge file.
    for (const auto& file : tavren::testing::makeUnreadableFiles(dir_)) {
        SCOPED_TRACE(file.name);
        // Directories are skipped because writing over one fails, as
        // PathThatIsADirectoryFailsToWrite shows.
        if (!fs::is_directory(file.path)) {
            EXPECT_NO_THROW(establishStyleFile(file.path));
        }
        const std::string outcome = tavren::testing::runBounded([&] {
            const auto [style, messages] = readStyleFile(file.path);
            // Style and message count are folded into one string, so the single comparison below
            // checks all three.
            return style == defaultStyle() && messages.size() == 1 ? messages[0] : std::string("not one message");
        });
        EXPECT_EQ(outcome, prefix + "Unreadable file: Yaml file not found: " + file.path.string() + suffix);
    }
}

TEST_F(StyleFile, DecodingFailureIsShownAsAQuotedText) {
    std::string text = defaultStyleFileText();
    // 26 is the length of the matched line including its newline; removing it leaves the axis
    // record without text-color.
    text.erase(text.find("    text-color: '#ffffff'\n"), 26);  // the axis text colour
    EXPECT_EQ(reasonOf(readStyleFile(write(text))),
              "Decoding failure: \"Error in $['edit-screen'].axis: When parsing the record AxisStyle of type "
              "Config.Style.VBeta.EditScreen.AxisStyle the key text-color was not present.\"");

    // Line breaks, quotes and characters beyond ASCII are escaped inside the quotes.
    text = defaultStyleFileText();
    // 27 is the length of "dead-space-color: '#000000'". The replacement is a YAML double-quoted
    // string holding a non-ASCII character and a quote.
    text.replace(text.find("dead-space-color: '#000000'"), 27, "dead-space-color: \"\\u00e9\\\"\"");
    EXPECT_EQ(
        reasonOf(readStyleFile(write(text))),
        "Decoding failure: \"Error in $['edit-screen']['dead-space-color']: Could not parse color: "
        "(line 1, column 1):\\nunexpected \\\"\\\\233\\\"\\nexpecting \\\"rgba(\\\", \\\"rgb(\\\" or \\\"#\\\"\"");
}

TEST_F(StyleFile, BrokenBytesNeverThrow) {
    // The inputs are a NUL and invalid UTF bytes, an alias inside its own anchored node, 300
    // nested open brackets, and a complex mapping key.
    for (const std::string& bytes : {std::string("\xff\xfe\x00\x01", 4), std::string("edit-screen: &a [*a]"),
                                     std::string(300, '['), std::string("? [a]\n: b\n")}) {
        SCOPED_TRACE(bytes);
        (void)reasonOf(readStyleFile(write(bytes)));
    }
}

}  // namespace
}  // namespace tavren::config::styleTest
