#include "Screens/Editing/Presenter/SaveFailure.hpp"

#include "Audio/AudioFile.hpp"
#include "Graphics/DisplayText.hpp"
#include "Overloaded.hpp"

namespace tavren::screens::editing::presenter {
namespace {
constexpr std::string_view leftAsItWas = "The file on disk was left as it was: your edits are not saved in it.";

// A write's failure: the I/O failure's own text (path, step, reason) where there is one.
std::string textOf(const audio::WaveFileException& failure) {
    if (const auto* io = std::get_if<audio::IOError>(&failure.causeOf())) return io->what();
    return failure.what();
}

struct Told {
    std::string state;
    std::string detail;
};

Told toldOf(const audio::AudioFileError& error, const std::string& filePath) {
    const std::string damaged = "The file on disk may be damaged: ";
    return std::visit(
        Overloaded{
            [&](const audio::ErrorCreatingBackup& e) {
                return Told{std::string(leftAsItWas), std::string("Making the backup failed: ") + e.error.what()};
            },
            [&](const audio::ErrorPerformingOperation& e) {
                return Told{std::string(leftAsItWas),
                            "Writing the file failed, and the backup was put back: " + textOf(e.exception)};
            },
            [&](const audio::ErrorRestoringBackup& e) {
                return Told{damaged + "its backup " + audio::backupPathOf(filePath) +
                                " holds the recording from before this save.",
                            "Writing the file failed: " + textOf(e.operationException) +
                                "\nPutting the backup back failed: " + e.ioException.what()};
            },
            [&](const audio::ErrorWritingWithoutBackup& e) {
                return Told{damaged + "it was missing when the save began, so there is no backup of it.",
                            "Writing the file failed: " + textOf(e.exception)};
            },
            [&](const audio::FileSizeError& e) {
                return Told{std::string(leftAsItWas), filePath + ": " + e.message};
            },
        },
        error);
}

Told toldOf(const std::exception_ptr& failure, const std::string& filePath) {
    if (!failure) return Told{std::string(leftAsItWas), "an unknown error"};
    try {
        std::rethrow_exception(failure);
    } catch (const audio::AudioFileException& e) {
        return toldOf(e.errorOf(), filePath);
    } catch (const std::exception& e) {
        return Told{std::string(leftAsItWas), e.what()};
    } catch (...) {
        return Told{std::string(leftAsItWas), "an unknown error"};
    }
}
}  // namespace

shared::Alert saveFailedAlert(const std::exception_ptr& failure, const std::string& filePath) {
    const Told told = toldOf(failure, filePath);
    return shared::Alert{std::string(saveFailedTitle), graphics::displayableUtf8(told.state + "\n\n" + told.detail)};
}
}  // namespace tavren::screens::editing::presenter
