/*
 * Builds the failure's text once, for std::runtime_error, and keeps the label, function and SDL
 * text for callers that read them apart.
 */
#include "Graphics/SdlCallFailure.hpp"

#include <utility>

namespace tavren::graphics {
namespace {
std::string failureText(const std::optional<std::string>& label, const std::string& function,
                        const std::string& sdlError) {
    std::string text = "SDL call failed: ";
    // A missing label leaves the function alone: no label, "SDL_RenderClear" and SDL text "E" give
    // "SDL call failed: SDL_RenderClear: E".
    text += label ? *label + " (" + function + ")" : function;
    return text + ": " + sdlError;
}
}  // namespace

// The base is built first, from the arguments before they are moved into the members.
SdlCallFailure::SdlCallFailure(std::optional<std::string> label, std::string function, std::string sdlError)
    : std::runtime_error(failureText(label, function, sdlError)),
      label_(std::move(label)),
      function_(std::move(function)),
      sdlError_(std::move(sdlError)) {}
}  // namespace tavren::graphics
