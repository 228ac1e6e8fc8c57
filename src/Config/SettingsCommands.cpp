/*
 * Runs the command-line settings commands: list the setting names, print one value, or set one
 * value in the settings file. A typed value passes through numeralOf (blanks, balanced
 * parentheses, a leading minus), then integerLiteral (decimal, 0x, 0o), then parseInteger or
 * parseFloat. It is then checked by the same validators the settings reader uses. cmdGettables and
 * cmdSettables build name-keyed maps over one record, and each setter works on a copy, so nothing
 * changes until setSetting writes the result with replaceSettingsFile. getSetting and setSetting
 * refuse to act when reading the file gave any message, and print the messages instead.
 */
#include "Config/SettingsCommands.hpp"

#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>

#include "Config/ReadSettings.hpp"
#include "Config/Show.hpp"
#include "Config/YamlNumber.hpp"

namespace tavren::config {
namespace {
/// A number in the command line's syntax: sign and literal, parentheses and blanks stripped.
struct Numeral {
    // Points into the caller's text, so it is valid only while that text lives.
    bool negative = false;
    std::string_view literal;
};

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Accepts blanks, any number of opening parentheses, an optional minus, then a literal ending at a
// blank or parenthesis. After that must come exactly as many closing parentheses as were opened,
// and nothing else. Example: " ( -0x1F ) " gives negative with "0x1F". "((5)" leaves one
// parenthesis open and "5 6" leaves text over, so both fail. "-(5)" fails because the minus must
// follow the parentheses, leaving an empty literal.
std::optional<Numeral> numeralOf(std::string_view text) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i])) ++i;
    };
    std::size_t open = 0;
    skipBlanks();
    while (i < text.size() && text[i] == '(') {
        ++open;
        ++i;
        skipBlanks();
    }
    Numeral numeral;
    if (i < text.size() && text[i] == '-') {
        numeral.negative = true;
        ++i;
        skipBlanks();
    }
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i]) && text[i] != '(' && text[i] != ')') ++i;
    numeral.literal = text.substr(start, i - start);
    if (numeral.literal.empty()) return std::nullopt;
    skipBlanks();
    while (open > 0 && i < text.size() && text[i] == ')') {
        --open;
        ++i;
        skipBlanks();
    }
    if (open != 0 || i != text.size()) return std::nullopt;
    return numeral;
}

bool allOf(std::string_view text, int (*test)(int)) {
    if (text.empty()) return false;
    for (char c : text)
        if (!test(static_cast<unsigned char>(c))) return false;
    return true;
}

int isOctal(int c) { return c >= '0' && c <= '7'; }

/// An integer literal: its base and digits.
struct IntegerLiteral {
    unsigned base = 10;
    std::string_view digits;
};

std::optional<IntegerLiteral> integerLiteral(std::string_view literal) {
    // A prefix needs at least one digit after it (size > 2) and ignores case: "0x1f" and "0X1F"
    // are base 16, "0o17" base 8. Anything else must be all decimal digits, so "007" is 7 while
    // "0b101" and "1e3" are refused.
    if (literal.size() > 2 && literal[0] == '0') {
        const char base = static_cast<char>(std::tolower(static_cast<unsigned char>(literal[1])));
        const auto digits = literal.substr(2);
        if (base == 'x' && allOf(digits, std::isxdigit)) return IntegerLiteral{16, digits};
        if (base == 'o' && allOf(digits, isOctal)) return IntegerLiteral{8, digits};
    }
    if (allOf(literal, std::isdigit)) return IntegerLiteral{10, literal};
    return std::nullopt;
}

/// The integer, or nothing when the text is no integer or lies outside the signed 64-bit range.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    const auto numeral = numeralOf(text);
    if (!numeral) return std::nullopt;
    const auto literal = integerLiteral(numeral->literal);
    if (!literal) return std::nullopt;
    // A minus allows a magnitude up to 2^63 so that the minimum int64 parses; otherwise the bound
    // is 2^63 - 1.
    const std::uint64_t limit = numeral->negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (char c : literal->digits) {
        // Letters occur only in base 16, already checked by integerLiteral, so lowering them and
        // subtracting 'a' gives 10 to 15.
        const auto digit = static_cast<std::uint64_t>(std::isdigit(static_cast<unsigned char>(c))
                                                           ? c - '0'
                                                           : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        // Checks before multiplying that magnitude * base + digit stays within the limit. Example
        // "9223372036854775808": at the last digit the magnitude is 922337203685477580, above
        // (2^63 - 1 - 8) / 10 = 922337203685477579, so it fails. With a minus the bound is
        // 922337203685477580 and it passes.
        if (magnitude > (limit - digit) / literal->base) return std::nullopt;
        magnitude = magnitude * literal->base + digit;
    }
    // The negation is done unsigned, so a magnitude of 2^63 wraps to the minimum int64 instead of
    // overflowing a signed negation.
    return numeral->negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude)
                             : static_cast<std::int64_t>(magnitude);
}

std::optional<float> parseFloat(std::string_view text) {
    const auto numeral = numeralOf(text);
    if (!numeral) return std::nullopt;
    std::optional<float> magnitude;
    // "Infinity" and "NaN" must match exactly; the sign is applied afterwards, so "-Infinity"
    // gives negative infinity.
    if (numeral->literal == "Infinity") {
        magnitude = std::numeric_limits<float>::infinity();
    } else if (numeral->literal == "NaN") {
        magnitude = std::numeric_limits<float>::quiet_NaN();
    } else if (const auto literal = integerLiteral(numeral->literal); literal && literal->base != 10) {
        magnitude = Number::parse((literal->base == 16 ? "0x" : "0o") + std::string(literal->digits))->toFloat();
    } else {
        // Decimal digits with an optional fraction and exponent: the YAML numeral without a sign.
        const char first = numeral->literal.front();
        // A leading digit is required here, so ".5", "+5" and "inf" are refused before
        // Number::parse sees them.
        if (first < '0' || first > '9') return std::nullopt;
        const auto number = Number::parse(numeral->literal);
        if (!number) return std::nullopt;
        magnitude = number->toFloat();
    }
    return numeral->negative ? -*magnitude : *magnitude;
}

std::string parseError(std::string_view name) { return "Unable to parse '" + std::string(name) + "' value"; }

std::string justOrNothing(const std::optional<std::int64_t>& value) {
    return value ? "Just " + std::to_string(*value) : "Nothing";
}

// The record arrives by value, so the setter's captured record is left as it was; a rejection's
// text becomes the error.
template <typename T>
SetResult checked(const Validation<T>& validation, Settings settings, T Settings::*field) {
    if (const auto* rejection = std::get_if<Rejection>(&validation)) return rejection->text;
    settings.*field = std::get<T>(validation);
    return settings;
}

void printAll(const std::vector<std::string>& messages, std::ostream& out) {
    for (const auto& message : messages) out << message << '\n';
}
}  // namespace

// Only exactly empty text clears the span; blanks alone reach parseInteger, find no literal and
// fail.
std::variant<std::optional<std::int64_t>, std::string> parseDefaultViewSpanInS(std::string_view text) {
    if (text.empty()) return std::optional<std::int64_t>{};
    if (auto value = parseInteger(text)) return std::optional<std::int64_t>{*value};
    return parseError(defaultViewSpanInSField);
}

std::variant<std::int64_t, std::string> parseMaxIntraclipSilenceInMs(std::string_view text) {
    if (auto value = parseInteger(text)) return *value;
    return parseError(maxIntraclipSilenceInMsField);
}

std::variant<std::int64_t, std::string> parsePlaybackBufferSampleCount(std::string_view text) {
    if (auto value = parseInteger(text)) return *value;
    return parseError(playbackBufferSampleCountField);
}

std::variant<float, std::string> parseThresholdIndBDown(std::string_view text) {
    if (auto value = parseFloat(text)) return *value;
    return parseError(thresholdIndBDownField);
}

std::map<std::string, std::string> cmdGettables(const Settings& settings) {
    return {
        {std::string(audioDriverNameField),
         settings.audioDriverName ? "Just " + quotedText(*settings.audioDriverName) : "Nothing"},
        {std::string(defaultViewSpanInSField), justOrNothing(settings.defaultViewSpanInS)},
        {std::string(maxIntraclipSilenceInMsField), std::to_string(settings.maxIntraclipSilenceInMs)},
        {std::string(playbackBufferSampleCountField), std::to_string(settings.playbackBufferSampleCount)},
        {std::string(thresholdIndBDownField), showFloat(settings.thresholdIndBDown)},
    };
}

// There is no entry for file-version, so it cannot be set here. Each setter captures a copy of the
// record and returns a changed copy or the error text.
std::map<std::string, Setter> cmdSettables(const Settings& settings) {
    return {
        {std::string(audioDriverNameField),
         [settings](std::string_view value) -> SetResult {
             Settings next = settings;
             // The driver name is taken as typed and unchecked; empty text clears it.
             next.audioDriverName = value.empty() ? std::nullopt : std::optional<std::string>(value);
             return next;
         }},
        {std::string(defaultViewSpanInSField),
         [settings](std::string_view value) -> SetResult {
             auto parsed = parseDefaultViewSpanInS(value);
             if (auto* error = std::get_if<std::string>(&parsed)) return *error;
             return checked(validateDefaultViewSpanInS(std::get<0>(parsed)), settings, &Settings::defaultViewSpanInS);
         }},
        {std::string(maxIntraclipSilenceInMsField),
         [settings](std::string_view value) -> SetResult {
             auto parsed = parseMaxIntraclipSilenceInMs(value);
             if (auto* error = std::get_if<std::string>(&parsed)) return *error;
             return checked(validateMaxIntraclipSilenceInMs(std::get<0>(parsed)), settings,
                            &Settings::maxIntraclipSilenceInMs);
         }},
        {std::string(playbackBufferSampleCountField),
         [settings](std::string_view value) -> SetResult {
             auto parsed = parsePlaybackBufferSampleCount(value);
             if (auto* error = std::get_if<std::string>(&parsed)) return *error;
             return checked(validatePlaybackBufferSampleCount(std::get<0>(parsed)), settings,
                            &Settings::playbackBufferSampleCount);
         }},
        {std::string(thresholdIndBDownField),
         [settings](std::string_view value) -> SetResult {
             auto parsed = parseThresholdIndBDown(value);
             if (auto* error = std::get_if<std::string>(&parsed)) return *error;
             return checked(validateThresholdIndBDown(std::get<0>(parsed)), settings, &Settings::thresholdIndBDown);
         }},
    };
}

void listSettings(std::ostream& out) {
    // Names come from the map's keys, so they print in sorted order; the default values themselves
    // are not used.
    for (const auto& [name, value] : cmdGettables(defaultSettings)) out << name << '\n';
}

void getSetting(std::string_view name, const std::filesystem::path& settingsFilePath, std::ostream& out) {
    const SettingsRead read = readSettingsFile(settingsFilePath);
    // Any message, even the version message alone, stops the command: the messages are printed and
    // no value is.
    if (!read.messages.empty()) return printAll(read.messages, out);
    const auto gettables = cmdGettables(read.settings);
    const auto found = gettables.find(std::string(name));
    if (found == gettables.end()) {
        out << "Could not find setting named " << name << '\n';
        return;
    }
    out << found->second << '\n';
}

void setSetting(std::string_view name, std::string_view value, const std::filesystem::path& settingsFilePath,
                std::ostream& out) {
    const SettingsRead read = readSettingsFile(settingsFilePath);
    // As in getSetting, any message from reading stops here, so a file with a refused field is
    // never rewritten by a set.
    if (!read.messages.empty()) return printAll(read.messages, out);
    const auto settables = cmdSettables(read.settings);
    const auto found = settables.find(std::string(name));
    if (found == settables.end()) {
        out << "Could not find setting named " << name << '\n';
        return;
    }
    const SetResult result = found->second(value);
    if (const auto* error = std::get_if<std::string>(&result)) {
        out << *error << '\n';
        return;
    }
    // The whole file is rewritten from the record read plus the one change, and a write failure
    // propagates before the confirmation. The value is echoed as typed, so "0x400" is echoed
    // though 1024 is stored.
    replaceSettingsFile(settingsFilePath, std::get<Settings>(result));
    out << "Set '" << name << "' to '" << value << "'." << '\n';
}
}  // namespace tavren::config
