#include "File/Backup.hpp"

#include "File/File.hpp"
#include "File/Naming.hpp"

namespace tavren::file {
namespace {
/// Fills the empty `target` with the content of `source`, flushed to disk.
void fillCopy(File& source, File& target) {
    target.copyAllFrom(source);
    target.sync();
}

/// The backup made at `path`, open for reading; none when it cannot be opened, or the path names another file by now.
std::shared_ptr<const File> holdOpen(const std::string& path, const FileIdentity& identity) {
    try {
        auto file = std::make_shared<File>(File::openRegular(path, File::Access::Read, 0, Step::Copy));
        if (file->status().identity == identity) return file;
    } catch (const IOError&) {
    }
    return nullptr;
}
}  // namespace

Backup createBackupDurably(File& source, const std::string& path) {
    File target = File::createUnnamedBeside(path, Step::Copy);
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
    target.close();
    syncDirectoryOf(path);
    return Backup{path, made, holdOpen(path, made)};
}

bool stillNamed(const Backup& backup) {
    try {
        const auto status = ownStatusOf(backup.path);
        return status && status->identity == backup.identity;
    } catch (const IOError&) {
        return false;
    }
}

bool knownGone(const Backup& backup) { return backup.held && hasNoNameLeft(*backup.held); }

bool restoreByRename(const Backup& backup, const std::string& path) {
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
    File source = File::openRegular(backup.path, File::Access::Read, 0, Step::Copy);
    written.truncate(0);
    written.seek(0);
    fillCopy(source, written);
    source.close();
}

IOError asCopyFailure(const IOError& failure) {
    return IOError(failure.pathOf(), false, std::string(nameOf(Step::Copy)), failure.kindOf(), failure.reasonOf(),
                   failure.errnoOf());
}
}  // namespace tavren::file
