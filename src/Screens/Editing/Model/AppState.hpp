#pragma once
// The editing state of one loaded recording, with its undo and redo history. Copying an AppState copies
// a few pointers and cursors: the audio thread does it for every buffer it plays.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "Screens/Editing/Model/Model.hpp"

namespace tavren::screens::editing::model {

/// A shared, immutable function from one Model to the next; copying it copies a pointer.
class ModelStep {
public:
    ModelStep() = default;
    template <class F>
        requires std::is_invocable_r_v<Model, const F&, const Model&>
    explicit ModelStep(F step)
        : step_(std::make_shared<const std::function<Model(const Model&)>>(std::move(step))) {}
    /// Applies the step; an empty step is a broken invariant.
    [[nodiscard]] Model operator()(const Model& model) const;
    [[nodiscard]] explicit operator bool() const { return static_cast<bool>(step_); }

private:
    std::shared_ptr<const std::function<Model(const Model&)>> step_;
};

/// An immutable singly linked list that shares its tail: push and pop make new lists in O(1).
template <class T>
class PersistentList {
public:
    PersistentList() = default;
    [[nodiscard]] bool empty() const { return !head_; }
    /// The first element; the list must not be empty.
    [[nodiscard]] const T& front() const { return head_->value; }
    /// The list without its first element (empty stays empty).
    [[nodiscard]] PersistentList rest() const { return head_ ? PersistentList(head_->next) : PersistentList(); }
    /// A new list with `value` in front of this one.
    [[nodiscard]] PersistentList pushed(T value) const {
        return PersistentList(std::make_shared<Node>(Node{std::move(value), head_}));
    }
    /// Number of elements (walks the list).
    [[nodiscard]] std::size_t size() const {
        std::size_t n = 0;
        for (auto node = head_.get(); node != nullptr; node = node->next.get()) ++n;
        return n;
    }
    ~PersistentList() {
        // Unlink iteratively so a long history never recurses through its destructors.
        auto node = std::move(head_);
        while (node && node.use_count() == 1) node = std::move(const_cast<Node&>(*node).next);
    }
    PersistentList(const PersistentList&) = default;
    PersistentList(PersistentList&&) noexcept = default;
    PersistentList& operator=(PersistentList other) noexcept {
        head_.swap(other.head_);  // the old list is released by other's destructor
        return *this;
    }

private:
    struct Node {
        T value;
        std::shared_ptr<const Node> next;
    };
    explicit PersistentList(std::shared_ptr<const Node> head) : head_(std::move(head)) {}
    std::shared_ptr<const Node> head_;
};

/// One entry of the undo and redo history.
struct Patch {
    ModelStep undoStep;
    ModelStep redoStep;
};
[[nodiscard]] inline const ModelStep& undoStepOf(const Patch& patch) { return patch.undoStep; }
[[nodiscard]] inline const ModelStep& redoStepOf(const Patch& patch) { return patch.redoStep; }

/// Most recent first.
using PatchStack = PersistentList<Patch>;

/// The file at the loaded path holds these segments (the program read them there, or a save wrote them), and
/// whether the current segments equal them.
struct SavedSegments {
    audio::Segments segments;
    bool matchesCurrent = false;
    friend bool operator==(const SavedSegments&, const SavedSegments&) = default;
};
[[nodiscard]] inline const audio::Segments& segmentsOf(const SavedSegments& saved) { return saved.segments; }
[[nodiscard]] inline bool matchesCurrentOf(const SavedSegments& saved) { return saved.matchesCurrent; }
/// No recording the program knows stands at the path: the file left it during a save. The work counts as unsaved,
/// not as errored, until a save completes.
struct NoRecordingAtThePath {
    friend bool operator==(const NoRecordingAtThePath&, const NoRecordingAtThePath&) = default;
};
/// The file at the path may be damaged: a save errored and left no copy of the recording known to be whole there.
struct PossiblyDamagedFile {
    friend bool operator==(const PossiblyDamagedFile&, const PossiblyDamagedFile&) = default;
};
/// What the editing model knows of the file at its path; a closed set of alternatives. Copying one copies at most
/// the shared segments' pointer.
using SaveState = std::variant<SavedSegments, NoRecordingAtThePath, PossiblyDamagedFile>;
/// The alternatives of SaveState in which no segments are known at the path: what a failed save records.
using NoSavedSegments = std::variant<NoRecordingAtThePath, PossiblyDamagedFile>;
/// The segments the file at the path holds, when they are known.
[[nodiscard]] std::optional<audio::Segments> savedSegmentsOf(const SaveState& state);
/// True exactly when segments are known at the path and the current segments equal them.
[[nodiscard]] bool matchesSavedOf(const SaveState& state);
/// Readable form for test failures: "SavedSegments{segments=..., matching}" (or "not matching"),
/// "NoRecordingAtThePath", "PossiblyDamagedFile".
std::ostream& operator<<(std::ostream& out, const SaveState& state);
/// The alternative's name, as an edit that records it prints it ("forgetSavedSegments PossiblyDamagedFile").
std::ostream& operator<<(std::ostream& out, const NoSavedSegments& known);

/// A gap expansion in progress: the gap being resized and how to put it back.
struct Workspace {
    audio::Cursor gapCursor{};
    ModelStep restoreModel;
};
[[nodiscard]] inline const audio::Cursor& gapCursorOf(const Workspace& workspace) { return workspace.gapCursor; }
[[nodiscard]] inline const ModelStep& restoreModelOf(const Workspace& workspace) { return workspace.restoreModel; }

/// The editing state.
struct AppState {
    PatchStack undoStack;
    /// Always empty; carried unchanged by every operation.
    std::optional<std::monostate> reserved;
    PatchStack redoStack;
    SaveState saveState;
    Model model;
    std::optional<Workspace> workspace;
};
[[nodiscard]] inline const PatchStack& undoStackOf(const AppState& state) { return state.undoStack; }
[[nodiscard]] inline const std::optional<std::monostate>& reservedOf(const AppState& state) { return state.reserved; }
[[nodiscard]] inline const PatchStack& redoStackOf(const AppState& state) { return state.redoStack; }
[[nodiscard]] inline const SaveState& saveStateOf(const AppState& state) { return state.saveState; }
[[nodiscard]] inline const Model& modelOf(const AppState& state) { return state.model; }
[[nodiscard]] inline const std::optional<Workspace>& workspaceOf(const AppState& state) { return state.workspace; }

/// The initial view span: the default span in seconds times the sample rate (saturating), at most the
/// total; the whole recording when no default is set; at least 1 whenever the recording has a sample.
[[nodiscard]] SampleCount initialViewSpan(SampleCount total, std::uint32_t sampleRate,
                                          std::optional<std::int64_t> defaultViewSpanInS);

/// The state the request server starts with: everything saved, both cursors on the first sample, no
/// playback cursor, the playback view as long as one device buffer.
[[nodiscard]] AppState initialAppState(std::shared_ptr<const audio::AudioFile> audioFile, audio::Segments segments,
                                       std::int64_t playbackBufferSampleCount,
                                       std::optional<std::int64_t> defaultViewSpanInS);

}  // namespace tavren::screens::editing::model
