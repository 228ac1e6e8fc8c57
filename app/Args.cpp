/*
 * Turns command-line words into an Args value or a list of error texts, and builds the usage text,
 * with one constant option table driving both. A Parser walks the words left to right, sending
 * each to a long- or short-option handler that shares the word index, so an option can take the
 * following word as its argument. Errors go into two lists, merged with the unrecognized ones
 * last. Options end at "--" or at the first word that is not an option, and every word from there
 * on is positional.
 */
#include "Args.hpp"

#include <array>
#include <ostream>
#include <string_view>

namespace tavren::app {
namespace {
struct Option {
    char letter;
    std::string_view longName;
    std::string_view argumentName;  // empty: takes no argument
    std::string_view description;
};

// Both parsing and the usage table read this array, so a new option needs an entry here and a case
// in Parser::apply.
constexpr std::array<Option, 3> options{{
    {'v', "version", "", "print version information"},
    {'h', "help", "", "print usage information"},
    {'c', "config", "FILE", "use an alternate settings file"},
}};

constexpr std::string_view usageHeader =
    "\nThis program lets you edit long-form narration wave files.\n\nYou can launch the program without arguments "
    "from the command-line and\ndrag-and-drop a file into the UI to load it, or you may give the path of\nthe file "
    "you would like to load as an argument at the command-line.\n\nIn addition, the following command-line options "
    "are available:\n";

constexpr std::string_view usageNote =
    "Note: the '--version' and '--help' flags cannot be used with any other flags.\n\nThe program also accepts "
    "options to set and retrieve configuration values\nvia command-line:\n\n  tavren config list                "
    "list the configuration settings\n  tavren config get SETTING         get the value of SETTING\n  tavren config "
    "set SETTING VALUE   set SETTING to VALUE\n  tavren config set SETTING         clear SETTING (if applicable)\n";

// Only pads and never truncates, so a form longer than the width pushes its row's later columns
// right.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string shortForm(const Option& option) {
    std::string form = std::string("-") + option.letter;
    if (!option.argumentName.empty()) form += " " + std::string(option.argumentName);
    return form;
}

std::string longForm(const Option& option) {
    std::string form = "--" + std::string(option.longName);
    if (!option.argumentName.empty()) form += "=" + std::string(option.argumentName);
    return form;
}

/// One line per option, laid out as a table.
std::string optionTable() {
    // Both widths are found before any row is built, so the columns line up. With this table the
    // short forms "-v", "-h" and "-c FILE" give 7, and the long form "--config=FILE" gives 13.
    std::size_t shortWidth = 0;
    std::size_t longWidth = 0;
    for (const auto& option : options) {
        shortWidth = std::max(shortWidth, shortForm(option).size());
        longWidth = std::max(longWidth, longForm(option).size());
    }
    std::string table;
    for (const auto& option : options)
        table += "  " + padded(shortForm(option), shortWidth) + "  " + padded(longForm(option), longWidth) + "  " +
                 std::string(option.description) + "\n";
    return table;
}

/// Length of the UTF-8 character that starts with this byte (1 for a stray byte), so that an
/// unknown letter outside ASCII is reported whole.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // A lead byte below 0xC0, which includes a stray continuation byte, counts as 1. For "é", the
    // bytes C3 A9 give 2.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (std::size_t k = 1; k < length; ++k)
        if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
    return length;
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& words) : words_(words) {}

    std::variant<Args, OptionErrors> run() {
        Args args = defaultArgs;
        std::size_t i = 0;
        while (i < words_.size()) {
            const std::string& word = words_[i++];
            // The "--" itself is consumed, so it never shows up among the positional words.
            if (word == "--") break;
            if (word.starts_with("--")) {
                longOption(word, i, args);
            } else if (word.size() >= 2 && word[0] == '-') {
                shortOptions(word, i, args);
            } else {
                // Steps back so that this non-option word becomes the first positional word.
                --i;
                break;
            }
        }
        args.positionalArgumentsOf.assign(words_.begin() + static_cast<std::ptrdiff_t>(i), words_.end());
        // Args is returned only when both lists are empty. Otherwise the parsed flags are dropped.
        if (errors_.empty() && unrecognized_.empty()) return args;
        // Ordinary errors come first and unrecognized ones last, as the header documents.
        OptionErrors all = errors_;
        all.insert(all.end(), unrecognized_.begin(), unrecognized_.end());
        return all;
    }

private:
    /// The next word as an option's argument, if there is one.
    std::optional<std::string> nextWord(std::size_t& i) {
        if (i >= words_.size()) return std::nullopt;
        return words_[i++];
    }

    void apply(const Option& option, std::optional<std::string> argument, Args& args) {
        // A repeated "-c" keeps its last argument. Repeating a flag has no extra effect.
        switch (option.letter) {
            case 'v': args.versionFlagOf = true; break;
            case 'h': args.helpFlagOf = true; break;
            case 'c': args.settingsFileOverrideOf = std::move(argument); break;
        }
    }

    void longOption(const std::string& word, std::size_t& i, Args& args) {
        const std::string_view body = std::string_view(word).substr(2);
        const auto equals = body.find('=');
        const std::string name(body.substr(0, equals));
        const Option* selected = nullptr;
        std::size_t prefixMatches = 0;
        for (const auto& option : options) {
            // An exact name stops the search and resets the count to one, so it wins even when it
            // is also a prefix of another name.
            if (option.longName == name) {
                selected = &option;
                prefixMatches = 1;
                break;
            }
            // An empty name, as in "--=x", is a prefix of all three names and so is reported as
            // ambiguous.
            if (option.longName.starts_with(name)) {
                selected = &option;
                ++prefixMatches;
            }
        }
        if (prefixMatches == 0) {
            unrecognized_.push_back("unrecognized option `" + word + "'\n");
            return;
        }
        if (prefixMatches > 1) {
            errors_.push_back("option `--" + name + "' is ambiguous; could be one of:\n" + optionTable());
            return;
        }
        if (selected->argumentName.empty()) {
            if (equals != std::string_view::npos)
                errors_.push_back("option `--" + name + "' doesn't allow an argument\n");
            else
                apply(*selected, std::nullopt, args);
            return;
        }
        // "--config=" yields an empty argument. Plain "--config" takes the next word even if that
        // word starts with "-".
        auto argument = equals != std::string_view::npos ? std::optional(std::string(body.substr(equals + 1)))
                                                         : nextWord(i);
        if (!argument) {
            errors_.push_back("option `--" + name + "' requires an argument " + std::string(selected->argumentName) +
                              "\n");
            return;
        }
        apply(*selected, std::move(argument), args);
    }

    void shortOptions(const std::string& word, std::size_t& i, Args& args) {
        std::size_t at = 1;
        while (at < word.size()) {
            // Letters in one word are handled in turn, so "-vh" sets both flags.
            const std::size_t length = characterLength(word, at);
            const std::string letter = word.substr(at, length);
            at += length;
            const Option* selected = nullptr;
            for (const auto& option : options)
                if (letter.size() == 1 && option.letter == letter[0]) selected = &option;
            if (!selected) {
                unrecognized_.push_back("unrecognized option `-" + letter + "'\n");
                // An unknown letter does not stop the scan of the rest of the word.
                continue;
            }
            if (selected->argumentName.empty()) {
                apply(*selected, std::nullopt, args);
                continue;
            }
            // An option with an argument takes the rest of the word, else the next word.
            auto argument = at < word.size() ? std::optional(word.substr(at)) : nextWord(i);
            if (!argument)
                errors_.push_back("option `-" + letter + "' requires an argument " +
                                  std::string(selected->argumentName) + "\n");
            else
                apply(*selected, std::move(argument), args);
            // The argument used up the rest of the word, or the word was already at its end, so
            // the scan stops.
            return;
        }
    }

    // This is a reference, so the Parser must not outlive the caller's vector; parseArgs keeps
    // both within one call.
    const std::vector<std::string>& words_;
    OptionErrors errors_;
    OptionErrors unrecognized_;
};
}  // namespace

// A Parser is used for a single run, since its error lists only ever grow.
std::variant<Args, OptionErrors> parseArgs(const std::vector<std::string>& words) { return Parser(words).run(); }

std::string usageText() {
    return std::string(usageHeader) + "\n" + optionTable() + "\n" + std::string(usageNote) + "\n";
}

void printUsage(std::ostream& out) { out << usageText(); }
}  // namespace tavren::app
