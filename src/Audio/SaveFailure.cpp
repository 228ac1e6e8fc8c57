/*
 * Turns every way a save can fail into a SaveFailure value: the state the file was left in, plus
 * the reason text shown to the user. saveFailureOf on an exception_ptr rethrows it to tell its
 * type and hands an AudioFileException's error to the AudioFileError overload, which builds each
 * alternative's text once. The helpers in the unnamed namespace compose sentences about the backup
 * and about a path that changed during the save. knownAtThePathOf and fileStateText then read only
 * the stored state, and operator<< joins the file-state sentence and the reason.
 */
#include "Audio/SaveFailure.hpp"

#include <ostream>
#include <system_error>

#include "Overloaded.hpp"

namespace tavren::audio {
namespace {
// A write's failure: the I/O failure's own text (path, step, reason) where there is one.
std::string textOf(const WaveFileException& failure) {
    // When the failure carries an IOError, that error's own what() is used instead of the
    // wrapper's text.
    if (const auto* io = std::get_if<IOError>(&failure.causeOf())) return io->what();
    return failure.what();
}

// Every failure that did not change the file goes through here, so its state is always
// FileLeftAsItWas.
SaveFailure leftAsItWas(const std::string& path, std::string reason) {
    return SaveFailure{path, FileLeftAsItWas{}, std::move(reason)};
}

// Where the backup is, as the end of a sentence whose subject is the file: where it holds the recording from before the
// save, or that no copy of that recording is left. `fileGoneToo` when the file found has no name left either.
std::string backupText(file::BackupPlace place, const std::string& path, bool fileGoneToo) {
    // Shared tail of the sentences that name where the backup is; it starts with a space.
    const std::string holds = " holds the recording from before this save.";
    switch (place) {
        case file::BackupPlace::AtItsPath:
            return "its backup " + backupPathOf(path) + holds;
        // Falls through to the sentence after the switch, which says where the backup was made
        // without giving a path.
        case file::BackupPlace::NamedElsewhere:
            break;
        case file::BackupPlace::Gone:
            // When the found file has no name left either, neither the file nor the backup holds
            // the recording.
            if (fileGoneToo) return "its backup is gone too, so no copy of the recording is left on disk.";
            // The file itself, though possibly damaged, may hold the recording yet: no other copy is.
            return "its backup is gone, so no other copy of the recording from before this save is left on disk.";
    }
    // Reached for NamedElsewhere; "appended," plus holds reads "appended, holds the recording…".
    return "its backup, made in its folder under its name with \"~\" appended," + holds;
}

// What stands at the path of a save now, instead of the file it found, and where the recording from before the save is
// on disk, or the file the save made.
std::string textOf(const PathChangedDuringSave& changed, const std::string& path) {
    using AtThePath = PathChangedDuringSave::AtThePath;
    const std::string meanwhile = " while it was being saved";
    const bool anotherFile = changed.atThePath == AtThePath::AnotherFile;
    // Both flags change the joining words and whether another name is claimed in the visitors
    // below.
    const bool unreachable = changed.atThePath == AtThePath::Unreachable;
    // Removed, not moved, only where the file is known to have no name left.
    const bool noNameLeft = fileAt(changed.recording).name == FileAtThePlace::Name::HasNone;
    // The opening clause about the path; each visitor below appends what became of the recording.
    std::string lead;
    switch (changed.atThePath) {
        case AtThePath::AnotherFile:
            lead = "Another program put a new file at " + path + meanwhile + ": the new file was left as it is";
            break;
        case AtThePath::Nothing:
            // For example, with noNameLeft it reads "x.wav was removed while it was being saved";
            // otherwise it says "removed or moved".
            lead = path + (noNameLeft ? " was removed" : " was removed or moved") + meanwhile;
            break;
        case AtThePath::Directory:
            lead = "A directory was put at " + path + meanwhile;
            break;
        case AtThePath::SomethingElse:
            lead = "Something other than a file was put at " + path + meanwhile;
            break;
        case AtThePath::Unreachable:
            lead = path + " could no longer be looked up" + meanwhile;
            break;
    }
    // A file behind a path that cannot be looked up may still be at that path: it is not said to be elsewhere.
    const std::string named = unreachable ? "which still has a name on disk." : "which is still on disk under another name.";
    // Each alternative of changed.recording finishes the sentence. The joiner after lead depends
    // on whether another file now stands at the path and whether the edit was written.
    return std::visit(
        Overloaded{
            [&](const FoundFileHasAName&) {
                // When another file stands at the path, the lead already speaks of "the new file",
                // so the edits are said to have gone into "the recording" instead.
                if (changed.editWritten)
                    return lead + (anotherFile ? ", and your edits went into the recording, " : ": your edits went into the file, ") +
                           named;
                // For an unreachable path only a name is claimed, never another name.
                if (unreachable) return lead + ", and nothing was written: the recording still has a name on disk.";
                return lead + (anotherFile ? ", and " : ", and nothing was written: ") +
                       "the recording is still on disk under another name.";
            },
            [&](file::BackupPlace backup) {
                // Passes true, so a Gone backup reads as no copy left at all. For example: "x.wav
                // was removed while it was being saved, and nothing was written: its backup is
                // gone too, so no copy of the recording is left on disk."
                return lead + (anotherFile ? ", and " : changed.editWritten ? ": " : ", and nothing was written: ") +
                       backupText(backup, path, true);
            },
            [&](const MadeFileHasAName&) {
                // The file the save made holds the whole edit when it was written, otherwise only
                // what was written before the failure.
                if (changed.editWritten) return lead + ", and your edits went into the file the save made, " + named;
                if (unreachable)
                    return lead + ", and the file the save made, which still has a name on disk, holds what was written "
                                  "of your edits.";
                return lead + ", and the file the save made holds what was written of your edits, under another name.";
            },
            [&](const NoFileWasThere&) { return lead + (anotherFile ? "." : ", and your edits are not saved on disk."); },
            [&](const DamagedFileHasAName& damaged) {
                const std::string where =
                    unreachable ? "which still has a name on disk" : "still on disk under another name";
                // Passes false, because the damaged file itself may still hold the recording, so a
                // gone backup is not said to leave no copy at all.
                return lead + (anotherFile ? ", and the file it replaced, " : ": the file, ") + where +
                       ", may be damaged: " + backupText(damaged.backup, path, false);
            },
            [&](const RecordingLost&) {
                // Joined with ", and" when another file is at the path, since its lead already
                // ends in a clause of its own.
                return lead + (anotherFile ? ", and " : ", and nothing was written: ") +
                       "no copy of the recording is left on disk.";
            },
            [&](const PlaceUnknown&) {
                return lead + (anotherFile ? ", and " : ", and nothing was written: ") +
                       "where the recording is now cannot be told.";
            },
        },
        changed.recording);
}
// What the file the save wrote or found holds of the edit, once the path stopped naming it.
EditsInTheFile editsInTheFile(const PathChangedDuringSave& changed) {
    // The checks run in order: damage comes first, so a damaged file is MayBeDamaged whatever its
    // name. A file not known to have a name holds none of the edit.
    const FileAtThePlace file = fileAt(changed.recording);
    if (file.mayBeDamaged) return EditsInTheFile::MayBeDamaged;
    if (file.name != FileAtThePlace::Name::HasOne) return EditsInTheFile::None;
    if (changed.editWritten) return EditsInTheFile::All;
    // A named file without the whole edit holds part of it only if the save made it. A found file
    // it did not make is counted as holding none of the edit.
    return file.madeBySave ? EditsInTheFile::WhatWasWritten : EditsInTheFile::None;
}

// The line that names a backup the save left, kept or not taken away again; nothing where none was left.
std::string backupLeftLine(const BackupLeft& left, const std::string& path) {
    // No backup left gives an empty string, so callers append the result unconditionally.
    if (!left) return {};
    std::string why;
    switch (left->why) {
        case LeftBackup::Why::CouldNotBeRemoved:
            why = " could not be removed: it holds the recording from before this save.";
            break;
        case LeftBackup::Why::Kept:
            why = " was kept: it holds the recording from before this save.";
            break;
        case LeftBackup::Why::Unfinished:
            why = " could not be finished, and is left: it holds part of the recording from before this save.";
            break;
    }
    // Starts with a newline so the backup's line follows the failure's line in the reason.
    if (left->place == file::BackupPlace::AtItsPath) return "\nIts backup " + backupPathOf(path) + why;
    return "\nIts backup, made in its folder under its name with \"~\" appended," + why;
}
}  // namespace

// Maps each AudioFileError alternative to a file state and its text. Alternatives that leave the
// file untouched go through leftAsItWas, and any backup left behind is appended as a further line.
SaveFailure saveFailureOf(const AudioFileError& error, const std::string& path) {
    return std::visit(
        Overloaded{
            [&](const ErrorCreatingBackup& e) {
                return leftAsItWas(path, std::string("Making the backup failed: ") + e.error.what() +
                                             backupLeftLine(e.backupLeft, path));
            },
            [&](const ErrorPerformingOperation& e) {
                return leftAsItWas(path, "Writing the file failed, and the backup was put back: " +
                                             textOf(e.exception) + backupLeftLine(e.backupLeft, path));
            },
            [&](const ErrorRestoringBackup& e) {
                // Stores where the backup is in the state, so fileStateText can name it. The
                // reason has two lines: the write's failure, then the restore's.
                return SaveFailure{path, FileMayBeDamaged{e.backup},
                                   "Writing the file failed: " + textOf(e.operationException) +
                                       "\nPutting the backup back failed: " + e.ioException.what()};
            },
            [&](const ErrorWritingWithoutBackup& e) {
                // The incomplete file was removed, so nothing of the recording stands at the path.
                return SaveFailure{path, FileNotAtItsPath{},
                                   "Writing a new file at " + path +
                                       " failed, and the incomplete file was removed: " + textOf(e.exception)};
            },
            [&](const IncompleteNewFileLeft& e) {
                // The new file could not be removed, so an incomplete one stands at the path and
                // there is no backup to name.
                return SaveFailure{path, IncompleteNewFileAtItsPath{}, "Writing the file failed: " + textOf(e.exception)};
            },
            [&](const ErrorMakingNewFile& e) {
                return SaveFailure{path, FileNotAtItsPath{},
                                   "Making a new file at " + path + " failed, so nothing was written: " + e.error.what()};
            },
            [&](const FileSizeError& e) { return leftAsItWas(path, path + ": " + e.message); },
            [&](const ErrorOpeningToWrite& e) {
                return leftAsItWas(path, "Opening the file to write it failed, so nothing was written: " +
                                             textOf(e.exception) + backupLeftLine(e.backupLeft, path));
            },
            [&](const PathChangedDuringSave& e) {
                // outOfReach is set only for an unreachable path. The edits' state comes from
                // where the recording ended up.
                return SaveFailure{path, FileNotAtItsPath{e.atThePath == PathChangedDuringSave::AtThePath::Unreachable,
                                                          editsInTheFile(e)},
                                   textOf(e, path) + backupLeftLine(e.backupLeft, path)};
            },
            [&](const AnotherSaveRunning&) {
                // Refused before touching anything, so the text says nothing about the file's
                // contents.
                return SaveFailure{path, FileInAnotherSave{},
                                   "Saving " + path +
                                       " was refused, so nothing was written: another save of this file is running."};
            },
        },
        error);
}

SaveFailure saveFailureOf(const std::exception_ptr& failure, const std::string& path) {
    // A null pointer still yields a value: the file is counted as left as it was.
    if (!failure) return leftAsItWas(path, "an unknown error");
    try {
        // Rethrowing is how the failure's type is told. AudioFileException is caught before
        // std::exception, so its error reaches the overload above.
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
        // A null failure throws nothing and falls through to the unknown-error text below.
        if (failure) std::rethrow_exception(failure);
    } catch (const std::system_error& e) {
        // Caught before std::exception, from which std::system_error derives; the code's message
        // gives the system's reason.
        return leftAsItWas(path, starting + "no thread could be made for it (" + e.code().message() + ")");
    } catch (const std::exception& e) {
        return leftAsItWas(path, starting + e.what());
    } catch (...) {
    }
    // Reached for a null failure and for anything thrown that is not a std::exception.
    return leftAsItWas(path, starting + "an unknown error");
}

KnownAtThePath knownAtThePathOf(const SaveFailure& failure) {
    using enum KnownAtThePath;
    return std::visit(Overloaded{
                          [](const FileLeftAsItWas&) { return TheRecordingAsItWas; },
                          // Wherever the words say the file may be damaged, so does the title.
                          [](const FileNotAtItsPath& f) {
                              // A file that left its path counts as possibly damaged only when its
                              // edits may be damaged, matching fileStateText's words.
                              return f.edits == EditsInTheFile::MayBeDamaged ? APossiblyDamagedFile : Nothing;
                          },
                          [](const FileMayBeDamaged&) { return APossiblyDamagedFile; },
                          [](const IncompleteNewFileAtItsPath&) { return APossiblyDamagedFile; },
                          [](const FileInAnotherSave&) { return Nothing; },
                      },
                      failure.file);
}

std::string fileStateText(const SaveFailure& failure) {
    const std::string damaged = "The file on disk may be damaged: ";
    return std::visit(
        Overloaded{
            [](const FileLeftAsItWas&) {
                // Built as std::string, not a literal, so every visitor returns the same type, as
                // std::visit requires.
                return std::string("The file on disk was left as it was: your edits are not saved in it.");
            },
            [](const FileNotAtItsPath& f) {
                // outOfReach decides both the opening and the tail, so an unreachable file is
                // never said to be under another name.
                const std::string where = f.outOfReach ? "The file on disk could no longer be looked up at its path"
                                                       : "The file on disk is no longer at its path";
                // A file behind a path that cannot be looked up may still be at that path: no other name is claimed.
                const std::string named = f.outOfReach ? ", and it still has a name on disk." : ", under another name.";
                switch (f.edits) {
                    case EditsInTheFile::All:
                        return where + ": your edits went into it" + named;
                    case EditsInTheFile::None:
                        // None uses the sentence after the switch, as does a value outside the
                        // enumerators.
                        break;
                    case EditsInTheFile::WhatWasWritten:
                        return where + ": what was written of your edits went into it" + named;
                    case EditsInTheFile::MayBeDamaged:
                        return where + ", and it may be damaged.";
                }
                return where + ": your edits are not saved on disk.";
            },
            [&](const FileMayBeDamaged& f) { return damaged + backupText(f.backup, failure.path, false); },
            [&](const IncompleteNewFileAtItsPath&) {
                // This state arises only when no backup was made, so none is named.
                return damaged + "it was missing when the save began, so there is no backup of it.";
            },
            [](const FileInAnotherSave&) {
                // Also a std::string, for the same reason as the first visitor.
                return std::string("Another save of this file is running: your edits are not saved in it.");
            },
        },
        failure.file);
}

std::ostream& operator<<(std::ostream& out, const SaveFailure& failure) {
    // For example: "The file on disk was left as it was: your edits are not saved in it." then a
    // newline and "Making the backup failed: …".
    return out << fileStateText(failure) << '\n' << failure.reason;
}
}  // namespace tavren::audio
