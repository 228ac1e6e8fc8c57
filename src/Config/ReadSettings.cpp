/*
 * Turns the settings file, or bytes already read, into the settings in force plus messages for the
 * user, without ever throwing. Both entry points run their read inside guarded: parse the YAML,
 * decode it with decodeSettings, then validate. Any decoding failure or exception replaces
 * everything with defaultSettings and a single message. validate keeps each accepted field and
 * swaps each refused one for its default via defaultIfInvalid. It lists the version message first,
 * then one message per refused field in field order. The validators are shared with the
 * command-line setters.
 */
#include "Config/ReadSettings.hpp"

#include <algorithm>
#include <new>

#include "Config/Show.hpp"

namespace tavren::config {
namespace {
// Example: a refused threshold gives "threshold-in-dB-down setting should be a negative number",
// two newlines, then "Using default value of -60.0 instead.".
std::string message(const Rejection& rejection, const std::string& fallbackText) {
    return rejection.text + "\n\nUsing default value of " + fallbackText + " instead.";
}

SettingsRead decodeError(const std::string& text) {
    return {defaultSettings, {"Error reading settings file:\n\n" + text + "\n\nUsing default settings instead."}};
}

// audio-driver and file-version are kept unchecked; an unknown version only adds the version
// message and keeps the version that was read.
SettingsRead validate(const Settings& s) {
    const auto span = validateDefaultViewSpanInS(s.defaultViewSpanInS);
    const auto silence = validateMaxIntraclipSilenceInMs(s.maxIntraclipSilenceInMs);
    const auto buffer = validatePlaybackBufferSampleCount(s.playbackBufferSampleCount);
    const auto threshold = validateThresholdIndBDown(s.thresholdIndBDown);
    const Settings& d = defaultSettings;
    SettingsRead read;
    read.settings = Settings{s.audioDriverName,
                             defaultIfInvalid(d.defaultViewSpanInS, span),
                             s.fileVersion,
                             defaultIfInvalid(d.maxIntraclipSilenceInMs, silence),
                             defaultIfInvalid(d.playbackBufferSampleCount, buffer),
                             defaultIfInvalid(d.thresholdIndBDown, threshold)};
    if (std::find(validFileVersionStrings.begin(), validFileVersionStrings.end(), s.fileVersion) ==
        validFileVersionStrings.end())
        read.messages.emplace_back(fileVersionErrorMessage);
    auto append = [&read](std::vector<std::string> more) {
        read.messages.insert(read.messages.end(), more.begin(), more.end());
    };
    append(logErrorAndDefaultMessage(span, d.defaultViewSpanInS));
    append(logErrorAndDefaultMessage(silence, d.maxIntraclipSilenceInMs));
    append(logErrorAndDefaultMessage(buffer, d.playbackBufferSampleCount));
    append(logErrorAndDefaultMessage(threshold, d.thresholdIndBDown));
    return read;
}

/// Runs a read; whatever it throws becomes the one message of the defaults.
template <class Read>
SettingsRead guarded(Read read) noexcept {
    // The inner handlers build strings that can themselves fail for lack of memory; the outer
    // catch-all keeps such a failure from leaving this noexcept function, which would end the
    // program.
    try {
        try {
            return read();
        } catch (const std::bad_alloc&) {
            return decodeError("not enough memory to read the settings");
        } catch (const std::exception& error) {
            return decodeError(error.what());
        } catch (...) {
            return decodeError("an unexpected failure");
        }
    } catch (...) {
        // Not even the message could be built (memory): the defaults alone still let the program start.
        return {defaultSettings, {}};
    }
}

SettingsRead readDocument(const ValuePtr& document) {
    auto decoded = decodeSettings(*document);
    // decodeSettings returns its DecodeError as a value rather than throwing it, yet it gets the
    // same single message as a failure thrown while reading or parsing.
    if (const auto* error = std::get_if<DecodeError>(&decoded)) return decodeError(error->what());
    return validate(std::get<Settings>(decoded));
}
}  // namespace

Validation<std::optional<std::int64_t>> validateDefaultViewSpanInS(std::optional<std::int64_t> value) {
    // Absent is accepted (the whole recording); 0 and negatives are refused.
    if (!value || *value > 0) return value;
    return Rejection{"default-view-span-in-seconds setting must be a positive, non-zero integer"};
}

Validation<std::int64_t> validateMaxIntraclipSilenceInMs(std::int64_t value) {
    if (value >= 0) return value;
    return Rejection{"max-intraclip-silence-in-ms setting must be a non-negative integer"};
}

Validation<std::int64_t> validatePlaybackBufferSampleCount(std::int64_t value) {
    if (value > 0 && isPowerOf2(value)) return value;
    return Rejection{"playback-buffer-sample-count setting must be an integer that is a power of 2"};
}

Validation<float> validateThresholdIndBDown(float value) {
    // Written as 0 > value so that not-a-number, for which every comparison is false, is refused
    // while negative infinity passes.
    if (0.0F > value) return value;
    return Rejection{"threshold-in-dB-down setting should be a negative number"};
}

// n & (n - 1) clears the lowest set bit: 1024 & 1023 is 0, 1000 & 999 is not. n > 0 excludes 0 and
// the minimum int64, whose single set bit is the sign.
bool isPowerOf2(std::int64_t n) { return n > 0 && (n & (n - 1)) == 0; }

std::vector<std::string> logErrorAndDefaultMessage(const Validation<std::optional<std::int64_t>>& v,
                                                   std::optional<std::int64_t> fallback) {
    const auto* rejection = std::get_if<Rejection>(&v);
    if (!rejection) return {};
    // An absent default reads "Nothing", a present one e.g. "Just 20".
    return {message(*rejection, fallback ? "Just " + std::to_string(*fallback) : "Nothing")};
}

std::vector<std::string> logErrorAndDefaultMessage(const Validation<std::int64_t>& v, std::int64_t fallback) {
    const auto* rejection = std::get_if<Rejection>(&v);
    if (!rejection) return {};
    return {message(*rejection, std::to_string(fallback))};
}

std::vector<std::string> logErrorAndDefaultMessage(const Validation<float>& v, float fallback) {
    const auto* rejection = std::get_if<Rejection>(&v);
    if (!rejection) return {};
    return {message(*rejection, showFloat(fallback))};
}

SettingsRead readSettingsText(std::string_view bytes) noexcept {
    // The view is captured by value and the lambda runs before this returns, so the bytes need
    // only outlive the call.
    return guarded([bytes] { return readDocument(parseYaml(bytes)); });
}

SettingsRead readSettingsFile(const std::filesystem::path& path) noexcept {
    return guarded([&path] { return readDocument(readYamlFile(path)); });
}
}  // namespace tavren::config
