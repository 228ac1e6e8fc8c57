#pragma once
// A backup of an open file: a durable copy that takes its name only once whole, whether its path still names it,
// and putting it back, by rename over the file's path or by copying its bytes back into the open file.
#include <memory>
#include <string>

#include "File/FileIdentity.hpp"
#include "File/IOError.hpp"

namespace tavren::file {
class File;

/// A backup that was made: its path, and the file made there, so that it is removed by its path only while the path
/// still names it (stillNamed). The file is held open for reading as long as the backup lives, so that a backup whose
/// folder was moved can be told from one that has no name left (knownGone); none is held when it could not be opened
/// again. Reading only: a file open for writing would keep its disk from being made read-only meanwhile.
struct Backup {
    std::string path;
    FileIdentity identity;
    std::shared_ptr<const File> held;
};

/// Makes `path` a durable copy of the open file `source`, read from its start, with its permissions. The copy takes its
/// name only once it is complete, so a crash midway leaves nothing behind, and it needs no name longer than the
/// backup's own; whatever `path` named before (an older backup, a link to the file copied or to another file) is
/// replaced, never written through, and stays as it was until the copy is whole. The name is flushed to disk too.
/// Failures of the copy name Step::Copy; a failure to flush the directory names that step.
[[nodiscard]] Backup createBackupDurably(File& source, const std::string& path);
/// Whether the backup's path itself (a symbolic link is not followed) still names the file made there.
[[nodiscard]] bool stillNamed(const Backup& backup);
/// Whether the backup is known to have no name left anywhere (its folder removed, or itself deleted): no copy of it is
/// then left on disk. False when it is not held open, as nothing is known of it then.
[[nodiscard]] bool knownGone(const Backup& backup);
/// Puts the backup back over `path` by renaming it (atomic, nothing copied), then flushes the rename to disk where it
/// can; false when the rename failed and nothing changed.
[[nodiscard]] bool restoreByRename(const Backup& backup, const std::string& path);
/// Copies the backup's bytes back into the open file `written`, emptied first, and flushes it to disk: the file stays
/// the same file, under every name it has.
void copyBackInto(File& written, const Backup& backup);
/// The failure told as one of a copy (Step::Copy), of its own path: what fails while a backup is made from, or put
/// back into, a file that stays open for other steps of work.
[[nodiscard]] IOError asCopyFailure(const IOError& failure);
}  // namespace tavren::file
