/*
 * Builds one string of shell metacharacters followed by bytes 1 through 255.
 */
#include "Support/EveryByte.hpp"

namespace tavren::testing {
std::string everyByteButNul() {
    std::string text = "-n $HOME `id` ; rm -rf * | \"q\" 'q' \\ ";
    for (int byte = 1; byte < 256; ++byte) text.push_back(static_cast<char>(byte));
    return text;
}
}  // namespace tavren::testing
