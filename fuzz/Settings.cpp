// Settings decoding from arbitrary bytes: it must never crash, hang or leak, and whatever decodes
// must write and read back as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Config/ReadSettings.hpp"
#include "Config/Settings.hpp"
#include "Config/Yaml.hpp"

using namespace tavren::config;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const SettingsRead read = readSettingsText(bytes);
    // No message means the file's own values, with the accepted version.
    if (read.messages.empty() && read.settings.fileVersion != beta) std::abort();
    if (read.messages.size() > 5) std::abort();

    // Anything that decodes survives a write and a read unchanged (texts that are not UTF-8 cannot
    // be written at all, and say so).
    ValuePtr document;
    try {
        document = parseYaml(bytes);
    } catch (const YamlError&) {
        return 0;
    }
    const auto decoded = decodeSettings(*document);
    if (const auto* settings = std::get_if<Settings>(&decoded)) {
        std::string text;
        try {
            text = settingsFileText(*settings);
        } catch (const YamlError&) {
            return 0;
        }
        const auto again = decodeSettings(*parseYaml(text));
        const auto* back = std::get_if<Settings>(&again);
        if (!back || !(*back == *settings)) std::abort();
    }
    // Every document, whatever its shape, can be written (or refused) without harm.
    try {
        (void)emitYaml(*document);
    } catch (const YamlError&) {
    }
    return 0;
}
