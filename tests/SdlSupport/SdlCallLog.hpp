#pragma once
// The SDL, SDL_ttf and SDL_image calls of the code under test, recorded by wrappers that the SDL test
// binaries put in front of the libraries' own functions (each wrapper records, then calls the library).
// Calls the libraries make among themselves are recorded too where they go through the public entry
// points, so tests pick calls by the handles they care about.
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tavren::testing {
/// One recorded call.
struct SdlCall {
    std::string function;
    const void* handle = nullptr;  ///< the handle it was given or, for a constructor, returned
    std::string detail;            ///< path and point size, text and colours, title, sizes: what it has
    friend bool operator==(const SdlCall&, const SdlCall&) = default;
};
std::ostream& operator<<(std::ostream& out, const SdlCall& call);

/// The calls recorded since the last forgetSdlCalls, in order.
[[nodiscard]] std::vector<SdlCall> sdlCalls();
void forgetSdlCalls();
/// The recorded calls of the named functions only, in order.
[[nodiscard]] std::vector<SdlCall> sdlCallsOf(std::initializer_list<std::string_view> functions);
/// The functions' names of the calls, in order.
[[nodiscard]] std::vector<std::string> functionsOf(const std::vector<SdlCall>& calls);
/// How many recorded calls the function had.
[[nodiscard]] std::size_t sdlCallCount(std::string_view function);

/// Closes the fonts and frees the decoded images that were opened and not released: what a start-up that
/// failed part-way leaves behind (the program ends there; a test must not leak it).
void releaseLeftovers();
}  // namespace tavren::testing
