#include "File/Backup.hpp"

#include <optional>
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
    File target = File::createUnnamedBeside(path, Step::Copy);
    // Reopened for reading before it takes the file's permissions, which may deny its owner reading: the owner may
    // read it as it is made. Where it cannot be reopened, the file made is held as it is, open for writing too.
    std::optional<File> reader;
    try {
        reader.emplace(target.reopenedForReading());
    } catch (const IOError&) {
    }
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
    std::shared_ptr<File> held;
    if (reader) {
        target.close();
        held = std::make_shared<File>(std::move(*reader));
    } else {
        held = std::make_shared<File>(std::move(target));
    }
    syncDirectoryOf(path);
    return Backup{path, made, std::move(held)};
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

bool namedAt(const Backup& backup, const std::string& path) {
    try {
        const auto status = statusOf(path);
        return status && status->identity == backup.identity;
    } catch (const IOError&) {
        return false;
    }
}

void removeIfStillNamed(const Backup& backup) noexcept {
    if (stillNamed(backup)) removeFileIgnoringFailure(backup.path);
}

bool restoreByRename(const Backup& backup, const std::string& path) {
    if (!stillNamed(backup)) return false;
    try {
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
