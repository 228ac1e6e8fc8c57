#pragma once
// Editing states built around chosen segments and cursors, and the invariants every edit keeps.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "Audio/AudioFile.hpp"
#include "Audio/Cursor.hpp"
#include "Screens/Editing/Model/AppState.hpp"
#include "Screens/Editing/Model/Fixtures.hpp"

namespace tavren::screens::editing::model::fixtures {

using audio::Clip;
using audio::Cursor;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;

inline Cursor at(SampleCount index, SampleCount offset) { return Cursor{index, offset}; }
inline Cursor empty(SampleCount index) { return Cursor{index, std::nullopt}; }

/// A freshly loaded state over `segments` (file of `fileSamples` samples), with the cursors replaced.
inline AppState editState(const Segments& segments, Cursor marking, Cursor view,
                          std::optional<Cursor> playback = std::nullopt, SampleCount fileSamples = 100000) {
    AppState state = initialAppState(int16File(fileSamples), segments, 1024, std::nullopt);
    state.model.references.markingCursor = marking;
    state.model.references.mainView.cursor = view;
    state.model.references.playbackView.cursor = playback;
    return state;
}

/// Where a cursor may stand in `segments`: a valid index, an offset inside its segment, none exactly in
/// an empty segment.
inline ::testing::AssertionResult cursorFits(const Cursor& c, const Segments& segments, const char* name) {
    if (c.segmentIndex < 0 || c.segmentIndex >= segments.size())
        return ::testing::AssertionFailure() << name << " index outside: " << c;
    const SampleCount length = audio::lengthOf(segments[c.segmentIndex]);
    if (length == 0 && c.offset) return ::testing::AssertionFailure() << name << " has an offset in an empty segment";
    if (length != 0 && !c.offset) return ::testing::AssertionFailure() << name << " has no offset in " << segments[c.segmentIndex];
    if (c.offset && (*c.offset < 0 || *c.offset >= length))
        return ::testing::AssertionFailure() << name << " offset outside its segment: " << c;
    return ::testing::AssertionSuccess();
}

/// Invariants of every editing state: cursors fit, segments are not empty, clips and reference gaps lie
/// inside the file, the saved flag agrees with the saved segments.
inline ::testing::AssertionResult invariantsHold(const AppState& state) {
    const Segments& segments = state.model.segments;
    if (segments.empty()) return ::testing::AssertionFailure() << "no segments";
    const SampleCount fileSamples = audio::numberOfSamplesIn(*state.model.audioFile);
    for (const auto& segment : segments) {
        if (audio::lengthOf(segment) < 0) return ::testing::AssertionFailure() << "negative length";
        if (const auto* clip = std::get_if<Clip>(&segment)) {
            if (clip->start < 0 || clip->start + clip->length > fileSamples)
                return ::testing::AssertionFailure() << "clip outside the file: " << segment;
        }
        if (const auto* gap = std::get_if<ReferenceGap>(&segment)) {
            if (gap->start < 0 || gap->start + gap->referenceLength > fileSamples)
                return ::testing::AssertionFailure() << "reference outside the file: " << segment;
        }
    }
    const References& refs = state.model.references;
    if (auto r = cursorFits(refs.markingCursor, segments, "marking"); !r) return r;
    if (auto r = cursorFits(refs.mainView.cursor, segments, "view start"); !r) return r;
    if (refs.playbackView.cursor) {
        if (auto r = cursorFits(*refs.playbackView.cursor, segments, "playback"); !r) return r;
    }
    const std::optional<Segments> saved = savedSegmentsOf(state.saveState);
    const bool matches = saved && *saved == segments;
    if (!state.workspace && matchesSavedOf(state.saveState) != matches)
        return ::testing::AssertionFailure() << "saved flag disagrees: " << state.saveState;
    return ::testing::AssertionSuccess();
}

}  // namespace tavren::screens::editing::model::fixtures
