#pragma once
// Texts as they are shown in the window: paths and titles are bytes that need not be UTF-8, and a path
// may be too wide to render whole.
#include <functional>
#include <string>
#include <string_view>

namespace tavren::graphics {
/// The bytes as well-formed UTF-8: every well-formed sequence kept, every byte that does not belong to
/// one (a stray continuation, a truncated or overlong sequence, an encoded surrogate, a code beyond
/// U+10FFFF) replaced by U+FFFD, one per byte. The bytes themselves stay what file operations use.
[[nodiscard]] std::string displayableUtf8(std::string_view bytes);

/// The well-formed UTF-8 text when `fits` accepts it; otherwise "..." followed by the longest tail of
/// whole characters with which `fits` accepts it, or "..." alone when no tail fits. `fits` must accept
/// a shorter tail whenever it accepts a longer one.
[[nodiscard]] std::string elideToFit(std::string_view utf8, const std::function<bool(std::string_view)>& fits);
}  // namespace tavren::graphics
