// tavren-first-frame-bench: how long the real program takes from its start to a given screen, and how much
// memory it used, printed as "name value" lines.
//   tavren-first-frame-bench [--title-prefix TEXT] [--pixel X Y RRGGBB] [--name NAME] -- PROGRAM [ARGS...]
// Starts PROGRAM on the X display in DISPLAY (scripts/bench.sh runs it on Xvfb), finds its window (the
// top-level window whose _NET_WM_PID is the program's) and waits until its title (_NET_WM_NAME) starts with
// TEXT and, when given, the window's pixel (X, Y) has the colour RRGGBB. It then prints NAME_startup_s (from
// just before the program was started), ends the program with SIGTERM and prints NAME_peak_rss_mib (the
// program's peak resident memory over its whole run). NAME defaults to nothing, giving startup_s and
// peak_rss_mib. Gives up after 120 s. Exits 1 when the program ended early, did not reach the screen in time,
// or did not end after the signal.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "XProgram.hpp"

namespace {
using namespace tavren::bench::x11;
using Clock = std::chrono::steady_clock;
constexpr auto timeout = std::chrono::seconds(120);

struct Pixel {
    int x = 0;
    int y = 0;
    unsigned long rgb = 0;
};

struct Options {
    std::string titlePrefix;
    std::optional<Pixel> pixel;
    std::string name;
    std::vector<char*> command;
};

[[noreturn]] void usage() {
    std::cerr << "usage: tavren-first-frame-bench [--title-prefix TEXT] [--pixel X Y RRGGBB] [--name NAME] -- "
                 "PROGRAM [ARGS...]\n";
    std::exit(2);
}

Options parseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        if (option == "--title-prefix" && i + 1 < argc) {
            options.titlePrefix = argv[++i];
        } else if (option == "--pixel" && i + 3 < argc) {
            options.pixel = Pixel{std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), std::strtoul(argv[i + 3], nullptr, 16)};
            i += 3;
        } else if (option == "--name" && i + 1 < argc) {
            options.name = std::string(argv[++i]) + "_";
        } else {
            usage();
        }
    }
    if (i + 1 >= argc) usage();
    options.command.assign(argv + i + 1, argv + argc);
    return options;
}

/// A window's pixel as 0xRRGGBB; nothing while the window cannot be read (not mapped yet).
std::optional<unsigned long> pixelOf(Display* display, Window window, int x, int y) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;
    if (x >= attributes.width || y >= attributes.height) return std::nullopt;
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // A 24-bit TrueColor visual, as Xvfb's default screen has.
    return pixel & 0xFFFFFFUL;
}

/// Reports a failure, ends the started program and gives the exit status.
int fail(pid_t pid, const char* what) {
    std::cerr << "tavren-first-frame-bench: " << what << '\n';
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    XConnection display("tavren-first-frame-bench");
    XSetErrorHandler(ignoreXError);

    const auto start = Clock::now();
    const pid_t pid = startProgram("tavren-first-frame-bench", options.command);

    // Polls every millisecond: the title is a property read, the pixel a 1x1 image, both cheap beside a frame.
    std::optional<Window> window;
    while (!window) {
        if (Clock::now() - start > timeout) return fail(pid, "the program did not reach the screen in time");
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::cerr << "tavren-first-frame-bench: the program ended before reaching the screen\n";
            return 1;
        }
        for (const Window candidate : windowsOf(display, pid)) {
            const auto title = titleOf(display, candidate);
            const bool titled = title && title->starts_with(options.titlePrefix);
            const bool drawn = !options.pixel || pixelOf(display, candidate, options.pixel->x, options.pixel->y) ==
                                                     options.pixel->rgb;
            if (titled && drawn) window = candidate;
        }
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double startupSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << options.name << "startup_s " << startupSeconds << std::endl;

    // The program is ended as a session's end would end it; its peak memory is known to the kernel either way.
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) break;
        if (ended < 0) return fail(pid, "cannot wait for the program");
        if (Clock::now() - start > 2 * timeout) return fail(pid, "the program did not end after SIGTERM");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // ru_maxrss is in KiB on Linux.
    std::cout << options.name << "peak_rss_mib " << static_cast<double>(usage.ru_maxrss) / 1024.0 << '\n';
    return 0;
}
