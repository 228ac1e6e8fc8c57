// src/Config/Style.cpp
#include "Config/Style.hpp"

#include <new>

#include "Config/ConfigFiles.hpp"
#include "Config/Style/VBeta.hpp"
#include "Config/TextFile.hpp"
#include "Config/Yaml.hpp"
#include "File/File.hpp"
#include "Primitive/Parser.hpp"

namespace tavren::config {
namespace {

// A text in double quotes, with quotes, backslashes, control and non-ASCII characters escaped.
std::string quoted(const std::string& text) {
    return primitive::parser::doubleQuoted(primitive::parser::decodeUtf8(text));
}

// The reason sits between two blank lines, for example "Error reading style file:\n\nMultiple YAML
// documents\n\nUsing default style instead".
std::string messageFor(const std::string& reason) {
    return "Error reading style file:\n\n" + reason + "\n\nUsing default style instead";
}

// What went wrong, its kind named first.
std::string readingFailure(const std::filesystem::path& path) {
    // Rethrows the exception being handled, so this must be called only from inside a catch block;
    // outside one, throw; calls std::terminate. Handlers are tried in order, so the specific kinds
    // must stay before std::exception and the catch-all.
    try {
        throw;
    } catch (const FileError&) {
        return "Unreadable file: Yaml file not found: " + path.string();
    } catch (const YamlError& error) {
        std::string details = error.what();
        if (details.find("more than one document") != std::string::npos) return "Multiple YAML documents";
        const std::string lead = "invalid YAML: ";
        // The parser's own "invalid YAML: " prefix is removed so the kind is not named twice.
        if (details.rfind(lead, 0) == 0) details.erase(0, lead.size());
        return "Invalid YAML: " + details;
    } catch (const style::vbeta::StyleDecodeError& error) {
        return "Decoding failure: " + quoted(error.what());
    } catch (const std::bad_alloc&) {
        return "Out of memory while reading " + path.string();
    } catch (const std::exception& error) {
        return std::string("Unexpected failure: ") + error.what();
    } catch (...) {
        return "Unexpected failure";
    }
}

}  // namespace

std::pair<Style, std::vector<std::string>> readStyleFile(const std::filesystem::path& path) noexcept {
    // The inner catch builds the message, which can itself throw, for instance std::bad_alloc; the
    // outer catch keeps the noexcept promise.
    try {
        try {
            const ValuePtr document = parseYaml(readTextFile(path));
            return {style::vbeta::toStyle(style::vbeta::decodeStyle(*document)), {}};
        } catch (...) {
            return {defaultStyle(), {messageFor(readingFailure(path))}};
        }
    } catch (...) {
        // Not even the message could be built (memory): the default style alone still starts the program.
        try {
            return {defaultStyle(), {}};
        } catch (...) {
            // If even copying the default style fails there is nothing to return; leaving a
            // noexcept function by an exception would end in std::terminate as well.
            std::terminate();
        }
    }
}

std::string defaultStyleFileText() { return emitYaml(*style::vbeta::encode(style::vbeta::defaultStyle())); }

void establishStyleFile(const std::filesystem::path& path) {
    if (fileExistsAt(path)) return;
    // Directory creation sits outside the try, so its filesystem_error reaches the caller
    // unchanged.
    file::createDirectories(file::directoryPartOf(path));
    const std::string text = defaultStyleFileText();
    // Both failure kinds from the write become one FileError whose message names the path.
    try {
        replaceTextFile(path, text);
    } catch (const FileError&) {
        throw FileError("could not open file for write: " + path.string());
    } catch (const std::filesystem::filesystem_error&) {
        throw FileError("could not open file for write: " + path.string());
    }
}
}  // namespace tavren::config
