#include "Audio/SaveStepsChecks.hpp"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "Audio/SaveSentences.hpp"

namespace tavren::audio::saveStepsChecks {
namespace {
using saveSentences::Claim;
using saveSentences::Claims;
using saveStepsFixtures::Contents;
using saveStepsFixtures::entryAt;
using saveStepsFixtures::Places;
using saveStepsFixtures::Put;
using saveStepsFixtures::Tree;

bool contains(const std::set<FileKey>& keys, const FileKey& key) { return keys.count(key) > 0; }

/// A row's checks: what it told against the disk, and what the disk holds against what any save must leave.
class RowCheck {
public:
    RowCheck(const Places& places, const Contents& contents, const Bytes& edit, const Run& run, const Outcome& outcome)
        : places_(places), contents_(contents), edit_(edit), run_(run), outcome_(outcome),
          tree_(saveStepsFixtures::snapshotOf(places.root)), atThePath_(entryAt(places.path, true)),
          backupInTree_(places.folder + "/" + std::filesystem::path(places.backup).filename().string()),
          fileInTree_(places.folder + "/" + std::filesystem::path(places.path).filename().string()) {}

    std::vector<std::string> problems() {
        if (outcome_.failure) {
            const auto reading = saveSentences::readTold(outcome_.told, places_.path);
            for (const std::string& line : reading.unknownLines) problem("unrecognised words: \"" + shown(line) + "\"");
            claims_ = reading.claims;
            for (const Claim claim : claims_) checkClaim(claim);
            // Where the edit went into the file found, the recording gave way to it, as in a save that succeeds.
            // "No other copy" beside a file that may be damaged tells that the recording may be gone.
            if (run_.found && !claims_.count(Claim::RecordingGone) && !claims_.count(Claim::FoundHoldsTheEdit) &&
                !claims_.count(Claim::RecordingPlaceUnknown) && !claims_.count(Claim::NoOtherCopy) &&
                namedHolding(run_.found->entry.bytes).empty() && !secondSavedOverIt())
                problem("the recording is nowhere on disk, and no word says it is gone");
        } else {
            checkSaved();
        }
        checkPuts();
        checkMade();
        checkLastNamesTaken();
        if (run_.second) checkSecondSave(*run_.second);
        for (const auto& [link, target] : run_.keptLinks) {
            const auto now = entryAt(link, false);
            if (!now || now->type != Entry::Type::Link || now->target != target)
                problem("the link " + shown(link) + " on the path's way no longer leads to " + target);
        }
        if (outcome_.savedWithTheEdit && !pathHolds(edit_) && !secondCameAfter())
            problem("the editing model calls the edit saved, but the path does not hold it");
        // Where the path no longer held the recording as the save began, the model's word on it is older than the save.
        // Where the file the save found was not the recording (another program put its own there before the save looked),
        // the model's word on the recording is older than the save.
        const bool foundTheRecording = run_.found && run_.found->entry.bytes == contents_.recording;
        if (outcome_.savedWhenUndone && foundTheRecording && !pathHolds(contents_.recording) && !secondSavedOverIt())
            problem("once the edit is undone the editing model calls the work saved, but the path does not hold the "
                    "recording");
        if (outcome_.descriptorsLeft != 0)
            problem("the save left " + std::to_string(outcome_.descriptorsLeft) + " descriptors open");
        return problems_;
    }

private:
    void problem(const std::string& text) { problems_.push_back(text); }

    [[nodiscard]] std::string shown(const std::string& text) const { return shownUnder(places_.root, text); }

    [[nodiscard]] bool pathHolds(const Bytes& bytes) const {
        return atThePath_ && atThePath_->type == Entry::Type::File && atThePath_->bytes == bytes;
    }

    /// A name in the tree of a file that holds `bytes`; empty when there is none.
    [[nodiscard]] std::string namedHolding(const Bytes& bytes) const {
        for (const auto& [name, entry] : tree_)
            if (entry.type == Entry::Type::File && entry.bytes == bytes) return name;
        return {};
    }

    /// The names in the tree of the file `key` names.
    [[nodiscard]] std::vector<std::string> namesOf(const FileKey& key) const {
        std::vector<std::string> names;
        for (const auto& [name, entry] : tree_)
            if (entry.key == key) names.push_back(name);
        return names;
    }

    /// The file that holds what the save tells of as "the file": the file found, or the backup put back in its place.
    [[nodiscard]] FileKey foundKey() const { return run_.restored ? *run_.restored : run_.found->entry.key; }

    /// What the path reaches, in words.
    [[nodiscard]] std::string whatThePathReaches() const {
        if (!atThePath_) return "nothing";
        if (atThePath_->type == Entry::Type::Directory) return "a directory";
        if (atThePath_->type != Entry::Type::File) return "something other than a file";
        if (run_.found && atThePath_->key == foundKey()) return "the file found";
        if (contains(run_.made, atThePath_->key)) return "a file the save made";
        return "another file";
    }

    /// Whether the file found has a name and holds `bytes`; says why not as `claim` when it does not.
    void checkFoundHolds(const Bytes& bytes, const std::string& claim) {
        if (!run_.found) return problem(claim + ", but no file was found");
        const auto names = namesOf(foundKey());
        if (names.empty()) return problem(claim + ", but the file found has no name left");
        if (tree_.at(names.front()).bytes != bytes)
            problem(claim + ", but the file found (" + shown(names.front()) + ") does not hold it");
    }

    void checkClaim(Claim claim) {
        const bool found = run_.found.has_value();
        switch (claim) {
            case Claim::LeftAsItWas:
                return checkLeftAsItWas();
            case Claim::NotAtThePath:
                if (found && atThePath_ && atThePath_->key == foundKey())
                    problem("says the file is no longer at its path, but the path still reaches it");
                return;
            case Claim::FoundHoldsTheEdit:
                // Where no file was found, the file on disk is the one the save made.
                if (!found) return checkClaim(Claim::MadeFileHoldsTheEdit);
                return checkFoundHolds(edit_, "says the edit went into the file");
            case Claim::FoundHasAName:
                if (!found || namesOf(foundKey()).empty())
                    problem("says the file found still has a name, but it has none");
                return;
            case Claim::NoOtherCopy:
                if (found) {
                    for (const auto& [name, entry] : tree_) {
                        if (entry.type == Entry::Type::File && entry.key != foundKey() &&
                            entry.bytes == run_.found->entry.bytes)
                            return problem("says no other copy of the recording is left, but " + shown(name) + " holds it");
                    }
                }
                return;
            case Claim::RecordingPlaceUnknown:
                return;
            case Claim::FoundHoldsTheRecording:
                return checkFoundHolds(found ? run_.found->entry.bytes : Bytes{},
                                       "says the file still holds the recording");
            case Claim::EditNotOnDisk:
                if (const auto name = namedHolding(edit_); !name.empty())
                    problem("says the edit is not on disk, but " + shown(name) + " holds it");
                return;
            case Claim::MayBeDamaged:
                if (!atThePath_ || (!contains(run_.written, atThePath_->key) && !contains(run_.made, atThePath_->key)))
                    problem("says the file may be damaged, but the path reaches " + whatThePathReaches() +
                            ", which the save neither made nor wrote into");
                return;
            case Claim::BackupAtItsPath: {
                const auto backup = entryAt(places_.backup, false);
                if (!found || !backup || backup->type != Entry::Type::File || backup->bytes != run_.found->entry.bytes)
                    problem("says " + shown(places_.backup) + " holds the recording, but it does not");
                return;
            }
            case Claim::BackupElsewhere:
                if (!found || namedHolding(run_.found->entry.bytes).empty())
                    problem("says the backup holds the recording under another name, but no file holds it");
                return;
            case Claim::RecordingGone:
                if (found) {
                    if (const auto name = namedHolding(run_.found->entry.bytes); !name.empty())
                        problem("says no copy of the recording is left, but " + shown(name) + " holds it");
                }
                return;
            case Claim::WasMissing:
                if (found) problem("says the file was missing, but the save found it");
                return;
            case Claim::NothingAtThePath:
                if (atThePath_) problem("says the path was removed or moved, but it reaches " + whatThePathReaches());
                return;
            case Claim::DirectoryAtThePath:
                if (!atThePath_ || atThePath_->type != Entry::Type::Directory)
                    problem("says a directory is at the path, but it reaches " + whatThePathReaches());
                return;
            case Claim::OtherAtThePath:
                if (!atThePath_ || atThePath_->type == Entry::Type::File ||
                    atThePath_->type == Entry::Type::Directory)
                    problem("says something other than a file is at the path, but it reaches " + whatThePathReaches());
                return;
            case Claim::AnotherFileAtThePath:
                if (whatThePathReaches() != "another file")
                    problem("says another program put a new file at the path, but it reaches " + whatThePathReaches());
                return;
            case Claim::NothingWritten:
                // What the file found holds, where it has a name: the save may have written the recording back.
                if (found) {
                    const auto names = namesOf(foundKey());
                    if (!names.empty() && tree_.at(names.front()).bytes != run_.found->entry.bytes &&
                        !savedBySecond(tree_.at(names.front()).bytes))
                        problem("says nothing was written, but the file found (" + shown(names.front()) +
                                ") no longer holds the recording");
                }
                return;
            case Claim::NothingMadeHasAName:
                for (const auto& [name, entry] : tree_)
                    if (contains(run_.made, entry.key))
                        problem("says the file the save made is gone, but " + shown(name) + " is one");
                return;
            case Claim::MadeFileHasAName:
            case Claim::MadeFileHoldsTheEdit:
                for (const auto& [name, entry] : tree_) {
                    if (contains(run_.made, entry.key) &&
                        (claim == Claim::MadeFileHasAName || entry.bytes == edit_))
                        return;
                }
                return problem(claim == Claim::MadeFileHasAName
                                   ? "says the file the save made has a name, but none has"
                                   : "says the edit went into the file the save made, but no such file holds it");
        }
    }

    /// The path reaches the file found, as it was (or a new file just like it that shares its name with no other); with no
    /// file found, nothing the save made or wrote.
    void checkLeftAsItWas() {
        const std::string says = "says the file was left as it was, but ";
        if (!run_.found) {
            if (atThePath_ && (contains(run_.made, atThePath_->key) || contains(run_.written, atThePath_->key)))
                problem(says + "the path reaches " + whatThePathReaches() + ", which the save wrote");
            return;
        }
        const Entry& was = run_.found->entry;
        if (!atThePath_ || atThePath_->type != Entry::Type::File)
            return problem(says + "the path reaches " + whatThePathReaches());
        if (atThePath_->key != was.key && atThePath_->bytes != was.bytes && !savedBySecond(atThePath_->bytes))
            return problem(says + "the path reaches " + whatThePathReaches() + ", which holds other bytes");
        checkSameFile(*atThePath_, says);
        if (atThePath_->bytes != was.bytes && !savedBySecond(atThePath_->bytes))
            problem(says + "the file holds other bytes");
    }

    /// Whether a second save found this one's edit whole at the path and saved its own over it: it came after this one,
    /// as a save of its own.
    [[nodiscard]] bool secondCameAfter() const {
        return run_.second && run_.second->found == edit_ && secondSavedOverIt();
    }

    /// Whether a second save went through and the path holds its edit: it replaced what it found by design.
    [[nodiscard]] bool secondSavedOverIt() const {
        return run_.second && savedBySecond(atThePath_ ? atThePath_->bytes : Bytes{}) && pathHolds(run_.second->edit);
    }

    /// Whether `bytes` are the edit of a second save that went through: a save of its own, which may write into the
    /// file while this one holds nothing that keeps it out.
    [[nodiscard]] bool savedBySecond(const Bytes& bytes) const {
        return run_.second && run_.second->told.empty() && bytes == run_.second->edit;
    }

    /// `now`, at the path, is the file found as it was (owner, group, mode, attributes, names), or a new file just like
    /// it where neither has another name.
    void checkSameFile(const Entry& now, const std::string& says) {
        const Entry& was = run_.found->entry;
        if (now.owner != was.owner || now.group != was.group)
            problem(says + "its owner and group went from " + std::to_string(was.owner) + ":" +
                    std::to_string(was.group) + " to " + std::to_string(now.owner) + ":" + std::to_string(now.group));
        if (now.mode != was.mode) {
            std::ostringstream modes;
            modes << std::oct << was.mode << " to " << now.mode;
            problem(says + "its mode went from " + modes.str());
        }
        if (now.attributes != was.attributes) problem(says + "its extended attributes changed");
        if (now.key == was.key) {
            for (const std::string& name : run_.found->names) {
                const auto named = tree_.find(name);
                if (named == tree_.end() || named->second.key != was.key)
                    problem(says + shown(name) + " no longer names it");
            }
            return;
        }
        if (was.links != 1) problem(says + "the path reaches a new file, cut from the file's other names");
        if (now.links != 1) {
            std::string names;
            for (const std::string& name : namesOf(now.key)) names += " " + shown(name);
            problem(says + "the path reaches another file, which has other names:" + names);
        }
    }

    /// A save that returned: the path holds exactly the edit, in the file found where one was.
    void checkSaved() {
        if (secondCameAfter()) return;
        if (!pathHolds(edit_)) return problem("saved, but the path reaches " + whatThePathReaches() +
                                              (atThePath_ && atThePath_->type == Entry::Type::File
                                                   ? ", which does not hold the edit"
                                                   : ""));
        if (!run_.found) return;
        if (atThePath_->key != run_.found->entry.key)
            problem("saved, but into " + whatThePathReaches() + " in place of the file found");
        checkSameFile(*atThePath_, "saved, but ");
    }

    /// What the change put in the tree is untouched: the same file under the same name with the same bytes. The file
    /// the save found there is the save's to write; a file put at the backup's name before the save gave that name to
    /// its backup stood where an older backup stands, which the save replaces.
    void checkPuts() {
        for (const Put& put : run_.puts) {
            if (run_.found && put.key == run_.found->entry.key) continue;
            if (put.path == backupInTree_ && run_.backupNamedAfterPut) continue;
            if (run_.removedAfterItsLook.count(put.path) > 0) continue;
            if (run_.changedRightAfterAnExchange && (put.path == fileInTree_ || put.path == backupInTree_)) continue;
            const auto now = tree_.find(put.path);
            // A second name the change gave a file the save was still making at its own name (where no file can be
            // made without one) sees the rest of it written: the backup, whole.
            if (contains(run_.made, put.key) && now != tree_.end() && now->second.key == put.key &&
                run_.found && now->second.bytes == run_.found->entry.bytes)
                continue;
            if (now == tree_.end()) {
                problem(shown(put.path) + ", which the change put there, is gone" + elsewhereText(put.key));
            } else if (now->second.key != put.key) {
                problem(shown(put.path) + ", which the change put there, is another file now" + elsewhereText(put.key));
            } else if (now->second.bytes != put.bytes) {
                problem(shown(put.path) + ", which the change put there, holds other bytes now");
            }
        }
    }

    std::string elsewhereText(const FileKey& key) const {
        const auto names = namesOf(key);
        if (names.empty()) return " (it has no name left)";
        return " (it is at " + shown(names.front()) + ")";
    }

    /// Nothing the save made keeps a name, but where the words say where it is, where the path reaches it once saved (a
    /// new file), left as it was (a backup put back by rename) or possibly damaged, and the backup the save put back at
    /// its path, which holds the recording from then on, wherever it is.
    void checkMade() {
        const bool anywhere = claims_.count(Claim::BackupElsewhere) || claims_.count(Claim::MadeFileHasAName) ||
                              claims_.count(Claim::MadeFileHoldsTheEdit);
        const bool atThePath = !outcome_.failure || claims_.count(Claim::LeftAsItWas) ||
                               claims_.count(Claim::MayBeDamaged);
        for (const auto& [name, entry] : tree_) {
            if (!contains(run_.made, entry.key) || anywhere || entry.key == run_.restored) continue;
            // A name the change gave it (a second name of the backup) is the change's, checked as such.
            if (std::any_of(run_.puts.begin(), run_.puts.end(), [&](const Put& put) { return put.path == name; }))
                continue;
            if (atThePath && atThePath_ && atThePath_->key == entry.key) continue;
            if (name == backupInTree_ && claims_.count(Claim::BackupAtItsPath)) continue;
            if (claims_.count(Claim::NothingMadeHasAName)) continue;  // told as a claim of its own
            problem(shown(name) + ", which the save made, is left there, and no word says so");
        }
    }

    /// The save never takes the last name of a file holding the recording when none holds it at the end, whatever it
    /// tells, unless it saved the edit whole at the path, which replaces the recording by design.
    void checkLastNamesTaken() {
        if (!run_.found || !namedHolding(run_.found->entry.bytes).empty()) return;
        if (!outcome_.failure && (pathHolds(edit_) || secondCameAfter())) return;
        for (const Run::LastNameTaken& taken : run_.lastNamesTaken) {
            if (taken.exempt) continue;
            problem("the save's " + taken.call + " took " + shown(taken.name) +
                    ", the last name of a file holding the recording, and no name holds it now");
        }
    }

    /// A second save of the file that ran to its end right before a step: its own words were true as it ended; the
    /// path holds one of the two edits whole, or the recording where a save says it left the file as it was (unless a
    /// save tells of damage, checked as its own claim); nothing it made is left with a name no word of either tells.
    void checkSecondSave(const Run::SecondSave& second) {
        for (const std::string& found : second.problems) problem("the second save: " + found);
        Claims claims = claims_;
        if (!second.told.empty()) {
            const auto reading = saveSentences::readTold(second.told, places_.path);
            claims.insert(reading.claims.begin(), reading.claims.end());
        }
        const bool recordingKept = run_.found && pathHolds(run_.found->entry.bytes) && claims.count(Claim::LeftAsItWas);
        // Where no file was there to begin with and neither save went through, nothing at the path is as it was.
        const bool nothingAsBefore = !run_.found && !atThePath_ && outcome_.failure && !second.told.empty();
        if (!claims.count(Claim::MayBeDamaged) && !pathHolds(edit_) && !pathHolds(second.edit) && !recordingKept &&
            !nothingAsBefore)
            problem("after two saves the path reaches " + whatThePathReaches() +
                    ", which holds neither edit whole, nor the recording that a save says it left");
        const bool anywhere = claims.count(Claim::BackupElsewhere) || claims.count(Claim::MadeFileHasAName) ||
                              claims.count(Claim::MadeFileHoldsTheEdit);
        for (const auto& [name, entry] : tree_) {
            if (!contains(second.made, entry.key) || anywhere) continue;
            if (atThePath_ && atThePath_->key == entry.key) continue;
            if (name == backupInTree_ && claims.count(Claim::BackupAtItsPath)) continue;
            problem(shown(name) + ", which the second save made, is left there, and no word says so");
        }
    }

    const Places& places_;
    const Contents& contents_;
    const Bytes& edit_;
    const Run& run_;
    const Outcome& outcome_;
    const Tree tree_;
    const std::optional<Entry> atThePath_;
    /// The backup's name as the tree lists it: in the real folder, where a link to a folder leads; and the file's.
    const std::string backupInTree_;
    const std::string fileInTree_;
    Claims claims_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> problemsOf(const Places& places, const Contents& contents, const Bytes& edit, const Run& run,
                                    const Outcome& outcome) {
    return RowCheck(places, contents, edit, run, outcome).problems();
}

std::vector<std::string> problemsOfTheEnd(const Places& places, const Contents& contents, const Bytes& edit,
                                          const Ended& ended) {
    std::vector<std::string> problems;
    const auto shown = [&](const std::string& text) { return shownUnder(places.root, text); };
    const Tree tree = saveStepsFixtures::snapshotOf(places.root);
    const auto atThePath = entryAt(places.path, true);
    const auto atTheBackup = entryAt(places.backup, false);
    const auto holds = [](const std::optional<Entry>& entry, const Bytes& bytes) {
        return entry && entry->type == Entry::Type::File && entry->bytes == bytes;
    };
    const std::optional<Entry>& wasAtThePath = ended.reached;
    const bool recordingThere = holds(wasAtThePath, contents.recording);
    if (recordingThere && !holds(atThePath, contents.recording) && !holds(atTheBackup, contents.recording) &&
        !holds(atThePath, edit))
        problems.push_back("ended there, the path holds neither the recording nor the edit whole, and the backup's "
                           "name does not hold the recording");
    // The names a save may leave what it made or wrote under: the path's own (its file, wherever links lead), the
    // backup's where there was a file to back up, those the file had, and those the changes made.
    std::set<std::string> known{places.path, ended.reachedName};
    const std::string backupInTree =
        places.folder + "/" + std::filesystem::path(places.backup).filename().string();
    for (const auto& put : ended.puts) known.insert(put.path);
    for (const auto& [name, entry] : tree) {
        if (entry.type != Entry::Type::File || known.count(name)) continue;
        const bool made = ended.made.count(entry.key) > 0;
        const bool written = ended.written.count(entry.key) > 0;
        if (!made && !written) continue;
        if (name == backupInTree && wasAtThePath && wasAtThePath->type == Entry::Type::File) continue;
        const auto before = ended.before.find(name);
        if (!made && before != ended.before.end() && before->second.key == entry.key) continue;
        problems.push_back("ended there, " + shown(name) + " holds what the save " + (made ? "made" : "wrote") +
                           ", a name the user does not know" +
                           (entry.bytes == contents.recording ? " (a whole copy of the recording)"
                            : entry.bytes == edit             ? " (the edit, whole)"
                                                              : ""));
    }
    return problems;
}

/// Text about a tree as a row tells it: paths under the tree's root, and the save's temporary names alike, so that
/// the rows of one fault read alike.
std::string shownUnder(const std::string& root, std::string text) {
    const std::string prefix = root + "/";
    for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) text.erase(at, prefix.size());
    const std::string temporary = ".tavren-";
    for (auto at = text.find(temporary); at != std::string::npos; at = text.find(temporary, at + 1)) {
        if (text.size() >= at + temporary.size() + 6) text.replace(at + temporary.size(), 6, "XXXXXX");
    }
    return text;
}

}  // namespace tavren::audio::saveStepsChecks
