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
                            << ", backupOf = " << RecordingPlace(e.backup) << '}';
                   },
                   [&](const ErrorWritingWithoutBackup& e) {
                       text << "ErrorWritingWithoutBackup " << e.exception.argumentText();
                   },
                   [&](const IncompleteNewFileLeft& e) {
                       text << "IncompleteNewFileLeft " << e.exception.argumentText();
                   },
                   [&](const ErrorMakingNewFile& e) { text << "ErrorMakingNewFile " << e.error.what(); },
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
    return PathChangedDuringSave{atThePath, editWritten, file::placeOf(backup)};
}

/// The file holds its former content again and the backup is gone; or nothing was written, the path naming another
/// file.
struct PutBack {};
/// How putting the backup back ended: put back; the copy back failed (the backup stays); or the path came to name
/// something else than the file found, and the save left what leaveBehind says.
using Restored = std::variant<PutBack, IOError, PathChangedDuringSave>;

/// Puts the backup back after a failed write into `found`, the file `identity` names, found at `path`; `written` is
/// that file open for writing, held whatever became of its names. By rename only where that leaves the file as every
/// reader had it: the path names that file and no other name shares it, the backup's path still names the backup and
/// no other name shares that, and the backup shows readers what the file shows them (owner, group, permissions,
/// extended attributes), which a file of another owner, or of a group or an attribute this process cannot give, does
/// not. Else the backup's bytes are copied back into the file written, which stays the very file it was, wherever its
/// names are by now: a symbolic link or another hard link goes on sharing it, and a file another program put at the
/// backup's path is never renamed over the recording. Once the path names something else, what is left is what
/// leaveBehind says, unless the copy back failed into a file that still has a name.
Restored restoreBackup(const Backup& backup, const std::string& path, File& written, const File& found,
                       const FileIdentity& identity) {
    if (file::fileNamedOnlyAt(path) == identity && file::showsReadersTheSame(backup, found) &&
        file::restoreByRename(backup, path))
        return PutBack{};
    std::optional<IOError> copyFailure;
    try {
        file::copyBackInto(written, backup);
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
                              return ErrorRestoringBackup{std::move(copy), failure, file::placeOf(backup)};
                          },
                          [](PathChangedDuringSave& left) -> AudioFileError { return std::move(left); },
                      },
                      restored);
}

/// Runs a step on the written file, its I/O failure told as the write's.
template <class Step>
decltype(auto) asWrite(Step step) {
    try {
        return step();
    } catch (const IOError& e) {
        throw WaveFileException(e);
    }
}

/// Where a file a save made, held open as `made`, is, once its path `path` no longer names it.
RecordingPlace placeOfMadeFile(const File& made) {
    if (file::hasNoNameLeft(made)) return NoFileWasThere{};
    return MadeFileNamedElsewhere{};
}

/// What a save that found no file leaves after the write of the file it made at `madeAt` (the file `identity` names,
/// held open as `made`) failed: taken away again while the path still names it, as what stands there is only an
/// incomplete copy of the edit; where the path came to name something else, nothing there is touched.
AudioFileError leaveIncompleteFile(const std::string& path, const std::string& madeAt, const FileIdentity& identity,
                                   const File& made, const WaveFileException& failure) {
    if (const auto instead = file::replacementAt(path, identity))
        return PathChangedDuringSave{*instead, false, placeOfMadeFile(made)};
    if (file::removeIfNamedBy(madeAt, identity)) return ErrorWritingWithoutBackup{failure};
    return IncompleteNewFileLeft{failure};
}

/// Writes the edit into a new file at `path`, where the save found no file. The file is made exclusively, so that
/// whatever appeared at the path meanwhile is left as it is (a symbolic link to nothing makes its target, as an open
/// through it would), and it is removed again by its name only while that name still names it.
Segments saveWithoutBackup(const std::string& path, const WaveFile& waveFile, const Segments& segments,
                           const ProgressReporter& progress, const ProgressRelay& relay) {
    const std::string madeAt = file::finalTargetOf(path);
    std::optional<File> made;
    try {
        made.emplace(File::createNew(madeAt));
    } catch (const IOError& e) {
        progress(0.0f);  // the write's first report, made before anything of it can fail
        if (e.errnoOf() == EEXIST)
            throw AudioFileException(PathChangedDuringSave{file::standingAt(path), false, NoFileWasThere{}});
        throw AudioFileException(ErrorMakingNewFile{e.relabelled(path)});
    }
    FileIdentity identity;
    // The file made under a second descriptor, kept past the close of the first, which may fail: what became of the
    // file is then told from the file itself, never from whatever its path names by then.
    std::optional<File> kept;
    const auto heldFile = [&]() -> const File& { return kept ? *kept : *made; };
    try {
        asWrite([&] {
            identity = made->status().identity;
            kept.emplace(made->duplicate());
        });
        writeWaveFile(*made, waveFile, segments, progress);
        asWrite([&] { made->close(); });
    } catch (const WaveFileException& failure) {
        AudioFileError left = leaveIncompleteFile(path, madeAt, identity, heldFile(), failure);
        relay.rethrowIfFailed();
        throw AudioFileException(std::move(left));
    } catch (...) {
        if (!file::replacementAt(path, identity)) static_cast<void>(file::removeIfNamedBy(madeAt, identity));
        throw;
    }
    if (const auto instead = file::replacementAt(path, identity))
        throw AudioFileException(PathChangedDuringSave{*instead, true, placeOfMadeFile(heldFile())});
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
                   [&](const FoundFileNamedElsewhere&) { out << "FoundFileNamedElsewhere"; },
                   [&](file::BackupPlace backup) { out << "Backup" << backup; },
                   [&](const MadeFileNamedElsewhere&) { out << "MadeFileNamedElsewhere"; },
                   [&](const NoFileWasThere&) { out << "NoFileWasThere"; },
               },
               place);
    return out;
}

bool editOnDisk(const PathChangedDuringSave& changed) {
    return changed.editWritten && (std::holds_alternative<FoundFileNamedElsewhere>(changed.recording) ||
                                   std::holds_alternative<MadeFileNamedElsewhere>(changed.recording));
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
    if (!target.file_) return saveWithoutBackup(path, waveFile, segments, relayed, relay);

    const FileIdentity& identity = *target.identity_;
    const File& found = *target.file_;
    const std::string backupPath = backupPathOf(path);
    // A path that reaches the file through the backup's name (a symbolic link to it, or to a folder of that name): the
    // backup would take that name from the file, which the save then could neither write nor find again.
    if (const auto passage = file::reachedThrough(path, backupPath); passage != file::Passage::None) {
        throw AudioFileException(ErrorCreatingBackup{
            IOError(backupPath, false, std::string(file::nameOf(Step::Copy)), file::IOErrorKind::AlreadyExists,
                    "the recording is reached through that name: " + passageText(passage, path))});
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
    // The file written under a second descriptor, kept past the close of the first: a close can fail (a network file
    // system reports a lost write there), and the save then still holds the file to put the recording back into and to
    // tell of, wherever its names are by now.
    std::optional<File> kept;
    const auto writable = [&]() -> File& { return kept ? *kept : *written; };
    // What the path names instead of the file found, as the write opens it (nothing is then written) or once done.
    std::optional<AtThePath> instead;
    try {
        if (const auto* replacement = std::get_if<AtThePath>(&opened)) {
            instead = *replacement;
        } else {
            written = std::move(std::get<std::unique_ptr<File>>(opened));
            asWrite([&] { kept.emplace(written->duplicate()); });
            // The backup on disk holds the whole recording: the file can be written over in place.
            writeWaveFile(*written, waveFile, segments, relayed);
            asWrite([&] { written->close(); });
        }
    } catch (const WaveFileException& failure) {
        Restored restored = restoreBackup(backup, path, writable(), found, identity);
        relay.rethrowIfFailed();
        throw AudioFileException(failureOfWrite(failure, backup, std::move(restored)));
    } catch (...) {
        // Whatever else stopped the write, the file never stays half-written while a backup exists.
        if (written) static_cast<void>(restoreBackup(backup, path, writable(), found, identity));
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
