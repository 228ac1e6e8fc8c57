#pragma once
// The one error of a failed SDL, SDL_ttf or SDL_image call. Nothing catches it but `main`, which prints
// its text and ends the program with status 1.
#include <optional>
#include <stdexcept>
#include <string>

namespace tavren::graphics {
/// A call that reported failure (a null handle or a negative result): the program's label of the
/// operation where it has one, the C function and SDL's own error text. what() is "SDL call failed: ",
/// the label and the function in parentheses (or the function alone), ": " and SDL's text, e.g.
/// "SDL call failed: SDL.Video.copy (SDL_RenderCopy): Invalid texture".
class SdlCallFailure : public std::runtime_error {
public:
    SdlCallFailure(std::optional<std::string> label, std::string function, std::string sdlError);
    [[nodiscard]] const std::optional<std::string>& labelOf() const { return label_; }
    [[nodiscard]] const std::string& functionOf() const { return function_; }
    [[nodiscard]] const std::string& sdlErrorOf() const { return sdlError_; }

private:
    std::optional<std::string> label_;
    std::string function_;
    std::string sdlError_;
};
}  // namespace tavren::graphics
