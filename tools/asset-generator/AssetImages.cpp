/*
 * Draws every picture of the resource directory in memory and writes each one as a PNG file.
 * drawAssetImages builds each picture by filling Shape predicates onto a Picture, once at scale 1
 * and again at scale 2, converts it with toImage and pairs it with its relative path.
 * writeAssetImages then copies each Image into an SDL surface and saves it. Text on the
 * instructions picture comes from SDL_ttf, so a TtfLibrary must be alive while fonts are opened
 * and used, and each font is closed before that object ends. Every SDL failure is thrown as a
 * std::runtime_error built by sdlFailure.
 */
#include "asset-generator/AssetImages.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tavren::tools::assetgenerator {
namespace {

// Builds the error for a failed SDL call from the function name, what it was applied to, and
// SDL_GetError(). The error is read here, straight after the failure, so that it still describes
// this call.
[[nodiscard]] std::runtime_error sdlFailure(const std::string& function, const std::string& subject) {
    return std::runtime_error(function + " failed for " + subject + ": " + SDL_GetError());
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
using FontPtr = std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)>;

/// SDL_ttf, initialised for as long as the object lives (the library counts nested uses).
class TtfLibrary {
public:
    // Throwing from the constructor means no destructor runs, so TTF_Quit is never called for an
    // initialisation that failed.
    TtfLibrary() {
        if (TTF_Init() != 0) throw sdlFailure("TTF_Init", "the font library");
    }
    // Copying is deleted because each copy's destructor would call TTF_Quit once more than
    // TTF_Init was called.
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    ~TtfLibrary() { TTF_Quit(); }
};

// The caller has already multiplied the point size by the density scale. A null font is turned
// into an exception, so callers never see null.
[[nodiscard]] FontPtr openFont(const std::filesystem::path& file, int points) {
    FontPtr font(TTF_OpenFont(file.c_str(), points), &TTF_CloseFont);
    if (!font) throw sdlFailure("TTF_OpenFont", file.string());
    return font;
}

/// Draws one line of text in `colour`, horizontally centred, its top at `top` (logical units).
void drawCentredText(Picture& picture, TTF_Font& font, const std::string& text, float top, Rgba colour) {
    // The text is rendered in white and only its alpha is kept. That alpha becomes a coverage
    // mask, and blendMask applies `colour`, so glyph edges blend like any other fill.
    const SurfacePtr rendered(TTF_RenderUTF8_Blended(&font, text.c_str(), SDL_Color{255, 255, 255, 255}),
                              &SDL_FreeSurface);
    if (!rendered) throw sdlFailure("TTF_RenderUTF8_Blended", "\"" + text + "\"");
    // Converting to RGBA32 puts the alpha in byte 3 of each 4-byte pixel, whatever format the
    // renderer returned.
    const SurfacePtr rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    if (!rgba) throw sdlFailure("SDL_ConvertSurfaceFormat", "\"" + text + "\"");
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    // The copy goes row by row because pitch can be wider than w * 4.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) coverage[static_cast<std::size_t>(y * rgba->w + x)] = row[x * 4 + 3];
    }
    // Centring is done in pixels. For example, a 200-pixel line over a width() of 720 starts at x
    // 260.
    const int x = (picture.width() - rgba->w) / 2;
    // `top` is in logical units, so it is scaled here: 140 at scale 2 gives row 280. The font size
    // is scaled by the caller instead.
    const int y = static_cast<int>(top * static_cast<float>(picture.scale()));
    picture.blendMask(x, y, rgba->w, coverage, colour);
}

// ---- Button icons: a strip of four 24 x 24 frames, left to right disabled, enabled, hovered, pressed. ----

constexpr float frameSize = 24.0f;

/// An arrow that leaves to the left from the top of a hook bending down and back on the right.
[[nodiscard]] Shape undoGlyph() {
    const float halfStroke = 1.0f;
    // The top line meets the ring's top at (14.5, 10). The ring, of radius 4.5 about (14.5, 14.5),
    // reaches down to y 19, where the bottom line leads back to the left.
    Shape hook = unite(stroke({8.0f, 10.0f, 14.5f, 10.0f}, halfStroke), rightHalfRing(14.5f, 14.5f, 4.5f, halfStroke));
    hook = unite(std::move(hook), stroke({14.5f, 19.0f, 8.5f, 19.0f}, halfStroke));
    // The arrowhead's tip at (3.5, 10) sits at the top line's height. Its base at x 9 overlaps the
    // line's start at x 8, so no seam shows.
    return unite(std::move(hook), convexPolygon({3.5f, 10.0f, 9.0f, 4.5f, 9.0f, 15.5f}));
}

/// A floppy disk: a body with its top-right corner cut, a shutter opening with its slot, and a hub.
[[nodiscard]] Shape saveGlyph() {
    // Cuts away everything to the right of the line x - y = 12. Along the body's top edge, y 4,
    // the cut starts at x 16.
    const Shape cutCorner = [](float x, float y) { return x - y > 12.0f; };
    Shape body = subtract(roundedRect(Box{4.0f, 4.0f, 20.0f, 20.0f}, 2.0f), cutCorner);
    // Takes the shutter opening out of the top edge of the body.
    body = subtract(std::move(body), roundedRect(Box{7.0f, 4.0f, 15.0f, 9.0f}, 0.0f));
    // The slot lies inside the opening just cut, so it must be united after that subtraction or it
    // would be removed as well.
    body = unite(std::move(body), roundedRect(Box{11.5f, 5.0f, 13.5f, 8.0f}, 0.0f));
    // The hub is a hole, so the background shows through it.
    return subtract(std::move(body), disc(12.0f, 14.5f, 2.5f));
}

/// A gear of eight square teeth round a hole.
[[nodiscard]] Shape gearGlyph() {
    // Classifies each point by its distance from the centre (12, 12): a hole out to radius 3,
    // solid out to 6.5, and teeth out to 9.5.
    return [](float x, float y) {
        const float dx = std::abs(x - 12.0f);
        const float dy = std::abs(y - 12.0f);
        const float distanceSquared = dx * dx + dy * dy;
        if (distanceSquared <= 3.0f * 3.0f) return false;
        if (distanceSquared <= 6.5f * 6.5f) return true;
        if (distanceSquared > 9.5f * 9.5f) return false;
        // Folded into the first eighth of the circle, teeth lie along 0 and 45 degrees.
        const float along = std::max(dx, dy);
        const float across = std::min(dx, dy);
        const float toothHalfWidth = 1.75f;
        // A point is on a tooth when it lies within 1.75 of an axis, or within 1.75 of the
        // 45-degree line. Its distance from that line is (along - across) / sqrt 2. With the
        // folding, this yields eight teeth.
        return across <= toothHalfWidth || (along - across) * 0.70710678f <= toothHalfWidth;
    };
}

[[nodiscard]] Picture buttonStrip(const Shape& glyph, int scale) {
    // The picture is 96 x 24 logical units, four frames side by side, which is 192 x 48 pixels at
    // scale 2.
    Picture picture(static_cast<int>(frameSize) * 4, static_cast<int>(frameSize), scale);
    const auto frame = [](int index) { return static_cast<float>(index) * frameSize; };
    const auto plate = [&](int index) {
        return roundedRect(Box{frame(index) + 1.0f, 1.0f, frame(index) + frameSize - 1.0f, frameSize - 1.0f}, 4.0f);
    };
    // Each fill is clipped to its own frame's bounds, so a plate or glyph never spills into a
    // neighbouring frame.
    const auto bounds = [&](int index) { return Box{frame(index), 0.0f, frame(index) + frameSize, frameSize}; };
    // Disabled: a muted glyph. Enabled: a light one. Hovered: lit plate, white glyph. Pressed: sunk plate.
    picture.fill(bounds(0), shifted(glyph, frame(0), 0.0f), hex(0x5C5C5C));
    picture.fill(bounds(1), shifted(glyph, frame(1), 0.0f), hex(0xD0D0D0));
    // The plate is filled before the glyph so the glyph is drawn over it. The pressed frame
    // follows the same order.
    picture.fill(bounds(2), plate(2), hex(0xFFFFFF, 0.14f));
    picture.fill(bounds(2), shifted(glyph, frame(2), 0.0f), hex(0xFFFFFF));
    picture.fill(bounds(3), plate(3), hex(0x000000, 0.38f));
    picture.fill(bounds(3), shifted(glyph, frame(3), 0.0f), hex(0xA8A8A8));
    return picture;
}

// ---- Progress-bar fills: 300 x 20, revealed left to right over a dark background. ----

[[nodiscard]] Picture progressFill(std::uint32_t top, std::uint32_t bottom, int scale) {
    // Every bar is 300 x 20, so all three share the file bar's size.
    constexpr float width = 300.0f;
    constexpr float height = 20.0f;
    Picture picture(static_cast<int>(width), static_cast<int>(height), scale);
    const Box all{0.0f, 0.0f, width, height};
    const Rgba topColour = hex(top);
    const Rgba bottomColour = hex(bottom);
    // The gradient is sampled at pixel centres. At scale 1 the top row uses y 0.5, so t is 0.025,
    // and the bottom row uses y 19.5, so t is 0.975.
    picture.fill(all, [](float, float) { return true; },
                 [=](float, float y) { return mix(topColour, bottomColour, y / height); });
    // Soft diagonal bands give the fill texture; a light top edge and a dark bottom edge give it depth.
    picture.fill(all, [](float x, float y) { return std::fmod(x + y, 16.0f) < 8.0f; }, hex(0xFFFFFF, 0.09f));
    // This edge is one logical row high, which is two pixel rows at scale 2.
    picture.fill(Box{0.0f, 0.0f, width, 1.0f}, [](float, float) { return true; }, hex(0xFFFFFF, 0.28f));
    picture.fill(Box{0.0f, height - 1.0f, width, height}, [](float, float) { return true; }, hex(0x000000, 0.22f));
    return picture;
}

// ---- Resize-bar tile: 10 x 10, repeated along the bar over its fill. ----

[[nodiscard]] Picture resizeBarTile(int scale) {
    // The tile is 10 logical units high, no taller than the default bar.
    Picture picture(10, 10, scale);
    const Box all{0.0f, 0.0f, 10.0f, 10.0f};
    // A light top edge and a dark bottom edge, and two dimples: a dark pit with a highlight below-right.
    picture.fill(Box{0.0f, 0.0f, 10.0f, 1.0f}, [](float, float) { return true; }, hex(0xFFFFFF, 0.10f));
    picture.fill(Box{0.0f, 9.0f, 10.0f, 10.0f}, [](float, float) { return true; }, hex(0x000000, 0.30f));
    for (const float cx : {2.5f, 7.5f}) {
        // The highlight goes down first, offset half a unit down and right. The pit then covers
        // most of it, leaving only a crescent on its lower-right side.
        picture.fill(all, disc(cx + 0.5f, 5.5f, 1.1f), hex(0xFFFFFF, 0.22f));
        picture.fill(all, disc(cx, 5.0f, 1.1f), hex(0x141414, 0.85f));
    }
    return picture;
}

// ---- Window icon: 64 x 64, a waveform on a rounded tile. ----

[[nodiscard]] Picture windowIcon() {
    // The icon is drawn only at scale 1 and has no high-density twin.
    Picture picture(64, 64, 1);
    const Box all{0.0f, 0.0f, 64.0f, 64.0f};
    const Rgba top = hex(0x3A4352);
    const Rgba bottom = hex(0x1C2027);
    // The gradient parameter runs from 0 at the tile's top edge, y 2, to 1 at its bottom edge, y
    // 62.
    picture.fill(all, roundedRect(Box{2.0f, 2.0f, 62.0f, 62.0f}, 13.0f),
                 [=](float, float y) { return mix(top, bottom, (y - 2.0f) / 60.0f); });
    // Subtracting a copy inset by 1 from the outer tile leaves a one-unit rim, which is lightened.
    picture.fill(all,
                 subtract(roundedRect(Box{2.0f, 2.0f, 62.0f, 62.0f}, 13.0f),
                          roundedRect(Box{3.0f, 3.0f, 61.0f, 61.0f}, 12.0f)),
                 hex(0xFFFFFF, 0.12f));
    const float heights[] = {8.0f, 18.0f, 30.0f, 40.0f, 26.0f, 36.0f, 22.0f, 12.0f, 6.0f};
    const Rgba left = hex(0x5BE38F);
    const Rgba right = hex(0x2FB4C8);
    // Nine bars are spaced 5 units apart, with centres from x 12 to 52, each centred on y 32.
    // Their colour follows (px - 10) / 44, about 0.05 at the first bar and 0.95 at the last.
    for (int i = 0; i < 9; ++i) {
        const float x = 12.0f + 5.0f * static_cast<float>(i);
        const float half = heights[i] / 2.0f;
        picture.fill(all, stroke({x, 32.0f - half, x, 32.0f + half}, 1.7f),
                     [=](float px, float) { return mix(left, right, (px - 10.0f) / 44.0f); });
    }
    return picture;
}

// ---- Instructions: 360 x 240, transparent, centred on the instructions background. ----

/// A dashed outline of a rounded rectangle, the corners drawn whole and the dashes spread evenly.
[[nodiscard]] Shape dashedOutline(Box box, float radius, float lineWidth, float dashLength, float period) {
    // The ring is the box minus a box inset by lineWidth. The inner radius shrinks by the same
    // amount so that both corners share their centres.
    const Shape ring =
        subtract(roundedRect(box, radius), roundedRect(Box{box.left + lineWidth, box.top + lineWidth,
                                                           box.right - lineWidth, box.bottom - lineWidth},
                                                       radius - lineWidth));
    const auto dashed = [dashLength, period](float along, float length) {
        // The number of dash periods is rounded to a whole count so the dashes fit the straight
        // exactly. For the instructions border's top edge, 316 / 18 rounds to 18 periods of about
        // 17.56.
        const float count = std::max(1.0f, std::round(length / period));
        const float even = length / count;
        const float phase = std::fmod(along, even);
        // The gap scales with the period, keeping dashLength / period of each period as a centred
        // dash. With a period of 17.56, each dash spans about 3.90 to 13.65.
        const float gap = even - dashLength * even / period;
        return phase >= gap / 2.0f && phase < even - gap / 2.0f;
    };
    const float straightLeft = box.left + radius;
    const float straightRight = box.right - radius;
    const float straightTop = box.top + radius;
    const float straightBottom = box.bottom - radius;
    // Corners, where neither the column test nor the row test holds, stay solid. Each straight is
    // dashed along its own length.
    return [=](float x, float y) {
        if (!ring(x, y)) return false;
        const bool inColumn = x >= straightLeft && x < straightRight;
        const bool inRow = y >= straightTop && y < straightBottom;
        if (inColumn) return dashed(x - straightLeft, straightRight - straightLeft);
        if (inRow) return dashed(y - straightTop, straightBottom - straightTop);
        return true;
    };
}

// `bold` and `regular` must already be open at 17 and 15 points times `scale`.
[[nodiscard]] Picture instructions(TTF_Font& bold, TTF_Font& regular, int scale) {
    constexpr float width = 360.0f;
    constexpr float height = 240.0f;
    Picture picture(static_cast<int>(width), static_cast<int>(height), scale);
    const Box all{0.0f, 0.0f, width, height};
    // A faint panel is laid down first, then its dashed border over the same rectangle, inset by
    // 6.
    picture.fill(all, roundedRect(Box{6.0f, 6.0f, width - 6.0f, height - 6.0f}, 16.0f), hex(0xFFFFFF, 0.035f));
    picture.fill(all, dashedOutline(Box{6.0f, 6.0f, width - 6.0f, height - 6.0f}, 16.0f, 2.0f, 10.0f, 18.0f),
                 hex(0xFFFFFF, 0.38f));

    // A sound file: a page with a folded corner and a waveform on it, and a drop badge at its foot.
    const float pageLeft = 154.0f;
    const float pageTop = 44.0f;
    const float pageRight = 206.0f;
    const float pageBottom = 110.0f;
    const float fold = 15.0f;
    const float badgeX = pageRight - 2.0f;
    const float badgeY = pageBottom - 4.0f;
    // The badge stands clear of the page by a transparent gap, whatever the background.
    const Shape page = subtract(subtract(roundedRect(Box{pageLeft, pageTop, pageRight, pageBottom}, 4.0f),
                                         [=](float x, float y) { return x - (pageRight - fold) > y - pageTop; }),
                                disc(badgeX, badgeY, 15.5f));
    // The cut corner is everything above the line from (191, 44) to (206, 59). The disc of radius
    // 15.5 leaves a 2.5-unit gap around the badge of radius 13.
    picture.fill(all, page, hex(0xE4E4E4));
    // The fold is a small quadrilateral on the cut's diagonal, drawn over the page.
    picture.fill(all,
                 convexPolygon({pageRight - fold, pageTop, pageRight, pageTop + fold, pageRight - fold + 2.0f,
                                pageTop + fold, pageRight - fold, pageTop + fold - 2.0f}),
                 hex(0xA9A9A9));
    const float bars[] = {4.0f, 10.0f, 18.0f, 26.0f, 14.0f, 22.0f, 8.0f, 4.0f};
    // Eight bars are spaced 4 units apart from x 163, each centred on y 81 inside the page.
    for (int i = 0; i < 8; ++i) {
        const float x = 163.0f + 4.0f * static_cast<float>(i);
        const float half = bars[i] / 2.0f;
        picture.fill(all, stroke({x, 81.0f - half, x, 81.0f + half}, 1.1f), hex(0x23994A));
    }
    // The badge is drawn after the page, so its disc fills the hole cut for it. The arrow is then
    // drawn on top of the badge.
    picture.fill(all, disc(badgeX, badgeY, 13.0f), hex(0x3B8FD9));
    picture.fill(all,
                 unite(stroke({badgeX, badgeY - 7.0f, badgeX, badgeY + 2.0f}, 1.4f),
                       convexPolygon({badgeX - 6.0f, badgeY + 0.5f, badgeX + 6.0f, badgeY + 0.5f, badgeX,
                                      badgeY + 7.0f})),
                 hex(0xFFFFFF));

    // Both tops are logical units, 140 and 170, inside the 240-unit height.
    drawCentredText(picture, bold, "Drop a mono WAVE file", 140.0f, hex(0xF4F4F4));
    drawCentredText(picture, regular, "onto this window to edit it", 170.0f, hex(0xC8C8C8));
    return picture;
}

/// The file name with "_at2x" inserted before ".png".
[[nodiscard]] std::string highDensityPath(const std::string& path) {
    // Drops the last four characters, so "images/icon.png" becomes "images/icon_at2x.png". Every
    // caller passes a path ending in ".png".
    return path.substr(0, path.size() - 4) + "_at2x.png";
}

}  // namespace

std::vector<AssetImage> drawAssetImages(const std::filesystem::path& fontDirectory) {
    // Lives until the function returns. The fonts opened in the instructions lambda are closed
    // when their FontPtrs leave that lambda, which is before TTF_Quit runs.
    const TtfLibrary ttf;
    std::vector<AssetImage> images;
    images.push_back({"images/icon.png", windowIcon().toImage()});
    // Draws at scale 1, then at scale 2, and appends normal then twin. With the icon first, this
    // gives 1 + 9 × 2 = 19 images in a fixed order.
    const auto both = [&](const std::string& path, const auto& draw) {
        images.push_back({path, draw(1).toImage()});
        images.push_back({highDensityPath(path), draw(2).toImage()});
    };
    both("images/icons/config-icon.png", [](int scale) { return buttonStrip(gearGlyph(), scale); });
    // Redo is undo mirrored about x 12, the frame's middle. x maps to 24 - x, so the glyph stays
    // inside its frame.
    both("images/icons/redo-icon.png", [](int scale) { return buttonStrip(mirrored(undoGlyph(), 12.0f), scale); });
    both("images/icons/save-icon.png", [](int scale) { return buttonStrip(saveGlyph(), scale); });
    both("images/icons/undo-icon.png", [](int scale) { return buttonStrip(undoGlyph(), scale); });
    both("images/instructions/instructions.png", [&](int scale) {
        // Font sizes grow with the scale so that text at scale 2 stays in proportion to the
        // doubled picture.
        const FontPtr bold = openFont(fontDirectory / "Amble-Bold.ttf", 17 * scale);
        const FontPtr regular = openFont(fontDirectory / "Amble-Regular.ttf", 15 * scale);
        return instructions(*bold, *regular, scale);
    });
    both("images/loading/file-bar.png", [](int scale) { return progressFill(0x5CA8EE, 0x2F74C0, scale); });
    both("images/loading/clips-bar.png", [](int scale) { return progressFill(0x4FD68C, 0x22A05A, scale); });
    both("images/loading/visuals-bar.png", [](int scale) { return progressFill(0xF5BD55, 0xD98A1E, scale); });
    both("images/resize-bar/resize-bar-pattern.png", [](int scale) { return resizeBarTile(scale); });
    return images;
}

void writeAssetImages(const std::vector<AssetImage>& images, const std::filesystem::path& resourceDirectory) {
    for (const AssetImage& asset : images) {
        // Each relative path lands under resourceDirectory. Its folders are created first, and
        // existing ones are accepted.
        const std::filesystem::path file = resourceDirectory / asset.path;
        std::filesystem::create_directories(file.parent_path());
        // RGBA32 matches the Image's byte order, so rows can be copied without conversion.
        const SurfacePtr surface(
            SDL_CreateRGBSurfaceWithFormat(0, asset.image.width, asset.image.height, 32, SDL_PIXELFORMAT_RGBA32),
            &SDL_FreeSurface);
        if (!surface) throw sdlFailure("SDL_CreateRGBSurfaceWithFormat", file.string());
        const std::size_t rowBytes = static_cast<std::size_t>(asset.image.width) * 4;
        for (int y = 0; y < asset.image.height; ++y) {
            // The copy goes row by row because the surface pitch can be wider than width * 4.
            std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                        asset.image.rgba.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
        }
        // Throws at the first file that cannot be saved, leaving the files already written in
        // place.
        if (IMG_SavePNG(surface.get(), file.c_str()) != 0) throw sdlFailure("IMG_SavePNG", file.string());
    }
}

}  // namespace tavren::tools::assetgenerator
