/*
 * Defines extern "C" functions named like a set of SDL, SDL_ttf and SDL_image entry points, so
 * calls in this binary reach these wrappers first. Each wrapper finds the library's own definition
 * once through dlsym(RTLD_NEXT), records the call in one process-wide log guarded by a mutex, and
 * forwards it. Wrappers that create something call the library first, so they can record the
 * returned handle; the others record before forwarding. Opened fonts and loaded images are also
 * kept in sets until closed, so releaseLeftovers can release what a test left open. Tests read the
 * log through sdlCalls and its filters and empty it with forgetSdlCalls.
 */
#include "SdlSupport/SdlCallLog.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>

namespace tavren::testing {
namespace {
// The mutex guards all three containers. openFonts and loadedImages hold handles that came back
// non-null from the wrappers and have not yet gone through their release wrappers.
struct Log {
    std::mutex mutex;
    std::vector<SdlCall> calls;
    std::set<TTF_Font*> openFonts;
    std::set<SDL_Surface*> loadedImages;
};
// A function-local static is built on first use, so a wrapper called early, even before this
// file's other statics exist, still finds a ready log.
Log& callLog() {
    static Log instance;
    return instance;
}

// The handle is stored only as an address and never dereferenced, so a null or already-freed
// handle can still be recorded.
void record(std::string function, const void* handle, std::string detail = {}) {
    Log& l = callLog();
    const std::lock_guard lock(l.mutex);
    l.calls.push_back({std::move(function), handle, std::move(detail)});
}

// The channels are cast to int so that Uint8 values print as numbers, not characters, for example
// (255,0,0,255).
std::string colours(const SDL_Color& c) {
    std::ostringstream out;
    out << '(' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ',' << int(c.a) << ')';
    return out.str();
}

/// The library's own function of that name: the next definition after this binary's.
template <class Function>
Function* next(const char* name) {
    // RTLD_NEXT searches the objects loaded after this one, so it finds the library's definition
    // and not the wrapper itself. Resolving the name in this binary instead would make the wrapper
    // call itself.
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        // The wrapper has no library function to forward to, so the process stops with the name
        // printed.
        std::cerr << "SDL call log: no library function " << name << '\n';
        std::abort();
    }
    return reinterpret_cast<Function*>(found);
}
// Each wrapper gets its own function-local static, resolved once on its first call and initialised
// thread-safely by the language. decltype(name) takes the exact function type from SDL's own
// declaration.
#define TAVREN_NEXT(name) static auto* const library = next<decltype(name)>(#name)
}  // namespace

// Prints, for example, SDL_SetWindowTitle(0x1234, Main). The comma is left out when the detail is
// empty.
std::ostream& operator<<(std::ostream& out, const SdlCall& call) {
    return out << call.function << '(' << call.handle << (call.detail.empty() ? "" : ", ") << call.detail << ')';
}

// A copy is returned under the lock, so callers can walk it while other threads keep recording.
std::vector<SdlCall> sdlCalls() {
    const std::lock_guard lock(callLog().mutex);
    return callLog().calls;
}

void forgetSdlCalls() {
    const std::lock_guard lock(callLog().mutex);
    callLog().calls.clear();
}

// Filters a snapshot from sdlCalls, keeping the original order; a name listed twice still matches
// each call only once.
std::vector<SdlCall> sdlCallsOf(std::initializer_list<std::string_view> functions) {
    std::vector<SdlCall> picked;
    for (const SdlCall& call : sdlCalls())
        if (std::find(functions.begin(), functions.end(), call.function) != functions.end()) picked.push_back(call);
    return picked;
}

std::vector<std::string> functionsOf(const std::vector<SdlCall>& calls) {
    std::vector<std::string> functions;
    for (const SdlCall& call : calls) functions.push_back(call.function);
    return functions;
}

std::size_t sdlCallCount(std::string_view function) { return sdlCallsOf({function}).size(); }

// Copies the sets under the lock, then releases outside it. The TTF_CloseFont and SDL_FreeSurface
// calls below resolve to this file's wrappers, which lock the non-recursive mutex and erase from
// those very sets. Holding the lock would deadlock, and erasing from a set while walking it would
// invalidate the iteration.
void releaseLeftovers() {
    std::set<TTF_Font*> fonts;
    std::set<SDL_Surface*> images;
    {
        const std::lock_guard lock(callLog().mutex);
        fonts = callLog().openFonts;
        images = callLog().loadedImages;
    }
    for (TTF_Font* font : fonts) TTF_CloseFont(font);
    for (SDL_Surface* image : images) SDL_FreeSurface(image);
}
}  // namespace tavren::testing

using tavren::testing::colours;
using tavren::testing::callLog;
using tavren::testing::next;
using tavren::testing::record;

extern "C" {
SDL_bool SDL_SetHint(const char* name, const char* value) {
    TAVREN_NEXT(SDL_SetHint);
    // A null value is written as "(null)", because appending a null char pointer to a std::string
    // is undefined.
    record("SDL_SetHint", nullptr, std::string(name) + "=" + (value ? value : "(null)"));
    return library(name, value);
}
int SDL_Init(Uint32 flags) {
    TAVREN_NEXT(SDL_Init);
    record("SDL_Init", nullptr, std::to_string(flags));
    return library(flags);
}
void SDL_Quit(void) {
    TAVREN_NEXT(SDL_Quit);
    record("SDL_Quit", nullptr);
    library();
}
int TTF_WasInit(void) {
    TAVREN_NEXT(TTF_WasInit);
    record("TTF_WasInit", nullptr);
    return library();
}
int TTF_Init(void) {
    TAVREN_NEXT(TTF_Init);
    record("TTF_Init", nullptr);
    return library();
}
void TTF_Quit(void) {
    TAVREN_NEXT(TTF_Quit);
    record("TTF_Quit", nullptr);
    library();
}
int IMG_Init(int flags) {
    TAVREN_NEXT(IMG_Init);
    record("IMG_Init", nullptr, std::to_string(flags));
    return library(flags);
}
void IMG_Quit(void) {
    TAVREN_NEXT(IMG_Quit);
    record("IMG_Quit", nullptr);
    library();
}
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    TAVREN_NEXT(SDL_CreateWindow);
    // The library is called first so the window it returns, or nullptr on failure, becomes the
    // recorded handle.
    SDL_Window* window = library(title, x, y, w, h, flags);
    std::ostringstream detail;
    detail << title << ' ' << x << ',' << y << ' ' << w << 'x' << h << " flags " << flags;
    record("SDL_CreateWindow", window, detail.str());
    return window;
}
void SDL_SetWindowMinimumSize(SDL_Window* window, int w, int h) {
    TAVREN_NEXT(SDL_SetWindowMinimumSize);
    record("SDL_SetWindowMinimumSize", window, std::to_string(w) + "x" + std::to_string(h));
    library(window, w, h);
}
void SDL_SetWindowIcon(SDL_Window* window, SDL_Surface* icon) {
    TAVREN_NEXT(SDL_SetWindowIcon);
    // The icon surface, not the window, is recorded as the handle, so tests find this call by the
    // surface they passed.
    record("SDL_SetWindowIcon", icon);
    library(window, icon);
}
void SDL_SetWindowTitle(SDL_Window* window, const char* title) {
    TAVREN_NEXT(SDL_SetWindowTitle);
    record("SDL_SetWindowTitle", window, title);
    library(window, title);
}
void SDL_DestroyWindow(SDL_Window* window) {
    TAVREN_NEXT(SDL_DestroyWindow);
    record("SDL_DestroyWindow", window);
    library(window);
}
SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    TAVREN_NEXT(SDL_CreateRenderer);
    SDL_Renderer* renderer = library(window, index, flags);
    record("SDL_CreateRenderer", renderer, std::to_string(index) + " flags " + std::to_string(flags));
    return renderer;
}
int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode) {
    TAVREN_NEXT(SDL_SetRenderDrawBlendMode);
    record("SDL_SetRenderDrawBlendMode", renderer, std::to_string(mode));
    return library(renderer, mode);
}
void SDL_DestroyRenderer(SDL_Renderer* renderer) {
    TAVREN_NEXT(SDL_DestroyRenderer);
    record("SDL_DestroyRenderer", renderer);
    library(renderer);
}
SDL_RWops* SDL_RWFromFile(const char* file, const char* mode) {
    TAVREN_NEXT(SDL_RWFromFile);
    SDL_RWops* stream = library(file, mode);
    // The stream handle is recorded even when it is null, with the path as the detail.
    record("SDL_RWFromFile", stream, file);
    return stream;
}
TTF_Font* TTF_OpenFontRW(SDL_RWops* source, int freesrc, int ptsize) {
    TAVREN_NEXT(TTF_OpenFontRW);
    TTF_Font* font = library(source, freesrc, ptsize);
    record("TTF_OpenFontRW", font, std::to_string(ptsize));
    // Only fonts that opened successfully are tracked for releaseLeftovers.
    if (font != nullptr) {
        const std::lock_guard lock(callLog().mutex);
        callLog().openFonts.insert(font);
    }
    return font;
}
void TTF_CloseFont(TTF_Font* font) {
    TAVREN_NEXT(TTF_CloseFont);
    record("TTF_CloseFont", font);
    {
        const std::lock_guard lock(callLog().mutex);
        // The handle is erased before the library frees it. Freed memory can come back from a new
        // open on another thread, and erasing afterwards could then drop that new entry.
        callLog().openFonts.erase(font);
    }
    library(font);
}
SDL_Surface* IMG_Load_RW(SDL_RWops* source, int freesrc) {
    TAVREN_NEXT(IMG_Load_RW);
    SDL_Surface* surface = library(source, freesrc);
    record("IMG_Load_RW", surface);
    if (surface != nullptr) {
        const std::lock_guard lock(callLog().mutex);
        callLog().loadedImages.insert(surface);
    }
    return surface;
}
void SDL_FreeSurface(SDL_Surface* surface) {
    TAVREN_NEXT(SDL_FreeSurface);
    // Every surface freed goes through here, not only decoded images; erasing an address the set
    // lacks does nothing.
    record("SDL_FreeSurface", surface);
    {
        const std::lock_guard lock(callLog().mutex);
        callLog().loadedImages.erase(surface);
    }
    library(surface);
}
SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    TAVREN_NEXT(SDL_CreateTextureFromSurface);
    SDL_Texture* texture = library(renderer, surface);
    // Only the returned texture is recorded, not the surface it was made from.
    record("SDL_CreateTextureFromSurface", texture);
    return texture;
}
void SDL_DestroyTexture(SDL_Texture* texture) {
    TAVREN_NEXT(SDL_DestroyTexture);
    record("SDL_DestroyTexture", texture);
    library(texture);
}
SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    TAVREN_NEXT(TTF_RenderUTF8_Blended);
    // The detail is the text followed by the colour, for example "Hi (255,255,255,255)".
    record("TTF_RenderUTF8_Blended", font, std::string(text) + " " + colours(fg));
    return library(font, text, fg);
}
SDL_Surface* TTF_RenderUTF8_Shaded(TTF_Font* font, const char* text, SDL_Color fg, SDL_Color bg) {
    TAVREN_NEXT(TTF_RenderUTF8_Shaded);
    record("TTF_RenderUTF8_Shaded", font, std::string(text) + " " + colours(fg) + " on " + colours(bg));
    return library(font, text, fg, bg);
}
}
