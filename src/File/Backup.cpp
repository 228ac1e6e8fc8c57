#include "File/Backup.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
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
    Backup backup{path, std::make_shared<Folder>(directoryPartOf(path)), std::filesystem::path(path).filename(), {}, {}};
    File target = File::createUnnamedIn(*backup.folder, backup.name, Step::Copy);
    // Reopened for reading before it takes the file's owner and permissions, which may deny this process reading: it
    // may read it as it is made. Where it cannot be reopened, the file made is held as it is, open for writing too.
    std::optional<File> reader;
    try {
        reader.emplace(target.reopenedForReading());
    } catch (const IOError&) {
    }
    try {
        source.seek(0);
        target.takeReadersView(source.readersView());
        fillCopy(source, target);
        backup.identity = target.status().identity;
    } catch (const IOError& e) {
        throw asCopyFailure(e);
    }
    target.giveName();
    try {
        if (reader) {
            target.close();
            backup.held = std::make_shared<File>(std::move(*reader));
        } else {
            backup.held = std::make_shared<File>(std::move(target));
        }
        backup.folder->flush();
    } catch (const IOError&) {
        // A backup that could not be finished, or whose name may not survive a crash, is not one to write over the
        // recording behind: it goes.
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

void removeIfStillNamed(const Backup& backup) noexcept {
    static_cast<void>(removeIfNamedBy(*backup.folder, backup.name, backup.identity));
}

bool showsReadersTheSame(const Backup& backup, const File& file) {
    try {
        return backup.held->readersView() == file.readersView();
    } catch (const IOError&) {
        return false;
    }
}

bool restoreByRename(Backup& backup, const std::string& path, const File& found) {
    const Folder& folder = *backup.folder;
    FileIdentity foundIdentity;
    try {
        foundIdentity = found.status().identity;
    } catch (const IOError&) {
        return false;
    }
    if (fileNamedOnlyAt(path) != foundIdentity || !showsReadersTheSame(backup, found)) return false;
    const auto aside = movedAside(folder, backup.name);
    if (!aside) return false;
    const auto backupAside = steadyStatusIn(folder, *aside);
    // A backup with another name (a snapshot tool's hard link) would make the recording and that name one file.
    // Where the name cannot be had back (another program put a file there meanwhile), the backup keeps the private one.
    const auto backToItsName = [&] {
        if (!movedBack(folder, *aside, backup.name) && steadyStatusIn(folder, *aside) &&
            steadyStatusIn(folder, *aside)->identity == backup.identity)
            backup.name = *aside;
    };
    if (!backupAside || backupAside->identity != backup.identity || backupAside->links != 1 ||
        !retried([&] {
            return ::renameat2(folder.descriptor(), aside->c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0;
        })) {
        backToItsName();
        return false;
    }
    const auto displaced = steadyStatusIn(folder, *aside);
    if (displaced && displaced->identity == foundIdentity && displaced->links == 1) {
        // The file found, written over in part, had no name but the path's.
        static_cast<void>(removedFrom(folder, *aside));
        try {
            syncDirectoryOf(path);
        } catch (const IOError&) {
            // The exchange itself is done; the folder will reach the disk with the next sync.
        }
        return true;
    }
    // Another file stood at the path by then, or the file found had another name: each goes back where it was, as long
    // as the path still names the backup.
    const auto atThePath = fileNamedOnlyAt(path);
    if (atThePath == backup.identity &&
        retried([&] {
            return ::renameat2(folder.descriptor(), aside->c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0;
        }))
        backToItsName();
    return false;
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
