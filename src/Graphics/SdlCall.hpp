#pragma once
// Checking the result of an SDL, SDL_ttf or SDL_image call: a failure becomes SdlCallFailure with SDL's
// error text as it stands right after the call.
#include "Graphics/SdlCallFailure.hpp"

namespace tavren::graphics {
/// Throws SdlCallFailure for the call that just failed; `label` may be null (no operation label).
[[noreturn]] void failSdlCall(const char* label, const char* function);
/// The result when it is 0 or more; a negative result is the call's failure.
inline int checkSdlCall(int result, const char* label, const char* function) {
    if (result < 0) failSdlCall(label, function);
    return result;
}
/// The handle when there is one; a null handle is the call's failure.
template <class T>
[[nodiscard]] T* checkSdlHandle(T* handle, const char* label, const char* function) {
    if (handle == nullptr) failSdlCall(label, function);
    return handle;
}
}  // namespace tavren::graphics
