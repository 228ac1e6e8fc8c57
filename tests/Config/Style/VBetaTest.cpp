/*
 * Tests the whole beta style file. Covered: writing the default to YAML with byte-ordered keys and
 * reading it back; reporting every removed key and wrong value with its location and owning record
 * type; choosing the first fault in declaration order; accepting variations; round-tripping
 * awkward file-version texts; flattening into style::Style through toStyle; and compact JSON
 * output. Inputs are built by replaced, which copies the encoded default with one path changed.
 * failureOf decodes a whole document and returns the message. recordsByPath supplies the record
 * name and type expected for each mapping path.
 */
#include "Config/Style/VBeta.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace tavren::config::style::vbeta::vBetaTest {
namespace {

// The document with the value at `path` replaced (added when absent), or removed when `replacement` is null.
ValuePtr replaced(const ValuePtr& document, const Path& path, std::size_t depth, const ValuePtr& replacement) {
    // std::get throws std::bad_variant_access when the value is not a Mapping. Every prefix of the
    // path must therefore name a mapping.
    const auto& mapping = std::get<Mapping>(document->data);
    // A new mapping is built, so the document passed in is never altered and can be reused across
    // cases. Keys are set in the order they are visited.
    Mapping result;
    bool found = false;
    for (const auto& [key, value] : mapping.entries()) {
        if (key != path[depth]) {
            result.set(key, value);
            continue;
        }
        found = true;
        // Descends while path keys remain. At the last key the entry is swapped for replacement,
        // or dropped when replacement is null.
        if (depth + 1 < path.size())
            result.set(key, replaced(value, path, depth + 1, replacement));
        else if (replacement)
            result.set(key, replacement);
    }
    // A key absent from the document is appended only at the last level. For example, path
    // {"extra"} with [1, 2] adds extra at the root. A missing intermediate key leaves the copy
    // unchanged.
    if (!found && replacement && depth + 1 == path.size()) result.set(path[depth], replacement);
    return makeMapping(std::move(result));
}
ValuePtr replaced(const ValuePtr& document, const Path& path, const ValuePtr& replacement) {
    return replaced(document, path, 0, replacement);
}

// Re-encoded on each call, so every case starts from the untouched default.
ValuePtr defaultDocument() { return encode(defaultStyle()); }

// Unlike the section helper, decodeStyle takes no Path and starts at the root itself.
std::string failureOf(const ValuePtr& document) {
    try {
        (void)decodeStyle(*document);
    } catch (const StyleDecodeError& error) {
        return error.what();
    }
    ADD_FAILURE() << "decoded without failure";
    return {};
}

// Keys at every level are in byte order, so file-version sits between edit-screen and
// instructions-screen. Hex colours are quoted because an unquoted # begins a YAML comment. The
// rgba texts are left plain.
const char* const defaultFileText = R"(edit-screen:
  axis:
    background-color: '#404040'
    border-color: '#ffffff'
    text-color: '#ffffff'
  clip-styles:
    active:
      background-color: '#2e2e2e'
      foreground-color: '#00ff00'
    hover:
      background-color: '#2e2e2e'
      foreground-color: '#00c000'
    neutral:
      background-color: '#222222'
      foreground-color: '#00b000'
    removing:
      background-color: '#2e2e2e'
      foreground-color: '#808080'
  dead-space-color: '#000000'
  gap-styles:
    neutral:
      background-color: '#404040'
    removing:
      background-color: '#808080'
    resizing:
      background-color: '#808088'
  marking-cursor-color: '#ff0000'
  navigation-bar-height: 65
  playback-cursor:
    active-color: '#ffffff'
    idle-color: '#e0e0e0'
  precision-cursor:
    activating-color: '#ff8600'
    idle-color: '#ff00ff'
    modifying-color: '#8e00ff'
  resize-bar:
    background-color: '#404040'
    size: 10
  status-bar:
    background-color: '#222222'
    text-color: '#aaaaaa'
  view-window:
    active:
      background-color: rgba(0, 0, 0, 0)
      border-color: '#ffc040'
    hover:
      background-color: rgba(255, 255, 255, 64)
      border-color: '#ffc040'
    neutral:
      background-color: rgba(255, 255, 255, 64)
      border-color: '#ffffff'
    zooming:
      background-color: rgba(0, 0, 0, 0)
      border-color: '#ffc040'
file-version: beta
instructions-screen:
  background-color: '#484848'
load-screen:
  background-color: '#404040'
  progress-bars:
    active:
      background-color: '#202020'
      border-color: '#808080'
      padding-size: 2
    complete:
      background-color: '#808080'
      border-color: '#ffffff'
      padding-size: 2
    inactive:
      background-color: '#202020'
      border-color: '#808080'
      padding-size: 2
  text-color: '#ffffff'
)";

TEST(VBetaStyle, DefaultFileIsWrittenWithKeysInByteOrderAndReadsBack) {
    // The emitted text must match byte for byte, and parsing it again must give the default
    // record.
    const std::string text = emitYaml(*defaultDocument());
    EXPECT_EQ(text, defaultFileText);
    EXPECT_EQ(decodeStyle(*parseYaml(text)), defaultStyle());
}

TEST(VBetaStyle, DefaultRecordHoldsEveryDefault) {
    const Style& s = defaultStyle();
    EXPECT_EQ(s.fileVersion, "beta");
    // '#484848' gives 0x48 = 72 for each channel, plus alpha 255.
    EXPECT_EQ(s.instructionsScreen.backgroundColor, (primitive::Color{72, 72, 72, 255}));
    EXPECT_EQ(s.editScreen.navigationBarHeight, 65u);
    EXPECT_EQ(s.editScreen.resizeBar.size, 10u);
    // '#808088' gives {128, 128, 136, 255}.
    EXPECT_EQ(s.editScreen.gapStyles.resizing.backgroundColor, (primitive::Color{128, 128, 136, 255}));
    EXPECT_EQ(s.editScreen.viewWindow.zooming, s.editScreen.viewWindow.active);
    EXPECT_EQ(s.loadScreen.progressBars.active, s.loadScreen.progressBars.inactive);
    for (const auto* bar :
         {&s.loadScreen.progressBars.active, &s.loadScreen.progressBars.complete, &s.loadScreen.progressBars.inactive})
        EXPECT_EQ(bar->paddingSize, std::optional<std::uint64_t>(2));
}

// The record that decodes each mapping of the file, by its key path.
const std::map<std::string, std::pair<const char*, const char*>>& recordsByPath() {
    // Built once on first call by an immediately invoked lambda, then shared by all callers.
    static const std::map<std::string, std::pair<const char*, const char*>> records = [] {
        const std::string e = "Config.Style.VBeta.EditScreen.";
        const std::string l = "Config.Style.VBeta.LoadScreen.";
        // The map stores const char* pointers into these strings, so they must outlive the map.
        static std::vector<std::string> names;  // keeps the type names alive
        // The map has 27 entries. Reserving 64 before any push means the vector never reallocates,
        // which could move short strings and change their c_str addresses.
        names.reserve(64);
        std::map<std::string, std::pair<const char*, const char*>> m;
        const auto add = [&](const std::string& path, const char* record, const std::string& type) {
            names.push_back(type);
            // A repeated path would overwrite its entry. Each path here is added once.
            m[path] = {record, names.back().c_str()};
        };
        // The root mapping has the empty path, because dotted of an empty Path is "".
        add("", "Style", "Config.Style.VBeta.Style");
        add("edit-screen", "EditScreenStyle", e + "EditScreenStyle");
        add("edit-screen.clip-styles", "ClipStyles", e + "ClipStyles");
        for (const char* state : {"active", "hover", "neutral", "removing"})
            add(std::string("edit-screen.clip-styles.") + state, "ClipStyle", e + "ClipStyle");
        add("edit-screen.gap-styles", "GapStyles", e + "GapStyles");
        for (const char* state : {"neutral", "removing", "resizing"})
            add(std::string("edit-screen.gap-styles.") + state, "GapStyle", e + "GapStyle");
        add("edit-screen.playback-cursor", "PlaybackCursorStyles", e + "PlaybackCursorStyles");
        add("edit-screen.precision-cursor", "PrecisionCursorStyles", e + "PrecisionCursorStyles");
        add("edit-screen.axis", "AxisStyle", e + "AxisStyle");
        add("edit-screen.resize-bar", "ResizeBarStyle", e + "ResizeBarStyle");
        add("edit-screen.status-bar", "StatusBarStyle", e + "StatusBarStyle");
        add("edit-screen.view-window", "ViewWindowStyles", e + "ViewWindowStyles");
        for (const char* state : {"active", "hover", "neutral", "zooming"})
            add(std::string("edit-screen.view-window.") + state, "ViewWindowStyle", e + "ViewWindowStyle");
        add("instructions-screen", "InstructionsScreenStyle",
            "Config.Style.VBeta.InstructionsScreen.InstructionsScreenStyle");
        add("load-screen", "LoadScreenStyle", l + "LoadScreenStyle");
        add("load-screen.progress-bars", "ProgressBarStyles", l + "ProgressBarStyles");
        for (const char* state : {"active", "complete", "inactive"})
            add(std::string("load-screen.progress-bars.") + state, "ProgressBarStyle", l + "ProgressBarStyle");
        return m;
    }();
    return records;
}

// Joins keys with dots: {"edit-screen", "axis"} gives "edit-screen.axis", and the root gives "".
std::string dotted(const Path& path) {
    std::string out;
    for (const auto& key : path) out += (out.empty() ? "" : ".") + key;
    return out;
}

TEST(VBetaStyle, EveryKeyRemovedInTurnIsReportedMissingAtItsMapping) {
    const ValuePtr document = defaultDocument();
    int removed = 0;
    // Recurses through every mapping of the default document. For each key, it removes that key
    // from a fresh copy of the whole document and expects the missing-key message for the record
    // owning that mapping. It then descends into the child. Non-mapping children end the
    // recursion.
    std::function<void(const Value&, Path&)> walk = [&](const Value& value, Path& path) {
        const auto* mapping = std::get_if<Mapping>(&value.data);
        if (!mapping) return;
        const auto record = recordsByPath().find(dotted(path));
        // Any mapping path without a table entry stops this walk step. ASSERT works here because
        // the lambda returns void.
        ASSERT_NE(record, recordsByPath().end()) << dotted(path);
        for (const auto& [key, child] : mapping->entries()) {
            Path keyPath = path;
            keyPath.push_back(key);
            SCOPED_TRACE(dotted(keyPath));
            ++removed;
            const ValuePtr without = replaced(document, keyPath, nullptr);
            // padding-size is the one optional key. Removing it must decode successfully, with
            // only that bar's padding size cleared.
            if (key == "padding-size") {
                Style expected = defaultStyle();
                auto& bars = expected.loadScreen.progressBars;
                (path.back() == "active"     ? bars.active
                 : path.back() == "complete" ? bars.complete
                                             : bars.inactive)
                    .paddingSize.reset();
                EXPECT_EQ(decodeStyle(*without), expected);
            } else {
                // showLocation renders the mapping's path as in the other messages. Dashed keys
                // appear in brackets and quotes, plain keys after a dot, and the root adds nothing
                // after $.
                EXPECT_EQ(failureOf(without), "Error in $" + showLocation(path) + ": When parsing the record " +
                                                  record->second.first + " of type " + record->second.second +
                                                  " the key " + key + " was not present.");
            }
            // Recursion reads the child from the unmodified document, not from the copy with the
            // key removed.
            walk(*child, keyPath);
        }
    };
    Path root;
    walk(*document, root);
    // 73 is the number of keys in the file, one per line of defaultFileText.
    EXPECT_EQ(removed, 73);  // every key of the file, mappings included
}

TEST(VBetaStyle, WrongValuesAreReportedWithTheirLocation) {
    struct Case {
        Path path;
        const char* yaml;
        std::string failure;
    };
    const std::string word = "parsing Word failed, ";
    const std::string range = word + "value is either floating or will cause over or underflow ";
    const std::string constructorOf = "When parsing the constructor ";
    // Each case replaces one value of the default document and expects that single fault. Location
    // examples: ['edit-screen'].axis for a dashed key followed by a plain one. The file-version
    // message has no "parsing ... failed" prefix.
    const Case cases[] = {
        {{"edit-screen", "axis"},
         "5",
         "['edit-screen'].axis: " + constructorOf +
             "AxisStyle of type Config.Style.VBeta.EditScreen.AxisStyle expected Object but got Number."},
        {{"edit-screen", "axis"},
         "[a, b]",
         "['edit-screen'].axis: " + constructorOf +
             "AxisStyle of type Config.Style.VBeta.EditScreen.AxisStyle expected Object but got Array."},
        {{"edit-screen"},
         "[1]",
         "['edit-screen']: " + constructorOf +
             "EditScreenStyle of type Config.Style.VBeta.EditScreen.EditScreenStyle expected Object but got Array."},
        {{"edit-screen"},
         "~",
         "['edit-screen']: " + constructorOf +
             "EditScreenStyle of type Config.Style.VBeta.EditScreen.EditScreenStyle expected Object but got Null."},
        {{"edit-screen", "clip-styles"},
         "~",
         "['edit-screen']['clip-styles']: " + constructorOf +
             "ClipStyles of type Config.Style.VBeta.EditScreen.ClipStyles expected Object but got Null."},
        {{"edit-screen", "clip-styles", "active"},
         "'#ffffff'",
         "['edit-screen']['clip-styles'].active: " + constructorOf +
             "ClipStyle of type Config.Style.VBeta.EditScreen.ClipStyle expected Object but got String."},
        {{"instructions-screen"},
         "'#484848'",
         "['instructions-screen']: " + constructorOf +
             "InstructionsScreenStyle of type Config.Style.VBeta.InstructionsScreen.InstructionsScreenStyle expected "
             "Object but got String."},
        {{"load-screen"},
         "true",
         "['load-screen']: " + constructorOf +
             "LoadScreenStyle of type Config.Style.VBeta.LoadScreen.LoadScreenStyle expected Object but got Boolean."},
        {{"load-screen", "progress-bars"},
         "[]",
         "['load-screen']['progress-bars']: " + constructorOf +
             "ProgressBarStyles of type Config.Style.VBeta.LoadScreen.ProgressBarStyles expected Object but got "
             "Array."},
        {{"file-version"}, "1", "['file-version']: expected String, but encountered Number"},
        {{"edit-screen", "navigation-bar-height"},
         "'65'",
         "['edit-screen']['navigation-bar-height']: " + word + "expected Number, but encountered String"},
        {{"edit-screen", "navigation-bar-height"},
         "~",
         "['edit-screen']['navigation-bar-height']: " + word + "expected Number, but encountered Null"},
        {{"edit-screen", "navigation-bar-height"}, "-1", "['edit-screen']['navigation-bar-height']: " + range + "-1.0"},
        {{"edit-screen", "navigation-bar-height"}, "1.5", "['edit-screen']['navigation-bar-height']: " + range + "1.5"},
        {{"edit-screen", "navigation-bar-height"},
         "18446744073709551616",
         "['edit-screen']['navigation-bar-height']: " + range + "1.8446744073709551616e19"},
        {{"edit-screen", "resize-bar", "size"}, "-1", "['edit-screen']['resize-bar'].size: " + range + "-1.0"},
        {{"load-screen", "progress-bars", "complete", "padding-size"},
         "2.5",
         "['load-screen']['progress-bars'].complete['padding-size']: " + range + "2.5"},
        {{"load-screen", "progress-bars", "active", "padding-size"},
         "{a: 1}",
         "['load-screen']['progress-bars'].active['padding-size']: " + word +
             "expected Number, but encountered Object"},
        {{"load-screen", "text-color"},
         "~",
         "['load-screen']['text-color']: parsing Color failed, expected String, but encountered Null"},
        {{"edit-screen", "gap-styles", "resizing", "background-color"},
         "white",
         "['edit-screen']['gap-styles'].resizing['background-color']: Could not parse color: (line 1, column 1):\n"
         "unexpected \"w\"\nexpecting \"rgba(\", \"rgb(\" or \"#\""},
        {{"edit-screen", "view-window", "zooming", "border-color"},
         "rgb(1,2,300)",
         "['edit-screen']['view-window'].zooming['border-color']: Could not parse color: (line 1, column 12):\n"
         "unexpected \")\"\nexpecting digit\nNumber too big"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dotted(c.path) + " = " + c.yaml);
        EXPECT_EQ(failureOf(replaced(defaultDocument(), c.path, parseYaml(c.yaml))), "Error in $" + c.failure);
    }
}

TEST(VBetaStyle, WholeDocumentOfTheWrongKind) {
    const std::string prefix =
        "Error in $: When parsing the constructor Style of type Config.Style.VBeta.Style expected Object but got ";
    // An empty YAML text reads as Null.
    EXPECT_EQ(failureOf(parseYaml("")), prefix + "Null.");
    EXPECT_EQ(failureOf(parseYaml("- 1")), prefix + "Array.");
    EXPECT_EQ(failureOf(parseYaml("beta")), prefix + "String.");
}

TEST(VBetaStyle, FirstFaultInDeclarationOrderWins) {
    const ValuePtr document = defaultDocument();
    // With both keys gone, file-version is reported. It is checked before load-screen.
    const ValuePtr noVersionNoLoad = replaced(replaced(document, {"load-screen"}, nullptr), {"file-version"}, nullptr);
    EXPECT_EQ(failureOf(noVersionNoLoad),
              "Error in $: When parsing the record Style of type Config.Style.VBeta.Style the key file-version was not "
              "present.");

    const ValuePtr badClipNoAxis =
        replaced(replaced(document, {"edit-screen", "axis"}, nullptr),
                 {"edit-screen", "clip-styles", "removing", "foreground-color"}, makeText("nope"));
    // Clip-styles is checked before axis inside edit-screen, so the bad clip colour is reported
    // even though axis is missing.
    EXPECT_NE(failureOf(badClipNoAxis)
                  .find("['edit-screen']['clip-styles'].removing['foreground-color']: Could not parse color"),
              std::string::npos);

    // Missing navigation-bar-height comes after a bad dead-space colour.
    const ValuePtr badDeadSpace = replaced(replaced(document, {"edit-screen", "navigation-bar-height"}, nullptr),
                                           {"edit-screen", "dead-space-color"}, makeNumber(Number::fromInteger(3)));
    // Dead-space-color is checked before navigation-bar-height, so the colour fault wins over the
    // missing key.
    EXPECT_EQ(
        failureOf(badDeadSpace),
        "Error in $['edit-screen']['dead-space-color']: parsing Color failed, expected String, but encountered Number");

    const ValuePtr noAxisNoViewWindow =
        replaced(replaced(document, {"edit-screen", "view-window"}, nullptr), {"edit-screen", "axis"}, nullptr);
    // Axis is checked before view-window.
    EXPECT_NE(failureOf(noAxisNoViewWindow).find("the key axis was not present."), std::string::npos);
}

TEST(VBetaStyle, AcceptedVariations) {
    struct Case {
        Path path;
        const char* yaml;
        std::function<void(Style&)> change;
    };
    // Accepted inputs. beta2 is unquoted and '1.0' is quoted, so both are strings. 65.0 equals 65.
    // Unknown keys are ignored at any level, including a fifth view-window state and a capitalised
    // Active. Zero and the largest std::uint64_t are valid heights.
    const Case cases[] = {
        {{"file-version"}, "beta2", [](Style& s) { s.fileVersion = "beta2"; }},
        {{"file-version"}, "'1.0'", [](Style& s) { s.fileVersion = "1.0"; }},
        {{"edit-screen", "navigation-bar-height"}, "0", [](Style& s) { s.editScreen.navigationBarHeight = 0; }},
        {{"edit-screen", "navigation-bar-height"}, "65.0", [](Style&) {}},
        {{"edit-screen", "navigation-bar-height"},
         "18446744073709551615",
         [](Style& s) { s.editScreen.navigationBarHeight = 18446744073709551615ull; }},
        {{"load-screen", "progress-bars", "active", "padding-size"},
         "~",
         [](Style& s) { s.loadScreen.progressBars.active.paddingSize.reset(); }},
        {{"load-screen", "progress-bars", "inactive", "padding-size"},
         "0",
         [](Style& s) { s.loadScreen.progressBars.inactive.paddingSize = 0; }},
        {{"load-screen", "progress-bars", "complete", "padding-size"}, "2.0", [](Style&) {}},
        {{"edit-screen", "view-window", "fifth"}, "{background-color: x}", [](Style&) {}},
        {{"edit-screen", "clip-styles", "active", "border-color"}, "1", [](Style&) {}},
        {{"extra"}, "[1, 2]", [](Style&) {}},
        {{"edit-screen", "clip-styles", "Active"}, "{}", [](Style&) {}},
        {{"instructions-screen", "background-color"},
         "'#abc'",
         [](Style& s) {
             // Short hex doubles each digit: 'a' becomes 0xaa = 170, 'b' 187, 'c' 204, with alpha
             // 255.
             s.instructionsScreen.backgroundColor = {170, 187, 204, 255};
         }},
        {{"edit-screen", "dead-space-color"},
         "rgb( 1 , 2 , 3 )",
         [](Style& s) {
             // Spaces inside rgb( ... ) are accepted.
             s.editScreen.deadSpaceColor = {1, 2, 3, 255};
         }},
        {{"edit-screen", "dead-space-color"},
         "'#1020304f'",
         [](Style& s) {
             // Eight hex digits carry alpha: 0x10 = 16, 0x20 = 32, 0x30 = 48, 0x4f = 79.
             s.editScreen.deadSpaceColor = {16, 32, 48, 79};
         }},
        {{"edit-screen", "dead-space-color"},
         "rgba(1,2,3,4)",
         [](Style& s) {
             // rgba takes alpha directly as the fourth number.
             s.editScreen.deadSpaceColor = {1, 2, 3, 4};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dotted(c.path) + " = " + c.yaml);
        Style expected = defaultStyle();
        c.change(expected);
        EXPECT_EQ(decodeStyle(*replaced(defaultDocument(), c.path, parseYaml(c.yaml))), expected);
    }
}

TEST(VBetaStyle, AnyRecordSurvivesWritingAndReading) {
    Style style = defaultStyle();
    style.fileVersion = "";  // would read as null if written plain
    style.editScreen.navigationBarHeight = 18446744073709551615ull;
    style.editScreen.viewWindow.zooming = {{1, 2, 3, 0}, {4, 5, 6, 7}};
    style.loadScreen.progressBars.complete.paddingSize.reset();
    style.loadScreen.progressBars.active.paddingSize = 0;
    // Each version text would read as another kind if written plain: null, Boolean, number,
    // mapping, comment, multi-line or non-ASCII UTF-8. The emitted YAML must quote or escape them
    // so reading gives back the same string.
    for (const char* version : {"", "1.0", "yes", "null", "~", "a: b", "#x", "two\nlines", "caf\xc3\xa9"}) {
        SCOPED_TRACE(version);
        style.fileVersion = version;
        const std::string text = emitYaml(*encode(style));
        EXPECT_EQ(decodeStyle(*parseYaml(text)), style) << text;
    }
    const std::string text = emitYaml(*encode(style));
    // An absent padding size writes neither the key nor a null: complete goes straight from its
    // colours to inactive.
    EXPECT_NE(
        text.find("    complete:\n      background-color: '#808080'\n      border-color: '#ffffff'\n    inactive:"),
        std::string::npos)
        << "no padding-size and no null for an absent padding size:\n"
        << text;
    // A zero padding size is still written.
    EXPECT_NE(text.find("      padding-size: 0\n"), std::string::npos) << text;
}

TEST(VBetaStyle, FlatteningTakesEveryUsedValue) {
    // Flattening the default file gives the default flat style.
    EXPECT_EQ(toStyle(defaultStyle()), style::defaultStyle());

    Style file = defaultStyle();
    file.loadScreen.progressBars.active.paddingSize.reset();
    file.loadScreen.progressBars.complete.paddingSize = 5;
    file.loadScreen.progressBars.inactive.paddingSize = 5;
    const style::Style flat = toStyle(file);
    // An absent padding size flattens to 0.
    EXPECT_EQ(activeProgressBarPaddingSizeOf(flat), 0u);
    EXPECT_EQ(completeProgressBarPaddingSizeOf(flat), 5u);
    EXPECT_EQ(inactiveProgressBarPaddingSizeOf(flat), 5u);

    Style unused = defaultStyle();
    unused.editScreen.gapStyles.resizing.backgroundColor = primitive::red;
    unused.editScreen.viewWindow.zooming = {primitive::red, primitive::red};
    // The gap resizing colour and the view-window zooming state do not reach the flat style, so
    // changing them leaves it equal to the default.
    EXPECT_EQ(toStyle(unused), style::defaultStyle());

    file = defaultStyle();
    file.fileVersion = "1.0";
    file.editScreen.resizeBar.size = 3;
    file.editScreen.navigationBarHeight = 7;
    file.editScreen.clipStyles.hover.foregroundColor = {1, 2, 3, 4};
    file.editScreen.viewWindow.neutral.borderColor = {9, 9, 9, 9};
    file.instructionsScreen.backgroundColor = {5, 6, 7, 8};
    const style::Style changed = toStyle(file);
    // Each flat accessor reads the one field that the matching file value is copied into.
    EXPECT_EQ(styleFileVersionOf(changed), "1.0");
    EXPECT_EQ(resizeBarSizeOf(changed), 3u);
    EXPECT_EQ(navigationBarHeightOf(changed), 7u);
    EXPECT_EQ(hoverClipForegroundColorOf(changed), (primitive::Color{1, 2, 3, 4}));
    EXPECT_EQ(neutralViewWindowBorderColorOf(changed), (primitive::Color{9, 9, 9, 9}));
    EXPECT_EQ(instructionsScreenBackgroundColorOf(changed), (primitive::Color{5, 6, 7, 8}));
}

TEST(VBetaStyle, FlatteningMapsEachFileColorToItsOwnField) {
    // Give every colour of the file a distinct value; each must land in exactly one field, in order.
    Style file = defaultStyle();
    // Counts up from 1 for each colour assigned. 38 colours stay far below the wraparound of
    // std::uint8_t.
    std::uint8_t next = 1;
    // The comma operator assigns {next, next, next, next} first, then increments.
    const auto distinct = [&next](primitive::Color& c) { c = {next, next, next, next}, ++next; };
    auto& e = file.editScreen;
    auto& l = file.loadScreen;
    distinct(file.instructionsScreen.backgroundColor);
    distinct(l.backgroundColor);
    distinct(l.textColor);
    for (auto* bar : {&l.progressBars.active, &l.progressBars.complete, &l.progressBars.inactive}) {
        distinct(bar->backgroundColor);
        distinct(bar->borderColor);
    }
    distinct(e.axis.backgroundColor);
    distinct(e.axis.borderColor);
    distinct(e.axis.textColor);
    for (auto* clip : {&e.clipStyles.active, &e.clipStyles.hover, &e.clipStyles.neutral, &e.clipStyles.removing}) {
        distinct(clip->backgroundColor);
        distinct(clip->foregroundColor);
    }
    distinct(e.deadSpaceColor);
    distinct(e.gapStyles.neutral.backgroundColor);
    distinct(e.gapStyles.removing.backgroundColor);
    distinct(e.markingCursorColor);
    distinct(e.playbackCursor.activeColor);
    distinct(e.playbackCursor.idleColor);
    distinct(e.precisionCursor.activatingColor);
    distinct(e.precisionCursor.idleColor);
    distinct(e.precisionCursor.modifyingColor);
    distinct(e.resizeBar.backgroundColor);
    distinct(e.statusBar.backgroundColor);
    distinct(e.statusBar.textColor);
    // Zooming, and the gap resizing colour above, are left out because flattening does not use
    // them.
    for (auto* window : {&e.viewWindow.active, &e.viewWindow.hover, &e.viewWindow.neutral}) {
        distinct(window->backgroundColor);
        distinct(window->borderColor);
    }
    // 39 means exactly 38 colours were given values 1 to 38.
    ASSERT_EQ(next, 39);
    const style::Style s = toStyle(file);
    // Accessors are listed in the same order the colours were assigned above.
    const primitive::Color fields[] = {instructionsScreenBackgroundColorOf(s),
                                       loadScreenBackgroundColorOf(s),
                                       loadScreenTextColorOf(s),
                                       activeProgressBarBackgroundColorOf(s),
                                       activeProgressBarBorderColorOf(s),
                                       completeProgressBarBackgroundColorOf(s),
                                       completeProgressBarBorderColorOf(s),
                                       inactiveProgressBarBackgroundColorOf(s),
                                       inactiveProgressBarBorderColorOf(s),
                                       axisBackgroundColorOf(s),
                                       axisBorderColorOf(s),
                                       axisTextColorOf(s),
                                       activeClipBackgroundColorOf(s),
                                       activeClipForegroundColorOf(s),
                                       hoverClipBackgroundColorOf(s),
                                       hoverClipForegroundColorOf(s),
                                       neutralClipBackgroundColorOf(s),
                                       neutralClipForegroundColorOf(s),
                                       removingClipBackgroundColorOf(s),
                                       removingClipForegroundColorOf(s),
                                       deadSpaceColorOf(s),
                                       neutralGapBackgroundColorOf(s),
                                       removingGapBackgroundColorOf(s),
                                       markingCursorColorOf(s),
                                       activePlaybackCursorColorOf(s),
                                       idlePlaybackCursorColorOf(s),
                                       activatingPrecisionCursorColorOf(s),
                                       idlePrecisionCursorColorOf(s),
                                       modifyingPrecisionCursorColorOf(s),
                                       resizeBarBackgroundColorOf(s),
                                       statusBarBackgroundColorOf(s),
                                       statusBarTextColorOf(s),
                                       activeViewWindowBackgroundColorOf(s),
                                       activeViewWindowBorderColorOf(s),
                                       hoverViewWindowBackgroundColorOf(s),
                                       hoverViewWindowBorderColorOf(s),
                                       neutralViewWindowBackgroundColorOf(s),
                                       neutralViewWindowBorderColorOf(s)};
    // The i-th accessor must return the colour i+1. A swapped or duplicated mapping shows up as a
    // wrong number.
    for (int i = 0; i < 38; ++i) {
        SCOPED_TRACE(i + 1);
        const auto v = static_cast<std::uint8_t>(i + 1);
        EXPECT_EQ(fields[i], (primitive::Color{v, v, v, v}));
    }
}

TEST(VBetaStyle, CompactEncodingOfTheWholeRecord) {
    const std::string json = toEncoding(defaultStyle());
    // The first space falls 7 characters after the first "rgba(", just after a one-digit first
    // component and its comma. So no space appears before any rgba text.
    EXPECT_EQ(json.find(' '), json.find("rgba(") + 7);  // spaces only inside the rgba colour texts
    // The compact record starts with file-version and then edit-screen, whose first key is
    // clip-styles.
    EXPECT_EQ(json.rfind("{\"file-version\":\"beta\",\"edit-screen\":{\"clip-styles\":", 0), 0u);
    EXPECT_NE(json.find("\"instructions-screen\":{\"background-color\":\"#484848\"},\"load-screen\":"),
              std::string::npos);
    Style quoted = defaultStyle();
    quoted.fileVersion = "a\"b\\c\n";
    EXPECT_EQ(toEncoding(quoted).rfind("{\"file-version\":\"a\\\"b\\\\c\\u000a\",", 0), 0u);
}

}  // namespace
}  // namespace tavren::config::style::vbeta::vBetaTest
