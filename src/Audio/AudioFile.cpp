#include "Audio/AudioFile.hpp"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>
#include <variant>

#include "File/Backup.hpp"
#include "File/File.hpp"
#include "File/Naming.hpp"
#include "Overloaded.hpp"

namespace tavren::audio {
namespace {
using file::File;
using file::Step;

/// ", backupLeft = AtItsPath" where a backup was left (", backupKept = ..." where on purpose), else nothing: the texts
/// of failures that left none read as they always did.
std::string backupLeftText(const BackupLeft& left) {
    if (!left) return {};
    std::ostringstream text;
    switch (left->why) {
        case LeftBackup::Why::CouldNotBeRemoved:
            text << ", backupLeft = ";
            break;
        case LeftBackup::Why::Kept:
            text << ", backupKept = ";
            break;
        case LeftBackup::Why::Unfinished:
            text << ", unfinishedBackupLeft = ";
            break;
    }
    text << left->place;
    return text.str();
}

std::string textOf(const AudioFileError& error) {
    std::ostringstream text;
    std::visit(Overloaded{
                   [&](const ErrorCreatingBackup& e) {
                       text << "ErrorCreatingBackup " << e.error.what() << backupLeftText(e.backupLeft);
                   },
                   [&](const ErrorPerformingOperation& e) {
                       text << "ErrorPerformingOperation " << e.exception.argumentText()
                            << backupLeftText(e.backupLeft);
                   },
                   [&](const ErrorRestoringBackup& e) {
                       text << "ErrorRestoringBackup {ioExceptionOf = " << e.ioException.what()
                            << ", operationExceptionOf = " << e.operationException.what()
                            << ", backupOf = " << RecordingPlace(e.backup) << '}';
                   },
                   [&](const ErrorWritingWithoutBackup& e) {
                       text << "ErrorWritingWithoutBackup " << e.exception.argumentText();
                   },
                   [&](const IncompleteNewFileLeft& e) {
                       text << "IncompleteNewFileLeft " << e.exception.argumentText();
                   },
                   [&](const ErrorMakingNewFile& e) { text << "ErrorMakingNewFile " << e.error.what(); },
                   [&](const ErrorOpeningToWrite& e) {
                       text << "ErrorOpeningToWrite " << e.exception.argumentText() << backupLeftText(e.backupLeft);
                   },
                   [&](const AnotherSaveRunning&) { text << "AnotherSaveRunning"; },
                   [&](const FileSizeError& e) { text << "FileSizeError \"" << e.message << '"'; },
                   [&](const PathChangedDuringSave& e) {
                       text << "PathChangedDuringSave {atThePath = " << e.atThePath
                            << ", editWritten = " << (e.editWritten ? "true" : "false") << ", recording = " << e.recording
                            << backupLeftText(e.backupLeft) << '}';
                   },
               },
               error);
    return text.str();
}

/// Hands each report on to the caller's progress and remembers a failure of it (a cancelled
/// operation's reporter throws), so that the failure reaches the caller unchanged even when the
/// layer below turns whatever passes through it into a file error.
class ProgressRelay {
public:
    explicit ProgressRelay(const ProgressReporter& progress) : progress_(progress) {}
    void operator()(float fraction) {
        try {
            progress_(fraction);
        } catch (...) {
            failure_ = std::current_exception();
            throw;
        }
    }
    void rethrowIfFailed() const {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    const ProgressReporter& progress_;
    std::exception_ptr failure_;
};

// ---- How a save ends: what it does with its file and backup, and what it tells, once it has written or failed.

using file::Backup;
using file::FileIdentity;
using AtThePath = PathChangedDuringSave::AtThePath;

/// Runs a step on the written file, its I/O failure told as the write's.
template <class Step>
decltype(auto) asWrite(Step step) {
    try {
        return step();
    } catch (const IOError& e) {
        throw WaveFileException(e);
    }
}

/// The identity of the open file, looked at steadily: a look that fails once is no reason to lose track of it.
FileIdentity steadyIdentityOf(const File& file) {
    const auto identity = file::steadily([&]() -> std::optional<FileIdentity> {
        try {
            return file.status().identity;
        } catch (const IOError&) {
            return std::nullopt;
        }
    });
    return identity ? *identity : file.status().identity;
}

/// What a save sees, at one moment, of the file that should stand at its path: whether the file has a name left
/// anywhere, where the backup is (where there is one), and what the path names instead of the file (none while it
/// names it). Looked at in that order, the path last: a change to the path in the middle of a look shows in the next.
struct Seen {
    bool fileNamed = false;
    std::optional<file::BackupPlace> backup;
    std::optional<AtThePath> atThePath;
    friend bool operator==(const Seen&, const Seen&) = default;
};

/// The edit went into the file: the save went through, where the path still names the file.
struct WroteTheEdit {};
/// The file holds the recording from before the save (nothing was written, or it was put back): `told` is why the save
/// failed, where the path still names the file.
struct KeptTheRecording {
    AudioFileError told;
};
/// The write failed, and so did putting the backup back (`putBack`): the file may be damaged.
struct LeftItPossiblyDamaged {
    IOError putBack;
    WaveFileException write;
};
/// What a save with a file found did with it, once it is done with it.
using Ending = std::variant<WroteTheEdit, KeptTheRecording, LeftItPossiblyDamaged>;

/// The failure given a backup left behind, where the failure's words name no backup of their own.
AudioFileError withBackupLeft(AudioFileError told, BackupLeft left) {
    std::visit(
        [&](auto& e) {
            if constexpr (requires { e.backupLeft; }) e.backupLeft = left;
        },
        told);
    return told;
}

/// How a save with a file found ends, from `ending`, where the path still names `expected` (the file found, or the
/// backup put back in its place), held open as `file`, with the backup, where there is one, removed once the file holds
/// what the save says (never beside a possibly damaged file). Where the path names something else by then, that is
/// told instead, from one steady look: what stands at the path, and where the recording from before the save (or the
/// edit) is. While the file has a name, it holds that, and the backup goes, but where the save's path has come to lead
/// to it (a symbolic link put there: what stands at the path is left as it is). Once it has no name left, the backup
/// holds the only copy on disk of the recording from before the save, and stays wherever it is: another program
/// replaced what stood at the path, it did not ask for the last copy of the recording to go. So it does once the edit
/// went into the file, wherever that is now: the backup holds the only copy of the recording then. The path is looked
/// at last before the backup is removed, and again after: where it changed in between, that is told too. A backup a
/// failed save could not remove is named in what it tells; after a save that went through it is left at its name.
std::optional<AudioFileError> settle(const Ending& ending, const std::string& path, const FileIdentity& expected,
                                     const File& file, const Backup* backup) {
    const auto look = [&] {
        const bool named = !file::hasNoNameLeft(file);
        const auto place = backup != nullptr ? std::optional(file::placeOf(*backup)) : std::nullopt;
        return Seen{named, place, file::replacementAt(path, expected)};
    };
    const bool wroteTheEdit = std::holds_alternative<WroteTheEdit>(ending);
    // A backup whose copy failed midway holds no whole recording: no word says it holds one, and it goes wherever the
    // recording is elsewhere, in the file found; where that has no name left, it is all that is left of the recording,
    // and stays.
    const bool wholeBackup = backup == nullptr || backup->whole;
    // The backup goes once the file holds what the save says: where the path names the file; and, where the file
    // holds the recording, also where it has a name elsewhere (a file the path names has a name, whatever a look at
    // the file itself said), but where the path leads to the backup. Where the edit went into a file the path no longer
    // names, the backup holds the only copy of the recording, and stays.
    const auto backupGoes = [&](const Seen& seen) {
        if (!wholeBackup) return !seen.atThePath || seen.fileNamed;
        return !seen.atThePath || (!wroteTheEdit && seen.fileNamed && !file::namedAt(*backup, path));
    };
    Seen seen = file::steadily(look);
    const bool possiblyDamaged = std::holds_alternative<LeftItPossiblyDamaged>(ending);
    // What the words tell of a backup left: one kept on purpose, as the only copy of the recording once the edit went
    // into a file the path no longer names; or one the save meant to remove but could not, still at its name or where
    // that cannot be looked at any more (its folder closed to the save). One that another program gave another name,
    // or removed, is no longer the save's to tell.
    BackupLeft left;
    if (backup != nullptr && !possiblyDamaged) {
        const bool removing = backupGoes(seen);
        const LeftBackup::Why why = backup->whole ? LeftBackup::Why::CouldNotBeRemoved : LeftBackup::Why::Unfinished;
        if (removing) {
            // The look just made ends with the path; the removal then looks at the backup's name last, right before it.
            static_cast<void>(file::removeIfStillNamed(*backup));
            seen = file::steadily(look);
        }
        if (wroteTheEdit && seen.atThePath && seen.backup && *seen.backup != file::BackupPlace::Gone)
            left = LeftBackup{*seen.backup, LeftBackup::Why::Kept};
        else if ((removing || !wholeBackup) && seen.backup == file::BackupPlace::AtItsPath)
            left = LeftBackup{file::BackupPlace::AtItsPath, why};
        else if ((removing || !wholeBackup) && seen.backup == file::BackupPlace::NamedElsewhere &&
                 file::nameOutOfSight(*backup))
            left = LeftBackup{file::BackupPlace::NamedElsewhere, why};
    }
    const auto elsewhere = [&](bool editWritten) -> AudioFileError {
        if (seen.fileNamed) return PathChangedDuringSave{*seen.atThePath, editWritten, FoundFileHasAName{}, left};
        if (seen.backup && wholeBackup) return PathChangedDuringSave{*seen.atThePath, editWritten, *seen.backup};
        // A backup left unfinished may hold all of the recording, or part: where it is cannot be told.
        if (seen.backup && *seen.backup != file::BackupPlace::Gone)
            return PathChangedDuringSave{*seen.atThePath, editWritten, PlaceUnknown{}, left};
        return PathChangedDuringSave{*seen.atThePath, editWritten, RecordingLost{}, left};
    };
    return std::visit(
        Overloaded{
            [&](const WroteTheEdit&) -> std::optional<AudioFileError> {
                if (!seen.atThePath) return std::nullopt;
                return elsewhere(true);
            },
            [&](const KeptTheRecording& kept) -> std::optional<AudioFileError> {
                if (!seen.atThePath) return withBackupLeft(kept.told, left);
                return elsewhere(false);
            },
            [&](const LeftItPossiblyDamaged& damaged) -> std::optional<AudioFileError> {
                const file::BackupPlace place = seen.backup.value_or(file::BackupPlace::Gone);
                if (!seen.atThePath) return ErrorRestoringBackup{damaged.putBack, damaged.write, place};
                if (seen.fileNamed) return PathChangedDuringSave{*seen.atThePath, false, DamagedFileHasAName{place}};
                return elsewhere(false);
            },
        },
        ending);
}

/// Throws what `settle` tells, unless it saved.
void endWith(const std::optional<AudioFileError>& told) {
    if (told) throw AudioFileException(*told);
}

/// Puts the backup back after a failed write into `found`, the file `identity` names, found at `path`; `written` is
/// that file open for writing, held whatever became of its names. By exchange only where that leaves the file as every
/// reader had it (file::restoreByRename), the file found then taken away from the backup's name; else the backup's
/// bytes are copied back into the file written, which stays the very file it was, wherever its names are by now: a
/// symbolic link or another hard link goes on sharing it, and a file another program put at the backup's path is never
/// exchanged with the recording. Tells what became of it as settle does.
std::optional<AudioFileError> putBack(const WaveFileException& failure, const Backup& backup, const std::string& path,
                                      File& written, const File& found, const FileIdentity& identity) {
    const KeptTheRecording putBackFine{ErrorPerformingOperation{failure}};
    if (file::restoreByRename(backup, path, found)) {
        // Where the file found, holding part of the edit, could not be taken away from the backup's name, it is given
        // the recording too, so that the backup's name holds what it always does; the words then name it.
        if (!file::hasNoNameLeft(found)) {
            try {
                const Backup atTheBackupsName{backup.path, backup.folder, backup.name, identity,
                                              std::make_shared<File>(found.duplicate())};
                file::copyBackInto(written, backup);
                return settle(putBackFine, path, backup.identity, *backup.held, &atTheBackupsName);
            } catch (const IOError&) {
            }
        }
        return settle(putBackFine, path, backup.identity, *backup.held, nullptr);
    }
    try {
        file::copyBackInto(written, backup);
    } catch (const IOError& e) {
        return settle(LeftItPossiblyDamaged{file::asCopyFailure(e), failure}, path, identity, found, &backup);
    }
    return settle(putBackFine, path, identity, found, &backup);
}

/// Where the file a save made is once its path no longer names it: `named` when it still has a name elsewhere.
RecordingPlace placeOfMadeFile(bool named) {
    if (named) return MadeFileHasAName{};
    return NoFileWasThere{};
}

/// What a save that found no file leaves after the write of the file it made (named `name` in `folder`, the file
/// `identity` names, held open as `made`) failed: taken away again while the path still names it, as what stands there
/// is only an incomplete copy of the edit; where the path came to name something else, nothing there is touched.
AudioFileError leaveIncompleteFile(const std::string& path, const file::Folder& folder, const std::string& name,
                                   const FileIdentity& identity, const File& made, const WaveFileException& failure) {
    const auto look = [&] {
        const bool named = !file::hasNoNameLeft(made);
        return Seen{named, {}, file::replacementAt(path, identity)};
    };
    Seen seen = file::steadily(look);
    if (!seen.atThePath) {
        static_cast<void>(folder.removeIfNamedBy(name, identity));
        seen = file::steadily(look);
    }
    if (!seen.atThePath) return IncompleteNewFileLeft{failure};
    if (*seen.atThePath == AtThePath::Nothing && !seen.fileNamed) return ErrorWritingWithoutBackup{failure};
    return PathChangedDuringSave{*seen.atThePath, false, placeOfMadeFile(seen.fileNamed)};
}

/// Writes the edit into a new file at `path`, where the save found no file. The file is made exclusively, in its folder
/// held open, so that whatever appeared at the path meanwhile is left as it is (a symbolic link to nothing makes its
/// target, as an open through it would), held at once as a found file is, and removed again by its name only while
/// that name still names it.
Segments saveWithoutBackup(const std::string& path, const WaveFile& waveFile, const Segments& segments,
                           const ProgressReporter& progress, const ProgressRelay& relay) {
    const std::string madeAt = file::finalTargetOf(path);
    const std::string name = std::filesystem::path(madeAt).filename();
    std::optional<file::Folder> folder;
    std::optional<File> made;
    try {
        folder.emplace(file::directoryPartOf(madeAt), file::Folder::Use::Names);
        made.emplace(File::createNewIn(*folder, name));
    } catch (const IOError& e) {
        progress(0.0f);  // the write's first report, made before anything of it can fail
        if (e.errnoOf() == EEXIST)
            throw AudioFileException(PathChangedDuringSave{file::standingAt(path), false, NoFileWasThere{}});
        // Told as the opening of the file at its path, whichever part of the way failed (its folder gone, say).
        throw AudioFileException(ErrorMakingNewFile{file::ioErrorFromErrno(e.errnoOf(), path, Step::Open)});
    }
    // Another save that found the new file in the moment before it was held has taken it: it is that save's now.
    if (made->holdExclusively() == File::Hold::TakenElsewhere) {
        progress(0.0f);
        throw AudioFileException(AnotherSaveRunning{});
    }
    FileIdentity identity;
    // The file made under a second descriptor, kept past the close of the first, which may fail: what became of the
    // file is then told from the file itself, never from whatever its path names by then.
    std::optional<File> kept;
    const auto heldFile = [&]() -> const File& { return kept ? *kept : *made; };
    try {
        asWrite([&] {
            identity = steadyIdentityOf(*made);
            kept.emplace(made->duplicate());
        });
        writeWaveFile(*made, waveFile, segments, progress);
        asWrite([&] { made->close(); });
    } catch (const WaveFileException& failure) {
        AudioFileError left = leaveIncompleteFile(path, *folder, name, identity, heldFile(), failure);
        relay.rethrowIfFailed();
        throw AudioFileException(std::move(left));
    } catch (...) {
        if (!file::replacementAt(path, identity)) static_cast<void>(folder->removeIfNamedBy(name, identity));
        throw;
    }
    const Seen seen = file::steadily([&] {
        const bool named = !file::hasNoNameLeft(heldFile());
        return Seen{named, {}, file::replacementAt(path, identity)};
    });
    if (seen.atThePath)
        throw AudioFileException(PathChangedDuringSave{*seen.atThePath, true, placeOfMadeFile(seen.fileNamed)});
    return segments;
}

/// The words of a path that reaches its file through the backup's name, by how it does.
std::string passageText(file::Passage passage, const std::string& path) {
    switch (passage) {
        case file::Passage::ByALinkToIt:
            return path + " is a symbolic link to it";
        case file::Passage::ByALinkThroughIt:
            return path + " is a symbolic link that leads through it";
        case file::Passage::ThroughIt:
        case file::Passage::None:
            break;
    }
    return path + " leads through it";
}

}  // namespace

AudioFile::AudioFile(std::string path, std::shared_ptr<const WaveFile> waveFile)
    : path_(std::move(path)), waveFile_(std::move(waveFile)) {}

AudioFile::AudioFile(std::string path, WaveFile waveFile)
    : AudioFile(std::move(path), std::make_shared<const WaveFile>(std::move(waveFile))) {}

SampleCount AudioFile::numberOfSamplesIn() const { return waveFile_->numberOfSamplesIn(); }
SampleCount AudioFile::sampleRateOf() const { return waveFile_->sampleRateOf(); }
AudioSampleType AudioFile::sampleTypeOf() const { return waveFile_->sampleTypeOf(); }
void AudioFile::fillWith(SampleCount offset, const Segment& segment, ContentType tag,
                         SampleRunConsumer consumer) const {
    waveFile_->fillWith(offset, segment, tag, consumer);
}
void AudioFile::renderChecked(const Segment& segment, ContentType tag, std::span<std::byte> destination) const {
    waveFile_->renderInto(segment, tag, destination);
}
float AudioFile::dBFSAt(SampleCount i) const { return waveFile_->dBFSAt(i); }
bool AudioFile::belowThreshold(float threshold, SampleCount i) const { return waveFile_->belowThreshold(threshold, i); }

AudioFileException::AudioFileException(AudioFileError error)
    : std::runtime_error(textOf(error)), error_(std::move(error)) {}

std::string backupPathOf(const std::string& path) { return path + "~"; }

std::ostream& operator<<(std::ostream& out, const RecordingPlace& place) {
    std::visit(Overloaded{
                   [&](const FoundFileHasAName&) { out << "FoundFileHasAName"; },
                   [&](file::BackupPlace backup) { out << "Backup" << backup; },
                   [&](const MadeFileHasAName&) { out << "MadeFileHasAName"; },
                   [&](const NoFileWasThere&) { out << "NoFileWasThere"; },
                   [&](const DamagedFileHasAName& damaged) { out << "DamagedFileHasAName, Backup" << damaged.backup; },
                   [&](const RecordingLost&) { out << "RecordingLost"; },
                   [&](const PlaceUnknown&) { out << "PlaceUnknown"; },
               },
               place);
    return out;
}

FileAtThePlace fileAt(const RecordingPlace& place) {
    using Name = FileAtThePlace::Name;
    return std::visit(Overloaded{
                          [](const FoundFileHasAName&) { return FileAtThePlace{Name::HasOne, false, false}; },
                          [](file::BackupPlace) { return FileAtThePlace{Name::HasNone, false, false}; },
                          [](const MadeFileHasAName&) { return FileAtThePlace{Name::HasOne, true, false}; },
                          [](const NoFileWasThere&) { return FileAtThePlace{Name::HasNone, true, false}; },
                          [](const DamagedFileHasAName&) { return FileAtThePlace{Name::HasOne, false, true}; },
                          [](const RecordingLost&) { return FileAtThePlace{Name::HasNone, false, false}; },
                          [](const PlaceUnknown&) { return FileAtThePlace{Name::CannotBeTold, false, false}; },
                      },
                      place);
}

bool editOnDisk(const PathChangedDuringSave& changed) {
    const FileAtThePlace file = fileAt(changed.recording);
    return changed.editWritten && file.name == FileAtThePlace::Name::HasOne && !file.mayBeDamaged;
}

AudioFile readAudioFile(const std::string& path, const ProgressReporter& progress) {
    progress(0.0F);
    ProgressRelay relay(progress);
    std::shared_ptr<const WaveFile> waveFile;
    try {
        waveFile = std::make_shared<const WaveFile>(
            wave::readWaveFileContents(path, [&relay](float fraction) { relay(fraction); }));
    } catch (...) {
        relay.rethrowIfFailed();
        try {
            throw;
        } catch (const wave::WaveFileContentsException& e) {
            throw AudioFileException(ErrorPerformingOperation{WaveFileException(e)});
        } catch (const wave::WaveFileHeaderException& e) {
            throw AudioFileException(ErrorPerformingOperation{WaveFileException(e)});
        } catch (...) {
            throw AudioFileException(
                ErrorPerformingOperation{WaveFileException(WaveFileException::UnanticipatedErrorReadingWaveFile{})});
        }
    }
    return AudioFile(path, std::move(waveFile));
}

SaveTarget::SaveTarget(std::string path) : path_(std::move(path)) {}
SaveTarget::SaveTarget(SaveTarget&&) noexcept = default;
SaveTarget& SaveTarget::operator=(SaveTarget&&) noexcept = default;
SaveTarget::~SaveTarget() = default;

SaveTarget SaveTarget::find(const std::string& path) {
    SaveTarget target(path);
    // What stands at the path, looked at steadily: a look that fails once, and not again, is no reason to refuse.
    struct Looked {
        std::optional<file::FileStatus> status;
        std::optional<IOError> failure;
        bool operator==(const Looked& other) const {
            return status == other.status && failure.has_value() == other.failure.has_value() &&
                   (!failure || failure->errnoOf() == other.failure->errnoOf());
        }
    };
    const Looked looked = file::steadily([&] {
        try {
            return Looked{file::statusOf(path), std::nullopt};
        } catch (const IOError& e) {
            return Looked{std::nullopt, e};
        }
    });
    // Any failure to look but "no such file" refuses the save: a file that cannot be examined or read is never written
    // without a backup. So does anything at the path but a regular file.
    if (looked.failure) {
        target.failure_ = looked.failure;
        return target;
    }
    if (!looked.status) return target;
    target.identity_ = looked.status->identity;
    try {
        if (looked.status->type != file::FileStatus::Type::Regular) throw file::notARegularFile(path, Step::Examine);
        auto found = std::make_unique<File>(File::openRegular(path, File::Access::Read, 0, Step::Copy));
        target.identity_ = steadyIdentityOf(*found);
        target.file_ = std::move(found);
    } catch (const IOError& e) {
        if (e.errnoOf() == ENOENT) {
            // Gone since it was looked at: missing.
            target.identity_.reset();
        } else {
            target.failure_ = e;
        }
    }
    return target;
}

bool SaveTarget::stillAtItsPath() const {
    if (failure_) return true;
    if (identity_) {
        const auto instead = file::replacementAt(path_, *identity_);
        return !instead || *instead == file::Replacement::Unreachable;
    }
    try {
        return !file::statusOf(path_);
    } catch (const IOError&) {
        return true;
    }
}

bool SaveTarget::hold() {
    if (!file_) return true;
    if (!hold_) hold_ = file_->holdExclusively();
    return *hold_ != File::Hold::TakenElsewhere;
}

Segments saveAudioFile(const std::string& path, const WaveFile& waveFile, const Segments& segments,
                       const ProgressReporter& progress) {
    SaveTarget target = SaveTarget::find(path);
    return saveAudioFile(target, waveFile, segments, progress);
}

Segments saveAudioFile(SaveTarget& target, const WaveFile& waveFile, const Segments& segments,
                       const ProgressReporter& progress) {
    // Also refused: audio whose file would not fit its container's size fields (plain RIFF: 32 bits).
    if (numSamplesExceedsMaxAllowed(maxWaveFileSize, segments) ||
        !wave::fitsFileFormat(waveFile, totalLengthOf(segments))) {
        throw AudioFileException(FileSizeError{audioTooLongMessage});
    }
    // Held before anything is copied, and until the save ends: a second save of the file meanwhile, in this process or
    // another, would copy a file being written, name its copy as this one's backup, and write the same file at once.
    if (!target.hold()) throw AudioFileException(AnotherSaveRunning{});
    ProgressRelay relay(progress);
    const ProgressReporter relayed = [&relay](float fraction) { relay(fraction); };
    const std::string& path = target.path_;
    if (!target.file_ && !target.failure_) return saveWithoutBackup(path, waveFile, segments, relayed, relay);
    if (!target.file_) {
        // Refused as it was found. Told so only while the path names what was looked at then, if anything: a path that
        // came to name something else meanwhile is told as such, where the recording is being unknown.
        if (target.identity_) {
            const auto instead = file::steadily([&] { return file::replacementAt(path, *target.identity_); });
            if (instead) throw AudioFileException(PathChangedDuringSave{*instead, false, PlaceUnknown{}});
        }
        throw AudioFileException(ErrorCreatingBackup{*target.failure_});
    }

    const FileIdentity& identity = *target.identity_;
    const File& found = *target.file_;
    const std::string backupPath = backupPathOf(path);
    // A file the path no longer names, which still has a name elsewhere, holds the recording there: no backup is made
    // of it, which would replace whatever stands at the backup's name (an earlier save's backup, kept as the only copy
    // of its recording, perhaps). One with no name left is backed up all the same: the copy is all that stays of it.
    {
        const Seen seen = file::steadily(
            [&] { return Seen{!file::hasNoNameLeft(found), {}, file::replacementAt(path, identity)}; });
        if (seen.atThePath && seen.fileNamed)
            throw AudioFileException(PathChangedDuringSave{*seen.atThePath, false, FoundFileHasAName{}});
    }
    // Refused before anything is made: a path that reaches the file through the backup's name (a symbolic link to it,
    // or to a folder of that name) would have the backup take that name from the file, which the save then could
    // neither write nor find again; and where the way cannot be examined, that cannot be ruled out.
    Backup backup;
    try {
        if (const auto passage = file::reachedThrough(path, backupPath); passage != file::Passage::None) {
            throw IOError(backupPath, false, std::string(file::nameOf(Step::Copy)), file::IOErrorKind::AlreadyExists,
                          "the recording is reached through that name: " + passageText(passage, path));
        }
        backup = file::createBackupDurably(*target.file_, backupPath);
    } catch (const IOError& e) {
        endWith(settle(KeptTheRecording{ErrorCreatingBackup{e}}, path, identity, found, nullptr));
    } catch (const file::UnfinishedBackup& unfinished) {
        // Named, but not finished: taken away again, or told where it could not be.
        endWith(settle(KeptTheRecording{ErrorCreatingBackup{unfinished.failure}}, path, identity, found,
                       &unfinished.backup));
    }
    // Opened at the path, as the file is written by its path's rights, and only when the path still names the file
    // found: a file another program put there is not the one this save is known by, and nothing is made where the path
    // names nothing.
    std::variant<std::unique_ptr<File>, AtThePath> opened;
    try {
        opened = file::openToOverwrite(path, identity);
    } catch (const IOError& e) {
        // Nothing was opened, so nothing was written and there is nothing to put back: putting the backup back would
        // only make a new file of the recording (another owner, another file for its other names).
        endWith(settle(KeptTheRecording{ErrorOpeningToWrite{WaveFileException(e)}}, path, identity, found, &backup));
    }
    if (std::holds_alternative<AtThePath>(opened)) {
        // The path named something else as the write opened it: nothing was written. Should it name the file again by
        // the time this is told, the file was left as it was all the same.
        const IOError elsewhere(path, false, std::string(file::nameOf(Step::Open)), file::IOErrorKind::ResourceVanished,
                                "the path named something else as the file was opened");
        endWith(settle(KeptTheRecording{ErrorOpeningToWrite{WaveFileException(elsewhere)}}, path, identity, found,
                       &backup));
    }
    std::unique_ptr<File> written = std::move(std::get<std::unique_ptr<File>>(opened));
    // The file written under a second descriptor, kept past the close of the first: a close can fail (a network file
    // system reports a lost write there), and the save then still holds the file to put the recording back into and to
    // tell of, wherever its names are by now.
    std::optional<File> kept;
    const auto writable = [&]() -> File& { return kept ? *kept : *written; };
    try {
        asWrite([&] { kept.emplace(written->duplicate()); });
        // The backup on disk holds the whole recording: the file can be written over in place.
        writeWaveFile(*written, waveFile, segments, relayed);
        asWrite([&] { written->close(); });
    } catch (const WaveFileException& failure) {
        const auto told = putBack(failure, backup, path, writable(), found, identity);
        relay.rethrowIfFailed();
        endWith(told);
    } catch (...) {
        // Whatever else stopped the write, the file never stays half-written while a backup exists.
        const WaveFileException stopped(WaveFileException::UnanticipatedErrorWritingWaveFile{});
        static_cast<void>(putBack(stopped, backup, path, writable(), found, identity));
        throw;
    }
    // The edit went into the file found, which the path may no longer name: whatever stands there by now holds none of
    // it.
    endWith(settle(WroteTheEdit{}, path, identity, found, &backup));
    return segments;
}

}  // namespace tavren::audio
