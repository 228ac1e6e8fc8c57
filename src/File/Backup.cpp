#include "File/Backup.hpp"

#include <optional>
#include <ostream>
#include <utility>

#include "File/File.hpp"
#include "File/Naming.hpp"

namespace tavren::file {
namespace {
/// Fills the empty `target` with the content of `source`, flushed to disk.
void fillCopy(File& source, File& target) {
    target.copyAllFrom(source);
    target.sync();
}
}  // namespace

Backup createBackupDurably(File& source, const std::string& path) {
    // The folder is opened first: one that cannot be opened to flush the backup's name fails the save before a copy is
    // made, instead of leaving a whole copy of the recording that the save could not make durable.
    DirectoryToFlush folder(directoryPartOf(path));
    File target = File::createUnnamedBeside(path, Step::Copy);
    // Reopened for reading before it takes the file's owner and permissions, which may deny this process reading: it
    // may read it as it is made. Where it cannot be reopened, the file made is held as it is, open for writing too.
    std::optional<File> reader;
    try {
        reader.emplace(target.reopenedForReading());
    } catch (const IOError&) {
    }
    FileIdentity made;
    try {
        source.seek(0);
        target.takeReadersView(source.readersView());
        fillCopy(source, target);
        made = target.status().identity;
    } catch (const IOError& e) {
        throw asCopyFailure(e);
    }
    target.giveName();
    std::shared_ptr<File> held;
    if (reader) {
        target.close();
        held = std::make_shared<File>(std::move(*reader));
    } else {
        held = std::make_shared<File>(std::move(target));
    }
    Backup backup{path, made, std::move(held)};
    try {
        folder.flush();
        folder.close();
    } catch (const IOError&) {
        // A backup whose name may not survive a crash is not one to write over the recording behind: it goes.
        removeIfStillNamed(backup);
        throw;
    }
    return backup;
}

bool stillNamed(const Backup& backup) {
    try {
        const auto status = ownStatusOf(backup.path);
        return status && status->identity == backup.identity;
    } catch (const IOError&) {
        return false;
    }
}

BackupPlace placeOf(const Backup& backup) {
    if (stillNamed(backup)) return BackupPlace::AtItsPath;
    return hasNoNameLeft(*backup.held) ? BackupPlace::Gone : BackupPlace::NamedElsewhere;
}

std::ostream& operator<<(std::ostream& out, BackupPlace place) {
    switch (place) {
        case BackupPlace::AtItsPath:
            return out << "AtItsPath";
        case BackupPlace::NamedElsewhere:
            return out << "NamedElsewhere";
        case BackupPlace::Gone:
            return out << "Gone";
    }
    return out;
}

bool namedAt(const Backup& backup, const std::string& path) {
    try {
        const auto status = statusOf(path);
        return status && status->identity == backup.identity;
    } catch (const IOError&) {
        return false;
    }
}

void removeIfStillNamed(const Backup& backup) noexcept { static_cast<void>(removeIfNamedBy(backup.path, backup.identity)); }

bool showsReadersTheSame(const Backup& backup, const File& file) {
    try {
        return backup.held->readersView() == file.readersView();
    } catch (const IOError&) {
        return false;
    }
}

bool restoreByRename(const Backup& backup, const std::string& path) {
    // A backup with another name (a snapshot tool's hard link) would make the recording and that name one file.
    try {
        if (!stillNamed(backup) || backup.held->status().links != 1) return false;
        renameFile(backup.path, path);
    } catch (const IOError&) {
        return false;
    }
    try {
        syncDirectoryOf(path);
    } catch (const IOError&) {
        // The rename itself is done; the directory will reach the disk with the next sync.
    }
    return true;
}

void copyBackInto(File& written, const Backup& backup) {
    File& source = *backup.held;
    source.seek(0);
    written.truncate(0);
    written.seek(0);
    fillCopy(source, written);
}

IOError asCopyFailure(const IOError& failure) {
    return IOError(failure.pathOf(), false, std::string(nameOf(Step::Copy)), failure.kindOf(), failure.reasonOf(),
                   failure.errnoOf());
}
}  // namespace tavren::file
