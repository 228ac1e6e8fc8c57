/*
 * Tests the loading-screen presenter from end to end against a scripted model and a recording
 * canvas. Each view message sends exactly one request to the model, and only a Stop or a Report is
 * sent. A Progress reply becomes a frame whose title names the path being loaded. An Output reply
 * is passed through unchanged and ends the screen. Each frame is replayed on a fresh canvas to
 * read which textures it copies, where, and how many image columns each bar shows.
 */
#include "Screens/Loading/Presenter.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Screens/Loading/View/LoadStage.hpp"
#include "Screens/Shared/Fixtures.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::loading::presenterTest {
namespace {
using namespace shared::fixtures;
using graphics::Color;
using graphics::TextureKind;
using graphics::TextureName;
using shared::Display;
using shared::Output;
using testing::Copy;
using testing::RecordingCanvas;
using K = shared::KeyName;

constexpr Color background{10, 20, 30, 255};

/// Answers from a script and keeps every request.
class ScriptedModel final : public ModelStage {
public:
    // Each serve takes the next scripted answer, so a test must script one answer for every
    // message it sends, resize messages included.
    explicit ScriptedModel(std::deque<shared::Served<Progress>> answers) : answers_(std::move(answers)) {}
    shared::Served<Progress> serve(const PresenterToModel& request) override {
        requests.push_back(request);
        auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // Requests are kept in arrival order, and the tests compare the whole list.
    std::vector<PresenterToModel> requests;

private:
    std::deque<shared::Served<Progress>> answers_;
};

// All three bar images are 300 x 24, so with padding 4 each bar is 310 x 34. The path is the
// widest texture at 1000.
const std::map<TextureName, shared::Dimensions> textureSizes = {
    {TextureKind::LoadScreenLoadingText, {160, 20}},     {TextureKind::LoadScreenFilePath, {1000, 20}},
    {TextureKind::LoadScreenFileStatusText, {190, 18}},  {TextureKind::LoadScreenClipsStatusText, {172, 18}},
    {TextureKind::LoadScreenVisualsStatusText, {141, 20}}, {TextureKind::LoadScreenFileBarGraphic, {300, 24}},
    {TextureKind::LoadScreenClipsBarGraphic, {300, 24}}, {TextureKind::LoadScreenVisualsBarGraphic, {300, 24}},
};

// Members are initialised in the order they are declared, so style, textures and model must stay
// above presenter, which is built from them.
struct Screen {
    // All three paddings are 4, so a bar has the same size whatever its state.
    config::Style style = [] {
        config::Style s = config::defaultStyle();
        s.loadScreenBackgroundColor = background;
        s.inactiveProgressBarPaddingSize = 4;
        s.activeProgressBarPaddingSize = 4;
        s.completeProgressBarPaddingSize = 4;
        return s;
    }();
    const RecordingCanvas textures{false, textureSizes};
    ScriptedModel model;
    Presenter presenter;
    Screen(std::deque<shared::Served<Progress>> answers, shared::Dimensions window = {800, 600})
        : model(std::move(answers)), presenter(style, textures, "tavren", window, model) {}

    /// The frame that answers the message; fails the test when there is none.
    Display frame(const shared::ViewToPresenter& message) {
        // If the presenter answered with an Output, EXPECT_TRUE records the failure and std::get
        // then throws std::bad_variant_access.
        auto served = presenter.serve(message);
        EXPECT_TRUE(std::holds_alternative<shared::PresenterToView>(served));
        return std::get<Display>(std::get<shared::PresenterToView>(std::move(served)));
    }
    /// The texture copies a frame makes, in drawing order.
    std::vector<Copy> copies(const Display& frame) const {
        RecordingCanvas canvas(false, textureSizes);
        // Each item is drawn into its first rectangle with the screen's style. A fresh canvas
        // keeps copies from earlier frames out.
        for (const auto& item : frame.content) item.rendering({canvas, style}, item.rectangles.front());
        std::vector<Copy> result;
        // Only texture copies are kept; colour, fill and line calls are dropped.
        for (const auto& call : canvas.calls())
            if (const auto* copy = std::get_if<Copy>(&call)) result.push_back(*copy);
        return result;
    }
};

Progress progress(float f, float s, float v, std::string path = "/takes/a.wav") {
    return Progress{std::move(path), f, s, v};
}
/// The stage text, then the columns each bar's image shows.
struct Shown {
    TextureName stage;
    std::int64_t reading, segmenting, visuals;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
        return out << "Shown{" << static_cast<int>(s.stage.kind()) << ", " << s.reading << ", " << s.segmenting
                   << ", " << s.visuals << '}';
    }
};
// The stage text is copy 2 and the bars are copies 3 to 5. A bar's source width is the number of
// image columns it shows. A frame with the wrong number of copies gives -1 columns, so the
// comparison fails too.
Shown shown(const std::vector<Copy>& copies) {
    // Loading text, path, stage text, three bar images.
    EXPECT_EQ(copies.size(), 6U);
    if (copies.size() != 6) return {TextureKind::LoadScreenLoadingText, -1, -1, -1};
    return {copies[2].texture, copies[3].source->dimensions.width, copies[4].source->dimensions.width,
            copies[5].source->dimensions.width};
}

// The bar columns are fraction x 300: 0.5 gives 150 and 0.25 gives 75. The stage text is the file
// text until reading reaches 1.0, the clips text until segmenting reaches 1.0, and the visuals
// text after that. The last case changes the path, and the title follows that reply.
TEST(LoadingPresenter, EachFrameShowsTheModelsReplyToItsOwnMessage) {
    struct Case {
        Progress reply;
        Shown expected;
    };
    const Case cases[] = {
        {progress(0.0F, 0.0F, 0.0F), {TextureKind::LoadScreenFileStatusText, 0, 0, 0}},
        {progress(0.5F, 0.0F, 0.0F), {TextureKind::LoadScreenFileStatusText, 150, 0, 0}},
        {progress(1.0F, 0.25F, 0.0F), {TextureKind::LoadScreenClipsStatusText, 300, 75, 0}},
        {progress(1.0F, 1.0F, 0.0F), {TextureKind::LoadScreenVisualsStatusText, 300, 300, 0}},
        {progress(1.0F, 1.0F, 0.5F, "/other.wav"), {TextureKind::LoadScreenVisualsStatusText, 300, 300, 150}},
    };
    std::deque<shared::Served<Progress>> answers;
    for (const Case& c : cases) answers.push_back(c.reply);
    Screen run(answers);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const Display frame = run.frame(renderMessage());
        EXPECT_EQ(frame.title, "loading " + c.reply.loadingPath + " - tavren");
        EXPECT_EQ(shown(run.copies(frame)), c.expected);
    }
    // Every Render message asks for a Report, whatever the reply to the previous one was.
    EXPECT_EQ(run.model.requests, std::vector<PresenterToModel>(std::size(cases), Report{}));
}

TEST(LoadingPresenter, TheColumnIsCentredWithoutCountingThePathAndFollowsAResizeFromTheNextFrame) {
    // Column: width of the widest bar (310), not of the path (1000); height 20 + 20 + 20 + 3 x 34 + 5 x 10.
    auto columnAt = [](std::int64_t width, std::int64_t height) {
        // At 800 x 600 the column starts at ((800 - 310) / 2, (600 - 212) / 2) = (245, 194). At
        // 1000 x 700 it starts at (345, 244). The first copy, the loading text, sits at the
        // column's origin.
        return graphics::Coordinates{(width - 310) / 2, (height - 212) / 2};
    };
    // The frame, the resize and the later frame each take one answer.
    Screen run({progress(0, 0, 0), progress(0, 0, 0), progress(0, 0, 0)});
    Display first = run.frame(renderMessage());
    ASSERT_FALSE(first.content.empty());
    // The first item covers the whole window.
    EXPECT_EQ(first.content.front().rectangles.front(), (graphics::Rectangle{{0, 0}, {800, 600}}));
    EXPECT_EQ(run.copies(first).front().destination.coordinates, columnAt(800, 600));
    (void)run.frame(windowResized(1000, 700));
    Display later = run.frame(renderMessage());
    EXPECT_EQ(later.content.front().rectangles.front(), (graphics::Rectangle{{0, 0}, {1000, 700}}));
    EXPECT_EQ(run.copies(later).front().destination.coordinates, columnAt(1000, 700));

    // A window of -1 x -1 gives an empty rectangle at the origin, not a negative one.
    Screen negative({progress(0, 0, 0)}, {-1, -1});
    EXPECT_EQ(negative.frame(renderMessage()).content.front().rectangles.front(), (graphics::Rectangle{{0, 0}, {0, 0}}));
}

TEST(LoadingPresenter, TheUsersWishToLeaveStopsTheModelAndTheModelsOutputEndsTheScreen) {
    struct Case {
        const char* name;
        std::vector<shared::ViewToPresenter> before;
        shared::ViewToPresenter last;
        PresenterToModel request;
    };
    // A close request, Q held with either Ctrl or Cmd, and a dropped file each send a Stop that
    // carries the reason, with the dropped path kept byte for byte. A plain Render sends a Report.
    // In every case, the model's Output becomes the presenter's answer.
    const Case cases[] = {
        {"window closed", {}, closeRequested(), Stop{shared::CloseRequested{}}},
        {"Ctrl+Q", {keyDown(K::MetaCtrl)}, keyDown(K::KeyQ), Stop{shared::CloseRequested{}}},
        {"Cmd+Q", {keyDown(K::MetaCmd)}, keyDown(K::KeyQ), Stop{shared::CloseRequested{}}},
        {"another file dropped", {}, fileDropped("/b \xfe.wav"), Stop{shared::FileDropped{"/b \xfe.wav"}}},
        {"the model finishes on a report", {}, renderMessage(), Report{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each earlier message, such as a modifier pressed alone, takes one ordinary Progress
        // answer. The ending Output is scripted last.
        std::deque<shared::Served<Progress>> answers(c.before.size(), progress(0.5F, 0, 0));
        const Output ending = shared::FileLoadErrored{"/takes/a.wav", "gone"};
        answers.push_back(ending);
        Screen run(answers);
        for (const auto& message : c.before) (void)run.frame(message);
        auto served = run.presenter.serve(c.last);
        ASSERT_TRUE(std::holds_alternative<Output>(served));
        EXPECT_EQ(std::get<Output>(served), ending);
        // One request is made per message, and the last request reflects only the final message.
        ASSERT_EQ(run.model.requests.size(), c.before.size() + 1);
        EXPECT_EQ(run.model.requests.back(), c.request);
    }
}

TEST(LoadingPresenter, EveryOtherMessageAsksForAReportAndGetsAFrame) {
    // Q with no modifier, other keys, clicks, display and prompt notices, and a resize all ask for
    // a Report and get a frame.
    const std::vector<shared::ViewToPresenter> messages = {
        keyDown(K::KeyQ), keyDown(K::KeyZ), leftDown(5, 5),
        shared::fromview::ContentDisplaying{false}, shared::fromview::ContentDisplaying{true},
        shared::fromview::PromptResponse{2}, windowResized(300, 200),
    };
    Screen run(std::deque<shared::Served<Progress>>(messages.size(), progress(0.5F, 0, 0)));
    for (const auto& message : messages) {
        SCOPED_TRACE(::testing::PrintToString(message));
        EXPECT_EQ(run.frame(message).title, "loading /takes/a.wav - tavren");
    }
    EXPECT_EQ(run.model.requests, std::vector<PresenterToModel>(messages.size(), Report{}));
}
}  // namespace
}  // namespace tavren::screens::loading::presenterTest
