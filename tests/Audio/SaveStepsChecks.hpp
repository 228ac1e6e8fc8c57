#pragma once
// What a watched save did and how it ended, and the checks of one row of the table of every step of a save: what the
// save told, checked against the disk sentence by sentence (SaveSentences), and what the disk holds, checked against
// what any save must leave there, whatever it tells.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Audio/SaveFailure.hpp"
#include "Audio/SaveStepHooks.hpp"
#include "Audio/SaveStepsFixtures.hpp"

namespace tavren::audio::saveStepsChecks {

using saveStepHooks::Call;
using saveStepHooks::FileKey;
using saveStepsFixtures::Bytes;
using saveStepsFixtures::Entry;

/// The file the save opened at its path as it began: what it was then, and every name it had in the tree.
struct Found {
    Entry entry;
    std::vector<std::string> names;
};

/// A symbolic link on the path's way, and what it leads to.
using Link = std::pair<std::string, std::string>;

/// What a run of the save did, as its calls show it, and what the row's changes did to the tree.
struct Run {
    std::vector<Call> calls;
    /// Files the save wrote into, and files it made.
    std::set<FileKey> written;
    std::set<FileKey> made;
    std::optional<Found> found;
    /// What the changes put in the tree; why one could not be made.
    std::vector<saveStepsFixtures::Put> puts;
    std::string changeProblem;
    /// The step before which a change last put a file in the tree.
    std::optional<std::size_t> putBefore;
    /// After that, the save gave the backup's name to a file (its backup, over what the change put there).
    bool backupNamedAfterPut = false;
    /// Names the save removed in the few system calls between its look at that name (which showed what it meant to
    /// remove) and the removal, where a change came in between: no program can close that window.
    std::set<std::string> removedAfterItsLook;
    /// A change came right after the save exchanged two names, while it looked at them again: whatever the save then
    /// does to the two names (undoing what it takes for a wrong exchange) is the change's doing.
    bool changedRightAfterAnExchange = false;
    /// The file the save renamed to its path (its backup, put back): the recording's file from then on.
    std::optional<FileKey> restored;
    /// The path reached the recording as the save began (once a change right before its first step was made).
    bool heldTheRecordingAtStart = false;
    /// The links on the path's way that nothing but the save could have changed: those there as it began, less those
    /// a change altered.
    std::vector<Link> keptLinks;
    /// In a run that records the steps of a row's save: for each step, which changes could be made right before it.
    std::vector<std::vector<bool>> applicable;
    /// Each name the save removed, or renamed another file over, while it was the last name of a file holding the
    /// recording from before the save; `exempt` where a change came after the save's last look at its path (symbolic
    /// links followed) and before that step, which no program could have seen.
    struct LastNameTaken {
        std::string call;
        std::string name;
        bool exempt = false;
    };
    std::vector<LastNameTaken> lastNamesTaken;
    /// A second save of the same file, with another edit, that ran to its end right before a step of this one.
    struct SecondSave {
        /// The bytes a good save of its edit writes.
        Bytes edit;
        /// What it found at the path as it began (none: nothing), and how it ended: its told words (empty where it
        /// returned), and everything wrong with it as it ended, checked as a row's save is.
        std::optional<Bytes> found;
        std::string told;
        std::vector<std::string> problems;
        /// The files it made.
        std::set<FileKey> made;
    };
    std::optional<SecondSave> second;
};

/// How a run ended, as the user and the editing model see it.
struct Outcome {
    /// None when the save returned.
    std::optional<SaveFailure> failure;
    /// The failure as the user reads it (both lines).
    std::string told;
    /// Whether the editing model calls the work saved once the save is recorded: with the edit, and once it is undone.
    bool savedWithTheEdit = false;
    bool savedWhenUndone = false;
    /// Descriptors the save left open.
    int descriptorsLeft = 0;
};

/// Everything wrong with a run of the save of `places.path`, checked against the tree as it is now: its told words
/// against the disk, and the disk against what any save must leave (the recording kept, what the changes put there
/// untouched, nothing the save made left with a name no word tells of, the links on the path's way kept, the edit
/// where a save that returned put it, and the editing model's word on it). `edit`: the bytes a good save of the edit
/// writes.
[[nodiscard]] std::vector<std::string> problemsOf(const saveStepsFixtures::Places& places,
                                                  const saveStepsFixtures::Contents& contents, const Bytes& edit,
                                                  const Run& run, const Outcome& outcome);

/// What a save that was ended at a step (its process killed) had done by then, and the tree as it began.
struct Ended {
    std::set<FileKey> made;
    std::set<FileKey> written;
    /// Every name in the tree as the save began, what the path reached then (symbolic links followed) and that
    /// file's name, in its real folder; and what the changes before the end put there.
    saveStepsFixtures::Tree before;
    std::optional<Entry> reached;
    std::string reachedName;
    std::vector<saveStepsFixtures::Put> puts;
};

/// Everything wrong with the tree a save left where its program ended: where the path reached a file holding the
/// recording as the save began, the recording is whole at the path or at its backup's name, or the edit is whole at
/// the path; and nothing the save made or wrote has a name but the path and the backup's (where no file was there
/// to back up, but the path), the names the file had, and those the changes put there.
[[nodiscard]] std::vector<std::string> problemsOfTheEnd(const saveStepsFixtures::Places& places,
                                                        const saveStepsFixtures::Contents& contents, const Bytes& edit,
                                                        const Ended& ended);

/// Text about a tree as a row tells it: paths under the tree's root, and the save's temporary names alike, so that
/// the rows of one fault read alike.
[[nodiscard]] std::string shownUnder(const std::string& root, std::string text);

}  // namespace tavren::audio::saveStepsChecks
