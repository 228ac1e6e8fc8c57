#pragma once
// The command line: options, usage text and option errors. Parsed by hand, because the error texts
// and their order are fixed and a general option library gives neither.
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavren::app {
/// The parsed command line.
struct Args {
    /// "-v" or "--version" was given.
    bool versionFlagOf = false;
    /// "-h" or "--help" was given.
    bool helpFlagOf = false;
    /// The argument of "-c"/"--config": a settings file to use instead of the default one.
    std::optional<std::string> settingsFileOverrideOf;
    /// The words that are not options, in order.
    std::vector<std::string> positionalArgumentsOf;
    friend bool operator==(const Args&, const Args&) = default;
};
/// Nothing given.
inline const Args defaultArgs{};

/// The parse errors, each ending in a newline: all but "unrecognized option" ones in
/// command-line order, then the "unrecognized option" ones in command-line order.
using OptionErrors = std::vector<std::string>;

/// Reads the words (without the program's name): options first; "--" or the first word that is not
/// an option ends them. Long options may be abbreviated to any unambiguous prefix.
[[nodiscard]] std::variant<Args, OptionErrors> parseArgs(const std::vector<std::string>& words);
/// The whole usage text, beginning and ending with a blank line.
[[nodiscard]] std::string usageText();
/// Prints usageText() to `out`.
void printUsage(std::ostream& out);
}  // namespace tavren::app
