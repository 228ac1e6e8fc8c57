#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "App/MainLoop.hpp"
#include "Args.hpp"
#include "Config/ConfigFiles.hpp"
#include "Config/SettingsCommands.hpp"
#include "Config/Show.hpp"
#include "Machine/StandardStreams.hpp"

namespace {
using tavren::app::Args;

/// Flushes standard output. A write that failed there (a full disk, a closed pipe) means the reader got
/// nothing or less than was printed: says so on standard error and returns false.
bool flushStandardOutput() {
    errno = 0;
    std::cout.flush();
    const bool lost = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!lost) return true;
    const int error = errno;
    std::cerr << "tavren: could not write to standard output";
    if (error != 0) std::cerr << ": " << std::strerror(error);
    std::cerr << '\n';
    return false;
}

/// Runs the command line; returns the exit status.
int run(const std::vector<std::string>& words) {
    const auto parsed = tavren::app::parseArgs(words);
    if (const auto* errors = std::get_if<tavren::app::OptionErrors>(&parsed)) {
        // Option errors end the program at once, before any file or directory is touched.
        for (const auto& error : *errors) std::cout << tavren::config::quotedText(error) << '\n';
        return 0;
    }
    const Args& args = std::get<Args>(parsed);
    if (args.helpFlagOf) {
        tavren::app::printUsage(std::cout);
        return 0;
    }
    if (args.versionFlagOf) {
        std::cout << "beta\n";
        return 0;
    }
    std::optional<std::filesystem::path> settingsOverride;
    if (args.settingsFileOverrideOf) settingsOverride = *args.settingsFileOverrideOf;
    const auto paths = tavren::config::establishConfigFiles(settingsOverride, std::nullopt);
    const auto& positional = args.positionalArgumentsOf;
    const auto& settingsPath = paths.settingsFilePath;
    if (positional.size() == 3 && positional[0] == "config" && positional[1] == "get") {
        tavren::config::getSetting(positional[2], settingsPath, std::cout);
    } else if (positional.size() == 2 && positional[0] == "config" && positional[1] == "list") {
        tavren::config::listSettings(std::cout);
    } else if ((positional.size() == 3 || positional.size() == 4) && positional[0] == "config" &&
               positional[1] == "set") {
        tavren::config::setSetting(positional[2], positional.size() == 4 ? positional[3] : "", settingsPath, std::cout);
    } else if (positional.size() == 1 && positional[0] == "help") {
        tavren::app::printUsage(std::cout);
    } else if (!tavren::app::mainLoop(paths, positional)) {
        // A save that ended after the window closed failed; the loop has said how.
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    try {
        // Before anything opens a file, a socket or a connection: a closed standard descriptor would take it, and a
        // stream whose reader has gone would end the program at the first line written there.
        tavren::machine::guardStandardStreams();
        // A write past a file-size limit (ulimit -f, a container's) would otherwise kill the program in the middle
        // of a save, before the save could put the backup back or say what happened. Ignored, the write fails with
        // EFBIG and takes the path of any failed write.
        std::signal(SIGXFSZ, SIG_IGN);
        // A parent may have left SIGCHLD ignored (an ignored signal stays so across exec): the kernel would then reap
        // the program's children itself, and waiting for one (a message box's process) could not tell how it ended.
        // Every other signal but SIGPIPE keeps the meaning it came with.
        std::signal(SIGCHLD, SIG_DFL);
        const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
        const int status = run(words);
        return flushStandardOutput() ? status : 1;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << error.what() << '\n';
        return 1;
    } catch (...) {
        std::cout.flush();
        std::cerr << "tavren: an unknown error ended the program\n";
        return 1;
    }
}
