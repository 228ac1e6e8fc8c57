#pragma once
// A visitor made of lambdas, for std::visit over the program's closed variants.

namespace tavren {
/// A visitor made of several lambdas, one per alternative of a variant: std::visit(Overloaded{...}, v).
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace tavren
