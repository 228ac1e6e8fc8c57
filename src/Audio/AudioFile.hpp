#pragma once
// The loaded recording as the program holds it (its path and the WAVE file in memory), loading it,
// and saving an edit over it behind a backup copy.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "Audio/AudioData.hpp"
#include "Audio/Segments.hpp"
#include "Audio/Wave/Content.hpp"
#include "Audio/WaveFile.hpp"
#include "File/Backup.hpp"
#include "File/File.hpp"
#include "File/FileIdentity.hpp"
#include "File/Naming.hpp"
#include "ProgressReporter.hpp"


namespace tavren::audio {

/// The loaded file: the path exactly as given, and its WAVE content, shared and never changed.
class AudioFile final : public AudioData {
public:
    AudioFile(std::string path, std::shared_ptr<const WaveFile> waveFile);
    /// Copies of a WaveFile share its samples, so this copies no sample.
    AudioFile(std::string path, WaveFile waveFile);

    [[nodiscard]] const std::string& pathOf() const { return path_; }
    [[nodiscard]] const WaveFile& waveFileOf() const { return *waveFile_; }
    /// The shared WAVE content, for holders that must keep it alive (a save's thread).
    [[nodiscard]] const std::shared_ptr<const WaveFile>& sharedWaveFileOf() const { return waveFile_; }

    // AudioData: every operation forwards to the WAVE file.
    [[nodiscard]] SampleCount numberOfSamplesIn() const override;
    [[nodiscard]] SampleCount sampleRateOf() const override;
    [[nodiscard]] AudioSampleType sampleTypeOf() const override;
    void fillWith(SampleCount offset, const Segment& segment, ContentType tag,
                  SampleRunConsumer consumer) const override;
    [[nodiscard]] float dBFSAt(SampleCount i) const override;
    [[nodiscard]] bool belowThreshold(float threshold, SampleCount i) const override;

private:
    void renderChecked(const Segment& segment, ContentType tag, std::span<std::byte> destination) const override;

    std::string path_;
    std::shared_ptr<const WaveFile> waveFile_;
};

[[nodiscard]] inline const std::string& pathOf(const AudioFile& file) { return file.pathOf(); }
[[nodiscard]] inline const WaveFile& waveFileOf(const AudioFile& file) { return file.waveFileOf(); }

/// The file the save found still has a name, other than the path (a second hard link, its folder moved, itself
/// renamed): what it holds is on disk under that name. No backup is left, unless `backupLeft` says so.
struct FoundFileHasAName {
    friend bool operator==(const FoundFileHasAName&, const FoundFileHasAName&) = default;
};
/// A save that found no file at its path made one, which still has a name other than the path (it was moved or
/// renamed meanwhile): what the save wrote is on disk under that name.
struct MadeFileHasAName {
    friend bool operator==(const MadeFileHasAName&, const MadeFileHasAName&) = default;
};
/// A save that found no file at its path: there was no recording there before it, and nothing it made has a name left.
struct NoFileWasThere {
    friend bool operator==(const NoFileWasThere&, const NoFileWasThere&) = default;
};
/// The file the save found still has a name, other than the path, but may be damaged: its write failed, and so did
/// copying the backup back into it. The backup, where `backup` says, holds the recording from before the save.
struct DamagedFileHasAName {
    file::BackupPlace backup = file::BackupPlace::AtItsPath;
    friend bool operator==(const DamagedFileHasAName&, const DamagedFileHasAName&) = default;
};
/// The file that held the recording has no name left, and no backup of it was made (or it was put back in the file's
/// place before that went too): no copy of the recording from before the save is left on disk.
struct RecordingLost {
    friend bool operator==(const RecordingLost&, const RecordingLost&) = default;
};
/// The save never held the file it found (it could not be opened), so where the recording is cannot be told.
struct PlaceUnknown {
    friend bool operator==(const PlaceUnknown&, const PlaceUnknown&) = default;
};
/// Where the recording from before a save is, once the save's path stopped naming the file it found: in that file,
/// which still has a name; else, as that file has no name left, in the backup, wherever the backup is (the save holds it
/// open, so it knows this whatever became of its name), or nowhere; or it cannot be told. For a save that found no file,
/// where the file it made is.
using RecordingPlace = std::variant<FoundFileHasAName, file::BackupPlace, MadeFileHasAName, NoFileWasThere,
                                    DamagedFileHasAName, RecordingLost, PlaceUnknown>;
/// The value's text, e.g. "FoundFileHasAName" or "BackupAtItsPath".
std::ostream& operator<<(std::ostream& out, const RecordingPlace& place);

/// What a place says of the file the save found, or made, read in one visit.
struct FileAtThePlace {
    /// Whether the file still has a name (under the path no longer, but elsewhere).
    enum class Name { HasOne, HasNone, CannotBeTold };
    Name name = Name::CannotBeTold;
    /// It is a file the save made, where none was found.
    bool madeBySave = false;
    /// Its write failed and putting the backup back failed too.
    bool mayBeDamaged = false;
    friend bool operator==(const FileAtThePlace&, const FileAtThePlace&) = default;
};
/// What `place` says of the file: a place that tells only of the backup (the file has no name left), of no file, or
/// that cannot be told, each as such.
[[nodiscard]] FileAtThePlace fileAt(const RecordingPlace& place);

/// A backup a failed save left on disk, where the failure's words do not otherwise tell where the backup is: where it
/// is, and why it is left.
struct LeftBackup {
    enum class Why {
        /// The save could not remove it (its folder made read-only, or closed to the saving user, meanwhile).
        CouldNotBeRemoved,
        /// The save kept it on purpose: the edit went into the file the save found, which its path no longer names, so
        /// the backup holds the only copy of the recording from before the save.
        Kept,
        /// The save could not finish it (a backup made at its own name, where the system cannot make a file without
        /// one): it holds part of the recording, and is left where the save could not remove it, or where the file
        /// found has no name left, as it may be all that is left of the recording.
        Unfinished,
    };
    file::BackupPlace place = file::BackupPlace::AtItsPath;
    Why why = Why::CouldNotBeRemoved;
    friend bool operator==(const LeftBackup&, const LeftBackup&) = default;
};
using BackupLeft = std::optional<LeftBackup>;

/// Copying the file to its backup failed; the file is untouched.
struct ErrorCreatingBackup {
    IOError error;
    BackupLeft backupLeft = std::nullopt;
};
/// Reading failed, or writing failed and the file was restored from its backup.
struct ErrorPerformingOperation {
    WaveFileException exception;
    BackupLeft backupLeft = std::nullopt;
};
/// Writing failed and restoring the backup failed too; the backup is kept, where `backup` says.
struct ErrorRestoringBackup {
    IOError ioException;
    WaveFileException operationException;
    file::BackupPlace backup = file::BackupPlace::AtItsPath;
};
/// Writing a file that did not exist before failed; the incomplete file the save made was removed.
struct ErrorWritingWithoutBackup {
    WaveFileException exception;
};
/// Writing a file that did not exist before failed, and the incomplete file the save made could not be removed: it
/// stands at the path.
struct IncompleteNewFileLeft {
    WaveFileException exception;
};
/// No file existed at the path, and making one there failed (its folder is gone, may not be written, a full disk...):
/// nothing was made or written.
struct ErrorMakingNewFile {
    IOError error;
};
/// The edit is too long for the file format; nothing was touched.
struct FileSizeError {
    std::string message;
};
/// While the save ran, its path stopped naming the file the save found and writes (or, for a save that found no file,
/// the file it made, or came to name something where it found nothing): what stands there instead was left as it is,
/// and nothing was written at the path (the file found may hold the edit, when the path changed during its write).
struct PathChangedDuringSave {
    /// What the path names instead of the file found: another file (a new one another program put there, which holds
    /// none of the save), nothing (the file, or its folder, was removed or moved), a directory, something else, or what
    /// cannot be told, as the path can no longer be looked up.
    using AtThePath = file::Replacement;
    AtThePath atThePath = AtThePath::AnotherFile;
    /// Whether the edit went, whole, into the file found (or made) before its path changed.
    bool editWritten = false;
    /// Where the recording from before the save is now.
    RecordingPlace recording = FoundFileHasAName{};
    BackupLeft backupLeft = std::nullopt;
    friend bool operator==(const PathChangedDuringSave&, const PathChangedDuringSave&) = default;
};
/// Whether the edit is on disk: it went into the file found, or made, which still has a name.
[[nodiscard]] bool editOnDisk(const PathChangedDuringSave& changed);
/// Opening the file to write it failed: nothing was written, so nothing was put back; the file is as it was, and the
/// backup was removed (where its removal failed, it stays).
struct ErrorOpeningToWrite {
    WaveFileException exception;
    BackupLeft backupLeft = std::nullopt;
};
/// Another save of the same file held it (one of another instance of the program, or of another window): this one was
/// refused before it touched anything, so that the two never write over each other.
struct AnotherSaveRunning {
    friend bool operator==(const AnotherSaveRunning&, const AnotherSaveRunning&) = default;
};
using AudioFileError = std::variant<ErrorCreatingBackup, ErrorPerformingOperation, ErrorRestoringBackup,
                                    ErrorWritingWithoutBackup, FileSizeError, PathChangedDuringSave,
                                    ErrorOpeningToWrite, ErrorMakingNewFile, IncompleteNewFileLeft, AnotherSaveRunning>;

[[nodiscard]] inline const IOError& ioExceptionOf(const ErrorRestoringBackup& e) { return e.ioException; }
[[nodiscard]] inline const WaveFileException& operationExceptionOf(const ErrorRestoringBackup& e) {
    return e.operationException;
}
[[nodiscard]] inline file::BackupPlace backupOf(const ErrorRestoringBackup& e) { return e.backup; }

/// The one failure of loading and saving; what() spells out the alternative and its fields,
/// e.g. `FileSizeError "Audio too long for file format"`.
class AudioFileException : public std::runtime_error {
public:
    explicit AudioFileException(AudioFileError error);
    [[nodiscard]] const AudioFileError& errorOf() const { return error_; }

private:
    AudioFileError error_;
};

/// The message of every FileSizeError.
inline constexpr const char* audioTooLongMessage = "Audio too long for file format";
/// The most samples a save accepts (2^31 - 1), whatever the sample size.
inline constexpr SampleCount maxWaveFileSize = 2147483647;

/// The backup of a file: its path with "~" appended, in the same directory.
[[nodiscard]] std::string backupPathOf(const std::string& path);

/// Reports 0, then reads the WAVE file at `path` with its progress. Every failure of reading or
/// decoding is ErrorPerformingOperation; a failure of `progress` itself passes unchanged.
[[nodiscard]] AudioFile readAudioFile(const std::string& path, const ProgressReporter& progress);

/// The file a save writes over: what stood at the save's path when the save began. The file found is held open
/// (for reading) until the save ends, and the save writes it only while the path still names it, so that the file the
/// save is known by is the file it writes, even when another program puts a new file at the path meanwhile.
class SaveTarget {
public:
    /// What stands at `path` now. Never fails: a path that cannot be examined, or a file that cannot be read, keeps
    /// its failure for the save to report (ErrorCreatingBackup).
    [[nodiscard]] static SaveTarget find(const std::string& path);

    [[nodiscard]] const std::string& pathOf() const { return path_; }
    /// The device and inode of the file found; none when no file was found.
    [[nodiscard]] const std::optional<file::FileIdentity>& identityOf() const { return identity_; }
    /// Whether the path still names what was found: the same file, or still nothing. True when nothing could be
    /// examined, then or now (the save fails, or failed, on that).
    [[nodiscard]] bool stillAtItsPath() const;
    /// Takes the exclusive hold of the file found (file::File::holdExclusively), once, never waiting: what keeps two
    /// saves of one file apart, whichever processes run them. The hold lasts as long as the target. False only where
    /// another save holds the file; true where this target holds it, where no file was found (the save holds the file it
    /// makes instead), and where the file system cannot hold files (the save then goes on as it would without holds).
    /// A save takes its hold before it copies anything: where the path then names another file than the one held (an
    /// earlier save put its backup in the file's place), the save may find the file again (control::Save::run).
    bool hold();

    SaveTarget(SaveTarget&&) noexcept;
    SaveTarget& operator=(SaveTarget&&) noexcept;
    ~SaveTarget();

private:
    friend Segments saveAudioFile(SaveTarget& target, const WaveFile& waveFile, const Segments& segments,
                                  const ProgressReporter& progress);
    explicit SaveTarget(std::string path);

    std::string path_;
    /// The file found, open for reading: its backup is made from it, and while it is open its identity names no
    /// other file.
    std::unique_ptr<file::File> file_;
    std::optional<file::FileIdentity> identity_;
    /// What kept the path from being examined or the file from being read.
    std::optional<IOError> failure_;
    /// What asking for the hold came to; none until asked.
    std::optional<file::File::Hold> hold_;
};

/// Writes the audio that `segments` describe over the file `target` found, with `waveFile`'s header, behind the
/// backup of its path, `path~`. First it takes the file's hold (SaveTarget::hold): where another save holds the file,
/// nothing is touched (AnotherSaveRunning). The backup is made from the file found, with what its readers have of it
/// as far as this process may give it (owner and group, permissions, extended attributes), and flushed to disk first,
/// its folder opened before anything is made; it is held open (and held, as the file is) until the save ends, removed
/// after success, and put back after a failed write. At every moment of the save, a crash included, the recording
/// from before it is whole at the path or at `path~`, or the edit is whole at the path, and nothing the save made has
/// any other name: the backup takes its name only once whole (or, where the system cannot make a file without a name,
/// is made at `path~` itself, the path still holding the recording meanwhile), and no name is ever moved aside to a
/// private one.
/// It is put back by exchanging it with the file under their own names, in one step, only where that leaves the file
/// as every reader had it (the path itself is that file's only name, the backup's name names the backup and is its
/// only name, and the backup shows readers what the file shows them, flags included); both names are checked after
/// and a wrong exchange (another program changed a name between the look and the exchange) is undone at once; the
/// file found, at the backup's name then, is removed. Else it is copied back from the backup held into the file
/// written, which the save holds under a second descriptor past its close, so that the file stays the very file it
/// was, a symbolic or hard link keeps sharing it, and a file another program put at the path or at the backup's path
/// meanwhile is never replaced, emptied or removed. Names are removed only where a look just before shows they name
/// what the save means to remove. Returns `segments`. Throws AudioFileException (FileSizeError before anything is
/// touched when the segments hold more than maxWaveFileSize samples). Only "no such file" counts as a missing file;
/// any other failure to examine the path refuses the save, and so does anything at the path but a regular file
/// (ErrorCreatingBackup, "not a regular file"): no file is opened in a way that could wait on a named pipe or a device.
/// So does a path that reaches the file through the backup's own name at any step of its way (a symbolic link to
/// `path~`, or to a folder of that name): the backup would take the file's place (ErrorCreatingBackup, before anything
/// is touched).
/// The file is opened for writing at its path once the backup is made, and only when the path still names the file
/// found; the save writes nothing else. When the path names something else as it is opened (nothing, a directory,
/// another file...) or once the write is done (the edit went into the file found, which that path no longer names),
/// and once a write that failed has been put back into the file found, the save throws PathChangedDuringSave. Its
/// backup is then kept when the file found has no name left (fstat's link count 0), as it holds the only copy on disk
/// of the recording from before the save, and told where it is: at its path, named elsewhere, or gone; else it is
/// removed, when its path still names it. A backup the save could not remove after a failure is named in what it
/// tells (`backupLeft`); after a save that went through, it is left where it is, at `path~`. Once the edit has gone
/// into the file found and the path no longer names that file, the backup is kept, as the only copy of the recording
/// from before the save, and told.
/// When the path still names the file found but opening it to write fails, nothing was written and nothing is put
/// back (ErrorOpeningToWrite): the backup is removed.
/// A missing file is written without a backup, into a new file made only where nothing stands at the path, and held
/// at once (ErrorMakingNewFile when it cannot be made; PathChangedDuringSave, what stands there left as it is, when
/// something appeared since the save looked; AnotherSaveRunning, the file left to it, where another save took it first).
/// When its write fails it is removed again while the path still names it (ErrorWritingWithoutBackup), or left where its
/// removal failed (IncompleteNewFileLeft); a path that came to name something else meanwhile is PathChangedDuringSave,
/// with the file made kept wherever it is.
/// A failure of `progress` itself (a cancelled operation's) passes unchanged, after the file is put back.
[[nodiscard]] Segments saveAudioFile(SaveTarget& target, const WaveFile& waveFile, const Segments& segments,
                                     const ProgressReporter& progress);
/// The same for the file at `path` now.
[[nodiscard]] Segments saveAudioFile(const std::string& path, const WaveFile& waveFile, const Segments& segments,
                                     const ProgressReporter& progress);

}  // namespace tavren::audio
