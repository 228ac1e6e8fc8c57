#pragma once
// The "load-screen" section of style.yaml and its progress-bar styles.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "Config/Style/VBeta/Codec.hpp"
#include "Primitive/Color.hpp"

namespace tavren::config::style::vbeta {
/// One state of a progress bar.
struct ProgressBarStyle {
    primitive::Color backgroundColor;
    primitive::Color borderColor;
    std::optional<std::uint64_t> paddingSize;  ///< pixels; absent is not 0 in the file
    friend bool operator==(const ProgressBarStyle&, const ProgressBarStyle&) = default;
};
struct ProgressBarStyles {
    ProgressBarStyle active;
    ProgressBarStyle complete;
    ProgressBarStyle inactive;
    friend bool operator==(const ProgressBarStyles&, const ProgressBarStyles&) = default;
};
/// The whole "load-screen" section.
struct LoadScreenStyle {
    primitive::Color backgroundColor;
    ProgressBarStyles progressBars;
    primitive::Color textColor;
    friend bool operator==(const LoadScreenStyle&, const LoadScreenStyle&) = default;
};

inline constexpr ProgressBarStyle defaultIdleProgressBarStyle{{32, 32, 32, 255}, {128, 128, 128, 255}, 2};
inline constexpr ProgressBarStyles defaultProgressBarStyles{
    .active = defaultIdleProgressBarStyle,
    .complete = {{128, 128, 128, 255}, primitive::white, 2},
    .inactive = defaultIdleProgressBarStyle,
};
inline constexpr LoadScreenStyle defaultLoadScreenStyle{{64, 64, 64, 255}, defaultProgressBarStyles, primitive::white};

[[nodiscard]] ProgressBarStyle decodeProgressBarStyle(const Value& value, Path& path);
[[nodiscard]] ProgressBarStyles decodeProgressBarStyles(const Value& value, Path& path);
[[nodiscard]] LoadScreenStyle decodeLoadScreenStyle(const Value& value, Path& path);

/// An absent padding size gives no "padding-size" entry at all, never a null.
[[nodiscard]] ValuePtr encode(const ProgressBarStyle& style);
[[nodiscard]] ValuePtr encode(const ProgressBarStyles& style);
[[nodiscard]] ValuePtr encode(const LoadScreenStyle& style);

/// Compact JSON; a present padding size is the first member.
[[nodiscard]] std::string toEncoding(const ProgressBarStyle& style);
[[nodiscard]] std::string toEncoding(const ProgressBarStyles& style);
[[nodiscard]] std::string toEncoding(const LoadScreenStyle& style);

std::ostream& operator<<(std::ostream& out, const ProgressBarStyle& style);
std::ostream& operator<<(std::ostream& out, const LoadScreenStyle& style);
}  // namespace tavren::config::style::vbeta
