// tavren-input-bench: how soon the real program answers a key after bursts of pointer motion, and what it
// costs while nobody uses it, printed as "name value" lines.
//   tavren-input-bench PROGRAM FILE.wav
// Starts PROGRAM on FILE.wav on the X display in DISPLAY (scripts/bench.sh input runs it on Xvfb with SDL's
// dummy audio driver) and waits for the editing screen (the title's save gauge "☰"). Then, through the XTest
// extension, as a mouse and a keyboard would:
//   idle_cpu_percent       the program's processor time over 10 s left alone, all its threads, from /proc
//   key_alone_s            Ctrl+Z after an edit (a right click on the detail waveform): from the key sent to
//                          the title's gauge back at "☰", the median of 5 (Ctrl+Y makes the edit again)
//   key_after_burst_R[_playing]_s
//                          the same Ctrl+Z right after 3 s of pointer motion over the detail waveform at R
//                          motions a second (125, a common mouse; 1000, a gaming mouse or a touchpad), while
//                          the file is stopped and while it plays; the median of 3
//   key_after_burst_s      the largest of those medians, to set beside key_alone_s
//   burst_R_motions_per_s  the rate the motions were sent at
// and ends the program with SIGTERM. Every wait gives up after 30 s (120 s for the editing screen); the
// bench then exits 1.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XProgram.hpp"

namespace {
using namespace tavren::bench::x11;
using Clock = std::chrono::steady_clock;
constexpr const char* tool = "tavren-input-bench";
constexpr auto screenTimeout = std::chrono::seconds(120);
constexpr auto waitTimeout = std::chrono::seconds(30);
// In the program's 800x600 window: a row through the detail waveform, and the stretch of it the pointer
// sweeps.
constexpr int detailRow = 200;
constexpr int sweepLeft = 100, sweepRight = 700;
constexpr double burstSeconds = 3.0;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

pid_t program = 0;

[[noreturn]] void fail(const std::string& what) {
    std::cerr << tool << ": " << what << '\n';
    if (program > 0) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    std::exit(1);
}

/// The program's processor time so far, all its threads, in seconds.
double processorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) fail("cannot read the program's /proc/PID/stat");
    // The fields after the command name, which may hold blanks, start after its closing parenthesis.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // State is field 3, utime field 14, stime field 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) user = std::stoull(field);
        if (index == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The program's window, driven through XTest and watched through its title.
class ProgramWindow {
public:
    ProgramWindow(Display* display, Window window) : display_(display), window_(window) {
        XSelectInput(display_, window_, PropertyChangeMask);
        // Without a window manager, the keys go to whatever window has the focus.
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &left_, &top_, &child);
        XSync(display_, False);
    }

    /// Moves the pointer to the window's point, as one motion.
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_, -1, left_ + x, top_ + y, CurrentTime);
        XFlush(display_);
    }
    void button(unsigned int button, bool down) {
        XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
        XFlush(display_);
    }
    /// Presses the keys in order and releases them in reverse order.
    void keys(const std::vector<KeySym>& symbols) {
        for (const KeySym symbol : symbols) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), True, 0);
        XFlush(display_);
        for (auto symbol = symbols.rbegin(); symbol != symbols.rend(); ++symbol)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *symbol), False, 0);
        XFlush(display_);
    }
    /// Forgets the changes of the title seen so far.
    void drain() {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }
    /// Waits until the title starts with the prefix; the moment it was seen.
    Clock::time_point waitForTitle(const std::string& prefix, Clock::duration timeout) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
            }
            const auto seen = Clock::now();
            if (const auto title = titleOf(display_, window_); title && title->starts_with(prefix)) return seen;
            if (seen > deadline) fail("the title did not come to start with \"" + prefix + "\"");
            if (waitpid(program, nullptr, WNOHANG) == program) fail("the program ended");
            // Woken by the next change of a property (the title), or after a millisecond at the latest.
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, 1);
        }
    }
    /// Sends motions at the rate for the seconds, sweeping the detail waveform from side to side; the rate
    /// they went at.
    double burst(double perSecond, double seconds) {
        const auto period = std::chrono::nanoseconds(static_cast<long long>(1e9 / perSecond));
        const auto count = static_cast<long long>(perSecond * seconds);
        const auto start = Clock::now();
        int x = sweepLeft, step = 3;
        for (long long i = 0; i < count; ++i) {
            std::this_thread::sleep_until(start + i * period);
            if (x + step > sweepRight || x + step < sweepLeft) step = -step;
            x += step;
            moveTo(x, detailRow);
        }
        return static_cast<double>(count) / secondsSince(start);
    }

private:
    Display* display_;
    Window window_;
    int left_ = 0, top_ = 0;
};

/// The time from Ctrl+Z to the gauge back at "☰", the edit undone; Ctrl+Y then makes it again.
double undoSeconds(ProgramWindow& window) {
    window.drain();
    const auto sent = Clock::now();
    window.keys({XK_Control_L, XK_z});
    const double seconds = std::chrono::duration<double>(window.waitForTitle("☰ ", waitTimeout) - sent).count();
    window.keys({XK_Control_L, XK_y});
    window.waitForTitle("☷ ", waitTimeout);
    return seconds;
}

/// Lets the program take in what it was sent before the next measurement.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << tool << " PROGRAM FILE.wav\n";
        return 2;
    }
    XConnection display(tool);
    XSetErrorHandler(ignoreXError);
    int event = 0, error = 0, major = 0, minor = 0;
    if (XTestQueryExtension(display, &event, &error, &major, &minor) == False) fail("the display has no XTest");

    const auto start = Clock::now();
    program = startProgram(tool, {argv[1], argv[2]});
    std::optional<Window> found;
    while (!found) {
        if (Clock::now() - start > screenTimeout) fail("the program did not reach the editing screen in time");
        if (waitpid(program, nullptr, WNOHANG) == program) fail("the program ended before the editing screen");
        for (const Window candidate : windowsOf(display, program))
            if (const auto title = titleOf(display, candidate); title && title->starts_with("☰ ")) found = candidate;
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ProgramWindow window(display, *found);

    // Left alone: the pointer stays outside the window, where the screen put it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double idleBefore = processorSeconds(program);
    const auto idleStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double idleCpuPercent = (processorSeconds(program) - idleBefore) / secondsSince(idleStart) * 100;
    std::cout << "idle_cpu_percent " << idleCpuPercent << std::endl;

    // The edit: a right click removes what lies under the pointer (or up to it, on a gap).
    window.moveTo((sweepLeft + sweepRight) / 2, detailRow);
    settle();
    window.button(3, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window.button(3, false);
    window.waitForTitle("☷ ", waitTimeout);
    settle();

    std::vector<double> alone;
    for (int i = 0; i < 5; ++i) {
        alone.push_back(undoSeconds(window));
        settle();
    }
    const double keyAlone = median(alone);
    std::cout << "key_alone_s " << keyAlone << std::endl;

    double worst = 0;
    for (const bool playing : {false, true}) {
        for (const double rate : {125.0, 1000.0}) {
            if (playing) {
                window.keys({XK_space});
                settle();
            }
            std::vector<double> afterBurst;
            double sentRate = 0;
            for (int i = 0; i < 3; ++i) {
                sentRate = window.burst(rate, burstSeconds);
                afterBurst.push_back(undoSeconds(window));
                settle();
            }
            if (playing) {
                window.keys({XK_space});
                settle();
            }
            const double keyAfterBurst = median(afterBurst);
            worst = std::max(worst, keyAfterBurst);
            const std::string name = std::to_string(static_cast<int>(rate)) + (playing ? "_playing" : "");
            std::cout << "key_after_burst_" << name << "_s " << keyAfterBurst << '\n';
            if (!playing) std::cout << "burst_" << name << "_motions_per_s " << sentRate << '\n';
            std::cout.flush();
        }
    }
    std::cout << "key_after_burst_s " << worst << '\n';

    kill(program, SIGTERM);
    const auto ending = Clock::now();
    while (waitpid(program, nullptr, WNOHANG) != program) {
        if (Clock::now() - ending > waitTimeout) fail("the program did not end after SIGTERM");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
