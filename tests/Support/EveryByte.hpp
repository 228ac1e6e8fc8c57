#pragma once
// A text that a program's argument can carry but a careless hand would change: for tests of what passes to another
// program, or between the program and one, byte for byte.
#include <string>

namespace tavren::testing {
/// A shell's words, quotes and backslash, then every byte from 1 to 255: every byte but NUL, which no argument holds.
[[nodiscard]] std::string everyByteButNul();
}  // namespace tavren::testing
