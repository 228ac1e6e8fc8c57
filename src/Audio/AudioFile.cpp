#include "Audio/AudioFile.hpp"

#include <cerrno>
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

std::string textOf(const AudioFileError& error) {
    std::ostringstream text;
    std::visit(Overloaded{
                   [&](const ErrorCreatingBackup& e) { text << "ErrorCreatingBackup " << e.error.what(); },
                   [&](const ErrorPerformingOperation& e) {
                       text << "ErrorPerformingOperation " << e.exception.argumentText();
                   },
                   [&](const ErrorRestoringBackup& e) {
                       text << "ErrorRestoringBackup {ioExceptionOf = " << e.ioException.what()
                            << ", operationExceptionOf = " << e.operationException.what()
                            << ", backupOf = " << e.backup << '}';
                   },
                   [&](const ErrorWritingWithoutBackup& e) {
                       text << "ErrorWritingWithoutBackup " << e.exception.argumentText();
                   },
                   [&](const ErrorOpeningToWrite& e) { text << "ErrorOpeningToWrite " << e.exception.argumentText(); },
                   [&](const FileSizeError& e) { text << "FileSizeError \"" << e.message << '"'; },
                   [&](const PathChangedDuringSave& e) {
                       text << "PathChangedDuringSave {atThePath = " << e.atThePath
                            << ", editWritten = " << (e.editWritten ? "true" : "false") << ", recording = " << e.recording
                            << '}';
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

// ---- What a save does with its file and backup when a step fails or the path changes meanwhile.

using file::Backup;
using file::FileIdentity;
using AtThePath = PathChangedDuringSave::AtThePath;

/// The kept backup as the place where the recording from before the save is.
RecordingPlace recordingIn(const KeptBackup& backup) {
    return std::visit([](const auto& place) { return RecordingPlace(place); }, backup);
}

/// Where the backup is now, as a failed save tells it.
KeptBackup keptBackupOf(const Backup& backup) {
    switch (file::placeOf(backup)) {
        case file::BackupPlace::AtItsPath:
            return BackupAtItsPath{backup.path};
        case file::BackupPlace::NamedElsewhere:
            return BackupNamedElsewhere{};
        case file::BackupPlace::Gone:
            return NoCopyLeft{};
    }
    return NoCopyLeft{};
}

/// What a save leaves when its path names something else than the file it found (`found`, held open), which it wrote
/// nothing else in place of. While the file found has a name, the recording (or the edit) is on disk under it, and
/// the backup goes, where its path still names it: in a folder that was moved it is left, beside the file it is a copy
/// of. Once the file found has no name left, the backup holds the only copy on disk of the recording from before the
/// save, and stays wherever it is, even when another program put a new file at the path: that program replaced what
/// stood there, it did not ask for the last copy of the recording to go. Nor does it go when the save's path has come
/// to lead to it (a symbolic link put there): what stands at the path is left as it is.
PathChangedDuringSave leaveBehind(const File& found, const Backup& backup, const std::string& path,
                                  AtThePath atThePath, bool editWritten = false) {
    if (!file::hasNoNameLeft(found)) {
        if (!file::namedAt(backup, path)) file::removeIfStillNamed(backup);
        return PathChangedDuringSave{atThePath, editWritten, FoundFileNamedElsewhere{}};
    }
    return PathChangedDuringSave{atThePath, editWritten, recordingIn(keptBackupOf(backup))};
}

/// The file holds its former content again and the backup is gone; or nothing was written, the path naming another
/// file.
struct PutBack {};
/// How putting the backup back ended: put back; the copy back failed (the backup stays); or the path came to name
/// something else than the file found, and the save left what leaveBehind says.
using Restored = std::variant<PutBack, IOError, PathChangedDuringSave>;

/// Puts the backup back after a failed write into `found`, the file `identity` names, found at `path` (`written`: the
/// file as the write opened it, when it is still open). By rename when the path still names that file and no other
/// name shares it, and the backup's path still names the backup; else by copy from the backup held: a symbolic link
/// or a file with other hard links is never replaced by a new file, which would cut it from the file it shares, a file
/// another program put at the backup's path is never renamed over the recording, and the backup's bytes are copied
/// back into the file written, wherever its names are by now. Once the path names something else, what is left is what
/// leaveBehind says, unless the copy back failed into a file that still has a name.
Restored restoreBackup(const Backup& backup, const std::string& path, File* written, const File& found,
                       const FileIdentity& identity) {
    if (file::fileNamedOnlyAt(path) == identity && file::restoreByRename(backup, path)) return PutBack{};
    std::optional<IOError> copyFailure;
    try {
        if (written != nullptr && written->descriptor() >= 0) {
            file::copyBackInto(*written, backup);
        } else if (auto reopened = file::openToOverwrite(path, identity);
                   auto* opened = std::get_if<std::unique_ptr<File>>(&reopened)) {
            file::copyBackInto(**opened, backup);
            (*opened)->close();
        }
    } catch (const IOError& e) {
        copyFailure = file::asCopyFailure(e);
    }
    const auto instead = file::replacementAt(path, identity);
    if (instead && (!copyFailure || file::hasNoNameLeft(found))) return leaveBehind(found, backup, path, *instead);
    if (copyFailure) return *copyFailure;
    file::removeIfStillNamed(backup);
    return PutBack{};
}

/// The failure of a write that failed with `failure`, its backup put back as `restored` says.
AudioFileError failureOfWrite(const WaveFileException& failure, const Backup& backup, Restored restored) {
    return std::visit(Overloaded{
                          [&](PutBack) -> AudioFileError { return ErrorPerformingOperation{failure}; },
                          [&](IOError& copy) -> AudioFileError {
                              return ErrorRestoringBackup{std::move(copy), failure, keptBackupOf(backup)};
                          },
                          [](PathChangedDuringSave& left) -> AudioFileError { return std::move(left); },
                      },
                      restored);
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

std::ostream& operator<<(std::ostream& out, const KeptBackup& backup) { return out << recordingIn(backup); }

std::ostream& operator<<(std::ostream& out, const RecordingPlace& place) {
    std::visit(Overloaded{
                   [&](const FoundFileNamedElsewhere&) { out << "FoundFileNamedElsewhere"; },
                   [&](const BackupAtItsPath& backup) { out << "BackupAtItsPath " << backup.path; },
                   [&](const BackupNamedElsewhere&) { out << "BackupNamedElsewhere"; },
                   [&](const NoCopyLeft&) { out << "NoCopyLeft"; },
               },
               place);
    return out;
}

bool editOnDisk(const PathChangedDuringSave& changed) {
    return changed.editWritten && std::holds_alternative<FoundFileNamedElsewhere>(changed.recording);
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
    try {
        if (file::examineForRegularFile(path) == file::PathState::Missing) return target;
        target.file_ = std::make_unique<File>(File::openRegular(path, File::Access::Read, 0, Step::Copy));
        target.identity_ = target.file_->status().identity;
    } catch (const IOError& e) {
        target.file_.reset();
        // Gone since it was examined: missing. Any other failure refuses the save: a file that cannot be examined or
        // read is never written without a backup.
        if (e.errnoOf() != ENOENT) target.failure_ = e;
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
    ProgressRelay relay(progress);
    const ProgressReporter relayed = [&relay](float fraction) { relay(fraction); };
    const std::string& path = target.path_;
    if (target.failure_) throw AudioFileException(ErrorCreatingBackup{*target.failure_});
    if (!target.file_) {
        try {
            File created = createWaveFile(path, relayed);
            writeWaveFile(created, waveFile, segments, relayed);
            closeWaveFile(created);
        } catch (const WaveFileException& failure) {
            file::removeFileIgnoringFailure(path);
            relay.rethrowIfFailed();
            throw AudioFileException(ErrorWritingWithoutBackup{failure});
        } catch (...) {
            file::removeFileIgnoringFailure(path);
            throw;
        }
        return segments;
    }

    const FileIdentity& identity = *target.identity_;
    const File& found = *target.file_;
    const std::string backupPath = backupPathOf(path);
    // A path that reaches the file through the backup's name (a symbolic link to it): the backup would take that name
    // from the file, which the save then could neither write nor find again.
    if (file::reachedThrough(path, backupPath)) {
        throw AudioFileException(ErrorCreatingBackup{IOError(
            backupPath, false, std::string(file::nameOf(Step::Copy)), file::IOErrorKind::AlreadyExists,
            "the recording is reached through that name: " + path + " is a symbolic link to it")});
    }
    Backup backup;
    try {
        backup = file::createBackupDurably(*target.file_, backupPath);
    } catch (const IOError& e) {
        throw AudioFileException(ErrorCreatingBackup{e});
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
        if (const auto changed = file::replacementAt(path, identity))
            throw AudioFileException(leaveBehind(found, backup, path, *changed));
        file::removeIfStillNamed(backup);
        throw AudioFileException(ErrorOpeningToWrite{WaveFileException(e)});
    }
    std::unique_ptr<File> written;
    // What the path names instead of the file found, as the write opens it (nothing is then written) or once done.
    std::optional<AtThePath> instead;
    try {
        if (const auto* replacement = std::get_if<AtThePath>(&opened)) {
            instead = *replacement;
        } else {
            written = std::move(std::get<std::unique_ptr<File>>(opened));
            // The backup on disk holds the whole recording: the file can be written over in place.
            writeWaveFile(*written, waveFile, segments, relayed);
            try {
                written->close();
            } catch (const IOError& e) {
                throw WaveFileException(e);
            }
        }
    } catch (const WaveFileException& failure) {
        Restored restored = restoreBackup(backup, path, written.get(), found, identity);
        relay.rethrowIfFailed();
        throw AudioFileException(failureOfWrite(failure, backup, std::move(restored)));
    } catch (...) {
        // Whatever else stopped the write, the file never stays half-written while a backup exists.
        static_cast<void>(restoreBackup(backup, path, written.get(), found, identity));
        throw;
    }
    // Nothing was written where the path named something else as the write opened it. Else the edit went into the
    // file found, which the path may no longer name: whatever stands there by now holds none of it.
    if (written) instead = file::replacementAt(path, identity);
    if (instead) throw AudioFileException(leaveBehind(found, backup, path, *instead, written != nullptr));
    file::removeIfStillNamed(backup);
    return segments;
}

}  // namespace tavren::audio
