#pragma once
// What every screen knows of the running program: its name, the configuration in force and the window
// with its renderer and assets. The screen loop builds one per run and hands the same value to every screen.
#include <concepts>
#include <string>
#include <string_view>

#include "Config/ConfigFiles.hpp"
#include "Graphics/Context.hpp"

namespace tavren::globalcontext {
/// The program's name: the window's title at start and the last part of every screen's title.
inline constexpr std::string_view programName = "tavren";

/// An immutable value; copies share the graphics context's window, renderer and flag cell.
struct GlobalContext {
    std::string programName;
    config::Config config;
    graphics::GraphicsContext graphicsContext;
};
[[nodiscard]] inline const std::string& programNameOf(const GlobalContext& c) { return c.programName; }
[[nodiscard]] inline const config::Config& configOf(const GlobalContext& c) { return c.config; }
[[nodiscard]] inline const graphics::GraphicsContext& graphicsContextOf(const GlobalContext& c) {
    return c.graphicsContext;
}

/// The settings in force.
[[nodiscard]] inline const config::Settings& getSettings(const GlobalContext& c) { return c.config.settings; }
/// The style in force.
[[nodiscard]] inline const config::Style& getStyle(const GlobalContext& c) { return c.config.style; }
/// The same context carrying another style; the given one is left as it was.
[[nodiscard]] GlobalContext updateStyle(const config::Style& style, const GlobalContext& context);
/// The program's name.
[[nodiscard]] inline const std::string& getProgramName(const GlobalContext& c) { return c.programName; }
/// The window, its renderer, the assets and the high-density flag.
[[nodiscard]] inline const graphics::GraphicsContext& getGraphicsContext(const GlobalContext& c) {
    return c.graphicsContext;
}
/// The same context with another graphics context (a screen's own textures added); the given one is left as
/// it was.
[[nodiscard]] GlobalContext withGraphicsContext(const graphics::GraphicsContext& graphics,
                                                const GlobalContext& context);

/// A context that carries the settings in force.
template <class Context>
concept HasSettings = requires(const Context& context) {
    { getSettings(context) } -> std::convertible_to<const config::Settings&>;
};
/// A context that carries the program's name.
template <class Context>
concept HasProgramName = requires(const Context& context) {
    { getProgramName(context) } -> std::convertible_to<const std::string&>;
};
/// A context that carries the graphics context.
template <class Context>
concept HasGraphicsContext = requires(const Context& context) {
    { getGraphicsContext(context) } -> std::convertible_to<const graphics::GraphicsContext&>;
};
static_assert(HasSettings<GlobalContext> && config::HasStyle<GlobalContext> && HasProgramName<GlobalContext> &&
              HasGraphicsContext<GlobalContext>);
}  // namespace tavren::globalcontext
