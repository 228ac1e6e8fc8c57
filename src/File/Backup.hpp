#pragma once
// A backup of an open file: a durable copy that takes its name only once whole, held open for as long as it lives,
// whether its path still names it and where it is otherwise, and putting it back, by rename over the file's path or by
// copying its bytes back into the open file.
#include <iosfwd>
#include <memory>
#include <string>

#include "File/FileIdentity.hpp"
#include "File/IOError.hpp"

namespace tavren::file {
class File;
class Folder;

/// A backup that was made: its path, the folder it was made in and its name there, and the file made, each held open
/// from its making to its end, so that whatever its path names by then, the backup itself is what is read, told of,
/// and put back, and its name is exchanged or removed in that folder, wherever the folder is by then, only while it
/// names the backup. The file is held for reading where the system can reopen it so: a file open for writing would
/// keep its disk from being made read-only meanwhile. It is held exclusively too (File::holdExclusively), from before
/// it has a name: put back in the file's place, it is the file another save of that path would find, and must not
/// take while this save runs.
struct Backup {
    std::string path;
    /// Never null for a backup that createBackupDurably made.
    std::shared_ptr<Folder> folder;
    std::string name;
    FileIdentity identity;
    /// The file made, open; never null for a backup that createBackupDurably made.
    std::shared_ptr<File> held;
    /// It holds the whole of the file copied; false for one whose copy failed midway.
    bool whole = true;
};

/// A backup that took its name but could not be finished (its file could not be closed, or its name flushed to disk;
/// or, made at its name where no file can be made without one, its copy failed midway: not whole then): why, and the
/// backup, which the caller takes away again, or tells of where it cannot.
struct UnfinishedBackup {
    IOError failure;
    Backup backup;
};

/// Makes `path` a durable copy of the open file `source`, read from its start, with what its readers have of it as far
/// as this process may give it (File::takeReadersView: owner and group where it may, permissions, extended attributes).
/// The copy takes its name only once it is complete, so a crash midway leaves nothing behind, and it never has another
/// name; whatever `path` named before (an older backup, a link to the file copied or to another file) is replaced, never
/// written through, and stays as it was until the copy is whole. Where the system cannot make a file without a name
/// (File::createUnnamedIn), the copy is made at `path` itself: a crash midway leaves a partial copy there, beside the
/// file, which still holds the recording, and a copy that fails midway is thrown as an UnfinishedBackup. The name is flushed to disk too, in the folder opened before anything is
/// made: a folder that cannot be opened (Step::OpenDirectory) leaves nothing; a copy whose name cannot be flushed, or
/// whose file cannot be closed, is thrown as an UnfinishedBackup. Failures of the copy name Step::Copy; those of the
/// folder name its step.
[[nodiscard]] Backup createBackupDurably(File& source, const std::string& path);
/// Whether the backup's path itself (a symbolic link is not followed) still names the file made there.
[[nodiscard]] bool stillNamed(const Backup& backup);

/// Where a backup is on disk now.
enum class BackupPlace {
    /// Its path still names it.
    AtItsPath,
    /// Its path no longer names it, but it has a name elsewhere: its folder was moved, or it was renamed.
    NamedElsewhere,
    /// It has no name left (its folder removed, or itself deleted), or it can no longer be examined.
    Gone,
};
[[nodiscard]] BackupPlace placeOf(const Backup& backup);
/// The value's name, e.g. "AtItsPath".
std::ostream& operator<<(std::ostream& out, BackupPlace place);

/// Whether the backup's name in its folder cannot be looked at (its folder closed to this process): whether it still
/// names the backup cannot be told.
[[nodiscard]] bool nameOutOfSight(const Backup& backup) noexcept;
/// Whether `path`, symbolic links followed, names the backup.
[[nodiscard]] bool namedAt(const Backup& backup, const std::string& path);
/// Removes the backup's name in its folder, only where a look just before shows that name names it (Folder::
/// removeIfNamedBy). True once the name no longer names it (where it had another name by then, that one stays).
bool removeIfStillNamed(const Backup& backup) noexcept;
/// Whether the backup shows its readers what `file` shows them (owner, group, permissions, extended attributes, flags):
/// put in the file's place by rename, it leaves the file as every reader had it. False when either cannot be examined.
[[nodiscard]] bool showsReadersTheSame(const Backup& backup, const File& file);
/// Puts the backup back in the place of `found`, the file `path` names, by exchanging the backup's name in its folder
/// with `path` (atomic, nothing copied), only where that leaves the file as every reader had it: `path` itself is the
/// only name of `found`, the backup's name names the backup and it has no other, and it shows readers what `found`
/// shows them. Both names are looked at before the exchange and again at once after it: where either named something
/// else by then, the exchange is undone at once. The file found, at the backup's name then, is removed (looked at
/// first), and the folder flushed where it can be. True when the path names the backup now; false when nothing changed
/// (where something could not be done, or the file system cannot exchange two names). Where the file found could not
/// be removed (its folder closed to this process meanwhile), it stays at the backup's name: hasNoNameLeft tells.
[[nodiscard]] bool restoreByRename(const Backup& backup, const std::string& path, const File& found);
/// Copies the held backup's bytes back into the open file `written`, emptied first, and flushes it to disk: the file
/// stays the same file, under every name it has. Only the file held is read: never whatever the backup's path names
/// by now, which may be `written` itself.
void copyBackInto(File& written, const Backup& backup);
/// The failure told as one of a copy (Step::Copy), of its own path: what fails while a backup is made from, or put
/// back into, a file that stays open for other steps of work.
[[nodiscard]] IOError asCopyFailure(const IOError& failure);
}  // namespace tavren::file
