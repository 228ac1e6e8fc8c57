/*
 * Tests settingsFileText, which writes Settings as a six-line YAML mapping, and decodeSettings,
 * which turns a parsed YAML tree back into Settings or a DecodeError. Round trips check that each
 * written value, including awkward strings and floats, reads back equal. Other cases fix what a
 * hand-edited file may contain and the exact error text for a failing key. Decoding checks types
 * only, not ranges: a zero or negative span decodes here and is left to the settings reader.
 */
#include "Config/Settings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace settingsTest {

using namespace tavren::config;

namespace {
constexpr float inf = std::numeric_limits<float>::infinity();

// Dereferences parseYaml's result without a check; every text passed here parses, and empty text
// gives a null document.
std::variant<Settings, DecodeError> decodeText(const std::string& yaml) { return decodeSettings(*parseYaml(yaml)); }

/// The default file with the line of one key replaced (removed when the replacement is empty).
std::string fileWith(const std::string& key, const std::string& replacement) {
    // These lines make up the default file, so a key that matches none of them, such as "",
    // returns that file unchanged.
    const char* const lines[] = {"audio-driver: null", "default-view-span-in-seconds: 20", "file-version: beta",
                                 "max-intraclip-silence-in-ms: 50", "playback-buffer-sample-count: 1024",
                                 "threshold-in-dB-down: -60.0"};
    std::string text;
    for (const std::string line : lines) {
        // The key is the text before the first colon; other lines are kept, while the matching
        // line is replaced, or dropped when the replacement is empty.
        if (line.substr(0, line.find(':')) != key) text += line + "\n";
        else if (!replacement.empty()) text += replacement + "\n";
    }
    return text;
}

// Unlike the reader tests, this starts from plain defaultSettings, whose unset driver writes as
// null.
Settings with(auto change) {
    Settings settings = defaultSettings;
    change(settings);
    return settings;
}
}  // namespace

// Fixes the exact default text: keys sorted, the unset driver as null, and the threshold written
// as -60.0.
TEST(Settings, DefaultFileIsSixLines) {
    EXPECT_EQ(settingsFileText(defaultSettings),
              "audio-driver: null\n"
              "default-view-span-in-seconds: 20\n"
              "file-version: beta\n"
              "max-intraclip-silence-in-ms: 50\n"
              "playback-buffer-sample-count: 1024\n"
              "threshold-in-dB-down: -60.0\n");
}

TEST(Settings, EveryRecordReadsBackAsWritten) {
    struct Case { const char* name; Settings settings; const char* line; };
    // Driver strings that YAML would read as null, a boolean or a number are single-quoted so they
    // come back as text; a bare +inf is written unquoted for both driver and threshold and each
    // field reads it back as its own type. A two-line driver uses a block scalar. The "\n" in the
    // -65 and 0 lines anchors the end, so "-65.0" or "0.0" would not match. NaN writes as null,
    // and the NaN case needs Settings equality to count two NaN thresholds as equal.
    const Case cases[] = {
        {"defaults", defaultSettings, "audio-driver: null"},
        {"driver", with([](Settings& s) { s.audioDriverName = "pulse"; }), "audio-driver: pulse"},
        {"empty driver", with([](Settings& s) { s.audioDriverName = ""; }), "audio-driver: ''"},
        {"driver null", with([](Settings& s) { s.audioDriverName = "null"; }), "audio-driver: 'null'"},
        {"driver yes", with([](Settings& s) { s.audioDriverName = "yes"; }), "audio-driver: 'yes'"},
        {"driver numeral", with([](Settings& s) { s.audioDriverName = "123"; }), "audio-driver: '123'"},
        {"driver tilde", with([](Settings& s) { s.audioDriverName = "~"; }), "audio-driver: '~'"},
        {"driver +inf", with([](Settings& s) { s.audioDriverName = "+inf"; }), "audio-driver: +inf"},
        {"driver two lines", with([](Settings& s) { s.audioDriverName = "a\nb"; }), "audio-driver: |-"},
        {"driver unicode", with([](Settings& s) { s.audioDriverName = "\xC3\xA9t\xC3\xA9"; }),
         "audio-driver: \xC3\xA9t\xC3\xA9"},
        {"driver colon", with([](Settings& s) { s.audioDriverName = "a: b"; }), "audio-driver: 'a: b'"},
        {"no view span", with([](Settings& s) { s.defaultViewSpanInS.reset(); }), "default-view-span-in-seconds: null"},
        {"negative span", with([](Settings& s) { s.defaultViewSpanInS = -7; }), "default-view-span-in-seconds: -7"},
        {"largest span", with([](Settings& s) { s.defaultViewSpanInS = std::numeric_limits<std::int64_t>::max(); }),
         "default-view-span-in-seconds: 9223372036854775807"},
        {"version 1.0", with([](Settings& s) { s.fileVersion = "1.0"; }), "file-version: '1.0'"},
        {"empty version", with([](Settings& s) { s.fileVersion = ""; }), "file-version: ''"},
        {"smallest silence",
         with([](Settings& s) { s.maxIntraclipSilenceInMs = std::numeric_limits<std::int64_t>::min(); }),
         "max-intraclip-silence-in-ms: -9223372036854775808"},
        {"buffer", with([](Settings& s) { s.playbackBufferSampleCount = 1000; }), "playback-buffer-sample-count: 1000"},
        {"threshold -65", with([](Settings& s) { s.thresholdIndBDown = -65.0F; }), "threshold-in-dB-down: -65\n"},
        {"threshold -0.001", with([](Settings& s) { s.thresholdIndBDown = -0.001F; }), "threshold-in-dB-down: -1.0e-3"},
        {"threshold tiny", with([](Settings& s) { s.thresholdIndBDown = -1e-45F; }), "threshold-in-dB-down: -1.0e-45"},
        {"threshold huge", with([](Settings& s) { s.thresholdIndBDown = -3.4028235e38F; }),
         "threshold-in-dB-down: -3.4028235e38"},
        {"threshold NaN", with([](Settings& s) { s.thresholdIndBDown = std::nanf(""); }), "threshold-in-dB-down: null"},
        {"threshold -inf", with([](Settings& s) { s.thresholdIndBDown = -inf; }), "threshold-in-dB-down: -inf"},
        {"threshold +inf", with([](Settings& s) { s.thresholdIndBDown = inf; }), "threshold-in-dB-down: +inf"},
        {"threshold 0", with([](Settings& s) { s.thresholdIndBDown = 0.0F; }), "threshold-in-dB-down: 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = settingsFileText(c.settings);
        // The expected line shows the written form; the decode below shows it reads back
        // unchanged.
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        const auto back = decodeText(text);
        // On failure, the decoder's message is printed to show why the text did not decode.
        ASSERT_TRUE(std::holds_alternative<Settings>(back)) << std::get<DecodeError>(back).what();
        EXPECT_EQ(std::get<Settings>(back), c.settings);
    }
}

TEST(Settings, DecodingAcceptsWhatAHandEditedFileMayHold) {
    struct Case { const char* name; std::string yaml; Settings expected; };
    // The first case drops the span line and then cuts off the first line by its length, so both
    // optional keys are absent. ~, an empty value and a misspelt key all leave a key unset, and
    // unknown keys and comments are ignored. Quoted 'off' is text, while bare off is a boolean.
    // Spans written as 20.0, 2e1 or 0x14 all read as 20. A null threshold reads as NaN, and an
    // exponent past float range saturates to -inf. A repeated key keeps its last value, and a flow
    // mapping decodes like block style.
    const Case cases[] = {
        {"optional keys left out", fileWith("default-view-span-in-seconds", "").substr(std::string("audio-driver: null\n").size()),
         with([](Settings& s) { s.defaultViewSpanInS.reset(); })},
        {"driver ~", fileWith("audio-driver", "audio-driver: ~"), defaultSettings},
        {"driver empty", fileWith("audio-driver", "audio-driver:"), defaultSettings},
        {"driver quoted off", fileWith("audio-driver", "audio-driver: 'off'"),
         with([](Settings& s) { s.audioDriverName = "off"; })},
        {"driver quoted empty", fileWith("audio-driver", "audio-driver: \"\""),
         with([](Settings& s) { s.audioDriverName = ""; })},
        {"span null", fileWith("default-view-span-in-seconds", "default-view-span-in-seconds: null"),
         with([](Settings& s) { s.defaultViewSpanInS.reset(); })},
        {"span misspelt", fileWith("default-view-span-in-seconds", "default-view-span: 30"),
         with([](Settings& s) { s.defaultViewSpanInS.reset(); })},
        {"span 20.0", fileWith("default-view-span-in-seconds", "default-view-span-in-seconds: 20.0"), defaultSettings},
        {"span 2e1", fileWith("default-view-span-in-seconds", "default-view-span-in-seconds: 2e1"), defaultSettings},
        {"span hex", fileWith("default-view-span-in-seconds", "default-view-span-in-seconds: 0x14"), defaultSettings},
        {"span zero", fileWith("default-view-span-in-seconds", "default-view-span-in-seconds: 0"),
         with([](Settings& s) { s.defaultViewSpanInS = 0; })},
        {"threshold null", fileWith("threshold-in-dB-down", "threshold-in-dB-down: null"),
         with([](Settings& s) { s.thresholdIndBDown = std::nanf(""); })},
        {"threshold -inf", fileWith("threshold-in-dB-down", "threshold-in-dB-down: -inf"),
         with([](Settings& s) { s.thresholdIndBDown = -inf; })},
        {"threshold quoted +inf", fileWith("threshold-in-dB-down", "threshold-in-dB-down: '+inf'"),
         with([](Settings& s) { s.thresholdIndBDown = inf; })},
        {"threshold beyond float", fileWith("threshold-in-dB-down", "threshold-in-dB-down: -1e999999999"),
         with([](Settings& s) { s.thresholdIndBDown = -inf; })},
        {"threshold integer", fileWith("threshold-in-dB-down", "threshold-in-dB-down: -65"),
         with([](Settings& s) { s.thresholdIndBDown = -65.0F; })},
        {"other keys and comments", "# mine\nextra: [1, 2]\n" + fileWith("", ""), defaultSettings},
        {"duplicate key, last wins", fileWith("", "") + "max-intraclip-silence-in-ms: 7\n",
         with([](Settings& s) { s.maxIntraclipSilenceInMs = 7; })},
        {"flow mapping", "{file-version: beta, max-intraclip-silence-in-ms: 50, playback-buffer-sample-count: 1024, "
                         "threshold-in-dB-down: -60, default-view-span-in-seconds: 20}",
         defaultSettings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeText(c.yaml);
        ASSERT_TRUE(std::holds_alternative<Settings>(decoded)) << std::get<DecodeError>(decoded).what();
        EXPECT_EQ(std::get<Settings>(decoded), c.expected);
    }
}

// Each error names one key with the expected and found kinds. A file holding only a numeric driver
// reports the driver, not the missing required keys, and a file missing both version and threshold
// reports the version. A quoted '20' is text, 20.5 and 2^63 are reported with the value as
// written, bare off and no are booleans, and bare inf and -60dB are text.
TEST(Settings, DecodeErrorsNameTheFirstFailingKey) {
    struct Case { const char* name; std::string yaml; const char* error; };
    const Case cases[] = {
        {"empty file", "", "the top level is not a mapping: expected a mapping, found null"},
        {"sequence", "- a\n", "the top level is not a mapping: expected a mapping, found a sequence"},
        {"scalar", "beta", "the top level is not a mapping: expected a mapping, found a text"},
        {"version and threshold missing", "max-intraclip-silence-in-ms: 50\nplayback-buffer-sample-count: 1024\n",
         "key \"file-version\": not found"},
        {"driver is a number before missing keys", "audio-driver: 5\n",
         "key \"audio-driver\": expected a text, found a number"},
        {"driver off", fileWith("audio-driver", "audio-driver: off"),
         "key \"audio-driver\": expected a text, found a boolean"},
        {"span quoted", fileWith("default-view-span-in-seconds", "default-view-span-in-seconds: '20'"),
         "key \"default-view-span-in-seconds\": expected a whole number, found a text"},
        {"span fraction", fileWith("default-view-span-in-seconds", "default-view-span-in-seconds: 20.5"),
         "key \"default-view-span-in-seconds\": expected a whole number in the signed 64-bit range, found 20.5"},
        {"span too large", fileWith("default-view-span-in-seconds", "default-view-span-in-seconds: 9223372036854775808"),
         "key \"default-view-span-in-seconds\": expected a whole number in the signed 64-bit range, found "
         "9223372036854775808"},
        {"version number", fileWith("file-version", "file-version: 1.0"),
         "key \"file-version\": expected a text, found a number"},
        {"version null", fileWith("file-version", "file-version: null"),
         "key \"file-version\": expected a text, found null"},
        {"silence missing", fileWith("max-intraclip-silence-in-ms", ""),
         "key \"max-intraclip-silence-in-ms\": not found"},
        {"silence null", fileWith("max-intraclip-silence-in-ms", "max-intraclip-silence-in-ms: ~"),
         "key \"max-intraclip-silence-in-ms\": expected a whole number, found null"},
        {"buffer sequence", fileWith("playback-buffer-sample-count", "playback-buffer-sample-count: [1024]"),
         "key \"playback-buffer-sample-count\": expected a whole number, found a sequence"},
        {"threshold missing", fileWith("threshold-in-dB-down", ""), "key \"threshold-in-dB-down\": not found"},
        {"threshold text", fileWith("threshold-in-dB-down", "threshold-in-dB-down: -60dB"),
         "key \"threshold-in-dB-down\": expected a number, found a text"},
        {"threshold inf", fileWith("threshold-in-dB-down", "threshold-in-dB-down: inf"),
         "key \"threshold-in-dB-down\": expected a number, found a text"},
        {"threshold boolean", fileWith("threshold-in-dB-down", "threshold-in-dB-down: no"),
         "key \"threshold-in-dB-down\": expected a number, found a boolean"},
        {"threshold mapping", fileWith("threshold-in-dB-down", "threshold-in-dB-down: {a: 1}"),
         "key \"threshold-in-dB-down\": expected a number, found a mapping"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeText(c.yaml);
        ASSERT_TRUE(std::holds_alternative<DecodeError>(decoded));
        // Compares the whole message, so any change in wording breaks these cases.
        EXPECT_STREQ(std::get<DecodeError>(decoded).what(), c.error);
    }
}
}  // namespace settingsTest
