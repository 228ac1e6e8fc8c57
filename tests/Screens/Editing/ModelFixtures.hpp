#pragma once
// Stand-ins for what the editing model's request server works with: a playback device that records its calls,
// background operations that run their action when the test says, and a loader that records what it saves.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "Control/Saves.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "InvariantFailure.hpp"
#include "Screens/Editing/Model.hpp"

namespace tavren::screens::editing::fixtures {
using audio::Segments;

// Records every device call; it is playing between a resume and a pause.
class FakePlayer final : public model::Player {
public:
    audio::DeviceId openPlaybackDevice(std::shared_ptr<model::StateCell> cell) override {
        calls.push_back("open");
        opened = std::move(cell);
        return 42;
    }
    void releasePlaybackDevice(audio::DeviceId device) override { record("release", device); }
    void resumePlaybackDevice(audio::DeviceId device) override {
        record("resume", device);
        // The edit of the same request is already in the cell (and the cell is not held here).
        positionAtResume = model::getPlaybackCursorPosition(readValue(*opened));
        playing = true;
    }
    void pausePlaybackDevice(audio::DeviceId device) override {
        record("pause", device);
        playing = false;
    }
    void togglePlaybackDevice(audio::DeviceId device) override { record("toggle", device); }
    bool isPlaybackDevicePlaying(audio::DeviceId device) override {
        record("status", device);
        return playing;
    }

    std::vector<std::string> calls;
    std::shared_ptr<model::StateCell> opened;
    std::optional<model::SampleCount> positionAtResume;
    bool playing = false;

private:
    void record(const char* name, audio::DeviceId device) {
        EXPECT_EQ(device, 42u);
        calls.push_back(name);
    }
};

// Background operations that start no thread: each started action is kept for the test to run (a save's action runs
// the save and ends its record), or run at once when `runAtOnce` is set.
struct FakeOps {
    struct Run {
        std::function<void(const ProgressReporter&)> action;
    };
    template <class T>
    using Handle = std::shared_ptr<Run>;

    template <class F>
    Handle<void> start(F action) const {
        if (refusals > 0) {
            --refusals;
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        auto run = std::make_shared<Run>();
        run->action = std::move(action);
        started.push_back(run);
        if (runAtOnce) run->action([](float) {});
        return run;
    }

    mutable std::vector<std::shared_ptr<Run>> started;
    bool runAtOnce = false;
    /// The next starts that find no thread for their action (std::system_error, as a limit on threads gives).
    mutable int refusals = 0;
};

// Records what it is asked to save and reports it written, or fails as told.
class FakeLoader final : public audio::AudioLoader {
public:
    audio::AudioFile readAudio(const std::string&, const ProgressReporter&) const override {
        throw InvariantFailure("the editing model never reads");
    }
    Segments saveAudio(audio::SaveTarget&, const audio::AudioFile& file, const Segments& segments,
                       const ProgressReporter&) const override {
        EXPECT_EQ(audio::pathOf(file), "/recordings/take.wav");
        saved.push_back(segments);
        if (failure) std::rethrow_exception(failure);
        return segments;
    }
    mutable std::vector<Segments> saved;
    /// What the save throws, when set: it failed.
    std::exception_ptr failure;
};
}  // namespace tavren::screens::editing::fixtures
