// tavren-message-box: shows one of SDL's message boxes and reports how it closed. The program starts it
// afresh for every box instead of showing the box itself: SDL shows a box on X11 from a child it forks, and a
// child forked beside the program's other threads may find a lock one of them held (the sanitizer's
// allocator's, Xlib's, the locale's) taken for good. This process has one thread, so the child SDL forks
// here finds every lock free.
//
//   tavren-message-box KIND TITLE MESSAGE [FLAGS ID TEXT]...
//
// KIND and each button's FLAGS are SDL's flag values in decimal, ID the button's id. With no button it shows
// SDL's simple box (one dismiss button). The texts are taken as they are, byte for byte. On standard output it
// writes one line: "shown ID" (the id of the button chosen, -1 when the box closed without a choice; 0 for a
// simple box) or "failed REASON" (SDL's error) when the box could not be shown. Exit status 0 with either
// line; 2 for arguments it cannot read.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
bool readNumber(const char* text, long& number) {
    char* end = nullptr;
    errno = 0;
    number = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}
}  // namespace

int main(int argc, char** argv) {
    long kind = 0;
    if (argc < 4 || (argc - 4) % 3 != 0 || !readNumber(argv[1], kind)) {
        std::fprintf(stderr, "usage: %s KIND TITLE MESSAGE [FLAGS ID TEXT]...\n", argc > 0 ? argv[0] : "box");
        return 2;
    }
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int i = 4; i < argc; i += 3) {
        long flags = 0;
        long id = 0;
        if (!readNumber(argv[i], flags) || !readNumber(argv[i + 1], id)) {
            std::fprintf(stderr, "%s: a button's flags and id are numbers: %s %s\n", argv[0], argv[i], argv[i + 1]);
            return 2;
        }
        buttons.push_back({static_cast<Uint32>(flags), static_cast<int>(id), argv[i + 2]});
    }
    int buttonId = 0;
    int result = 0;
    if (buttons.empty()) {
        result = SDL_ShowSimpleMessageBox(static_cast<Uint32>(kind), argv[2], argv[3], nullptr);
    } else {
        const SDL_MessageBoxData data{static_cast<Uint32>(kind), nullptr, argv[2], argv[3],
                                      static_cast<int>(buttons.size()), buttons.data(), nullptr};
        buttonId = -1;
        result = SDL_ShowMessageBox(&data, &buttonId);
    }
    if (result < 0)
        std::printf("failed %s\n", SDL_GetError());
    else
        std::printf("shown %d\n", buttonId);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
