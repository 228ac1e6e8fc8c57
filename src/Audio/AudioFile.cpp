#include "Audio/AudioFile.hpp"

#include <cerrno>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>
#include <variant>

#include "File/File.hpp"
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
                            << ", operationExceptionOf = " << e.operationException.what() << '}';
                   },
                   [&](const ErrorWritingWithoutBackup& e) {
                       text << "ErrorWritingWithoutBackup " << e.exception.argumentText();
                   },
                   [&](const FileSizeError& e) { text << "FileSizeError \"" << e.message << '"'; },
                   [&](const PathChangedDuringSave& e) {
                       text << "PathChangedDuringSave {atThePath = " << e.atThePath
                            << ", foundFileNamed = " << (e.foundFileNamed ? "true" : "false")
                            << ", keptBackup = " << e.keptBackup.value_or("none")
                            << ", editWritten = " << (e.editWritten ? "true" : "false")
                            << ", backupGone = " << (e.backupGone ? "true" : "false") << '}';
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

// ---- The file operations of a save. A copy's failures all name the step Copy.

enum class PathState { Missing, Present };

/// Only "no such file" means missing; any other failure to look is an IOError, and so is anything at the path but a
/// regular file (a directory, a named pipe, a device), which a save never writes into.
PathState examine(const std::string& path) {
    const auto status = file::statusOf(path);
    if (!status) return PathState::Missing;
    if (status->type != file::FileStatus::Type::Regular) throw file::notARegularFile(path, Step::Examine);
    return PathState::Present;
}

/// Fills the empty `target` with the content of `source`, flushed to disk.
void fillCopy(File& source, File& target) {
    target.copyAllFrom(source);
    target.sync();
}

/// The failure told as one of a copy's (Step::Copy), of its own path: what fails while a backup is made from, or put
/// back into, the file a save writes, which is open for the save's other steps.
IOError asCopyFailure(const IOError& failure) {
    return IOError(failure.pathOf(), false, std::string(file::nameOf(Step::Copy)), failure.kindOf(), failure.reasonOf(),
                   failure.errnoOf());
}

using file::FileIdentity;
using AtThePath = PathChangedDuringSave::AtThePath;

/// The backup a save made: its path, and the file it made there, which is removed by its path only while the path
/// still names it. The file is held open for reading until the save ends, so that the save can tell a backup whose
/// folder was moved from one that has no name left; none is held when it could not be opened again.
struct Backup {
    std::string path;
    FileIdentity identity;
    std::unique_ptr<File> held;
};

/// The backup made at `path`, open for reading only: a file open for writing would keep its disk from being made
/// read-only while the save runs. None when it cannot be opened, or the path names another file by now.
std::unique_ptr<File> holdOpen(const std::string& path, const FileIdentity& identity) {
    try {
        auto file = std::make_unique<File>(File::openRegular(path, File::Access::Read, 0, Step::Copy));
        if (file->status().identity == identity) return file;
    } catch (const IOError&) {
    }
    return nullptr;
}

/// Makes `backup` a durable copy of the open file `source`, read from its start. The copy takes its name only once it
/// is complete, so a crash midway leaves nothing behind, and it needs no name longer than the backup's own; whatever
/// `backup` was before (an older backup, a link to the user's file or to another file) is replaced, never written
/// through, and stays as it was until the copy is whole.
Backup createBackupDurably(File& source, const std::string& backup) {
    File target = File::createUnnamedBeside(backup, Step::Copy);
    FileIdentity made;
    try {
        source.seek(0);
        target.setPermissions(source.status().permissions);
        fillCopy(source, target);
        made = target.status().identity;
    } catch (const IOError& e) {
        throw asCopyFailure(e);
    }
    target.giveName();
    target.close();
    file::syncDirectoryOf(backup);
    return Backup{backup, made, holdOpen(backup, made)};
}

/// Whether the backup's path still names the file the save made there.
bool stillNamed(const Backup& backup) {
    try {
        const auto status = file::ownStatusOf(backup.path);
        return status && status->identity == backup.identity;
    } catch (const IOError&) {
        return false;
    }
}

/// Whether the open file has no name left: removed from its last folder while open. One that cannot be examined
/// counts as such, so that its backup stays.
bool hasNoNameLeft(const File& file) {
    try {
        return file.status().links == 0;
    } catch (const IOError&) {
        return true;
    }
}

/// What `path` names instead of the file `identity` names, symbolic links followed; none while it still names that
/// file, or when it cannot be examined (the step that needs the path then fails on that).
std::optional<AtThePath> replacementAt(const std::string& path, const FileIdentity& identity) {
    try {
        const auto status = file::statusOf(path);
        if (!status) return AtThePath::Nothing;
        if (status->identity == identity) return std::nullopt;
        switch (status->type) {
            case file::FileStatus::Type::Regular:
                return AtThePath::AnotherFile;
            case file::FileStatus::Type::Directory:
                return AtThePath::Directory;
            case file::FileStatus::Type::SymbolicLink:
            case file::FileStatus::Type::Other:
                return AtThePath::SomethingElse;
        }
    } catch (const IOError&) {
    }
    return std::nullopt;
}

/// What a save leaves when its path names something else than the file it found (`found`, held open), which it wrote
/// nothing else in place of. The backup stays where it is when the file found has no name left: it then holds the
/// only copy on disk of the recording from before the save. Else it goes, as the recording is still on disk under the
/// file's other name; and so it does when another program put a new file at the path, which replaced the recording on
/// purpose. It is removed, or named, only while its path still names it: in a folder that was moved it is left, beside
/// the file it is a copy of. A kept backup that has no name left either (its folder removed, or itself deleted) is told
/// gone.
PathChangedDuringSave leaveBehind(const File& found, const Backup& backup, AtThePath atThePath,
                                  bool editWritten = false) {
    const bool foundFileNamed = !hasNoNameLeft(found);
    const bool backupThere = stillNamed(backup);
    if (foundFileNamed || atThePath == AtThePath::AnotherFile) {
        if (backupThere) file::removeFileIgnoringFailure(backup.path);
        return PathChangedDuringSave{atThePath, foundFileNamed, std::nullopt, editWritten};
    }
    return PathChangedDuringSave{atThePath, false, backupThere ? std::optional(backup.path) : std::nullopt, editWritten,
                                 !backupThere && backup.held && hasNoNameLeft(*backup.held)};
}

/// Puts the backup back over the path by renaming it (atomic, nothing copied); false when the rename
/// failed and nothing changed.
bool restoreByRename(const std::string& backup, const std::string& path) {
    try {
        file::renameFile(backup, path);
    } catch (const IOError&) {
        return false;
    }
    try {
        file::syncDirectoryOf(path);
    } catch (const IOError&) {
        // The rename itself is done; the directory will reach the disk with the next sync.
    }
    return true;
}

/// The file `identity` names, opened at `path` for writing over it; or what the path names instead. Throws the open's
/// failure when the path still names that file (or cannot be examined).
std::variant<std::unique_ptr<File>, AtThePath> openToOverwrite(const std::string& path, const FileIdentity& identity) {
    std::unique_ptr<File> file;
    try {
        file = std::make_unique<File>(File::openExistingForOverwriting(path));
    } catch (const IOError&) {
        // Nothing there ("does not exist"), or no regular file: not the file found.
        if (const auto instead = replacementAt(path, identity)) return *instead;
        throw;
    }
    if (file->status().identity != identity) return AtThePath::AnotherFile;
    return file;
}

/// Copies the backup back into `written`, emptied first, and flushes it to disk.
void copyBackInto(File& written, const std::string& backup) {
    File source = File::openRegular(backup, File::Access::Read, 0, Step::Copy);
    written.truncate(0);
    written.seek(0);
    fillCopy(source, written);
    source.close();
}

/// The file holds its former content again and the backup is gone; or nothing was written, the path naming another
/// file.
struct PutBack {};
/// How putting the backup back ended: put back; the copy back failed (the backup stays); or the path came to name
/// nothing, or no regular file, and the save left what leaveBehind says.
using Restored = std::variant<PutBack, IOError, PathChangedDuringSave>;

/// Puts the backup back after a failed write into `found`, the file `identity` names, found at `path` (`written`: the
/// file as the write opened it, when it is still open). By rename when the path still names that file and no other
/// name shares it, else by copy: a symbolic link or a file with other hard links is never replaced by a new file,
/// which would cut it from the file it shares, and neither is a file another program put at the path meanwhile: the
/// backup's bytes are copied back into the file written. Once the path names nothing or no regular file, the backup is
/// removed only when the file found still has a name: else it is the only copy of the recording on disk, put back or
/// not.
Restored restoreBackup(const Backup& backup, const std::string& path, File* written, const File& found,
                       const FileIdentity& identity) {
    if (file::fileNamedOnlyAt(path) == identity && restoreByRename(backup.path, path)) return PutBack{};
    std::optional<IOError> copyFailure;
    try {
        if (written != nullptr && written->descriptor() >= 0) {
            copyBackInto(*written, backup.path);
        } else if (auto reopened = openToOverwrite(path, identity);
                   auto* file = std::get_if<std::unique_ptr<File>>(&reopened)) {
            copyBackInto(**file, backup.path);
            (*file)->close();
        }
    } catch (const IOError& e) {
        copyFailure = asCopyFailure(e);
    }
    const auto instead = replacementAt(path, identity);
    if (instead && *instead != AtThePath::AnotherFile && (!copyFailure || hasNoNameLeft(found)))
        return leaveBehind(found, backup, *instead);
    if (copyFailure) return *copyFailure;
    file::removeFileIgnoringFailure(backup.path);
    return PutBack{};
}

/// The failure of a write that failed with `failure`, its backup put back as `restored` says.
AudioFileError failureOfWrite(const WaveFileException& failure, Restored restored) {
    return std::visit(Overloaded{
                          [&](PutBack) -> AudioFileError { return ErrorPerformingOperation{failure}; },
                          [&](IOError& copy) -> AudioFileError {
                              return ErrorRestoringBackup{std::move(copy), failure};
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

std::ostream& operator<<(std::ostream& out, PathChangedDuringSave::AtThePath atThePath) {
    switch (atThePath) {
        case PathChangedDuringSave::AtThePath::AnotherFile:
            return out << "AnotherFile";
        case PathChangedDuringSave::AtThePath::Nothing:
            return out << "Nothing";
        case PathChangedDuringSave::AtThePath::Directory:
            return out << "Directory";
        case PathChangedDuringSave::AtThePath::SomethingElse:
            return out << "SomethingElse";
    }
    return out;
}

std::string backupPathOf(const std::string& path) { return path + "~"; }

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
        if (examine(path) == PathState::Missing) return target;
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
    if (identity_) return !replacementAt(path_, *identity_);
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
            writeWaveFile(path, waveFile, segments, relayed);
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
    Backup backup;
    try {
        backup = createBackupDurably(*target.file_, backupPathOf(path));
    } catch (const IOError& e) {
        throw AudioFileException(ErrorCreatingBackup{e});
    }
    std::unique_ptr<File> written;
    try {
        // Opened at the path, as the file is written by its path's rights, and only when the path still names the
        // file found: a file another program put there is not the one this save is known by, and nothing is made
        // where the path names nothing.
        std::variant<std::unique_ptr<File>, AtThePath> opened;
        try {
            opened = openToOverwrite(path, identity);
        } catch (const IOError& e) {
            throw WaveFileException(e);
        }
        if (const auto* instead = std::get_if<AtThePath>(&opened))
            throw AudioFileException(leaveBehind(found, backup, *instead));
        written = std::move(std::get<std::unique_ptr<File>>(opened));
        // The backup on disk holds the whole recording: the file can be written over in place.
        writeWaveFile(*written, waveFile, segments, relayed);
        try {
            written->close();
        } catch (const IOError& e) {
            throw WaveFileException(e);
        }
    } catch (const WaveFileException& failure) {
        Restored restored = restoreBackup(backup, path, written.get(), found, identity);
        relay.rethrowIfFailed();
        throw AudioFileException(failureOfWrite(failure, std::move(restored)));
    } catch (const AudioFileException&) {
        throw;
    } catch (...) {
        // Whatever else stopped the write, the file never stays half-written while a backup exists.
        static_cast<void>(restoreBackup(backup, path, written.get(), found, identity));
        throw;
    }
    // Written into the file found, which the path may no longer name: whatever stands there by now holds none of it.
    if (const auto instead = replacementAt(path, identity))
        throw AudioFileException(leaveBehind(found, backup, *instead, true));
    file::removeFileIgnoringFailure(backup.path);
    return segments;
}

}  // namespace tavren::audio
