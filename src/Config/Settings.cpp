/*
 * Converts the settings record to the YAML document model and back, and gives it equality and a
 * printed form for tests. encodeSettings and decodeSettings mirror each other. Absent optional
 * fields become null, and the threshold's not-a-number and infinite values become null and the
 * texts "+inf" and "-inf", which decodeThreshold reads back. settingsFileText emits the encoded
 * document, and replaceSettingsFile writes that text through replaceTextFile. Decoding stops at
 * the first failing key and returns the failure as a value.
 */
#include "Config/Settings.hpp"

#include <cmath>
#include <limits>
#include <ostream>

#include "Config/Show.hpp"
#include "Config/TextFile.hpp"

namespace tavren::config {
namespace {
ValuePtr optionalInteger(const std::optional<std::int64_t>& value) {
    return value ? makeNumber(Number::fromInteger(*value)) : makeNull();
}

// Not-a-number is checked first and stored as null; infinities become texts that decodeThreshold
// turns back into floats.
ValuePtr threshold(float value) {
    if (std::isnan(value)) return makeNull();
    if (std::isinf(value)) return makeText(value > 0 ? "+inf" : "-inf");
    return makeNumber(Number::fromFloat(value));
}

// The key must be present. Null becomes not-a-number, which validation later refuses, and any
// other text falls to decodeFloat, which is given the key for its failure.
float decodeThreshold(const Mapping& top) {
    const Value& value = requireKey(top, thresholdIndBDownField);
    if (std::holds_alternative<Null>(value.data)) return std::numeric_limits<float>::quiet_NaN();
    if (const auto* text = std::get_if<std::string>(&value.data)) {
        if (*text == "+inf") return std::numeric_limits<float>::infinity();
        if (*text == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return decodeFloat(value, thresholdIndBDownField);
}

std::ostream& printOptional(std::ostream& out, const auto& value) {
    if (value) return out << *value;
    return out << "absent";
}
}  // namespace

bool operator==(const Settings& a, const Settings& b) {
    // Needed because not-a-number never equals itself: without it a record with a not-a-number
    // threshold would not equal its own copy or its decoded file.
    const bool sameThreshold = a.thresholdIndBDown == b.thresholdIndBDown ||
                               (std::isnan(a.thresholdIndBDown) && std::isnan(b.thresholdIndBDown));
    return a.audioDriverName == b.audioDriverName && a.defaultViewSpanInS == b.defaultViewSpanInS &&
           a.fileVersion == b.fileVersion && a.maxIntraclipSilenceInMs == b.maxIntraclipSilenceInMs &&
           a.playbackBufferSampleCount == b.playbackBufferSampleCount && sameThreshold;
}

std::ostream& operator<<(std::ostream& out, const Settings& settings) {
    out << "Settings{audioDriverName=";
    if (settings.audioDriverName) out << quotedText(*settings.audioDriverName);
    else out << "absent";
    out << ", defaultViewSpanInS=";
    printOptional(out, settings.defaultViewSpanInS);
    return out << ", fileVersion=" << quotedText(settings.fileVersion)
               << ", maxIntraclipSilenceInMs=" << settings.maxIntraclipSilenceInMs
               << ", playbackBufferSampleCount=" << settings.playbackBufferSampleCount
               << ", thresholdIndBDown=" << showFloat(settings.thresholdIndBDown) << "}";
}

Value encodeSettings(const Settings& settings) {
    Mapping mapping;
    mapping.set(std::string(audioDriverNameField),
                settings.audioDriverName ? makeText(*settings.audioDriverName) : makeNull());
    mapping.set(std::string(defaultViewSpanInSField), optionalInteger(settings.defaultViewSpanInS));
    mapping.set(std::string(fileVersionField), makeText(settings.fileVersion));
    mapping.set(std::string(maxIntraclipSilenceInMsField),
                makeNumber(Number::fromInteger(settings.maxIntraclipSilenceInMs)));
    mapping.set(std::string(playbackBufferSampleCountField),
                makeNumber(Number::fromInteger(settings.playbackBufferSampleCount)));
    mapping.set(std::string(thresholdIndBDownField), threshold(settings.thresholdIndBDown));
    return Value{std::move(mapping)};
}

std::string settingsFileText(const Settings& settings) { return emitYaml(encodeSettings(settings)); }

// The first two keys may be missing or null (absent); the other four must be present. Only
// DecodeError is turned into a value; any other exception propagates to the caller.
std::variant<Settings, DecodeError> decodeSettings(const Value& document) {
    try {
        const Mapping& top = topLevelMapping(document);
        Settings settings;
        const Value* driver = findNonNull(top, audioDriverNameField);
        settings.audioDriverName =
            driver ? std::optional(decodeText(*driver, audioDriverNameField)) : std::nullopt;
        const Value* span = findNonNull(top, defaultViewSpanInSField);
        settings.defaultViewSpanInS = span ? std::optional(decodeInt64(*span, defaultViewSpanInSField)) : std::nullopt;
        settings.fileVersion = decodeText(requireKey(top, fileVersionField), fileVersionField);
        settings.maxIntraclipSilenceInMs =
            decodeInt64(requireKey(top, maxIntraclipSilenceInMsField), maxIntraclipSilenceInMsField);
        settings.playbackBufferSampleCount =
            decodeInt64(requireKey(top, playbackBufferSampleCountField), playbackBufferSampleCountField);
        settings.thresholdIndBDown = decodeThreshold(top);
        return settings;
    } catch (const DecodeError& error) {
        return error;
    }
}

void replaceSettingsFile(const std::filesystem::path& path, const Settings& settings) {
    // The text is built in full before replaceTextFile is called, so a failure to emit it leaves
    // the file untouched.
    replaceTextFile(path, settingsFileText(settings));
}
}  // namespace tavren::config
