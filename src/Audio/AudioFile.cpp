#include "Audio/AudioFile.hpp"

#include <cerrno>
#include <optional>
#include <sstream>
#include <utility>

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
                       text << "PathChangedDuringSave {atThePath = " << e.atThePath << '}';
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

/// Makes `backup` a durable copy of the open file `source`, read from its start. The copy takes its name only once it
/// is complete, so a crash midway leaves nothing behind, and it needs no name longer than the backup's own; whatever
/// `backup` was before (an older backup, a link to the user's file or to another file) is replaced, never written
/// through, and stays as it was until the copy is whole.
void createBackupDurably(File& source, const std::string& backup) {
    File target = File::createUnnamedBeside(backup, Step::Copy);
    try {
        source.seek(0);
        target.setPermissions(source.status().permissions);
        fillCopy(source, target);
    } catch (const IOError& e) {
        throw asCopyFailure(e);
    }
    target.giveName();
    target.close();
    file::syncDirectoryOf(backup);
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

using file::FileIdentity;

/// The file `identity` names, opened at `path` for writing over it; none when the path names another file (or none).
std::unique_ptr<File> openToOverwrite(const std::string& path, const FileIdentity& identity) {
    auto file = std::make_unique<File>(File::openExistingForOverwriting(path));
    if (file->status().identity != identity) return nullptr;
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

/// Puts the backup back after a failed write into the file `identity` names, found at `path` (`written`: the file as
/// the write opened it, when it is still open). By rename when the path still names that file and no other name
/// shares it, else by copy: a symbolic link or a file with other hard links is never replaced by a new file, which
/// would cut it from the file it shares, and neither is a file another program put at the path meanwhile: the
/// backup's bytes are copied back into the file written. Returns the copy's failure, or nothing when the file holds
/// its former content again (or the path names another file, which nothing wrote) and the backup is gone.
std::optional<IOError> restoreBackup(const std::string& backup, const std::string& path, File* written,
                                     const FileIdentity& identity) {
    if (file::fileNamedOnlyAt(path) == identity && restoreByRename(backup, path)) return std::nullopt;
    try {
        if (written != nullptr && written->descriptor() >= 0) {
            copyBackInto(*written, backup);
        } else if (const std::unique_ptr<File> reopened = openToOverwrite(path, identity)) {
            copyBackInto(*reopened, backup);
            reopened->close();
        }
    } catch (const IOError& e) {
        return asCopyFailure(e);
    }
    file::removeFileIgnoringFailure(backup);
    return std::nullopt;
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
    try {
        const auto status = file::statusOf(path_);
        if (!identity_) return !status;
        return status && status->identity == *identity_;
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
    const std::string backup = backupPathOf(path);
    try {
        createBackupDurably(*target.file_, backup);
    } catch (const IOError& e) {
        throw AudioFileException(ErrorCreatingBackup{e});
    }
    std::unique_ptr<File> written;
    try {
        // Opened at the path, as the file is written by its path's rights, and only when the path still names the
        // file found: a file another program put there is not the one this save is known by.
        try {
            written = openToOverwrite(path, identity);
        } catch (const IOError& e) {
            throw WaveFileException(e);
        }
        if (!written) {
            file::removeFileIgnoringFailure(backup);
            throw AudioFileException(PathChangedDuringSave{PathChangedDuringSave::AtThePath::AnotherFile});
        }
        // The backup on disk holds the whole recording: the file can be written over in place.
        writeWaveFile(*written, waveFile, segments, relayed);
        try {
            written->close();
        } catch (const IOError& e) {
            throw WaveFileException(e);
        }
    } catch (const WaveFileException& failure) {
        auto copyFailure = restoreBackup(backup, path, written.get(), identity);
        relay.rethrowIfFailed();
        if (copyFailure) {
            throw AudioFileException(ErrorRestoringBackup{std::move(*copyFailure), failure});
        }
        throw AudioFileException(ErrorPerformingOperation{failure});
    } catch (const AudioFileException&) {
        throw;
    } catch (...) {
        // Whatever else stopped the write, the file never stays half-written while a backup exists.
        static_cast<void>(restoreBackup(backup, path, written.get(), identity));
        throw;
    }
    file::removeFileIgnoringFailure(backup);
    // Written into the file found, which another program has since put a new file in the place of.
    if (!target.stillAtItsPath())
        throw AudioFileException(PathChangedDuringSave{PathChangedDuringSave::AtThePath::AnotherFile});
    return segments;
}

}  // namespace tavren::audio
