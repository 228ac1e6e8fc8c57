// Every step a save takes, against every change another program can make to the disk right before it and every failure
// the disk can bring to the step: each (situation, step, change, failure) is a row of one table. The save runs as a
// narrator's unprivileged user, watched through the test executable's own definitions of the C library's file calls
// (SaveStepHooks); what it then tells, what it returns and what the editing model makes of that are checked against
// the disk, never against the program's own idea of it (SaveStepsChecks). A first run of each situation records the
// steps; each row then runs the save again on a tree made afresh. The steps a save takes once a step has failed (putting
// the backup back, removing what it made) are rows too: after a step fails, each later step meets each change and
// failure. Every failing row is listed, with what was wrong, and the rows are counted by fault.
#include <dirent.h>
#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "Audio/SaveFailure.hpp"
#include "Audio/SaveStepHooks.hpp"
#include "Audio/SaveStepsChecks.hpp"
#include "Audio/SaveStepsFixtures.hpp"
#include "Screens/Editing/Model/Context.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Support/Bytes.hpp"
#include "Support/TempDir.hpp"
#include "Support/WaveBytes.hpp"

namespace tavren::audio::audioFileStepsTest {
namespace {
using saveStepHooks::Call;
using saveStepHooks::Effect;
using saveStepsChecks::Link;
using saveStepsChecks::Outcome;
using saveStepsChecks::Run;
using saveStepsChecks::shownUnder;
using saveStepsFixtures::AsRoot;
using saveStepsFixtures::Bytes;
using saveStepsFixtures::Change;
using saveStepsFixtures::Contents;
using saveStepsFixtures::Entry;
using saveStepsFixtures::entryAt;
using saveStepsFixtures::Narrator;
using saveStepsFixtures::Places;
using saveStepsFixtures::Situation;
namespace model = screens::editing::model;

const ProgressReporter ignoreProgress = [](float) {};

/// How a step itself fares, once the change right before it is made.
enum class Failure { GoesThrough, FailsWithEio, FailsWithEnospc };

int errorOf(Failure failure) {
    switch (failure) {
        case Failure::GoesThrough: return 0;
        case Failure::FailsWithEio: return EIO;
        case Failure::FailsWithEnospc: return ENOSPC;
    }
    return 0;
}

const char* nameOf(Failure failure) {
    switch (failure) {
        case Failure::GoesThrough: return "the step goes through";
        case Failure::FailsWithEio: return "the step fails with EIO";
        case Failure::FailsWithEnospc: return "the step fails with ENOSPC";
    }
    return "";
}

/// What happens right before step `step` of a save: `change` is made, then the step fares as `failure`.
struct Event {
    std::size_t step = 0;
    const Change* change = nullptr;
    Failure failure = Failure::GoesThrough;
};
/// The events of one run of the save, in the order of their steps: none (the first run), one, or a step of the first
/// run failing and then an event on a later step of the save that failure sent on its way.
using Plan = std::vector<Event>;

/// Records each call of the save, and makes the plan's events happen right before their steps. Where it records the
/// steps for later rows, it tells before each step which changes could be made there.
class StepWatcher final : public saveStepHooks::Watcher {
public:
    StepWatcher(const Places& places, const Contents& contents, const Plan& plan, bool recordsSteps)
        : places_(places), contents_(contents), plan_(plan), recordsSteps_(recordsSteps) {}

    int before(const Call& call) override {
        const std::size_t step = run.calls.size();
        run.calls.push_back(call);
        const auto event = std::find_if(plan_.begin(), plan_.end(), [&](const Event& e) { return e.step == step; });
        const bool happens = event != plan_.end();
        if (step != 0 && !happens && !recordsSteps_) return 0;
        AsRoot root;
        if (step == 0) run.keptLinks = intactLinks();
        if (happens) {
            make(*event->change, step);
            if (event->change->name == "the folder made unsearchable") run.folderClosedToTheSave = true;
        }
        if (step == 0) run.heldTheRecordingAtStart = pathHoldsTheRecording();
        if (recordsSteps_) {
            std::vector<bool>& applicable = run.applicable.emplace_back();
            for (const Change& change : saveStepsFixtures::changes())
                applicable.push_back((!change.narratorOnly || Narrator::available()) && change.applies(places_, run.made));
        }
        return happens ? errorOf(event->failure) : 0;
    }

    void after(const Call& call, const Effect& effect) override {
        const std::size_t step = run.calls.size() - 1;
        if (effect.wroteInto) run.written.insert(*effect.wroteInto);
        if (effect.madeFile && effect.opened) run.made.insert(*effect.opened);
        // The backup's name, as the save may reach it: by its path, or in its folder held open.
        const bool toTheBackup = call.to == places_.backup ||
                                 call.to == places_.folder + "/" + std::filesystem::path(places_.backup).filename().string();
        if (run.putBefore && step >= *run.putBefore && effect.succeeded && toTheBackup) run.backupNamedAfterPut = true;
        // A file the save made put at the path by a rename (an exchange, perhaps put back at once) is its backup, put
        // back: the recording's file from then on, while it stands there.
        if (effect.succeeded && call.name.rfind("rename", 0) == 0 && call.to == places_.path) {
            AsRoot root;
            const auto atThePath = saveStepHooks::keyOfPath(places_.path, false);
            run.restored.reset();
            if (atThePath && run.made.count(*atThePath) > 0) run.restored = atThePath;
        }
        // The file found: the first file the save opened at its path for reading.
        if (!run.found && effect.succeeded && effect.opened && !effect.madeFile && call.path == places_.path &&
            call.name.rfind("open", 0) == 0 && (call.flags & O_ACCMODE) == O_RDONLY) {
            AsRoot root;
            const auto entry = entryAt(places_.path, true);
            if (entry && entry->key == *effect.opened) {
                saveStepsChecks::Found found{*entry, {}};
                for (const auto& [name, named] : saveStepsFixtures::snapshotOf(places_.root))
                    if (named.key == entry->key) found.names.push_back(name);
                run.found = std::move(found);
            }
        }
    }

    Run run;

private:
    void make(const Change& change, std::size_t step) {
        const auto linksBefore = intactLinks();
        if (!change.applies(places_, run.made)) {
            run.changeProblem = change.name + ": what it acts on is not there";
        } else {
            try {
                auto puts = change.make(places_, contents_);
                if (!puts.empty()) run.putBefore = step;
                run.puts.insert(run.puts.end(), puts.begin(), puts.end());
            } catch (const std::exception& e) {
                run.changeProblem = change.name + ": " + e.what();
            }
        }
        // A link the change altered is the change's doing; and the way the path takes is then another, on which the
        // links of the old way no longer stand (the save may replace its backup's name, whatever it names).
        const auto linksAfter = intactLinks();
        const bool wayChanged = std::any_of(linksBefore.begin(), linksBefore.end(), [&](const Link& link) {
            return std::find(linksAfter.begin(), linksAfter.end(), link) == linksAfter.end();
        });
        if (wayChanged) run.keptLinks.clear();
    }

    [[nodiscard]] std::vector<Link> intactLinks() const {
        std::vector<Link> intact;
        for (const auto& [link, target] : places_.links) {
            const auto now = entryAt(link, false);
            if (now && now->type == Entry::Type::Link && now->target == target) intact.emplace_back(link, target);
        }
        return intact;
    }

    [[nodiscard]] bool pathHoldsTheRecording() const {
        const auto reached = entryAt(places_.path, true);
        return reached && reached->type == Entry::Type::File && reached->bytes == contents_.recording;
    }

    const Places& places_;
    const Contents& contents_;
    const Plan& plan_;
    bool recordsSteps_;
};

int openDescriptors() {
    int count = 0;
    if (DIR* listing = ::opendir("/proc/self/fd")) {
        while (::readdir(listing) != nullptr) ++count;
        ::closedir(listing);
    }
    return count;
}

/// A call as a row names it.
std::string shownCall(const Call& call, const std::string& root) {
    const auto shownPath = [&](std::string path) {
        // A file made without a name, as /proc shows it: "/dir/#1234 (deleted)".
        if (const auto unnamed = path.find("/#"); unnamed != std::string::npos && path.ends_with(" (deleted)"))
            path = path.substr(0, unnamed) + "/(a file without a name)";
        return shownUnder(root, path);
    };
    std::string text = call.name + " " + shownPath(call.path);
    if (!call.to.empty()) text += " -> " + shownPath(call.to);
    return text;
}

/// A row of a situation's table, and the run whose steps its events name.
struct Row {
    Plan plan;
    const Run* steps = nullptr;
};

/// One situation's table: its first run records the steps, then every row runs on a tree made afresh.
class SituationTable {
public:
    explicit SituationTable(const Situation& situation) : situation_(situation) {
        // The narrator must reach the trees under the test's directory.
        std::filesystem::permissions(base_.path(), std::filesystem::perms(0755));
        contents_.recording = testing::pcmWave(44100, 2, testing::rampSamples(1000));
        contents_.theirs = testing::pcmWave(22050, 2, testing::rampSamples(300));
        contents_.theirsAtTheBackup = testing::pcmWave(8000, 2, testing::rampSamples(200));
        contents_.older = testing::pcmWave(44100, 2, testing::rampSamples(100));
        const AudioFile read = readAudioFile(base_.write("loaded.wav", contents_.recording), ignoreProgress);
        // The edit, longer than the recording, and a good save of it: the bytes the edit must leave.
        std::vector<Segment> segments;
        for (int i = 0; i < 40; ++i) {
            segments.emplace_back(Clip{i * 20, 200});
            segments.emplace_back(InsertedGap{50});
        }
        edit_ = Segments(std::move(segments));
        const std::string reference = base_.file("reference.wav");
        (void)saveAudioFile(reference, read.waveFileOf(), edit_, ignoreProgress);
        editBytes_ = *testing::readBytes(reference);
        // The recording as loaded from the save's path, and the editing state once edited.
        root_ = base_.file("tree");
        loaded_ = std::make_shared<const AudioFile>(root_ + "/book/take.wav", read.sharedWaveFileOf());
        const Segments original{Clip{0, read.numberOfSamplesIn()}};
        const model::AppState state = model::initialAppState(loaded_, original, 1024, std::nullopt);
        model::Model edited = state.model;
        edited.segments = edit_;
        const auto withSegments = [](Segments segments) {
            return model::ModelStep([segments](const model::Model& m) {
                model::Model next = m;
                next.segments = segments;
                return next;
            });
        };
        edited_ = model::recordEdit(state, edited, model::Patch{withSegments(original), withSegments(edit_)});
    }

    /// Runs the save as `row` plans it on a fresh tree, and checks what it left; with `recordsSteps`, the run's steps
    /// are kept for later rows.
    std::pair<Run, std::vector<std::string>> run(const Row& row, bool recordsSteps = false) {
        const Places places = freshTree();
        StepWatcher watcher(places, contents_, row.plan, recordsSteps);
        Outcome outcome;
        const int descriptors = openDescriptors();
        std::exception_ptr failure;
        Narrator::become();
        saveStepHooks::arm(watcher);
        try {
            (void)saveAudioFile(places.path, loaded_->waveFileOf(), edit_, ignoreProgress);
        } catch (...) {
            failure = std::current_exception();
        }
        saveStepHooks::disarm();
        Narrator::leave();
        outcome.descriptorsLeft = openDescriptors() - descriptors;
        SaveOutcome saved = edit_;
        if (failure) {
            outcome.failure = saveFailureOf(failure, places.path);
            std::ostringstream told;
            told << *outcome.failure;
            outcome.told = told.str();
            saved = *outcome.failure;
        }
        model::AppState state = edited_;
        if (const auto recording = model::recordingOf(saved)) state = (*recording)(state);
        outcome.savedWithTheEdit = std::holds_alternative<screens::editing::Saved>(model::savedStatusOf(state));
        outcome.savedWhenUndone =
            std::holds_alternative<screens::editing::Saved>(model::savedStatusOf(model::undo(state)));
        std::vector<std::string> problems;
        if (!watcher.run.changeProblem.empty())
            problems.push_back("the change could not be made: " + watcher.run.changeProblem);
        if (row.steps != nullptr) {
            const std::size_t last = std::min(row.plan.back().step + 1, watcher.run.calls.size());
            for (std::size_t step = 0; step < last; ++step) {
                if (watcher.run.calls[step].name != row.steps->calls[step].name) {
                    problems.push_back("the save took other steps than in the run that recorded them, at step " +
                                       std::to_string(step));
                    break;
                }
            }
        }
        for (std::string& problem : saveStepsChecks::problemsOf(places, contents_, editBytes_, watcher.run, outcome))
            problems.push_back(std::move(problem));
        if (!outcome.told.empty() && !problems.empty()) problems.push_back("told: \"" + shownTold(outcome.told) + "\"");
        return {std::move(watcher.run), std::move(problems)};
    }

    /// Records the steps of a save that nothing disturbs, and checks it.
    std::vector<std::string> recordSteps() {
        auto [run, problems] = this->run(Row{}, true);
        control_ = std::move(run);
        return problems;
    }

    /// The rows of each step of the first run: each change that can be made right before it, each failure.
    [[nodiscard]] std::vector<Row> rows() const { return rowsAfter(control_, {}); }

    /// Keeps the steps of a row's run where a step of the first run failed with EIO and the save went on in a way of
    /// its own: not the rest of the first run's steps (a failed lookup the save goes on without), nor the rest of a way
    /// kept before.
    void keepFailurePath(const Row& row, Run run) {
        if (!mayFailAnotherWay(row)) return;
        const std::string way = stepsFrom(run, row.plan[0].step + 1);
        if (way.empty()) return;
        if (stepsFrom(control_, 0).ends_with(way)) return;
        for (const auto& [failed, kept] : failedRuns_) {
            if (stepsFrom(kept, failed.step + 1).ends_with(way)) return;
        }
        failedRuns_.emplace_back(row.plan[0], std::move(run));
    }

    /// The rows of each step a save takes after a step failed, on each way the failures sent it.
    [[nodiscard]] std::vector<Row> rowsAfterFailures() const {
        std::vector<Row> rows;
        for (const auto& [failed, run] : failedRuns_) {
            auto after = rowsAfter(run, failed);
            rows.insert(rows.end(), after.begin(), after.end());
        }
        return rows;
    }

    /// Whether the row is one whose run may show a new way a save goes on after a failed step.
    [[nodiscard]] bool mayFailAnotherWay(const Row& row) const {
        return row.plan.size() == 1 && row.plan[0].change == &saveStepsFixtures::changes()[0] &&
               row.plan[0].failure == Failure::FailsWithEio;
    }

    [[nodiscard]] std::string nameOf(const Row& row) const {
        const auto step = [&](const Event& event) {
            return "step " + std::to_string(event.step) + " (" + shownCall(row.steps->calls[event.step], root_) + ")";
        };
        std::string name = situation_.description + ", ";
        if (row.plan.size() == 2) name += step(row.plan.front()) + " fails with EIO, then ";
        const Event& last = row.plan.back();
        return name + step(last) + ", " + last.change->name + ", " + audioFileStepsTest::nameOf(last.failure);
    }

    /// The steps of the first run, then those after each failure that sent the save another way, one a line.
    [[nodiscard]] std::string stepsText() const {
        std::ostringstream text;
        text << situation_.description << ": " << control_.calls.size() << " steps\n";
        for (std::size_t step = 0; step < control_.calls.size(); ++step)
            text << "  " << step << ": " << shownCall(control_.calls[step], root_) << "\n";
        for (const auto& [failed, run] : failedRuns_) {
            text << "  once step " << failed.step << " fails with EIO:\n";
            for (std::size_t step = failed.step + 1; step < run.calls.size(); ++step)
                text << "    " << step << ": " << shownCall(run.calls[step], root_) << "\n";
        }
        return text.str();
    }

private:
    /// The run's steps from `first` on, one a line.
    [[nodiscard]] std::string stepsFrom(const Run& run, std::size_t first) const {
        std::string steps;
        for (std::size_t step = first; step < run.calls.size(); ++step) steps += shownCall(run.calls[step], root_) + "\n";
        return steps;
    }

    /// Each step of `recorded` after `failed` (every step when it is none): each change that can be made right before
    /// it, each failure (ENOSPC only for a step that may need room on the disk). The closes that end a save come after
    /// everything it looks at and does: a change there is a change after the save, which no save can answer for, so they
    /// only meet their failures.
    [[nodiscard]] std::vector<Row> rowsAfter(const Run& recorded, const std::optional<Event>& failed) const {
        std::vector<Row> rows;
        const auto& changes = saveStepsFixtures::changes();
        std::size_t closing = recorded.calls.size();
        while (closing > 0 && recorded.calls[closing - 1].name == "close") --closing;
        for (std::size_t step = failed ? failed->step + 1 : 0; step < recorded.calls.size(); ++step) {
            for (std::size_t c = 0; c < changes.size(); ++c) {
                if (!recorded.applicable[step][c] || (c != 0 && step >= closing)) continue;
                for (const Failure failure : {Failure::GoesThrough, Failure::FailsWithEio, Failure::FailsWithEnospc}) {
                    // Nothing changed and nothing failed is the run that recorded the steps.
                    if (c == 0 && failure == Failure::GoesThrough) continue;
                    if (failure == Failure::FailsWithEnospc && !recorded.calls[step].canAllocate) continue;
                    Row row{{}, &recorded};
                    if (failed) row.plan.push_back(*failed);
                    row.plan.push_back(Event{step, &changes[c], failure});
                    rows.push_back(std::move(row));
                }
            }
        }
        return rows;
    }

    Places freshTree() {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directory(root_);
        std::filesystem::permissions(root_, std::filesystem::perms(0755));
        std::filesystem::create_directory(root_ + "/elsewhere");
        std::filesystem::permissions(root_ + "/elsewhere", std::filesystem::perms(0755));
        return situation_.make(root_, contents_);
    }

    /// The told text on one line.
    [[nodiscard]] std::string shownTold(const std::string& told) const {
        std::string text = shownUnder(root_, told);
        for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, " / ");
        return text;
    }

    const Situation& situation_;
    testing::TempDir base_{saveStepsFixtures::treesParent()};
    std::string root_;
    Contents contents_;
    Segments edit_;
    Bytes editBytes_;
    std::shared_ptr<const AudioFile> loaded_;
    model::AppState edited_;
    Run control_;
    /// The ways a save went on after a step failed, each with the failure that sent it there and its run; a deque,
    /// as rows point into it.
    std::deque<std::pair<Event, Run>> failedRuns_;
};

/// The failing rows of a table, and how many rows show each fault.
class Faults {
public:
    void tell(const std::string& row, const std::vector<std::string>& problems) {
        if (problems.empty()) return;
        std::string line = row + ":";
        for (const std::string& problem : problems) {
            line += "\n      " + problem;
            if (problem.rfind("told: ", 0) == 0) continue;
            auto& [count, first] = byFault_[problem];
            if (count++ == 0) first = row;
        }
        failing_.push_back(line);
    }
    [[nodiscard]] std::size_t failingRows() const { return failing_.size(); }
    [[nodiscard]] std::string report(std::size_t rows) const {
        std::ostringstream text;
        text << failing_.size() << " of " << rows << " rows failed. By fault (rows, first row):\n";
        for (const auto& [fault, seen] : byFault_)
            text << "  " << seen.first << " x " << fault << "\n      first: " << seen.second << "\n";
        text << "Every failing row:\n";
        for (const std::string& line : failing_) text << "  " << line << "\n";
        return text.str();
    }

private:
    std::vector<std::string> failing_;
    std::map<std::string, std::pair<int, std::string>> byFault_;
};

class SaveSteps : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SaveSteps, EveryStepMeetsEveryChangeAndFailure) {
    const Situation& situation = saveStepsFixtures::situations()[GetParam()];
    if (situation.narratorOnly && !Narrator::available())
        GTEST_SKIP() << "the saves cannot run as an unprivileged user here";
    const auto started = std::chrono::steady_clock::now();
    SituationTable table(situation);
    Faults faults;
    faults.tell(situation.description + ", nothing changed or failed", table.recordSteps());
    std::size_t rows = 1;
    for (const Row& row : table.rows()) {
        auto [run, problems] = table.run(row, table.mayFailAnotherWay(row));
        faults.tell(table.nameOf(row), problems);
        table.keepFailurePath(row, std::move(run));
        ++rows;
    }
    const std::size_t rowsOfTheFirstRun = rows;
    for (const Row& row : table.rowsAfterFailures()) {
        faults.tell(table.nameOf(row), table.run(row).second);
        ++rows;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << table.stepsText() << situation.description << ": " << rows << " rows (" << rowsOfTheFirstRun
              << " on the steps of the first run), " << faults.failingRows() << " failing, " << seconds << " s\n";
    RecordProperty("rows", static_cast<int>(rows));
    RecordProperty("failingRows", static_cast<int>(faults.failingRows()));
    if (faults.failingRows() != 0) ADD_FAILURE() << faults.report(rows);
}

INSTANTIATE_TEST_SUITE_P(Situations, SaveSteps,
                         ::testing::Range(std::size_t{0}, saveStepsFixtures::situations().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return saveStepsFixtures::situations()[info.param].name;
                         });

}  // namespace
}  // namespace tavren::audio::audioFileStepsTest
