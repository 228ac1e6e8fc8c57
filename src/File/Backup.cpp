#include "File/Backup.hpp"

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
    // Held by the descriptor the backup keeps, before it has a name: no other save can take it first.
    static_cast<void>((reader ? *reader : target).holdExclusively());
    try {
        source.seek(0);
        target.takeReadersView(source.readersView());
        fillCopy(source, target);
        backup.identity = target.status().identity;
    } catch (const IOError& e) {
        // Where no file can be made without a name, part of a copy stands at the backup's name: handed to the caller,
        // which takes it away again, or tells of it where it cannot.
        if (!target.standsAtItsName()) throw asCopyFailure(e);
        try {
            backup.identity = target.status().identity;
        } catch (const IOError&) {
            throw asCopyFailure(e);
        }
        target.giveName();
        backup.held = std::make_shared<File>(reader ? std::move(*reader) : std::move(target));
        backup.whole = false;
        throw UnfinishedBackup{asCopyFailure(e), std::move(backup)};
    }
    target.giveName();
    try {
        if (reader) {
            backup.held = std::make_shared<File>(std::move(*reader));
            target.close();
        } else {
            backup.held = std::make_shared<File>(std::move(target));
        }
        backup.folder->flush();
    } catch (const IOError& e) {
        // A backup that could not be finished, or whose name may not survive a crash, is not one to write over the
        // recording behind: it goes, where the caller can take it away, or tells of it.
        throw UnfinishedBackup{e, std::move(backup)};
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

bool nameOutOfSight(const Backup& backup) noexcept {
    try {
        static_cast<void>(backup.folder->statusOf(backup.name));
        return false;
    } catch (const IOError&) {
        return true;
    }
}

bool namedAt(const Backup& backup, const std::string& path) {
    try {
        const auto status = statusOf(path);
        return status && status->identity == backup.identity;
    } catch (const IOError&) {
        return false;
    }
}

bool removeIfStillNamed(const Backup& backup) noexcept {
    return backup.folder->removeIfNamedBy(backup.name, backup.identity);
}

bool showsReadersTheSame(const Backup& backup, const File& file) {
    try {
        return backup.held->readersView() == file.readersView();
    } catch (const IOError&) {
        return false;
    }
}

bool restoreByRename(const Backup& backup, const std::string& path, const File& found) {
    const Folder& folder = *backup.folder;
    FileIdentity foundIdentity;
    try {
        foundIdentity = found.status().identity;
    } catch (const IOError&) {
        return false;
    }
    // A backup with another name (a snapshot tool's hard link) would make the recording and that name one file; a file
    // found with another name would lose it.
    const auto backupsNameNamesOnly = [&](const FileIdentity& identity) {
        const auto status = folder.steadyStatusOf(backup.name);
        return status && status->identity == identity && status->links == 1;
    };
    if (fileNamedOnlyAt(path) != foundIdentity || !showsReadersTheSame(backup, found) ||
        !backupsNameNamesOnly(backup.identity))
        return false;
    if (!folder.exchangeWith(backup.name, path)) return false;
    // Looked at again at once: each name must name what the other named as they were looked at. Anything else is a
    // change another program made around the exchange, which is undone: each name gets back what it named.
    // Where it cannot be undone (a name was removed meanwhile), the exchange stands: what the names hold is told from
    // them.
    if ((fileNamedOnlyAt(path) != backup.identity || !backupsNameNamesOnly(foundIdentity)) &&
        folder.exchangeWith(backup.name, path))
        return false;
    // The file found, written over in part, had no name but the path's, which it gave the backup.
    static_cast<void>(folder.removeIfNamedBy(backup.name, foundIdentity));
    try {
        backup.folder->flush();
    } catch (const IOError&) {
        // The exchange itself is done; the folder will reach the disk with the next flush.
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
