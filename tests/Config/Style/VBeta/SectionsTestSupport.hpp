#pragma once
// Shared by the style section tests: the failure text of decoding a YAML text.
#include <gtest/gtest.h>

#include <string>

#include "Config/Style/VBeta/Codec.hpp"

namespace tavren::config::style::vbeta::testing {
/// The failure text of decoding the YAML text with `decode` from the top of a document.
template <class Decode>
std::string failureOf(Decode decode, const std::string& yamlText) {
    Path path;
    try {
        (void)decode(*parseYaml(yamlText), path);
    } catch (const StyleDecodeError& error) {
        return error.what();
    }
    ADD_FAILURE() << "decoded without failure: " << yamlText;
    return {};
}

/// The value decoded from the YAML text.
template <class Decode>
auto decoded(Decode decode, const std::string& yamlText) {
    Path path;
    return decode(*parseYaml(yamlText), path);
}
}  // namespace tavren::config::style::vbeta::testing
