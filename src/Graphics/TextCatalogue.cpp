/*
 * Lists every text that is drawn from a font as a texture, built afresh from a style at each call.
 * Each definition pairs a texture name with its text, font and the style's foreground and
 * background colours for its section: load screen, status bar, or axis. Besides whole phrases,
 * single glyphs are defined so that status-bar and axis numbers can be put together character by
 * character.
 */
#include "Graphics/TextCatalogue.hpp"

#include <ostream>
#include <string_view>

namespace tavren::graphics {
namespace {
using audio::AudioSampleType;

// Shared by the status-bar and axis glyph sets.
constexpr std::u32string_view digits = U"0123456789";

/// The UTF-8 bytes of one character of the glyph sets (all ASCII).
std::string glyphText(char32_t c) { return std::string(1, static_cast<char>(c)); }
}  // namespace

std::ostream& operator<<(std::ostream& out, const TEXTureDefinition& definition) {
    out << '{' << definition.textureName << ", \"" << definition.textureText << "\", " << definition.fontName
        << ", " << definition.foregroundColor << " on ";
    // An absent background prints as "nothing".
    if (definition.backgroundColor)
        out << *definition.backgroundColor;
    else
        out << "nothing";
    return out << '}';
}

// The order is fixed: 4 load-screen texts, 16 status-bar texts, 12 status-bar glyphs (space,
// percent, digits), then 12 axis glyphs (period, colon, digits), 44 definitions in all.
std::vector<TEXTureDefinition> buildTEXTureDefinitions(const config::Style& style) {
    struct Text {
        TextureName name;
        const char* text;
    };
    const Text loadScreenTexts[] = {
        {TextureKind::LoadScreenLoadingText, "Loading file at path:"},
        {TextureKind::LoadScreenFileStatusText, "Reading file from disk..."},
        {TextureKind::LoadScreenClipsStatusText, "Segmenting into clips..."},
        {TextureKind::LoadScreenVisualsStatusText, "Creating visuals..."},
    };
    const Text statusBarTexts[] = {
        {TextureKind::EditScreenStatusBarNameValueSeparator, ": "},
        {TextureKind::EditScreenStatusBarSampleRateLabel, "Sample rate"},
        {TextureKind::EditScreenStatusBarHertz, "Hz"},
        {TextureKind::EditScreenStatusBarSampleTypeLabel, "Sample type"},
        {TextureName::sampleType(AudioSampleType::Word8), "8-bit unsigned int"},
        {TextureName::sampleType(AudioSampleType::Int16), "16-bit signed int"},
        {TextureName::sampleType(AudioSampleType::Int24), "24-bit signed int"},
        {TextureName::sampleType(AudioSampleType::Int32), "32-bit signed int"},
        {TextureName::sampleType(AudioSampleType::Float), "32-bit float"},
        {TextureKind::EditScreenStatusBarFileStatusLabel, "File status"},
        {TextureKind::EditScreenStatusBarSaved, "Saved"},
        {TextureKind::EditScreenStatusBarSaveErrored, "Errored"},
        {TextureKind::EditScreenStatusBarUnsaved, "Unsaved"},
        {TextureKind::EditScreenStatusBarPlaybackStatusLabel, "Playback"},
        {TextureKind::EditScreenStatusBarPlaying, "Playing"},
        {TextureKind::EditScreenStatusBarStopped, "Stopped"},
    };
    std::vector<TEXTureDefinition> definitions;
    // Takes the text by value so that each C string becomes a std::string once and is then moved
    // into the definition.
    const auto add = [&](TextureName name, std::string text, FontName font, primitive::Color foreground,
                         primitive::Color background) {
        definitions.push_back({name, std::move(text), font, foreground, background});
    };
    for (const Text& t : loadScreenTexts)
        add(t.name, t.text, FontName::LoadScreen, loadScreenTextColorOf(style), loadScreenBackgroundColorOf(style));
    for (const Text& t : statusBarTexts)
        add(t.name, t.text, FontName::StatusBar, statusBarTextColorOf(style), statusBarBackgroundColorOf(style));
    // digits is copied into a u32string so that + can join it to the two-character literal.
    for (const char32_t c : U" %" + std::u32string(digits))
        add(TextureName::statusBarChar(c), glyphText(c), FontName::StatusBar, statusBarTextColorOf(style),
            statusBarBackgroundColorOf(style));
    for (const char32_t c : U".:" + std::u32string(digits))
        add(TextureName::axisText(c), glyphText(c), FontName::Axis, axisTextColorOf(style), axisBackgroundColorOf(style));
    return definitions;
}
}  // namespace tavren::graphics
