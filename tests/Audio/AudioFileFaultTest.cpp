// Saving under injected faults and under SIGKILL: whatever happens, the narrator's audio survives,
// in the file or in its "~" backup. Faults that need their own limits or an unprivileged user run in
// forked children, so the tests also hold when they run as root.
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "Audio/AudioFileFixtures.hpp"
#include "Audio/SaveFailure.hpp"

namespace tavren::audio::audioFileFaultTest {
namespace {

using testing::exists;
using testing::limitFileSize;
using testing::pcmWave;
using testing::rampSamples;
using testing::readBytes;
using testing::runInChild;
using testing::runInChildAs;
using testing::TempDir;
using testing::writeBytes;

const ProgressReporter ignoreProgress = [](float) {};

// What a save in the child ended with: "ok", or the AudioFileException's text.
std::string saveOutcome(const std::string& path, const WaveFile& waveFile, const Segments& segments,
                        const ProgressReporter& progress = ignoreProgress) {
    try {
        (void)saveAudioFile(path, waveFile, segments, progress);
        return "ok";
    } catch (const AudioFileException& e) {
        return e.what();
    }
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Saves, making `change` at the writer's first report, once the file is open for writing: "saved", or what the failed
// save tells the user.
std::string toldAfterChangingAtTheFirstReport(const std::string& path, const WaveFile& waveFile,
                                              const Segments& segments, const std::function<void()>& change) {
    int reports = 0;
    try {
        (void)saveAudioFile(path, waveFile, segments, [&](float) {
            if (++reports == 1) change();
        });
        return "saved";
    } catch (const AudioFileException& e) {
        std::ostringstream told;
        told << saveFailureOf(e.errorOf(), path);
        return told.str();
    }
}

// Permission faults need an unprivileged child; a sandbox that forbids changing user cannot run them.
#define SKIP_WITHOUT_USER_CHANGE(outcome) \
    if ((outcome) == "cannot drop privileges") GTEST_SKIP() << "cannot become an unprivileged user here"

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(path, originalBytes);
        loaded.emplace(readAudioFile(path, ignoreProgress));
    }
    [[nodiscard]] const WaveFile& waveFile() const { return waveFileOf(*loaded); }

    // What a name holds after a save: the recording as it was, the edit, what another program put there, or (a name
    // that is a symbolic link to itself) a loop of links.
    enum class Holds { Recording, Edit, Theirs, ALoopOfLinks };
    using Names = std::vector<std::pair<std::string, Holds>>;

    // What the save of `file` tells, run in a child: its write failing (a file-size limit past the original's size)
    // where asked, and `change` made at the writer's first report.
    [[nodiscard]] std::string toldInAChild(const std::string& file, bool writeFails,
                                           const std::function<void()>& change) const {
        const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
        return runInChild([&] {
            if (writeFails) limitFileSize(limit);
            return toldAfterChangingAtTheFirstReport(file, waveFile(), longerEdit, change);
        });
    }

    // `folder` holds exactly `names`, and each holds what it says (another program's file: `theirs`).
    void expectHolding(const std::string& folder, const Names& names, const std::vector<std::uint8_t>& theirs) const {
        std::vector<std::string> expected;
        for (const auto& [name, holds] : names) expected.push_back(name);
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> found;
        if (std::filesystem::exists(folder)) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path().filename());
        }
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
        for (const auto& [name, holds] : names) {
            SCOPED_TRACE(name);
            const std::string at = folder + "/" + name;
            switch (holds) {
                case Holds::Recording:
                    EXPECT_EQ(readBytes(at), originalBytes);
                    break;
                case Holds::Edit:
                    ASSERT_TRUE(readBytes(at));
                    EXPECT_EQ(readAudioFile(at, ignoreProgress).numberOfSamplesIn(), totalLengthOf(longerEdit));
                    break;
                case Holds::Theirs:
                    EXPECT_EQ(readBytes(at), theirs);
                    break;
                case Holds::ALoopOfLinks:
                    EXPECT_EQ(std::filesystem::read_symlink(at), name);
                    break;
            }
        }
    }

    TempDir dir;
    const std::string path = dir.file("talk.wav");
    const std::string backup = dir.file("talk.wav~");
    const std::vector<std::uint8_t> originalBytes = pcmWave(44100, 2, rampSamples(1000));
    // Many segments, so the writer reports progress (and can be interrupted) many times; the new file
    // is several times larger than the original.
    const Segments longerEdit = [] {
        std::vector<Segment> segments;
        for (int i = 0; i < 40; ++i) {
            segments.emplace_back(Clip{i * 20, 200});
            segments.emplace_back(InsertedGap{50});
        }
        return Segments(std::move(segments));
    }();
    std::optional<AudioFile> loaded;
};

TEST_F(SaveFaults, WriteFailingMidwayRestoresTheOriginal) {
    // The backup (the original's size) fits under the limit; the longer new file does not.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
    const std::string outcome = runInChild([&] {
        limitFileSize(limit);
        return saveOutcome(path, waveFile(), longerEdit);
    });
    EXPECT_TRUE(startsWith(outcome, "ErrorPerformingOperation (WaveFileWriteContentsException " + path +
                                        ": write: resource exhausted (File too large)")) << outcome;
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_FALSE(exists(backup));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);  // the restored file keeps its permissions
}

TEST_F(SaveFaults, WriteFailingMidwayWithoutBackupRemovesThePartialFile) {
    const std::string fresh = dir.file("fresh.wav");
    const std::string outcome = runInChild([&] {
        limitFileSize(1024);
        return saveOutcome(fresh, waveFile(), longerEdit);
    });
    EXPECT_TRUE(startsWith(outcome, "ErrorWritingWithoutBackup (WaveFileWriteContentsException " + fresh +
                                        ": write: resource exhausted (File too large)")) << outcome;
    EXPECT_FALSE(exists(fresh));
    EXPECT_FALSE(exists(fresh + "~"));
}

TEST_F(SaveFaults, ReadOnlyDirectoryRefusesTheSave) {
    // The file itself is writable, but no backup can be made beside it: nothing may be written.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const std::string outcome =
        runInChild([&] { return saveOutcome(path, waveFile(), longerEdit); }, true, dir.path());
    SKIP_WITHOUT_USER_CHANGE(outcome);
    EXPECT_TRUE(startsWith(outcome, "ErrorCreatingBackup " + backup + ": copy: permission denied")) << outcome;
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_FALSE(exists(backup));
}

TEST_F(SaveFaults, PathThatCannotBeExaminedIsNeverWrittenWithoutBackup) {
    // A directory without search permission hides whether the file exists; "permission denied" is not
    // "no such file", so the save is refused rather than written blind.
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    const std::string hidden = locked + "/talk.wav";
    writeBytes(hidden, originalBytes);
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const std::string outcome =
        runInChild([&] { return saveOutcome(hidden, waveFile(), longerEdit); }, true, dir.path());
    SKIP_WITHOUT_USER_CHANGE(outcome);
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    EXPECT_TRUE(startsWith(outcome, "ErrorCreatingBackup " + hidden + ": examine: permission denied")) << outcome;
    EXPECT_EQ(readBytes(hidden), originalBytes);
    EXPECT_FALSE(exists(hidden + "~"));
}

TEST_F(SaveFaults, RestoreThatFailsKeepsTheBackup) {
    // Midway through the write the directory turns read-only (no rename back) and the size limit drops
    // below the original's size (no copy back either): the backup must stay, holding the original.
    const std::string outcome = runInChild(
        [&] {
            int reports = 0;
            return saveOutcome(path, waveFile(), longerEdit, [&](float) {
                if (++reports == 3) {
                    if (::chmod(dir.path().c_str(), 0555) != 0) throw std::runtime_error("chmod failed");
                    limitFileSize(16);
                }
            });
        },
        true, dir.path());
    SKIP_WITHOUT_USER_CHANGE(outcome);
    EXPECT_TRUE(startsWith(outcome, "ErrorRestoringBackup {ioExceptionOf = " + path + ": copy: ")) << outcome;
    EXPECT_NE(outcome.find(", operationExceptionOf = WaveFileWriteContentsException "), std::string::npos)
        << outcome;
    EXPECT_EQ(readBytes(backup), originalBytes);
}

TEST_F(SaveFaults, RestoreByCopyWhenRenameIsImpossible) {
    // A read-only directory stops the rename back, but the file itself can still be rewritten: the
    // backup is copied back (it cannot be removed, so it stays beside the restored file).
    const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
    const std::string outcome = runInChild(
        [&] {
            limitFileSize(limit);
            int reports = 0;
            return saveOutcome(path, waveFile(), longerEdit, [&](float) {
                if (++reports == 2 && ::chmod(dir.path().c_str(), 0555) != 0) throw std::runtime_error("chmod");
            });
        },
        true, dir.path());
    SKIP_WITHOUT_USER_CHANGE(outcome);
    EXPECT_TRUE(startsWith(outcome, "ErrorPerformingOperation (WaveFileWriteContentsException ")) << outcome;
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_EQ(readBytes(backup), originalBytes);
}

TEST_F(SaveFaults, FailedWriteThroughALinkRestoresTheLinkedFile) {
    // The path is a symbolic link, or one of two hard links: the original must go back into the one file they
    // share, not into a new file at the path that cuts the link and leaves the shared file half-written.
    const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        const std::string shared = dir.file(symbolic ? "shared-s.wav" : "shared-h.wav");
        const std::string linked = dir.file(symbolic ? "linked-s.wav" : "linked-h.wav");
        writeBytes(shared, originalBytes);
        ASSERT_EQ(symbolic ? ::symlink(shared.c_str(), linked.c_str()) : ::link(shared.c_str(), linked.c_str()), 0);
        const std::string outcome = runInChild([&] {
            limitFileSize(limit);
            return saveOutcome(linked, waveFile(), longerEdit);
        });
        EXPECT_TRUE(startsWith(outcome, "ErrorPerformingOperation (WaveFileWriteContentsException ")) << outcome;
        EXPECT_EQ(readBytes(shared), originalBytes);
        struct stat sharedInfo {}, linkedInfo {};
        ASSERT_EQ(::stat(shared.c_str(), &sharedInfo), 0);
        ASSERT_EQ(::stat(linked.c_str(), &linkedInfo), 0);
        EXPECT_EQ(linkedInfo.st_ino, sharedInfo.st_ino);  // still one file
        ASSERT_EQ(::lstat(linked.c_str(), &linkedInfo), 0);
        EXPECT_EQ(S_ISLNK(linkedInfo.st_mode), symbolic);
        EXPECT_FALSE(exists(linked + "~"));
    }
}

// Every name in the directory.
std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A name of `length` bytes for a recording.
std::string nameOfLength(std::size_t length) { return std::string(length - 4, 'n') + ".wav"; }

// The file's path is removed while the save writes it, and then the write fails (the file-size limit, past the
// original's size). The backup's bytes go back into the file found; the backup is then kept when that file has no
// name left, as it is the only copy on disk of the recording, and goes when the file's second name holds the recording
// again. Either way the save says that the path was removed, and where the recording is.
TEST_F(SaveFaults, WriteThatFailsAfterThePathWasRemovedKeepsTheOnlyCopy) {
    const std::string second = dir.file("second.wav");
    const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
    struct Case {
        const char* name;
        bool secondName;
        std::string told;
        std::vector<std::string> names;
        std::string holdsTheRecording;
    };
    const std::string notSaved = "The file on disk is no longer at its path: your edits are not saved on disk.\n";
    const Case cases[] = {
        {"no other name", false,
         notSaved + path + " was removed while it was being saved, and nothing was written: its backup " + backup +
             " holds the recording from before this save.",
         {"talk.wav~"}, backup},
        {"a second name kept", true,
         notSaved + path + " was removed or moved while it was being saved, and nothing was written: the recording "
                              "is still on disk under another name.",
         {"second.wav"}, second},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, originalBytes);
        if (c.secondName) std::filesystem::create_hard_link(path, second);
        const std::string outcome = runInChild([&] {
            limitFileSize(limit);
            return toldAfterChangingAtTheFirstReport(path, waveFile(), longerEdit,
                                                     [&] { std::filesystem::remove(path); });
        });
        EXPECT_EQ(outcome, c.told);
        EXPECT_EQ(namesIn(dir.path()), c.names);
        EXPECT_EQ(readBytes(c.holdsTheRecording), originalBytes);
        std::filesystem::remove(c.holdsTheRecording);
    }
}

// While the save writes, something happens at the backup's name, the file's or to their folder, then the write fails (the
// file-size limit, past the original's size) or goes through. The save acts only on the backup it made, which it holds
// open: it copies the recording back from it into the file written, renames it back or removes it only while its name
// names it, and so never renames another file over the recording, empties the file it copies from, or removes a file it
// did not make. What it says is what is on disk: every name in the folder afterwards, and what each holds.
TEST_F(SaveFaults, ChangesAtTheBackupsNameMeanwhileNeverCostTheRecording) {
    const std::string book = dir.file("book"), moved = dir.file("moved");
    const std::string file = book + "/talk.wav", kept = book + "/talk.wav~";
    const std::vector<std::uint8_t> theirs{9, 9, 9};
    const auto putTheirsThere = [&] {
        writeBytes(kept + ".new", theirs);
        std::filesystem::rename(kept + ".new", kept);
    };
    const std::string leftAsItWas = "The file on disk was left as it was: your edits are not saved in it.\n"
                                    "Writing the file failed, and the backup was put back: " +
                                    file + ": write: resource exhausted (File too large)";
    struct Case {
        const char* name;
        std::function<void()> change;
        bool writeFails;
        std::string told;
        // Every name in the folder afterwards, and what each holds.
        std::string folder;
        Names names;
    };
    const Case cases[] = {
        {"another file put at its name", putTheirsThere, true, leftAsItWas, book, {{"talk.wav", Holds::Recording}, {"talk.wav~", Holds::Theirs}}},
        {"the file renamed to its name", [&] { std::filesystem::rename(file, kept); }, true,
         "The file on disk is no longer at its path: your edits are not saved on disk.\n" + file +
             " was removed or moved while it was being saved, and nothing was written: the recording is still on disk "
             "under another name.",
         book, {{"talk.wav~", Holds::Recording}}},
        {"a hard link to the file at its name",
         [&] {
             std::filesystem::remove(kept);
             std::filesystem::create_hard_link(file, kept);
         },
         true, leftAsItWas, book, {{"talk.wav", Holds::Recording}, {"talk.wav~", Holds::Recording}}},
        {"removed", [&] { std::filesystem::remove(kept); }, true, leftAsItWas, book, {{"talk.wav", Holds::Recording}}},
        {"renamed", [&] { std::filesystem::rename(kept, book + "/mine.wav"); }, true, leftAsItWas, book,
         {{"mine.wav", Holds::Recording}, {"talk.wav", Holds::Recording}}},
        {"its folder renamed", [&] { std::filesystem::rename(book, moved); }, true,
         "The file on disk is no longer at its path: your edits are not saved on disk.\n" + file +
             " was removed or moved while it was being saved, and nothing was written: the recording is still on disk "
             "under another name.",
         moved, {{"talk.wav", Holds::Recording}}},
        {"a loop of symbolic links put at the file's name",
         [&] {
             std::filesystem::remove(file);
             std::filesystem::create_symlink("talk.wav", file);
         },
         true,
         "The file on disk could no longer be looked up at its path: your edits are not saved on disk.\n" + file +
             " could no longer be looked up while it was being saved, and nothing was written: its backup " + kept +
             " holds the recording from before this save.",
         book, {{"talk.wav", Holds::ALoopOfLinks}, {"talk.wav~", Holds::Recording}}},
        {"another file put at its name, the write going through", putTheirsThere, false, "saved", book,
         {{"talk.wav", Holds::Edit}, {"talk.wav~", Holds::Theirs}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(book);
        std::filesystem::remove_all(moved);
        std::filesystem::create_directory(book);
        writeBytes(file, originalBytes);
        EXPECT_EQ(toldInAChild(file, c.writeFails, c.change), c.told);
        expectHolding(c.folder, c.names, theirs);
    }
}

// A file the user may read but not write (a read-only file, or one another user owns): the backup is made, and then
// opening the file to write it fails. Nothing was written, so nothing is put back: the file stays the very file it was
// (renaming its backup over it would make a new file, of another owner, cut from its other names), the backup goes,
// and the save says that nothing was written.
TEST_F(SaveFaults, FileThatCannotBeOpenedToWriteIsLeftAsTheFileItWas) {
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::string outcome =
        runInChild([&] { return toldAfterChangingAtTheFirstReport(path, waveFile(), longerEdit, [] {}); }, true,
                   dir.path());
    SKIP_WITHOUT_USER_CHANGE(outcome);
    EXPECT_EQ(outcome, "The file on disk was left as it was: your edits are not saved in it.\nOpening the file to "
                       "write it failed, so nothing was written: " +
                           path + ": open: permission denied (Permission denied)");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_FALSE(exists(backup));
}

// A file that was missing when the save began is written without a backup, into a file the save makes only where
// nothing stands at the path, and takes away again, by its name, only while that name still names it. What the save
// says is what is on disk: nothing it made is left where it says nothing was made, and another program's file at the
// path is never emptied or removed.
TEST_F(SaveFaults, ASaveWithoutBackupMakesOnlyItsOwnFileAndTakesAwayOnlyThat) {
    const std::string book = dir.file("book"), moved = dir.file("moved");
    const std::string file = book + "/take.wav";
    const std::vector<std::uint8_t> theirs{9, 9, 9};
    const auto putTheirsThere = [&] {
        writeBytes(book + "/incoming", theirs);
        std::filesystem::rename(book + "/incoming", file);
    };
    const std::string notSaved = "The file on disk is no longer at its path: your edits are not saved on disk.\n";
    const std::string replaced = notSaved + "Another program put a new file at " + file +
                                 " while it was being saved: the new file was left as it is.";
    struct Case {
        const char* name;
        std::function<void()> before, atTheFirstReport;
        bool writeFails;
        std::string told;
        // Where to look afterwards, every name there, and what each holds.
        std::string folder;
        Names names;
    };
    const Case cases[] = {
        {"its folder renamed before the save", [&] { std::filesystem::rename(book, moved); }, [] {}, false,
         notSaved + "Making a new file at " + file + " failed, so nothing was written: " + file +
             ": open: does not exist (No such file or directory)",
         moved, {}},
        {"the write fails", [] {}, [] {}, true,
         notSaved + "Writing a new file at " + file + " failed, and the incomplete file was removed: " + file +
             ": write: resource exhausted (File too large)",
         book, {}},
        {"another file renamed over it, then the write fails", [] {}, putTheirsThere, true, replaced, book,
         {{"take.wav", Holds::Theirs}}},
        {"another file renamed over it, the write going through", [] {}, putTheirsThere, false, replaced, book,
         {{"take.wav", Holds::Theirs}}},
        {"renamed once made, the write going through", [] {},
         [&] { std::filesystem::rename(file, book + "/mine.wav"); }, false,
         "The file on disk is no longer at its path: your edits went into it, under another name.\n" + file +
             " was removed or moved while it was being saved, and your edits went into the file the save made, which "
             "is still on disk under another name.",
         book, {{"mine.wav", Holds::Edit}}},
        {"a link to nothing at the path: its target is made", [&] { std::filesystem::create_symlink("target.wav", file); },
         [] {}, false, "saved", book, {{"take.wav", Holds::Edit}, {"target.wav", Holds::Edit}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(book);
        std::filesystem::remove_all(moved);
        std::filesystem::create_directory(book);
        c.before();
        EXPECT_EQ(toldInAChild(file, c.writeFails, c.atTheFirstReport), c.told);
        expectHolding(c.folder, c.names, theirs);
    }
    // A file put at the path after the save looked, before it makes its own: it is left as it is.
    std::filesystem::remove_all(book);
    std::filesystem::create_directory(book);
    SaveTarget target = SaveTarget::find(file);
    putTheirsThere();
    try {
        (void)saveAudioFile(target, waveFile(), longerEdit, ignoreProgress);
        ADD_FAILURE() << "saved";
    } catch (const AudioFileException& e) {
        std::ostringstream told;
        told << saveFailureOf(e.errorOf(), file);
        EXPECT_EQ(told.str(), replaced);
    }
    EXPECT_EQ(namesIn(book), std::vector<std::string>{"take.wav"});
    EXPECT_EQ(readBytes(file), theirs);
}

// What a failed write leaves is the file as every reader had it: its owner, group, permissions and extended attributes
// as well as its bytes. The save runs as a colleague (uid 4322) who may write a file shared through the group 4400: the
// backup cannot take another user's ownership, so it is copied back into the file, which stays the very file it was;
// the saver's own file shared through the group gets a backup with that group and its attribute, so either way of
// putting it back keeps them.
TEST_F(SaveFaults, APutBackLeavesTheFileAsItsReadersHadIt) {
    constexpr uid_t owner = 4321, colleague = 4322;
    constexpr gid_t shared = 4400;
    struct Case {
        const char* name;
        uid_t fileOwner;
        mode_t folderMode, fileMode;
        bool attribute;
    };
    const Case cases[] = {
        {"a colleague's file shared through its group", owner, 0775, 0660, false},
        {"a colleague's file in a folder that gives its group to what is made there", owner, 02775, 0660, false},
        {"the saver's own file shared through its group, with an attribute", colleague, 0775, 0640, true},
    };
    const std::string book = dir.file("shared"), file = book + "/take.wav";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the colleague reaches the shared folder
    const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(book);
        std::filesystem::create_directory(book);
        writeBytes(file, originalBytes);
        if (c.attribute && ::setxattr(file.c_str(), "user.take", "3", 1, 0) != 0)
            GTEST_SKIP() << "no extended attributes on this file system";
        if (::geteuid() != 0) GTEST_SKIP() << "cannot give files to other users here";
        ASSERT_EQ(::chown(book.c_str(), c.fileOwner, shared), 0);
        ASSERT_EQ(::chmod(book.c_str(), c.folderMode), 0);
        ASSERT_EQ(::chown(file.c_str(), c.fileOwner, shared), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        const std::string outcome = runInChildAs(
            [&] {
                limitFileSize(limit);
                return toldAfterChangingAtTheFirstReport(file, waveFile(), longerEdit, [] {});
            },
            testing::ChildUser{colleague, colleague, {shared}});
        SKIP_WITHOUT_USER_CHANGE(outcome);
        EXPECT_EQ(outcome, "The file on disk was left as it was: your edits are not saved in it.\nWriting the file "
                           "failed, and the backup was put back: " +
                               file + ": write: resource exhausted (File too large)");
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, c.fileOwner);
        EXPECT_EQ(after.st_gid, shared);
        EXPECT_EQ(after.st_mode & 07777, c.fileMode);
        EXPECT_EQ(after.st_nlink, 1U);
        if (c.fileOwner != colleague) {
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        EXPECT_EQ(readBytes(file), originalBytes);
        if (c.attribute) {
            char value[8] = {};
            EXPECT_EQ(::getxattr(file.c_str(), "user.take", value, sizeof value), 1);
            EXPECT_STREQ(value, "3");
        }
        EXPECT_EQ(namesIn(book), std::vector<std::string>{"take.wav"});
    }
}

// A file with flags its owner set (chattr's no dump, no access times), then the write fails: the backup, which has no
// flags, would drop them if it took the file's place, so the recording is copied back into the file, which keeps them.
TEST_F(SaveFaults, APutBackKeepsTheFilesFlags) {
    const int wanted = FS_NODUMP_FL | FS_NOATIME_FL;
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        int flags = wanted;
        const bool set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        if (!set) GTEST_SKIP() << "no inode flags on this file system";
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::string outcome = toldInAChild(path, true, [] {});
    EXPECT_EQ(outcome, "The file on disk was left as it was: your edits are not saved in it.\nWriting the file failed, "
                       "and the backup was put back: " +
                           path + ": write: resource exhausted (File too large)");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readBytes(path), originalBytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    EXPECT_EQ(::ioctl(fd, FS_IOC_GETFLAGS, &flags), 0);
    ::close(fd);
    EXPECT_EQ(flags & wanted, wanted);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"talk.wav"});
}

// A backup given a second name by another program during the save (a snapshot tool's hard link), then the write fails:
// the recording is copied back into the file, which stays the file it was with its one name, and the other name keeps
// its copy; renaming the backup over the file would have made the file and that name one file, so that the next save
// would write into both.
TEST_F(SaveFaults, ABackupGivenAnotherNameMeanwhileIsCopiedBack) {
    const std::string elsewhere = dir.file("elsewhere");
    std::filesystem::create_directory(elsewhere);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::string outcome =
        toldInAChild(path, true, [&] { std::filesystem::create_hard_link(backup, elsewhere + "/talk.wav~"); });
    EXPECT_EQ(outcome, "The file on disk was left as it was: your edits are not saved in it.\nWriting the file failed, "
                       "and the backup was put back: " +
                           path + ": write: resource exhausted (File too large)");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 1U);
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_EQ(readBytes(elsewhere + "/talk.wav~"), originalBytes);
    EXPECT_FALSE(exists(backup));
    // The next save writes the file alone.
    ASSERT_EQ(saveOutcome(path, waveFile(), longerEdit), "ok");
    EXPECT_EQ(readBytes(elsewhere + "/talk.wav~"), originalBytes);
}

// A folder its owner may write and search but not list (mode 0311): the backup's name could not be made durable there,
// so the save fails before a copy is made, instead of leaving a whole copy of the recording that no word mentions.
TEST_F(SaveFaults, AFolderThatCannotBeListedLeavesNoCopyBehind) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0311), 0);
    const std::string outcome =
        runInChild([&] { return toldAfterChangingAtTheFirstReport(path, waveFile(), longerEdit, [] {}); }, true,
                   dir.path());
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    SKIP_WITHOUT_USER_CHANGE(outcome);
    EXPECT_EQ(outcome, "The file on disk was left as it was: your edits are not saved in it.\nMaking the backup "
                       "failed: " +
                           dir.path().string() + ": open directory: permission denied (Permission denied)");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"talk.wav"});
    EXPECT_EQ(readBytes(path), originalBytes);
}

// The file's folder closed to the save while it writes (by its owner, the saving user), the backup made. Made
// unsearchable: the edit goes into the file, which the path may still name behind the folder; the words claim no other
// name for it, and the backup, which may hold the only copy of the recording, is kept. Made read-only, then the write
// failing: the backup cannot be exchanged back, so it is copied back into the file, and cannot be removed. Either way
// the words name the backup, where it is as far as can be told.
TEST_F(SaveFaults, AFolderClosedToTheSaveMeanwhileIsToldWithTheBackupItLeaves) {
    const std::string book = dir.file("book"), file = book + "/talk.wav";
    struct Case {
        const char* name;
        mode_t folderMode;
        bool writeFails;
        std::string told;
        std::vector<std::uint8_t> fileHolds;
    };
    const Case cases[] = {
        {"unsearchable", 0600, false,
         "The file on disk could no longer be looked up at its path: your edits went into it, and it still has a name on "
         "disk.\n" +
             file +
             " could no longer be looked up while it was being saved: your edits went into the file, which still has a "
             "name on disk.\nIts backup, made in its folder under its name with \"~\" appended, was kept: it holds the "
             "recording from before this save.",
         {}},
        {"read-only", 0555, true,
         "The file on disk was left as it was: your edits are not saved in it.\nWriting the file failed, and the backup "
         "was put back: " +
             file + ": write: resource exhausted (File too large)\nIts backup " + file +
             "~ could not be removed: it holds the recording from before this save.",
         originalBytes},
    };
    const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(book);
        std::filesystem::create_directory(book);
        writeBytes(file, originalBytes);
        const std::string outcome = runInChild(
            [&] {
                if (c.writeFails) limitFileSize(limit);
                return toldAfterChangingAtTheFirstReport(file, waveFile(), longerEdit, [&] {
                    if (::chmod(book.c_str(), c.folderMode) != 0) throw std::runtime_error("chmod");
                });
            },
            true, dir.path());
        ASSERT_EQ(::chmod(book.c_str(), 0755), 0);
        SKIP_WITHOUT_USER_CHANGE(outcome);
        EXPECT_EQ(outcome, c.told);
        if (c.fileHolds.empty()) {
            EXPECT_EQ(readAudioFile(file, ignoreProgress).numberOfSamplesIn(), totalLengthOf(longerEdit));
        } else {
            EXPECT_EQ(readBytes(file), c.fileHolds);
        }
        EXPECT_EQ(readBytes(file + "~"), originalBytes);
        EXPECT_EQ(namesIn(book), (std::vector<std::string>{"talk.wav", "talk.wav~"}));
    }
}

TEST_F(SaveFaults, LongNamesAreSavedBehindABackup) {
    // The backup's name is one byte longer than the file's; making it must need no name longer than that, an
    // earlier backup of that name included. Each name gets a failing save (the backup is put back) and a good one.
    const std::string reference = dir.file("reference.wav");
    ASSERT_EQ(saveOutcome(reference, waveFile(), longerEdit), "ok");
    const auto newBytes = readBytes(reference);
    const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
    for (const std::size_t length : {248U, 254U}) {
        SCOPED_TRACE(length);
        const std::string longPath = dir.file(nameOfLength(length));
        writeBytes(longPath, originalBytes);
        writeBytes(longPath + "~", {1, 2, 3});  // a stale backup
        const std::string outcome = runInChild([&] {
            limitFileSize(limit);
            return saveOutcome(longPath, waveFile(), longerEdit);
        });
        EXPECT_TRUE(startsWith(outcome, "ErrorPerformingOperation (WaveFileWriteContentsException ")) << outcome;
        EXPECT_EQ(readBytes(longPath), originalBytes);
        EXPECT_EQ(saveOutcome(longPath, waveFile(), longerEdit), "ok");
        EXPECT_EQ(readBytes(longPath), newBytes);
    }
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{nameOfLength(248), nameOfLength(254), "reference.wav", "talk.wav"}));
}

TEST_F(SaveFaults, BackupWithoutUnnamedFilesIsMadeAtItsOwnName) {
    // Where an unnamed file cannot be linked into place (here: no /proc, hidden under an empty file system in a
    // mount namespace of the child's own), the backup is made at its own name, never under another that a program
    // ended meanwhile would leave behind: while the file is written, its folder holds the file and the backup alone.
    const std::string longPath = dir.file(nameOfLength(254));
    writeBytes(longPath, originalBytes);
    const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
    const std::string outcome = runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, "size=16k") != 0)
            return std::string("cannot hide /proc");
        limitFileSize(limit);
        std::string meanwhile;
        int reports = 0;
        try {
            (void)saveAudioFile(longPath, waveFile(), longerEdit, [&](float) {
                if (++reports != 1) return;
                for (const std::string& name : namesIn(dir.path())) meanwhile += name.size() > 20 ? "long " : name + " ";
                meanwhile += readBytes(longPath + "~") == originalBytes ? "(the backup whole)" : "(no whole backup)";
            });
            return meanwhile + " saved";
        } catch (const AudioFileException& e) {
            return meanwhile + " " + e.what();
        }
    });
    if (outcome == "cannot hide /proc") GTEST_SKIP() << "no mount namespace here";
    EXPECT_TRUE(startsWith(outcome, "long long talk.wav (the backup whole) ErrorPerformingOperation "
                                    "(WaveFileWriteContentsException ")) << outcome;
    EXPECT_EQ(readBytes(longPath), originalBytes);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{nameOfLength(254), "talk.wav"}));
}

TEST_F(SaveFaults, CrashWhileTheBackupIsWrittenLeavesNoPartialCopy) {
    // The file-size limit with its signal left to its default ends the child halfway through the backup copy.
    const auto limit = static_cast<rlim_t>(originalBytes.size() / 2);
    const std::string outcome = runInChild([&] {
        ::signal(SIGXFSZ, SIG_DFL);
        limitFileSize(limit);
        return saveOutcome(path, waveFile(), longerEdit);
    });
    EXPECT_EQ(outcome, "child died with signal " + std::to_string(SIGXFSZ));
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"talk.wav"});
}

// ---- SIGKILL at many moments of a save

class SaveCrashSafety : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(path, originalBytes);
        loaded.emplace(readAudioFile(path, ignoreProgress));
        std::vector<Segment> segments;
        constexpr SampleCount pieces = 64;
        const SampleCount piece = sampleCount / pieces;
        for (SampleCount i = pieces - 1; i >= 0; --i) {  // the recording backwards, in pieces with gaps
            segments.emplace_back(Clip{i * piece, piece});
            segments.emplace_back(InsertedGap{100});
        }
        edit = Segments(std::move(segments));
        (void)saveAudioFile(dir.file("reference.wav"), waveFileOf(*loaded), edit, ignoreProgress);
        newBytes = *readBytes(dir.file("reference.wav"));
    }

    // Puts the original back and removes any backup, as before the first save.
    void reset() {
        writeBytes(path, originalBytes);
        std::filesystem::remove(backup);
    }

    // Starts a save in a child; `afterStart` decides when to kill it (it may also let it finish).
    // Returns whether the child was killed before it ended by itself.
    bool saveAndKill(const std::function<void(int progressFd)>& afterStart) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            try {
                (void)saveAudioFile(path, waveFileOf(*loaded), edit, [&](float) {
                    const char tick = 1;
                    static_cast<void>(::write(fds[1], &tick, 1));
                });
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        afterStart(fds[0]);
        const bool killed = ::kill(pid, SIGKILL) == 0;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(fds[0]);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        return killed && WIFSIGNALED(status);
    }

    // The audio survives: the file holds the original or the complete new audio, or else the backup
    // holds the original and the file is refused, never loaded as a recording that could be saved over
    // the backup. Returns which state was found, for the tally.
    std::string checkSurvived(const std::string& moment) {
        SCOPED_TRACE(moment);
        // Nothing under a name the user does not know: the file, its backup, and the reference beside them.
        for (const std::string& name : namesIn(dir.path()))
            EXPECT_TRUE(name == "long.wav" || name == "long.wav~" || name == "reference.wav") << name;
        const auto file = readBytes(path);
        if (file == originalBytes) return "file original";
        if (file == newBytes) return "file new";
        const auto saved = readBytes(backup);
        EXPECT_EQ(saved, originalBytes) << "neither the file nor its backup holds a whole recording";
        EXPECT_THROW((void)readAudioFile(path, ignoreProgress), AudioFileException) << "a partial file loads";
        return "backup original";
    }

    TempDir dir;
    const std::string path = dir.file("long.wav");
    const std::string backup = dir.file("long.wav~");
    static constexpr SampleCount sampleCount = 3'000'000;  // 6 MB of 16-bit samples
    const std::vector<std::uint8_t> originalBytes = pcmWave(44100, 2, rampSamples(sampleCount));
    std::optional<AudioFile> loaded;
    Segments edit;
    std::vector<std::uint8_t> newBytes;
};

TEST_F(SaveCrashSafety, AudioSurvivesAKillAtAnyMoment) {
    ASSERT_NE(newBytes, originalBytes);
    std::map<std::string, int> tally;

    // How long an undisturbed save takes here, to spread kills over the backup copy and the write.
    reset();
    const auto started = std::chrono::steady_clock::now();
    saveAndKill([](int progressFd) {
        char buffer[256];
        while (::read(progressFd, buffer, sizeof buffer) > 0) {
        }
    });
    const auto whole = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(readBytes(path), newBytes);
    EXPECT_FALSE(exists(backup));

    constexpr int timedKills = 24;
    for (int i = 0; i < timedKills; ++i) {
        reset();
        const auto delay = whole * i / timedKills;
        saveAndKill([&](int) { std::this_thread::sleep_for(delay); });
        ++tally[checkSurvived("killed after " + std::to_string(i) + "/" + std::to_string(timedKills) + " of a save")];
    }
    // Kills right after a given number of progress reports land inside the write itself.
    for (const int reports : {1, 2, 5, 17, 33, 64, 100, 127}) {
        reset();
        saveAndKill([&](int progressFd) {
            int seen = 0;
            char tick;
            while (seen < reports && ::read(progressFd, &tick, 1) == 1) ++seen;
        });
        ++tally[checkSurvived("killed after " + std::to_string(reports) + " progress reports")];
    }
    for (const auto& [state, count] : tally) RecordProperty(state, count);
}

}  // namespace
}  // namespace tavren::audio::audioFileFaultTest
