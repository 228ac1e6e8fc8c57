/*
 * Tests for reading the settings file: readSettingsText takes YAML text and readSettingsFile takes
 * a path, and each returns a SettingsRead holding the settings and a list of messages. When a file
 * decodes, each valid value is kept and each invalid one is swapped for its default, with one
 * message per replaced value in key order. A file that cannot be decoded or read gives
 * defaultSettings and exactly one error message. The validators, defaultIfInvalid and isPowerOf2
 * are also checked at their boundaries.
 */
#include "Config/ReadSettings.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "Config/ConfigFileFixtures.hpp"
#include "Config/TextFile.hpp"

namespace readSettingsTest {

using namespace tavren::config;

namespace {
constexpr float inf = std::numeric_limits<float>::infinity();

// Builds a settings file with the driver fixed to dummy and the other five values spliced in as
// raw YAML scalars, so callers can pass quoted, null or out-of-range text; keys appear in the same
// order that settingsFileText writes them.
std::string fileOf(const std::string& version, const std::string& span, const std::string& silence,
                   const std::string& buffer, const std::string& threshold) {
    return "audio-driver: dummy\ndefault-view-span-in-seconds: " + span + "\nfile-version: " + version +
           "\nmax-intraclip-silence-in-ms: " + silence + "\nplayback-buffer-sample-count: " + buffer +
           "\nthreshold-in-dB-down: " + threshold + "\n";
}

// Starts from defaultSettings with the driver set to "dummy" to match fileOf, then lets the lambda
// adjust fields; an empty lambda is the expected result when the one bad value falls back to its
// default.
Settings withDriver(auto change) {
    Settings settings = defaultSettings;
    settings.audioDriverName = "dummy";
    change(settings);
    return settings;
}

// Expected replacement messages, compared whole, so any change to the reader's wording must be
// mirrored here.
const std::string spanMessage =
    "default-view-span-in-seconds setting must be a positive, non-zero integer\n\nUsing default value of Just 20 instead.";
const std::string silenceMessage =
    "max-intraclip-silence-in-ms setting must be a non-negative integer\n\nUsing default value of 50 instead.";
const std::string bufferMessage =
    "playback-buffer-sample-count setting must be an integer that is a power of 2\n\nUsing default value of 1024 instead.";
const std::string thresholdMessage =
    "threshold-in-dB-down setting should be a negative number\n\nUsing default value of -60.0 instead.";
// Taken from the library's constant, so these cases check only that the version message is
// emitted, not its wording.
const std::string versionMessage(fileVersionErrorMessage);
}  // namespace

TEST(ReadSettings, ValidValuesAreKeptAndBadOnesReplacedInOrder) {
    struct Case { const char* name; std::string yaml; Settings expected; std::vector<std::string> messages; };
    // A null span gives an empty optional and no message, while 0 and -1 are replaced; 2^62 is
    // kept as the largest power of two in int64; versions "Beta" and quoted '1.0' are kept as read
    // yet still reported; in the last case every value except the version falls back, with five
    // messages.
    const Case cases[] = {
        {"all valid", fileOf("beta", "7", "0", "1", "-0.5"),
         withDriver([](Settings& s) {
             // Lowest accepted values: silence 0 is the smallest non-negative value, buffer 1 is 2
             // to the power 0, and -0.5 is strictly negative.
             s.defaultViewSpanInS = 7;
             s.maxIntraclipSilenceInMs = 0;
             s.playbackBufferSampleCount = 1;
             s.thresholdIndBDown = -0.5F;
         }),
         {}},
        {"span null", fileOf("beta", "null", "50", "1024", "-60"),
         withDriver([](Settings& s) { s.defaultViewSpanInS.reset(); }), {}},
        {"span 0", fileOf("beta", "0", "50", "1024", "-60"), withDriver([](Settings&) {}), {spanMessage}},
        {"silence -1", fileOf("beta", "20", "-1", "1024", "-60"), withDriver([](Settings&) {}), {silenceMessage}},
        {"buffer 2^62", fileOf("beta", "20", "50", "4611686018427387904", "-60"),
         withDriver([](Settings& s) { s.playbackBufferSampleCount = std::int64_t{1} << 62; }), {}},
        {"buffer 1000", fileOf("beta", "20", "50", "1000", "-60"), withDriver([](Settings&) {}), {bufferMessage}},
        {"threshold -inf", fileOf("beta", "20", "50", "1024", "-inf"),
         withDriver([](Settings& s) { s.thresholdIndBDown = -inf; }), {}},
        {"threshold 0, others kept", fileOf("beta", "3", "4", "8", "0"),
         withDriver([](Settings& s) {
             // A threshold of 0 is not negative and is replaced, yet the valid values read from
             // the same file stay as read.
             s.defaultViewSpanInS = 3;
             s.maxIntraclipSilenceInMs = 4;
             s.playbackBufferSampleCount = 8;
         }),
         {thresholdMessage}},
        {"version Beta", fileOf("Beta", "20", "50", "1024", "-60"),
         withDriver([](Settings& s) { s.fileVersion = "Beta"; }), {versionMessage}},
        {"version '1.0'", fileOf("'1.0'", "20", "50", "1024", "-60"),
         withDriver([](Settings& s) { s.fileVersion = "1.0"; }), {versionMessage}},
        {"everything wrong", fileOf("'2'", "-1", "-1", "0", "+inf"),
         withDriver([](Settings& s) { s.fileVersion = "2"; }),
         {versionMessage, spanMessage, silenceMessage, bufferMessage, thresholdMessage}},
    };
    for (const auto& c : cases) {
        // Tags any failure with the case name, since all cases share one test.
        SCOPED_TRACE(c.name);
        const SettingsRead read = readSettingsText(c.yaml);
        EXPECT_EQ(read.settings, c.expected);
        EXPECT_EQ(read.messages, c.messages);
    }
}

// When decoding fails as a whole, the result is exactly defaultSettings and one message wrapping
// the decoder's detail in a fixed prefix and suffix. In the missing-key case the version '9' is
// not reported as well, so a decode failure takes the place of all per-value messages.
TEST(ReadSettings, UndecodableFilesGiveDefaultsAndOneMessage) {
    struct Case { const char* name; std::string yaml; std::string detail; };
    const Case cases[] = {
        {"empty", "", "the top level is not a mapping: expected a mapping, found null"},
        {"not YAML", "a: [", "invalid YAML"},
        {"missing key, bad version", "file-version: '9'\n", "key \"max-intraclip-silence-in-ms\": not found"},
        {"sequence", "[1, 2]", "the top level is not a mapping"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsRead read = readSettingsText(c.yaml);
        EXPECT_EQ(read.settings, defaultSettings);
        ASSERT_EQ(read.messages.size(), 1U);
        const std::string& message = read.messages[0];
        // rfind with start position 0 can only match at the beginning, so this is a starts-with
        // check.
        EXPECT_EQ(message.rfind("Error reading settings file:\n\n", 0), 0U) << message;
        EXPECT_NE(message.find(c.detail), std::string::npos) << message;
        EXPECT_TRUE(message.ends_with("\n\nUsing default settings instead.")) << message;
    }
}

// Writes a file with a comment and an invalid span, reads it, then compares the bytes on disk with
// what was written, so reading never rewrites the file even when a value is replaced.
TEST(ReadSettings, ReadsTheFileWithoutChangingIt) {
    // The process id in the directory name keeps concurrent test processes apart.
    const auto directory = std::filesystem::temp_directory_path() / ("tavren-read-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const auto path = directory / "settings.yaml";
    const std::string text = "# kept\n" + fileOf("beta", "0", "50", "1024", "-60");
    std::ofstream(path) << text;
    const SettingsRead read = readSettingsFile(path);
    EXPECT_EQ(read.messages, std::vector<std::string>{spanMessage});
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);

    // A missing file gives defaults and one message that carries the system's error text.
    const SettingsRead missing = readSettingsFile(directory / "missing.yaml");
    EXPECT_EQ(missing.settings, defaultSettings);
    ASSERT_EQ(missing.messages.size(), 1U);
    EXPECT_NE(missing.messages[0].find("No such file or directory"), std::string::npos);

    // A directory as the path also yields a single error message instead of an exception or a
    // wrong result.
    const SettingsRead isDirectory = readSettingsFile(directory);
    ASSERT_EQ(isDirectory.messages.size(), 1U);
    EXPECT_EQ(isDirectory.messages[0].rfind("Error reading settings file:", 0), 0U);
    std::filesystem::remove_all(directory);
}

TEST(ReadSettings, FilesThatCannotBeReadGiveDefaultsAndOneMessageAtOnce) {
    // The reader never waits for a pipe, never reads an endless or huge file, and lets nothing escape.
    const tavren::testing::TempDir dir;
    auto cases = tavren::testing::makeUnreadableFiles(dir.path());
    // Under the size bound, but more values than 32 MiB hold.
    const auto many = dir.path() / "many.yaml";
    std::string items;
    while (items.size() + 4 <= maxConfigFileSize) items += "- 1\n";
    std::ofstream(many) << items;
    // The out-of-memory case is added only where memoryCanBeLimited, since its outcome depends on
    // the limit taking effect.
    if (tavren::testing::memoryCanBeLimited) cases.push_back({"out of memory", many, "not enough memory"});
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        // The closure flattens the result into one string, giving "no defaults" when anything but
        // defaultSettings with one message comes back, so every failure shows up in the three
        // checks below.
        const std::string outcome = tavren::testing::runBounded(
            [&] {
                const SettingsRead read = readSettingsFile(file.path);
                if (!(read.settings == defaultSettings) || read.messages.size() != 1) return std::string("no defaults");
                return read.messages[0];
            },
            file.path == many ? rlim_t{32} << 20 : rlim_t{256} << 20);
        EXPECT_EQ(outcome.rfind("Error reading settings file:\n\n", 0), 0U) << outcome;
        EXPECT_NE(outcome.find(file.reason), std::string::npos) << outcome;
        EXPECT_TRUE(outcome.ends_with("\n\nUsing default settings instead.")) << outcome;
    }
}

// Each validator returns a Validation holding either the accepted value or a Rejection: a span may
// be unset or positive, so 0 and int64 min are rejected; silence accepts 0 and rejects -1.
TEST(ReadSettings, Validators) {
    EXPECT_EQ(validateDefaultViewSpanInS(std::nullopt), (Validation<std::optional<std::int64_t>>{std::nullopt}));
    EXPECT_EQ(validateDefaultViewSpanInS(1), (Validation<std::optional<std::int64_t>>{1}));
    EXPECT_TRUE(std::holds_alternative<Rejection>(validateDefaultViewSpanInS(0)));
    EXPECT_TRUE(std::holds_alternative<Rejection>(validateDefaultViewSpanInS(std::numeric_limits<std::int64_t>::min())));
    EXPECT_EQ(validateMaxIntraclipSilenceInMs(0), Validation<std::int64_t>{0});
    EXPECT_TRUE(std::holds_alternative<Rejection>(validateMaxIntraclipSilenceInMs(-1)));
    // A threshold must be strictly negative: both zeros, positives, +inf and NaN are rejected,
    // while the smallest negative subnormal, -60 and -inf pass.
    for (float bad : {0.0F, -0.0F, 1.0F, inf, std::nanf("")}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(std::holds_alternative<Rejection>(validateThresholdIndBDown(bad)));
    }
    for (float good : {-1e-45F, -60.0F, -inf}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(validateThresholdIndBDown(good), Validation<float>{good});
    }
    // defaultIfInvalid yields the given default when the validator rejects (1000 is not a power of
    // two) and the validated value otherwise (2048).
    EXPECT_EQ(defaultIfInvalid<std::int64_t>(1024, validatePlaybackBufferSampleCount(1000)), 1024);
    EXPECT_EQ(defaultIfInvalid<std::int64_t>(1024, validatePlaybackBufferSampleCount(2048)), 2048);
}

TEST(ReadSettings, PowersOfTwo) {
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    struct Case { std::int64_t n; bool power; };
    // Int64 min has a single bit set in two's complement yet is negative, so it checks that the
    // sign is handled; max and 2^62 + 1 have several bits set.
    const Case cases[] = {{1, true},         {2, true},        {1024, true},          {std::int64_t{1} << 62, true},
                          {0, false},        {-1024, false},   {3, false},            {1000, false},
                          {1023, false},     {max, false},     {(std::int64_t{1} << 62) + 1, false},
                          {std::numeric_limits<std::int64_t>::min(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(isPowerOf2(c.n), c.power);
        // The buffer validator must accept exactly the values isPowerOf2 accepts.
        EXPECT_EQ(std::holds_alternative<std::int64_t>(validatePlaybackBufferSampleCount(c.n)), c.power);
    }
}
}  // namespace readSettingsTest
