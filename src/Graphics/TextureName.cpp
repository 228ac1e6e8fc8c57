/*
 * Gives the texture keys and font names their readable forms, and gives MissingKey its fixed
 * message. A kind prints as its enumerator's name. A texture name prints its kind, then a payload
 * only for the three kinds that carry one, so names that compare equal print the same. The name
 * printer builds on the kind printer and on the sample type's own printer.
 */
#include "Graphics/TextureName.hpp"

#include <ostream>

namespace tavren::graphics {
// The message is the same for every miss, because MissingKey holds no key: a failed lookup tells
// that some texture or font was absent, not which one.
MissingKey::MissingKey() : InvariantFailure("Map.!: given key is not an element in the map") {}

// Each enumerator returns from its own case, so a printed kind reads exactly like its name in
// code, e.g. "AxisText".
std::ostream& operator<<(std::ostream& out, TextureKind kind) {
    switch (kind) {
        case TextureKind::InstructionsScreen: return out << "InstructionsScreen";
        case TextureKind::LoadScreenLoadingText: return out << "LoadScreenLoadingText";
        case TextureKind::LoadScreenFilePath: return out << "LoadScreenFilePath";
        case TextureKind::LoadScreenFileBarGraphic: return out << "LoadScreenFileBarGraphic";
        case TextureKind::LoadScreenFileStatusText: return out << "LoadScreenFileStatusText";
        case TextureKind::LoadScreenClipsBarGraphic: return out << "LoadScreenClipsBarGraphic";
        case TextureKind::LoadScreenClipsStatusText: return out << "LoadScreenClipsStatusText";
        case TextureKind::LoadScreenVisualsBarGraphic: return out << "LoadScreenVisualsBarGraphic";
        case TextureKind::LoadScreenVisualsStatusText: return out << "LoadScreenVisualsStatusText";
        case TextureKind::AxisText: return out << "AxisText";
        case TextureKind::EditScreenConfigIcon: return out << "EditScreenConfigIcon";
        case TextureKind::EditScreenRedoIcon: return out << "EditScreenRedoIcon";
        case TextureKind::EditScreenSaveIcon: return out << "EditScreenSaveIcon";
        case TextureKind::EditScreenUndoIcon: return out << "EditScreenUndoIcon";
        case TextureKind::EditScreenResizeBarPattern: return out << "EditScreenResizeBarPattern";
        case TextureKind::EditScreenStatusBarNameValueSeparator: return out << "EditScreenStatusBarNameValueSeparator";
        case TextureKind::EditScreenStatusBarSampleRateLabel: return out << "EditScreenStatusBarSampleRateLabel";
        case TextureKind::EditScreenStatusBarChar: return out << "EditScreenStatusBarChar";
        case TextureKind::EditScreenStatusBarHertz: return out << "EditScreenStatusBarHertz";
        case TextureKind::EditScreenStatusBarSampleTypeLabel: return out << "EditScreenStatusBarSampleTypeLabel";
        case TextureKind::EditScreenStatusBarSampleType: return out << "EditScreenStatusBarSampleType";
        case TextureKind::EditScreenStatusBarFileStatusLabel: return out << "EditScreenStatusBarFileStatusLabel";
        case TextureKind::EditScreenStatusBarSaved: return out << "EditScreenStatusBarSaved";
        case TextureKind::EditScreenStatusBarSaveErrored: return out << "EditScreenStatusBarSaveErrored";
        case TextureKind::EditScreenStatusBarUnsaved: return out << "EditScreenStatusBarUnsaved";
        case TextureKind::EditScreenStatusBarPlaybackStatusLabel: return out << "EditScreenStatusBarPlaybackStatusLabel";
        case TextureKind::EditScreenStatusBarPlaying: return out << "EditScreenStatusBarPlaying";
        case TextureKind::EditScreenStatusBarStopped: return out << "EditScreenStatusBarStopped";
    }
    // Reached only by a value outside the enumerators, such as one cast from a stray byte, which
    // prints its number instead, e.g. "TextureKind(40)".
    return out << "TextureKind(" << static_cast<int>(kind) << ')';
}

std::ostream& operator<<(std::ostream& out, const TextureName& name) {
    out << name.kind();
    // Only the two glyph kinds show their character; every other kind holds U+0000 there, which
    // would add nothing.
    if (name.kind() == TextureKind::AxisText || name.kind() == TextureKind::EditScreenStatusBarChar) {
        const char32_t c = name.character();
        // Printable ASCII, from 0x20 (space) to 0x7e, shows quoted as itself, e.g. "AxisText '9'".
        // Any other character shows in hex without padding, e.g. U+00A0 as " U+a0".
        if (c >= 0x20 && c < 0x7f) return out << " '" << static_cast<char>(c) << '\'';
        // std::dec puts the stream back to decimal, so numbers printed after the name are not in
        // hex.
        return out << " U+" << std::hex << static_cast<std::uint32_t>(c) << std::dec;
    }
    // The sample type comes out through its own printer, e.g. "EditScreenStatusBarSampleType
    // Int16".
    if (name.kind() == TextureKind::EditScreenStatusBarSampleType) return out << ' ' << name.sampleTypeOf();
    return out;
}

std::ostream& operator<<(std::ostream& out, FontName name) {
    switch (name) {
        case FontName::LoadScreen: return out << "LoadScreen";
        case FontName::StatusBar: return out << "StatusBar";
        case FontName::Axis: return out << "Axis";
    }
    // Like the kind fallback: an out-of-range value prints as "FontName(n)".
    return out << "FontName(" << static_cast<int>(name) << ')';
}
}  // namespace tavren::graphics
