#pragma once
// The keys of every pre-rendered text, glyph and image, and of every opened font, with the one order
// in which they sort in the asset maps.
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <type_traits>

#include "Audio/AudioSample.hpp"
#include "InvariantFailure.hpp"

namespace tavren::graphics {
/// The 28 kinds of texture, in key order (the first criterion of the order of names).
enum class TextureKind : std::uint8_t {
    InstructionsScreen,
    LoadScreenLoadingText,
    LoadScreenFilePath,
    LoadScreenFileBarGraphic,
    LoadScreenFileStatusText,
    LoadScreenClipsBarGraphic,
    LoadScreenClipsStatusText,
    LoadScreenVisualsBarGraphic,
    LoadScreenVisualsStatusText,
    AxisText,  ///< payload: one character
    EditScreenConfigIcon,
    EditScreenRedoIcon,
    EditScreenSaveIcon,
    EditScreenUndoIcon,
    EditScreenResizeBarPattern,
    EditScreenStatusBarNameValueSeparator,
    EditScreenStatusBarSampleRateLabel,
    EditScreenStatusBarChar,  ///< payload: one character
    EditScreenStatusBarHertz,
    EditScreenStatusBarSampleTypeLabel,
    EditScreenStatusBarSampleType,  ///< payload: a sample type
    EditScreenStatusBarFileStatusLabel,
    EditScreenStatusBarSaved,
    EditScreenStatusBarSaveErrored,
    EditScreenStatusBarUnsaved,
    EditScreenStatusBarPlaybackStatusLabel,
    EditScreenStatusBarPlaying,
    EditScreenStatusBarStopped,
};

/// The name of one texture: its kind and, for the three kinds that carry one, its payload. Only the
/// payload that belongs to the kind takes part in equality and order.
class TextureName {
public:
    /// A name without payload; an invariant failure for the three kinds that need one.
    constexpr TextureName(TextureKind kind) : kind_(kind) {  // NOLINT: names convert from their kind
        if (kind == TextureKind::AxisText || kind == TextureKind::EditScreenStatusBarChar ||
            kind == TextureKind::EditScreenStatusBarSampleType)
            throw InvariantFailure("texture name made without its payload");
    }
    /// The glyph of one character of the time-axis labels.
    [[nodiscard]] static constexpr TextureName axisText(char32_t character) {
        return TextureName(TextureKind::AxisText, character, {});
    }
    /// The glyph of one character of the status bar's numbers.
    [[nodiscard]] static constexpr TextureName statusBarChar(char32_t character) {
        return TextureName(TextureKind::EditScreenStatusBarChar, character, {});
    }
    /// The status bar's name of a sample type.
    [[nodiscard]] static constexpr TextureName sampleType(audio::AudioSampleType type) {
        return TextureName(TextureKind::EditScreenStatusBarSampleType, U'\0', type);
    }

    [[nodiscard]] constexpr TextureKind kind() const { return kind_; }
    /// The character of a glyph name (AxisText, EditScreenStatusBarChar); U+0000 for every other kind.
    [[nodiscard]] constexpr char32_t character() const { return character_; }
    /// The sample type of an EditScreenStatusBarSampleType name; Word8 for every other kind.
    [[nodiscard]] constexpr audio::AudioSampleType sampleTypeOf() const { return sampleType_; }

    friend constexpr bool operator==(const TextureName&, const TextureName&) = default;
    friend constexpr std::strong_ordering operator<=>(const TextureName& a, const TextureName& b) {
        if (a.kind_ != b.kind_) return a.kind_ <=> b.kind_;
        if (a.character_ != b.character_) return a.character_ <=> b.character_;
        return a.sampleType_ <=> b.sampleType_;
    }

private:
    // Payload fields that do not belong to the kind stay at their zero values, so comparing every
    // field compares exactly the kind's own payload.
    constexpr TextureName(TextureKind kind, char32_t character, audio::AudioSampleType type)
        : kind_(kind), character_(character), sampleType_(type) {}
    TextureKind kind_;
    char32_t character_ = U'\0';
    audio::AudioSampleType sampleType_ = audio::AudioSampleType::Word8;
};

/// The three opened fonts, in key order.
enum class FontName : std::uint8_t { LoadScreen, StatusBar, Axis };

/// Looking up a name that has no entry: a texture or font the assets were never given.
class MissingKey : public InvariantFailure {
public:
    MissingKey();
};

/// The entry under the name; throws MissingKey when there is none. The key converts to the map's key type
/// (a texture kind without payload names its texture).
template <class Key, class Value>
[[nodiscard]] const Value& lookup(const std::map<Key, Value>& map, const std::type_identity_t<Key>& key) {
    const auto found = map.find(key);
    if (found == map.end()) throw MissingKey();
    return found->second;
}

/// Readable forms for test failures, e.g. "AxisText '9'", "EditScreenStatusBarSampleType Int16".
std::ostream& operator<<(std::ostream& out, TextureKind kind);
std::ostream& operator<<(std::ostream& out, const TextureName& name);
std::ostream& operator<<(std::ostream& out, FontName name);
}  // namespace tavren::graphics
