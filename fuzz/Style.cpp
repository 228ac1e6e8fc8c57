// Decodes arbitrary bytes as a style file and as a colour text. Whatever decodes must survive
// writing and reading back unchanged; nothing may crash or throw anything but the decoding errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>

#include "Config/Style.hpp"
#include "Config/Style/VBeta.hpp"
#include "Config/Yaml.hpp"
#include "Primitive/Color.hpp"

namespace {
using namespace tavren;

void checkColor(std::string_view text) {
    const auto parsed = primitive::parseColor(text);
    if (const auto* color = std::get_if<primitive::Color>(&parsed)) {
        const auto again = primitive::parseColor(std::string_view(primitive::show(*color)));
        if (!std::holds_alternative<primitive::Color>(again) || std::get<primitive::Color>(again) != *color)
            std::abort();
    } else {
        (void)primitive::show(std::get<primitive::ParseError>(parsed));
    }
}

void checkStyle(std::string_view bytes) {
    config::ValuePtr document;
    try {
        document = config::parseYaml(bytes);
    } catch (const config::YamlError&) {
        return;
    }
    config::style::vbeta::Style style;
    try {
        style = config::style::vbeta::decodeStyle(*document);
    } catch (const config::style::vbeta::StyleDecodeError& error) {
        (void)error.what();
        return;
    }
    (void)config::style::vbeta::toStyle(style);
    const std::string written = config::emitYaml(*config::style::vbeta::encode(style));
    if (config::style::vbeta::decodeStyle(*config::parseYaml(written)) != style) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The default file is the richest seed; write it when asked so it never goes stale.
    if (const char* dir = std::getenv("TAVREN_FUZZ_WRITE_SEEDS"))
        std::ofstream(std::filesystem::path(dir) / "default-style.yaml", std::ios::binary)
            << tavren::config::defaultStyleFileText();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkColor(bytes);
    checkStyle(bytes);
    return 0;
}
