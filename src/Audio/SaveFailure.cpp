#include "Audio/SaveFailure.hpp"

#include <ostream>
#include <system_error>

#include "Overloaded.hpp"

namespace tavren::audio {
namespace {
// A write's failure: the I/O failure's own text (path, step, reason) where there is one.
std::string textOf(const WaveFileException& failure) {
    if (const auto* io = std::get_if<IOError>(&failure.causeOf())) return io->what();
    return failure.what();
}

SaveFailure leftAsItWas(const std::string& path, std::string reason) {
    return SaveFailure{path, FileLeftAsItWas{}, std::move(reason)};
}

// Where the kept backup is, as the end of a sentence whose subject is the file, when it still holds the recording.
std::string backupHoldingTheRecording(const KeptBackup& backup) {
    const std::string holds = " holds the recording from before this save.";
    if (const auto* atItsPath = std::get_if<BackupAtItsPath>(&backup)) return "its backup " + atItsPath->path + holds;
    return "its backup, made in its folder under its name with \"~\" appended," + holds;
}

// Where the recording from before a save is on disk, once the save's path stopped naming the file it found.
std::string placeText(const RecordingPlace& place) {
    return std::visit(Overloaded{
                          [](const FoundFileNamedElsewhere&) {
                              return std::string("the recording is still on disk under another name.");
                          },
                          [](const BackupAtItsPath& backup) { return backupHoldingTheRecording(backup); },
                          [](const BackupNamedElsewhere& backup) { return backupHoldingTheRecording(backup); },
                          [](const NoCopyLeft&) {
                              return std::string("its backup is gone too, so no copy of the recording is left on disk.");
                          },
                      },
                      place);
}

// What stands at the path of a save now, instead of the file it found, and where the recording from before the save is
// on disk.
std::string textOf(const PathChangedDuringSave& changed, const std::string& path) {
    using AtThePath = PathChangedDuringSave::AtThePath;
    const std::string meanwhile = " while it was being saved";
    const bool foundFileNamed = std::holds_alternative<FoundFileNamedElsewhere>(changed.recording);
    std::string text;
    switch (changed.atThePath) {
        case AtThePath::AnotherFile:
            text = "Another program put a new file at " + path + meanwhile + ": the new file was left as it is, and ";
            if (editOnDisk(changed)) return text + "your edits went into the recording, which is still on disk under "
                                                   "another name.";
            return text + placeText(changed.recording);
        case AtThePath::Nothing:
            text = path + (foundFileNamed ? " was removed or moved" : " was removed") + meanwhile;
            break;
        case AtThePath::Directory:
            text = "A directory was put at " + path + meanwhile;
            break;
        case AtThePath::SomethingElse:
            text = "Something other than a file was put at " + path + meanwhile;
            break;
        case AtThePath::Unreachable:
            // The file found may still be there, behind what cannot be looked up: it is not said to be elsewhere.
            text = path + " could no longer be looked up" + meanwhile;
            if (editOnDisk(changed)) return text + ": your edits went into the file, which still has a name on disk.";
            if (foundFileNamed) return text + ", and nothing was written: the recording still has a name on disk.";
            break;
    }
    if (editOnDisk(changed)) return text + ": your edits went into the file, which is still on disk under another name.";
    return text + (changed.editWritten ? ": " : ", and nothing was written: ") + placeText(changed.recording);
}
}  // namespace

SaveFailure saveFailureOf(const AudioFileError& error, const std::string& path) {
    return std::visit(
        Overloaded{
            [&](const ErrorCreatingBackup& e) {
                return leftAsItWas(path, std::string("Making the backup failed: ") + e.error.what());
            },
            [&](const ErrorPerformingOperation& e) {
                return leftAsItWas(path,
                                   "Writing the file failed, and the backup was put back: " + textOf(e.exception));
            },
            [&](const ErrorRestoringBackup& e) {
                return SaveFailure{path, FileMayBeDamaged{e.backup},
                                   "Writing the file failed: " + textOf(e.operationException) +
                                       "\nPutting the backup back failed: " + e.ioException.what()};
            },
            [&](const ErrorWritingWithoutBackup& e) {
                return SaveFailure{path, FileWasMissing{}, "Writing the file failed: " + textOf(e.exception)};
            },
            [&](const FileSizeError& e) { return leftAsItWas(path, path + ": " + e.message); },
            [&](const ErrorOpeningToWrite& e) {
                return leftAsItWas(path, "Opening the file to write it failed, so nothing was written: " +
                                             textOf(e.exception));
            },
            [&](const PathChangedDuringSave& e) {
                if (editOnDisk(e)) return SaveFailure{path, FileElsewhereWithTheEdits{}, textOf(e, path)};
                return SaveFailure{path, FileGoneFromItsPath{}, textOf(e, path)};
            },
        },
        error);
}

SaveFailure saveFailureOf(const std::exception_ptr& failure, const std::string& path) {
    if (!failure) return leftAsItWas(path, "an unknown error");
    try {
        std::rethrow_exception(failure);
    } catch (const AudioFileException& e) {
        return saveFailureOf(e.errorOf(), path);
    } catch (const std::exception& e) {
        return leftAsItWas(path, e.what());
    } catch (...) {
        return leftAsItWas(path, "an unknown error");
    }
}

SaveFailure saveNotStarted(const std::exception_ptr& failure, const std::string& path) {
    const std::string starting = "Starting the save failed: ";
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const std::system_error& e) {
        return leftAsItWas(path, starting + "no thread could be made for it (" + e.code().message() + ")");
    } catch (const std::exception& e) {
        return leftAsItWas(path, starting + e.what());
    } catch (...) {
    }
    return leftAsItWas(path, starting + "an unknown error");
}

KnownAtThePath knownAtThePathOf(const SaveFailure& failure) {
    using enum KnownAtThePath;
    return std::visit(Overloaded{
                          [](const FileLeftAsItWas&) { return TheRecordingAsItWas; },
                          [](const FileElsewhereWithTheEdits&) { return Nothing; },
                          [](const FileGoneFromItsPath&) { return Nothing; },
                          [](const FileMayBeDamaged&) { return APossiblyDamagedFile; },
                          [](const FileWasMissing&) { return APossiblyDamagedFile; },
                      },
                      failure.file);
}

bool leavesFileDamaged(const SaveFailure& failure) {
    return knownAtThePathOf(failure) == KnownAtThePath::APossiblyDamagedFile;
}

std::string fileStateText(const SaveFailure& failure) {
    const std::string damaged = "The file on disk may be damaged: ";
    const std::string notAtItsPath = "The file on disk is no longer at its path: ";
    return std::visit(
        Overloaded{
            [](const FileLeftAsItWas&) {
                return std::string("The file on disk was left as it was: your edits are not saved in it.");
            },
            [&](const FileElsewhereWithTheEdits&) {
                return notAtItsPath + "your edits went into it, under another name.";
            },
            [&](const FileGoneFromItsPath&) { return notAtItsPath + "your edits are not saved on disk."; },
            [&](const FileMayBeDamaged& f) {
                if (std::holds_alternative<NoCopyLeft>(f.backup))
                    return damaged + "its backup is gone, so no copy of the recording from before this save is left "
                                     "on disk.";
                return damaged + backupHoldingTheRecording(f.backup);
            },
            [&](const FileWasMissing&) {
                return damaged + "it was missing when the save began, so there is no backup of it.";
            },
        },
        failure.file);
}

std::ostream& operator<<(std::ostream& out, const SaveFailure& failure) {
    return out << fileStateText(failure) << '\n' << failure.reason;
}
}  // namespace tavren::audio
