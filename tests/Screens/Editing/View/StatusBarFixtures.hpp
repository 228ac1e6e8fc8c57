#pragma once
// The status-bar texts at sizes where each word differs in width, and a reading of what an item drew.
#include <vector>

#include "Graphics/TextureRows.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::testing {

/// A canvas holding every status-bar texture: words ten pixels a letter, but "Stopped" a little wider than
/// "Playing" and "32-bit float" wider than "8-bit unsigned int"; glyphs 7 wide ('1' 5, '%' 9, ' ' 4); all
/// 16 high but "Hz" (18) and "Stopped" (17).
inline RecordingCanvas statusBarCanvas(bool highDensity = false) {
    using graphics::TextureKind;
    using graphics::TextureName;
    RecordingCanvas canvas(highDensity);
    const std::pair<TextureName, std::int64_t> words[] = {
        {TextureKind::EditScreenStatusBarNameValueSeparator, 20},
        {TextureKind::EditScreenStatusBarFileStatusLabel, 110},
        {TextureKind::EditScreenStatusBarSaved, 50},
        {TextureKind::EditScreenStatusBarSaveErrored, 70},
        {TextureKind::EditScreenStatusBarUnsaved, 70},
        {TextureKind::EditScreenStatusBarPlaybackStatusLabel, 80},
        {TextureKind::EditScreenStatusBarPlaying, 70},
        {TextureKind::EditScreenStatusBarSampleRateLabel, 110},
        {TextureKind::EditScreenStatusBarSampleTypeLabel, 110},
    };
    for (const auto& [name, width] : words) canvas.setTextureSize(name, {width, 16});
    canvas.setTextureSize(TextureKind::EditScreenStatusBarHertz, {20, 18});
    canvas.setTextureSize(TextureKind::EditScreenStatusBarStopped, {72, 17});
    for (char32_t c = U'0'; c <= U'9'; ++c)
        canvas.setTextureSize(TextureName::statusBarChar(c), {c == U'1' ? 5 : 7, 16});
    canvas.setTextureSize(TextureName::statusBarChar(U'%'), {9, 16});
    canvas.setTextureSize(TextureName::statusBarChar(U' '), {4, 16});
    const std::pair<audio::AudioSampleType, std::int64_t> types[] = {
        {audio::AudioSampleType::Word8, 180}, {audio::AudioSampleType::Int16, 170},
        {audio::AudioSampleType::Int24, 170}, {audio::AudioSampleType::Int32, 170},
        {audio::AudioSampleType::Float, 190}};
    for (const auto& [type, width] : types) canvas.setTextureSize(TextureName::sampleType(type), {width, 16});
    return canvas;
}

/// The textures copied, in order, each checked to sit right after the previous one on the first's row.
inline graphics::TEXT rowDrawn(const std::vector<DrawCall>& calls, Coordinates corner) {
    graphics::TEXT row;
    for (const DrawCall& call : calls) {
        const auto* copy = std::get_if<Copy>(&call);
        if (copy == nullptr || copy->source || copy->destination.coordinates != corner) {
            ADD_FAILURE() << "not the next texture of a row from " << corner << ": " << call;
            return row;
        }
        row.push_back(copy->texture);
        corner.x += copy->destination.dimensions.width;
    }
    return row;
}

/// The row's glyphs of a number, for expectations.
inline graphics::TEXT glyphs(std::string_view text) {
    graphics::TEXT row;
    for (const char c : text) row.push_back(graphics::TextureName::statusBarChar(static_cast<unsigned char>(c)));
    return row;
}

}  // namespace tavren::testing
