#pragma once
// The program's one error type for broken invariants.
#include <stdexcept>

namespace tavren {
/// A broken invariant: a programming error, never a condition the user can cause. Nothing catches it
/// but `main`, so it ends the program with its message and status 1 in every build type.
class InvariantFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
}  // namespace tavren
