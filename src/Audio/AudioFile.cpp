#include "Audio/AudioFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "Audio/Wave/BinaryFile.hpp"
#include "Overloaded.hpp"

namespace tavren::audio {
namespace {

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

// ---- File operations. Each failing system call becomes an IOError naming the path and the step.

[[noreturn]] void fail(const std::string& path, const char* operation) {
    throw ioErrorFromErrno(errno, path, operation);
}

/// An open descriptor, closed once; close() reports its own failure.
class Descriptor {
public:
    Descriptor(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int fd() const { return fd_; }
    void close(const char* operation) {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR) fail(path_, operation);
    }

private:
    int fd_;
    std::string path_;
};

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

enum class PathState { Missing, Present };

/// Only "no such file" means missing; any other failure to look is an IOError, and so is anything at the path but a
/// regular file (a directory, a named pipe, a device), which a save never writes into.
PathState examine(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return PathState::Missing;
        fail(path, "getFileStatus");
    }
    if (!S_ISREG(info.st_mode)) throw wave::notARegularFile(path, "getFileStatus");
    return PathState::Present;
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

/// Makes a rename or a new file in the directory of `path` durable.
void syncDirectoryOf(const std::string& path) {
    const std::string directory = directoryOf(path);
    const int fd = openRetrying(directory, O_RDONLY | O_DIRECTORY);
    if (fd < 0) fail(directory, "openDirectory");
    Descriptor dir(fd, directory);
    // Some file systems cannot sync a directory; there is nothing more to do on them.
    if (::fsync(dir.fd()) != 0 && errno != EINVAL && errno != EROFS) fail(directory, "syncDirectory");
    dir.close("closeDirectory");
}

void writeAllTo(int fd, const std::byte* data, std::size_t count, const std::string& path) {
    while (count > 0) {
        const ssize_t written = ::write(fd, data, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(path, "copyFile");
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
}

/// Copies everything readable from `source` into `target` (both open, target empty). The copy's disk writes start
/// while it is made, so that flushing it afterwards waits only for the last of them.
void copyContents(Descriptor& source, Descriptor& target, const std::string& from, const std::string& to) {
    wave::WritebackStarter writeback(target.fd());
    std::uint64_t copiedBytes = 0;
    // In-kernel copy first; a plain read/write loop where the kernel or file system cannot do it.
    bool kernelCopy = true;
    while (kernelCopy) {
        const ssize_t copied =
            ::copy_file_range(source.fd(), nullptr, target.fd(), nullptr, wave::WritebackStarter::window, 0);
        if (copied > 0) {
            copiedBytes += static_cast<std::uint64_t>(copied);
            writeback.filledTo(copiedBytes);
            continue;
        }
        if (copied == 0) break;
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF) {
            kernelCopy = false;
        } else {
            fail(to, "copyFile");
        }
    }
    if (!kernelCopy) {
        // Start over: the kernel may have copied part before it gave up.
        if (::lseek(source.fd(), 0, SEEK_SET) < 0) fail(from, "copyFile");
        if (::ftruncate(target.fd(), 0) != 0 || ::lseek(target.fd(), 0, SEEK_SET) < 0) fail(to, "copyFile");
        writeback.restart();
        copiedBytes = 0;
        std::vector<std::byte> buffer(std::size_t{1} << 20);
        while (true) {
            const ssize_t got = ::read(source.fd(), buffer.data(), buffer.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                fail(from, "copyFile");
            }
            if (got == 0) break;
            writeAllTo(target.fd(), buffer.data(), static_cast<std::size_t>(got), to);
            copiedBytes += static_cast<std::uint64_t>(got);
            writeback.filledTo(copiedBytes);
        }
    }
}

/// Copies `from` to `to`, replacing a file there, with the source's permission bits, and flushes the
/// copy and its directory entry to disk before returning. The file at `to` is written in place: this
/// puts a backup's content back into the user's file, keeping that file's identity.
void copyFileDurably(const std::string& from, const std::string& to) {
    Descriptor source(wave::openRegularFile(from, O_RDONLY, 0, "copyFile"), from);
    struct stat info {};
    if (::fstat(source.fd(), &info) != 0) fail(from, "copyFile");
    Descriptor target(wave::openRegularFile(to, O_WRONLY | O_CREAT, info.st_mode & 07777, "copyFile"), to);
    if (::ftruncate(target.fd(), 0) != 0) fail(to, "copyFile");
    copyContents(source, target, from, to);
    if (::fsync(target.fd()) != 0) fail(to, "copyFile");
    target.close("copyFile");
    source.close("copyFile");
    syncDirectoryOf(to);
}

/// Whether this system can give an unnamed file a name: linkat reaches it through /proc.
bool unnamedFilesCanBeLinked() { return ::access("/proc/self/fd", X_OK) == 0; }

/// A short name pattern for a temporary file beside `path`, ending in the "XXXXXX" that mkostemp replaces: it
/// fits wherever the path's own name fits.
std::string temporaryPatternBeside(const std::string& path) { return directoryOf(path) + "/.tavren-XXXXXX"; }

/// The pattern with random letters and digits for its "XXXXXX".
std::string randomNameFrom(std::string pattern) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (std::size_t k = pattern.size() - 6; k < pattern.size(); ++k)
        pattern[k] = letters[random() % (sizeof letters - 1)];
    return pattern;
}

/// Gives the unnamed file open as `fd` the name `name`, replacing a file there. A file already there stays as it
/// was until then: the copy gets a short temporary name first and is renamed over it.
void linkIntoPlace(int fd, const std::string& name) {
    const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno != EEXIST) fail(name, "copyFile");
    for (int attempt = 0;; ++attempt) {
        const std::string temporary = randomNameFrom(temporaryPatternBeside(name));
        if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (::rename(temporary.c_str(), name.c_str()) == 0) return;
            const int error = errno;
            static_cast<void>(::unlink(temporary.c_str()));
            throw ioErrorFromErrno(error, name, "copyFile");
        }
        if (errno != EEXIST || attempt == 100) fail(name, "copyFile");
    }
}

/// Fills the new, empty `target` with the content and permission bits of `source`, flushed to disk.
void fillCopy(Descriptor& source, Descriptor& target, const struct stat& info, const std::string& from,
              const std::string& to) {
    if (::fchmod(target.fd(), info.st_mode & 07777) != 0) fail(to, "copyFile");
    copyContents(source, target, from, to);
    if (::fsync(target.fd()) != 0) fail(to, "copyFile");
}

/// Makes `backup` a durable copy of `from`. The copy is written to a file without a name and linked into place
/// once complete, so a crash midway leaves nothing behind; where the file system cannot do that, it is written
/// under a short temporary name and renamed. Either way no name longer than the backup's own is needed, and
/// whatever `backup` was before (an older backup, a link to the user's file or to another file) is replaced,
/// never written through, and stays as it was until the copy is whole.
void createBackupDurably(const std::string& from, const std::string& backup) {
    Descriptor source(wave::openRegularFile(from, O_RDONLY, 0, "copyFile"), from);
    struct stat info {};
    if (::fstat(source.fd(), &info) != 0) fail(from, "copyFile");
    const bool linkable = unnamedFilesCanBeLinked();
    const int unnamedFd = linkable ? openRetrying(directoryOf(backup), O_TMPFILE | O_WRONLY, 0600) : -1;
    const int unnamedError = errno;
    if (unnamedFd >= 0) {
        Descriptor target(unnamedFd, backup);
        fillCopy(source, target, info, from, backup);
        linkIntoPlace(target.fd(), backup);
        target.close("copyFile");
    } else {
        // Not supported here: the file system or the kernel refuses O_TMPFILE, or /proc is missing.
        if (linkable && unnamedError != EOPNOTSUPP && unnamedError != EISDIR && unnamedError != EINVAL)
            throw ioErrorFromErrno(unnamedError, backup, "copyFile");
        std::string temporary = temporaryPatternBeside(backup);
        const int targetFd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (targetFd < 0) fail(backup, "copyFile");
        try {
            Descriptor target(targetFd, temporary);
            fillCopy(source, target, info, from, backup);
            target.close("copyFile");
            if (::rename(temporary.c_str(), backup.c_str()) != 0) fail(backup, "copyFile");
        } catch (...) {
            static_cast<void>(::unlink(temporary.c_str()));
            throw;
        }
    }
    source.close("copyFile");
    syncDirectoryOf(backup);
}

/// Removes a file (never a directory, never recursively); a failure is ignored, as the save has
/// already reached its outcome.
void removeIgnoringFailure(const std::string& path) { static_cast<void>(::unlink(path.c_str())); }

/// Puts the backup back over the path by renaming it (atomic, nothing copied); false when the rename
/// failed and nothing changed.
bool restoreByRename(const std::string& backup, const std::string& path) {
    if (::rename(backup.c_str(), path.c_str()) != 0) return false;
    try {
        syncDirectoryOf(path);
    } catch (const IOError&) {
        // The rename itself is done; the directory will reach the disk with the next sync.
    }
    return true;
}

/// Whether the path names a regular file of its own: no symbolic link, no other hard link to it.
bool isUnsharedFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
}

/// Puts the backup back after a failed write: by rename when possible, else by copy. A symbolic link or a file
/// with other hard links is never replaced by a new file, which would cut it from the file it shares: the
/// backup's bytes are copied back into that file. Returns the copy's failure, or nothing when the file holds its
/// former content again and the backup is gone.
std::optional<IOError> restoreBackup(const std::string& backup, const std::string& path) {
    const bool unshared = isUnsharedFile(path);
    if (unshared && restoreByRename(backup, path)) return std::nullopt;
    if (unshared) removeIgnoringFailure(path);
    try {
        copyFileDurably(backup, path);
    } catch (const IOError& e) {
        return e;
    }
    removeIgnoringFailure(backup);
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
            removeIgnoringFailure(path);
            relay.rethrowIfFailed();
            throw AudioFileException(ErrorWritingWithoutBackup{failure});
        } catch (...) {
            removeIgnoringFailure(path);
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
    removeIgnoringFailure(backup);
    return segments;
}

}  // namespace tavren::audio
