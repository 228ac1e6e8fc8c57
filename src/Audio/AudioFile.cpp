#include "Audio/AudioFile.hpp"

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

/// Copies `from` to `to`, replacing a file there, with the source's permission bits, and flushes the
/// copy and its directory entry to disk before returning. The file at `to` is written in place: this
/// puts a backup's content back into the user's file, keeping that file's identity.
void copyFileDurably(const std::string& from, const std::string& to) {
    File source = File::openRegular(from, File::Access::Read, 0, Step::Copy);
    File target = File::openRegular(to, File::Access::Write, source.status().permissions, Step::Copy);
    target.truncate(0);
    fillCopy(source, target);
    target.close();
    source.close();
    file::syncDirectoryOf(to);
}

/// Makes `backup` a durable copy of `from`. The copy takes its name only once it is complete, so a crash midway leaves
/// nothing behind, and it needs no name longer than the backup's own; whatever `backup` was before (an older backup,
/// a link to the user's file or to another file) is replaced, never written through, and stays as it was until the
/// copy is whole.
void createBackupDurably(const std::string& from, const std::string& backup) {
    File source = File::openRegular(from, File::Access::Read, 0, Step::Copy);
    const mode_t permissions = source.status().permissions;
    File target = File::createUnnamedBeside(backup, Step::Copy);
    target.setPermissions(permissions);
    fillCopy(source, target);
    target.giveName();
    target.close();
    source.close();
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

/// Whether the path names a regular file of its own: no symbolic link, no other hard link to it.
bool isUnsharedFile(const std::string& path) {
    try {
        const auto status = file::ownStatusOf(path);
        return status && status->type == file::FileStatus::Type::Regular && status->links == 1;
    } catch (const IOError&) {
        return false;
    }
}

/// Puts the backup back after a failed write: by rename when possible, else by copy. A symbolic link or a file
/// with other hard links is never replaced by a new file, which would cut it from the file it shares: the
/// backup's bytes are copied back into that file. Returns the copy's failure, or nothing when the file holds its
/// former content again and the backup is gone.
std::optional<IOError> restoreBackup(const std::string& backup, const std::string& path) {
    const bool unshared = isUnsharedFile(path);
    if (unshared && restoreByRename(backup, path)) return std::nullopt;
    if (unshared) file::removeFileIgnoringFailure(path);
    try {
        copyFileDurably(backup, path);
    } catch (const IOError& e) {
        return e;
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

Segments saveAudioFile(const std::string& path, const WaveFile& waveFile, const Segments& segments,
                       const ProgressReporter& progress) {
    // Also refused: audio whose file would not fit its container's size fields (plain RIFF: 32 bits).
    if (numSamplesExceedsMaxAllowed(maxWaveFileSize, segments) ||
        !wave::fitsFileFormat(waveFile, totalLengthOf(segments))) {
        throw AudioFileException(FileSizeError{audioTooLongMessage});
    }
    ProgressRelay relay(progress);
    const ProgressReporter relayed = [&relay](float fraction) { relay(fraction); };
    PathState state;
    try {
        state = examine(path);
    } catch (const IOError& e) {
        // A file that cannot be examined is never written without a backup.
        throw AudioFileException(ErrorCreatingBackup{e});
    }
    if (state == PathState::Missing) {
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

    const std::string backup = backupPathOf(path);
    try {
        createBackupDurably(path, backup);
    } catch (const IOError& e) {
        throw AudioFileException(ErrorCreatingBackup{e});
    }
    try {
        // The backup on disk holds the whole recording: the file can be written over in place.
        writeWaveFile(path, waveFile, segments, relayed, wave::ExistingFile::Overwrite);
    } catch (const WaveFileException& failure) {
        auto copyFailure = restoreBackup(backup, path);
        relay.rethrowIfFailed();
        if (copyFailure) {
            throw AudioFileException(ErrorRestoringBackup{std::move(*copyFailure), failure});
        }
        throw AudioFileException(ErrorPerformingOperation{failure});
    } catch (...) {
        // Whatever else stopped the write, the file never stays half-written while a backup exists.
        static_cast<void>(restoreBackup(backup, path));
        throw;
    }
    file::removeFileIgnoringFailure(backup);
    return segments;
}

}  // namespace tavren::audio
