#include "Screens/Loading/Model.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"
#include "Audio/Segmentation.hpp"
#include "Control/IOAudioLoader.hpp"
#include "Screens/Editing/Model/Fixtures.hpp"
#include "Support/ThreadScheduling.hpp"

namespace tavren::screens::loading::modelTest {
namespace {
using namespace control::concurrent;
using audio::Segments;
using Log = std::vector<std::string>;
using Answer = std::variant<Progress, shared::Output>;

// ---- Scripted background operations: the test sets what each poll returns. ----

template <class T>
struct ScriptedTask {
    std::string name;
    OperationStatus<T> status = Progressing{0.0F};
    bool cancelled = false;
};

/// The stages' operations as the test sees them, and what happened to them.
struct Operations {
    Log log;
    std::shared_ptr<ScriptedTask<LoadedFile>> reading;
    std::shared_ptr<ScriptedTask<Segments>> segmenting;
    std::shared_ptr<ScriptedTask<Representation>> visuals;
};

struct ScriptedOps {
    template <class T>
    using Handle = std::shared_ptr<ScriptedTask<T>>;

    std::shared_ptr<Operations> operations = std::make_shared<Operations>();

    template <class F>
    Handle<ActionResult<F>> start(F) const {
        using T = ActionResult<F>;
        auto task = std::make_shared<ScriptedTask<T>>();
        if constexpr (std::is_same_v<T, LoadedFile>) {
            task->name = "reading";
            operations->reading = task;
        } else if constexpr (std::is_same_v<T, Segments>) {
            task->name = "segmenting";
            operations->segmenting = task;
        } else if constexpr (std::is_same_v<T, Representation>) {
            task->name = "visuals";
            operations->visuals = task;
        }
        operations->log.push_back("start " + task->name);
        return task;
    }
    template <class T>
    OperationStatus<T> poll(const Handle<T>& task) const {
        operations->log.push_back("poll " + task->name);
        return task->status;
    }
    template <class T>
    void cancel(const Handle<T>& task) const {
        operations->log.push_back("cancel " + task->name);
        task->cancelled = true;
    }
};
static_assert(Operation<ScriptedOps>);

/// Stages that note what each was made with; their actions are never run by the scripted operations.
LoadingStages notingStages(Log& log) {
    return LoadingStages{
        [&log](const std::string& path) -> StageAction<LoadedFile> {
            log.push_back("reading " + path);
            return [](const ProgressReporter&) { return LoadedFile{}; };
        },
        [&log](const LoadedFile& file, float thresholdDb, std::int64_t maxSilenceMs) -> StageAction<Segments> {
            std::ostringstream text;
            text << "segmenting " << file->pathOf() << " at " << thresholdDb << " dB, " << maxSilenceMs << " ms";
            log.push_back(text.str());
            return [](const ProgressReporter&) { return Segments{}; };
        },
        [&log](const LoadedFile& file, const Segments& segments, float floorDb) -> StageAction<Representation> {
            std::ostringstream text;
            text << "visuals " << file->pathOf() << ", " << segments.size() << " segments, floor " << floorDb;
            log.push_back(text.str());
            return [](const ProgressReporter&) { return Representation{}; };
        },
    };
}

std::exception_ptr failure(const std::string& text) { return std::make_exception_ptr(std::runtime_error(text)); }

const std::string modelPath = "/in/take.wav";
// The loaded file reports its own spelling of the path: the later stages use it.
const LoadedFile loadedFile = editing::model::fixtures::int16File(64, 44100, "/in/./take.wav");
const Segments someSegments{audio::InsertedGap{0}, audio::Clip{0, 64}, audio::InsertedGap{0}};
const Representation someRepresentation = std::make_shared<const editing::view::waveform::WaveformRepresentation>();

/// A model over scripted operations and noting stages, with what it did.
struct ScriptedModel {
    Log stageLog;
    config::Settings settings;
    int settingsRead = 0;
    ScriptedOps ops;
    Model<ScriptedOps> model{modelPath, notingStages(stageLog),
                             [this] {
                                 ++settingsRead;
                                 return settings;
                             },
                             ops};

    Operations& operations() { return *ops.operations; }
    Answer report() { return model.serve(Report{}); }
    /// Brings the model to the stage after `completed` stages (0: reading), each completing at its first poll.
    void advance(int completed) {
        (void)report();
        if (completed >= 1) {
            operations().reading->status = Completed<LoadedFile>{loadedFile};
            (void)report();
        }
        if (completed >= 2) {
            operations().segmenting->status = Completed<Segments>{someSegments};
            (void)report();
        }
    }
};

struct LoadingModel : ::testing::Test, ScriptedModel {};

// The first Report polls the read just started; each completion starts the next stage within the same request,
// whose answer shows the finished stage at 1 and the new one at 0; the last completion ends the screen.
TEST_F(LoadingModel, AnswersWithTheProgressOfTheRunningStage) {
    struct Step {
        const char* name;
        std::function<void(Operations&)> before;
        Answer expected;
    };
    const Step steps[] = {
        {"first report", [](Operations&) {}, Progress{modelPath, 0.0F, 0.0F, 0.0F}},
        {"reading", [](Operations& o) { o.reading->status = Progressing{0.5F}; }, Progress{modelPath, 0.5F, 0.0F, 0.0F}},
        {"read", [](Operations& o) { o.reading->status = Completed<LoadedFile>{loadedFile}; },
         Progress{"/in/./take.wav", 1.0F, 0.0F, 0.0F}},
        {"segmenting starts", [](Operations&) {}, Progress{"/in/./take.wav", 1.0F, 0.0F, 0.0F}},
        {"segmenting", [](Operations& o) { o.segmenting->status = Progressing{0.25F}; },
         Progress{"/in/./take.wav", 1.0F, 0.25F, 0.0F}},
        {"segmented", [](Operations& o) { o.segmenting->status = Completed<Segments>{someSegments}; },
         Progress{"/in/./take.wav", 1.0F, 1.0F, 0.0F}},
        {"creating visuals", [](Operations& o) { o.visuals->status = Progressing{0.75F}; },
         Progress{"/in/./take.wav", 1.0F, 1.0F, 0.75F}},
        {"visuals created", [](Operations& o) { o.visuals->status = Completed<Representation>{someRepresentation}; },
         shared::Output(shared::FileLoaded{loadedFile, someSegments, someRepresentation})},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (operations().reading) step.before(operations());
        EXPECT_EQ(report(), step.expected);
    }
    EXPECT_EQ(operations().log, (Log{"start reading", "poll reading", "poll reading", "poll reading",
                                     "start segmenting", "poll segmenting", "poll segmenting", "poll segmenting",
                                     "start visuals", "poll visuals", "poll visuals"}));
    EXPECT_EQ(stageLog, (Log{"reading /in/take.wav", "segmenting /in/./take.wav at -60 dB, 50 ms",
                             "visuals /in/./take.wav, 3 segments, floor -60"}));
    EXPECT_THROW((void)report(), InvariantFailure);
}

// The loaded file, its segments and its representation reach the output as the stages made them, not copies.
TEST_F(LoadingModel, HandsOnWhatTheStagesMade) {
    advance(2);
    operations().visuals->status = Completed<Representation>{someRepresentation};
    const Answer answer = report();
    const auto& loaded = std::get<shared::FileLoaded>(std::get<shared::Output>(answer));
    EXPECT_EQ(loaded.audioFile.get(), loadedFile.get());
    EXPECT_EQ(loaded.representation.get(), someRepresentation.get());
    EXPECT_EQ(&*loaded.segments.begin(), &*someSegments.begin());
}

// Stop cancels the running stage only, waits for it, and ends with the output it carries, unchanged; the
// stopped operation is not polled.
TEST_F(LoadingModel, StopCancelsTheRunningStageAndEndsWithItsOutput) {
    struct Case {
        const char* name;
        std::optional<int> stagesCompleted;  // none: Stop is the very first request
        shared::Output output;
        std::string lastCalls;
    };
    const Case cases[] = {
        {"the very first request", std::nullopt, shared::CloseRequested{}, "start reading, cancel reading"},
        {"while reading", 0, shared::FileDropped{"/other/q.wav"}, "poll reading, cancel reading"},
        {"while segmenting", 1, shared::FileDropped{"/other/q.wav"}, "start segmenting, cancel segmenting"},
        {"while creating visuals", 2, shared::CloseRequested{}, "start visuals, cancel visuals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModel fresh;
        if (c.stagesCompleted) fresh.advance(*c.stagesCompleted);

        EXPECT_EQ(fresh.model.serve(Stop{c.output}), Answer(c.output));

        const Log& log = fresh.operations().log;

        ASSERT_GE(log.size(), 2U);
        EXPECT_EQ(log[log.size() - 2] + ", " + log.back(), c.lastCalls);
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& call) { return call.starts_with("cancel"); }),
                  1);
        EXPECT_THROW((void)fresh.report(), InvariantFailure);
    }
}

// A failure ends the screen at the first poll that sees it: the path and the failure's text after reading or
// segmenting, the fixed text after the visuals stage whatever it was. No later stage starts.
TEST_F(LoadingModel, AFailedStageEndsWithTheTextToShow) {
    const std::string readError = "ErrorPerformingOperation (WaveFileHeaderException NotRiffFile)";
    struct Case {
        const char* name;
        int stagesCompleted;
        shared::FileLoadErrored expected;
    };
    const Case cases[] = {
        {"reading", 0, {modelPath, readError}},
        {"segmenting", 1, {"/in/./take.wav", "segmentation broke"}},
        {"creating visuals", 2, {"/in/./take.wav", "Something went wrong when creating visuals for the file."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModel fresh;
        fresh.advance(c.stagesCompleted);
        Operations& o = fresh.operations();
        if (c.stagesCompleted == 0) o.reading->status = Errored{failure(readError)};
        if (c.stagesCompleted == 1) o.segmenting->status = Errored{failure("segmentation broke")};
        if (c.stagesCompleted == 2) o.visuals->status = Errored{failure("std::bad_alloc")};

        EXPECT_EQ(fresh.report(), Answer(shared::Output(c.expected)));

        EXPECT_TRUE(o.log.back().starts_with("poll"));
        EXPECT_EQ(fresh.stageLog.size(), static_cast<std::size_t>(c.stagesCompleted + 1));
    }
}

// The threshold and the silence limit are read when reading completes; the threshold is read again when
// segmenting completes, and that value is the visuals stage's floor.
TEST_F(LoadingModel, ReadsTheSettingsWhenAStageCompletes) {
    (void)report();
    settings.thresholdIndBDown = -50.0F;
    (void)report();
    EXPECT_EQ(settingsRead, 0);

    settings.thresholdIndBDown = -45.0F;
    settings.maxIntraclipSilenceInMs = 120;
    operations().reading->status = Completed<LoadedFile>{loadedFile};
    (void)report();
    settings.thresholdIndBDown = -30.0F;
    settings.maxIntraclipSilenceInMs = 7;
    (void)report();
    operations().segmenting->status = Completed<Segments>{someSegments};
    (void)report();
    settings.thresholdIndBDown = -10.0F;
    operations().visuals->status = Progressing{0.5F};
    (void)report();

    EXPECT_EQ(stageLog, (Log{"reading /in/take.wav", "segmenting /in/./take.wav at -45 dB, 120 ms",
                             "visuals /in/./take.wav, 3 segments, floor -30"}));
}

// ---- A read started ahead of the screen. ----

/// A model of modelPath given a read started ahead for `readPath`, over the same scripted operations.
struct ModelWithAStartedRead : ScriptedModel {
    explicit ModelWithAStartedRead(const std::string& readPath)
        : started(startReading(notingStages(aheadLog), readPath, ops)),
          model{modelPath, notingStages(stageLog), [this] { return settings; }, ops, std::move(started)} {}
    Log aheadLog;
    StartedRead<ScriptedOps> started;
    Model<ScriptedOps> model;
    Answer report() { return model.serve(Report{}); }
};

// The model carries on with the read started ahead for its path: it starts none of its own, and the read's
// progress and outcome are its own from the first request on. A read of another path is cancelled, and the model
// reads its own path as if none had been started.
TEST(LoadingModelStartedRead, CarriesOnWithTheReadOfItsPath) {
    ModelWithAStartedRead same(modelPath);
    EXPECT_EQ(same.aheadLog, (Log{"reading /in/take.wav"}));
    same.operations().reading->status = Progressing{0.75F};
    EXPECT_EQ(same.report(), Answer(Progress{modelPath, 0.75F, 0.0F, 0.0F}));
    same.operations().reading->status = Completed<LoadedFile>{loadedFile};
    EXPECT_EQ(same.report(), Answer(Progress{"/in/./take.wav", 1.0F, 0.0F, 0.0F}));
    EXPECT_EQ(same.operations().log, (Log{"start reading", "poll reading", "poll reading", "start segmenting"}));
    EXPECT_EQ(same.stageLog, (Log{"segmenting /in/./take.wav at -60 dB, 50 ms"})) << "no read of its own";
    EXPECT_FALSE(same.operations().reading->cancelled);

    ModelWithAStartedRead other("/in/other.wav");
    const auto otherRead = other.operations().reading;
    (void)other.report();
    EXPECT_TRUE(otherRead->cancelled);
    EXPECT_EQ(other.operations().log, (Log{"start reading", "cancel reading", "start reading", "poll reading"}));
    EXPECT_EQ(other.stageLog, (Log{"reading /in/take.wav"}));
}

// However the screen goes, the read started ahead is cancelled exactly once: a Stop as the very first request
// cancels it as the running stage, a model that never served cancels it as it goes, and a read moved from one
// owner to another is cancelled by the last one only.
TEST(LoadingModelStartedRead, IsCancelledOnceWhateverEndsTheScreen) {
    const auto cancels = [](const Log& log) { return std::count(log.begin(), log.end(), "cancel reading"); };
    {
        ModelWithAStartedRead stopped(modelPath);
        EXPECT_EQ(stopped.model.serve(Stop{shared::CloseRequested{}}), Answer(shared::Output(shared::CloseRequested{})));
        EXPECT_EQ(stopped.operations().log, (Log{"start reading", "cancel reading"}));
    }
    auto operations = std::make_shared<Operations>();
    {
        ModelWithAStartedRead unserved(modelPath);
        operations = unserved.ops.operations;
        EXPECT_EQ(cancels(operations->log), 0);
    }
    EXPECT_EQ(operations->log, (Log{"start reading", "cancel reading"}));

    ScriptedOps ops;
    Log log;
    {
        StartedRead<ScriptedOps> first = startReading(notingStages(log), modelPath, ops);
        StartedRead<ScriptedOps> second(std::move(first));
        StartedRead<ScriptedOps> third;
        third = std::move(second);
        EXPECT_TRUE(third.holdsRead());
        EXPECT_FALSE(first.holdsRead());  // NOLINT(bugprone-use-after-move): moved-from reads hold nothing
        EXPECT_EQ(cancels(ops.operations->log), 0);
        EXPECT_TRUE(third.takeFor(modelPath).has_value());
        EXPECT_FALSE(third.takeFor(modelPath).has_value()) << "handed over once";
    }
    EXPECT_EQ(cancels(ops.operations->log), 0) << "a read handed over is its taker's to cancel";
}

TEST(LoadingModelDisplayText, IsTheFailuresOwnText) {
    EXPECT_EQ(displayTextOf(failure("FileSizeError \"Audio too long for file format\"")),
              "FileSizeError \"Audio too long for file format\"");
    EXPECT_EQ(displayTextOf(std::make_exception_ptr(42)), "an unknown error");
}

// ---- The program's stages on real files and threads. ----

/// Runs the model with Report until it ends; every answer before the end is kept.
std::pair<shared::Output, std::vector<Progress>> loadToTheEnd(Model<IOOperation>& model) {
    std::vector<Progress> answers;
    for (;;) {
        Answer answer = model.serve(Report{});
        if (auto* output = std::get_if<shared::Output>(&answer)) return {std::move(*output), answers};
        answers.push_back(std::get<Progress>(answer));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

SettingsSource defaults() {
    return [] { return config::defaultSettings; };
}

// take.wav in the directory: 1000 samples at 1 kHz, loud 100..199 and silent elsewhere; its path.
std::string writeOneClip(const testing::TempDir& dir) {
    const std::string path = dir.file("take.wav");
    std::vector<std::int32_t> samples(1000, 0);
    for (int i = 100; i < 200; ++i) samples[static_cast<std::size_t>(i)] = 10000;
    testing::writeBytes(path, testing::pcmWave(1000, 2, samples));
    return path;
}

// Each program stage runs on a thread of its own, as its operation's, and gives way to the window's (the main
// thread's): the thread that reports a stage's progress is in the workers' scheduling class, the main thread not.
TEST(LoadingModelStages, TheProgramsStagesRunInTheWorkersSchedulingClass) {
    ASSERT_TRUE(testing::onTheMainThread());
    const testing::ThreadScheduling window = testing::schedulingOfThisThread();
    const testing::ThreadScheduling worker{SCHED_BATCH, window.nice};
    testing::TempDir dir;
    const std::string path = writeOneClip(dir);
    const LoadingStages stages = programStages(std::make_shared<control::IOAudioLoader>());

    // Runs the action on a fresh thread and gives its result and the scheduling its reports came with.
    const auto runOnAThread = [](const auto& action) {
        std::vector<testing::ThreadScheduling> seen;
        std::optional<ActionResult<std::decay_t<decltype(action)>>> result;
        std::thread([&] { result = action([&](float) { seen.push_back(testing::schedulingOfThisThread()); }); })
            .join();
        return std::pair(std::move(*result), seen);
    };
    const auto [file, read] = runOnAThread(stages.reading(path));
    const auto [segments, segmented] = runOnAThread(stages.segmenting(file, -60.0F, 50));
    const auto [visuals, built] = runOnAThread(stages.creatingVisuals(file, segments, -60.0F));

    for (const auto& [stage, seen] :
         {std::pair("reading", read), std::pair("segmenting", segmented), std::pair("visuals", built)}) {
        SCOPED_TRACE(stage);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), worker), std::ssize(seen)) << seen.front();
    }
    EXPECT_EQ(visuals->size(), 1U);
    EXPECT_EQ(testing::schedulingOfThisThread(), window);
}

TEST(LoadingModelStages, LoadsARecordingThroughAllThreeStages) {
    testing::TempDir dir;
    const std::string path = dir.file("take.wav");
    // 1000 samples at 1 kHz: loud 100..199 and 500..549, silence elsewhere.
    std::vector<std::int32_t> samples(1000, 0);
    for (int i = 100; i < 200; ++i) samples[static_cast<std::size_t>(i)] = 10000;
    for (int i = 500; i < 550; ++i) samples[static_cast<std::size_t>(i)] = -10000;
    testing::writeBytes(path, testing::pcmWave(1000, 2, samples));
    Model<IOOperation> model(path, programStages(std::make_shared<control::IOAudioLoader>()), defaults());

    const auto [output, answers] = loadToTheEnd(model);

    const auto* loaded = std::get_if<shared::FileLoaded>(&output);
    ASSERT_NE(loaded, nullptr) << output;
    EXPECT_EQ(loaded->audioFile->pathOf(), path);
    EXPECT_EQ(loaded->segments, (Segments{audio::ReferenceGap{0, 100, 100}, audio::Clip{100, 100},
                                          audio::ReferenceGap{200, 300, 300}, audio::Clip{500, 50},
                                          audio::ReferenceGap{550, 450, 450}}));
    ASSERT_EQ(loaded->representation->size(), 2U);
    EXPECT_EQ(loaded->representation->begin()->first, 100);
}

// A recording of many segments: its edits will copy the list, and the storage for the first ones is made
// while it loads, off the main thread.
TEST(LoadingModelStages, StorageForTheFirstEditsOfALongListIsMadeWhileItLoads) {
    testing::TempDir dir;
    const std::string path = dir.file("many.wav");
    // At 1 kHz, 10 loud samples then 60 silent ones (past the 50 ms a clip may hold), 2100 times.
    std::vector<std::int32_t> samples;
    for (int burst = 0; burst < 2100; ++burst) {
        samples.insert(samples.end(), 10, 10000);
        samples.insert(samples.end(), 60, 0);
    }
    testing::writeBytes(path, testing::pcmWave(1000, 2, samples));
    audio::freeHeldStorage();
    Model<IOOperation> model(path, programStages(std::make_shared<control::IOAudioLoader>()), defaults());

    const auto [output, answers] = loadToTheEnd(model);

    const auto* loaded = std::get_if<shared::FileLoaded>(&output);
    ASSERT_NE(loaded, nullptr) << output;
    ASSERT_GE(loaded->segments.size(), audio::reusedStorageFrom);
    const std::vector<std::size_t> held = audio::heldStorage();
    ASSERT_EQ(held.size(), 2U);
    for (const std::size_t room : held) EXPECT_GT(room, static_cast<std::size_t>(loaded->segments.size()));
    audio::freeHeldStorage();
}

// No samples: the file goes through every stage like any other.
TEST(LoadingModelStages, AnEmptyFileGoesThroughEveryStage) {
    testing::TempDir dir;
    const std::string path = dir.file("empty.wav");
    testing::writeBytes(path, testing::pcmWave(44100, 2, {}));
    Model<IOOperation> model(path, programStages(std::make_shared<control::IOAudioLoader>()), defaults());

    const auto [output, answers] = loadToTheEnd(model);

    const auto* loaded = std::get_if<shared::FileLoaded>(&output);
    ASSERT_NE(loaded, nullptr) << output;
    EXPECT_EQ(loaded->segments, Segments{audio::InsertedGap{0}});
    EXPECT_TRUE(loaded->representation->empty());
}

TEST(LoadingModelStages, AFileThatIsNoWaveFileEndsWithTheReadersText) {
    testing::TempDir dir;
    const std::string path = dir.file("notes.txt");
    testing::writeBytes(path, {'h', 'e', 'l', 'l', 'o', '\n'});
    Model<IOOperation> model(path, programStages(std::make_shared<control::IOAudioLoader>()), defaults());

    const auto [output, answers] = loadToTheEnd(model);

    const auto* errored = std::get_if<shared::FileLoadErrored>(&output);
    ASSERT_NE(errored, nullptr) << output;
    EXPECT_EQ(errored->path, path);
    EXPECT_EQ(errored->message.rfind("ErrorPerformingOperation", 0), 0U) << errored->message;
}

// The program's read, started ahead on its own thread, handed to the model, which loads the file to the end with it.
TEST(LoadingModelStages, ARecordingLoadsThroughAReadStartedAhead) {
    testing::TempDir dir;
    const std::string path = writeOneClip(dir);
    const LoadingStages stages = programStages(std::make_shared<control::IOAudioLoader>());
    StartedRead<IOOperation> started = startReading(stages, path, IOOperation{});
    Model<IOOperation> model(path, stages, defaults(), IOOperation{}, std::move(started));

    const auto [output, answers] = loadToTheEnd(model);

    const auto* loaded = std::get_if<shared::FileLoaded>(&output);
    ASSERT_NE(loaded, nullptr) << output;
    EXPECT_EQ(loaded->audioFile->pathOf(), path);
    EXPECT_EQ(loaded->segments.size(), 3U);
}

/// The program's loader, with a progress that waits in the middle of the read (at its first fraction between 0
/// and 1) until the operation is cancelled, so the test can stop the model there.
class PausingLoader final : public audio::AudioLoader {
public:
    audio::AudioFile readAudio(const std::string& path, const ProgressReporter& progress) const override {
        try {
            return control::IOAudioLoader().readAudio(path, [&](float fraction) {
                fractions.push_back(fraction);
                progress(fraction);
                if (fraction <= 0.0F || fraction >= 1.0F || midRead.load()) return;
                midRead = true;
                // Each report of a cancelled operation throws; keep reporting until that happens.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (std::chrono::steady_clock::now() < deadline) {
                    progress(fraction);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        } catch (const OperationCancelled&) {
            endedByCancellation = true;
            throw;
        }
    }
    audio::Segments saveAudio(audio::SaveTarget&, const audio::AudioFile&, const audio::Segments&,
                              const ProgressReporter&) const override {
        throw std::logic_error("not saved here");
    }

    mutable std::atomic<bool> midRead{false};
    mutable std::atomic<bool> endedByCancellation{false};
    mutable std::vector<float> fractions;  // written by the reading thread only, read after it has ended
};

// The reader reports between blocks, and each report is a cancellation point: a close during a long read stops
// it there, and the model ends once the reading thread has ended.
TEST(LoadingModelStages, AStopDuringTheReadEndsTheReadBetweenBlocks) {
    testing::TempDir dir;
    const std::string path = dir.file("long.wav");
    testing::writeBytes(path, testing::pcmWave(44100, 2, std::vector<std::int32_t>(200000, 1000)));
    auto loader = std::make_shared<PausingLoader>();
    Model<IOOperation> model(path, programStages(loader), defaults());

    (void)model.serve(Report{});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!loader->midRead && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(loader->midRead) << "the reader never reported a fraction between 0 and 1";

    EXPECT_EQ(model.serve(Stop{shared::CloseRequested{}}), Answer(shared::Output(shared::CloseRequested{})));

    EXPECT_TRUE(loader->endedByCancellation);
    ASSERT_GE(loader->fractions.size(), 2U);
    EXPECT_EQ(loader->fractions.front(), 0.0F);
    EXPECT_LT(loader->fractions.back(), 1.0F);
}

// A read started ahead that no screen took (the window failed to open, the program is ending) is cancelled between
// blocks when it is dropped, and its thread has ended once the drop returns.
TEST(LoadingModelStages, AReadStartedAheadAndDroppedEndsBetweenBlocks) {
    testing::TempDir dir;
    const std::string path = dir.file("long.wav");
    testing::writeBytes(path, testing::pcmWave(44100, 2, std::vector<std::int32_t>(200000, 1000)));
    auto loader = std::make_shared<PausingLoader>();
    std::optional<StartedRead<IOOperation>> started(startReading(programStages(loader), path, IOOperation{}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!loader->midRead && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(loader->midRead) << "the reader never reported a fraction between 0 and 1";

    started.reset();

    EXPECT_TRUE(loader->endedByCancellation);
    EXPECT_LT(loader->fractions.back(), 1.0F);
}
}  // namespace
}  // namespace tavren::screens::loading::modelTest
