#include "Audio/Segments.hpp"

#include <algorithm>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>

namespace tavren::audio {

namespace {
std::string indexText(SampleCount index, SampleCount count) {
    std::ostringstream text;
    text << "index out of bounds (" << index << ',' << count << ')';
    return text.str();
}

std::string sliceText(SampleCount start, SampleCount count, SampleCount length) {
    std::ostringstream text;
    text << "invalid slice (" << start << ',' << count << ',' << length << ')';
    return text.str();
}

const std::shared_ptr<const std::vector<Segment>>& emptyStorage() {
    static const auto storage = std::make_shared<const std::vector<Segment>>();
    return storage;
}

// Arrays held at most, and made ready for a recording's edits: an edit makes its array while the one it
// replaces is still held (the state being changed has it), which is released a frame later at most, so
// with two ready every edit finds one, also an undo right after the first edit.
constexpr std::size_t storageHeld = 3;
constexpr std::size_t storageReadied = 2;

// Room for a list of `count` segments and for the segments the edits after it add (a split adds two).
std::size_t roomFor(std::size_t count) { return count + count / 8 + 1024; }

// The storage held for reuse: empty vectors whose memory was written before, so the pages are the process's.
// Taken and given back from any thread (an array is given back by whoever drops its last view: the main
// thread mostly, also the audio thread or a save's thread); the lock is held only to move a vector in or
// out, memory is freed outside it.
class HeldStorage {
public:
    HeldStorage() { held_.reserve(storageHeld + 1); }  // giving back never allocates

    // A vector that can hold `count` segments: the smallest one held that can, else a new one.
    std::vector<Segment> take(std::size_t count) {
        {
            const std::lock_guard lock(mutex_);
            auto best = held_.end();
            for (auto it = held_.begin(); it != held_.end(); ++it) {
                if (it->capacity() >= count && (best == held_.end() || it->capacity() < best->capacity())) best = it;
            }
            if (best != held_.end()) {
                std::vector<Segment> taken = std::move(*best);
                held_.erase(best);
                return taken;
            }
        }
        std::vector<Segment> made;
        made.reserve(roomFor(count));
        return made;
    }

    // Holds the vector's storage; beyond storageHeld, the smallest held is freed.
    void giveBack(std::vector<Segment>&& storage) noexcept {
        storage.clear();
        std::vector<Segment> freed;  // destroyed after the lock is released
        const std::lock_guard lock(mutex_);
        held_.push_back(std::move(storage));
        if (held_.size() > storageHeld) {
            const auto smallest = std::min_element(held_.begin(), held_.end(), [](const auto& a, const auto& b) {
                return a.capacity() < b.capacity();
            });
            freed = std::move(*smallest);
            held_.erase(smallest);
        }
    }

    // Makes storageReadied vectors with room for `count` segments, less those held already.
    void ready(std::size_t count) {
        const std::size_t room = roomFor(count);
        std::size_t fitting = 0;
        {
            const std::lock_guard lock(mutex_);
            fitting = static_cast<std::size_t>(
                std::count_if(held_.begin(), held_.end(), [&](const auto& v) { return v.capacity() >= room; }));
        }
        for (; fitting < storageReadied; ++fitting) {
            std::vector<Segment> made;
            made.reserve(room);
            // Written once, so that its pages are obtained now.
            made.resize(made.capacity());
            giveBack(std::move(made));
        }
    }

    void clear() {
        std::vector<std::vector<Segment>> freed;  // destroyed after the lock is released
        freed.reserve(storageHeld + 1);          // for held_, once swapped
        const std::lock_guard lock(mutex_);
        std::swap(freed, held_);
    }

    std::vector<std::size_t> capacities() {
        const std::lock_guard lock(mutex_);
        std::vector<std::size_t> result;
        for (const auto& v : held_) result.push_back(v.capacity());
        return result;
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<Segment>> held_;
};

// Never destroyed: an array released while the program exits still finds it.
HeldStorage& held() {
    static auto* const held = new HeldStorage;
    return *held;
}

// Shares a vector taken from the held storage, which gets it back with the last view.
std::shared_ptr<const std::vector<Segment>> sharedReused(std::vector<Segment> storage) {
    return std::shared_ptr<const std::vector<Segment>>(
        new std::vector<Segment>(std::move(storage)), [](const std::vector<Segment>* released) {
            // Made non-const above: only views of it were const.
            auto* owned = const_cast<std::vector<Segment>*>(released);
            held().giveBack(std::move(*owned));
            delete owned;
        });
}
}  // namespace

IndexOutOfBounds::IndexOutOfBounds(SampleCount index, SampleCount count)
    : InvariantFailure(indexText(index, count)) {}

InvalidSlice::InvalidSlice(SampleCount start, SampleCount count, SampleCount length)
    : InvariantFailure(sliceText(start, count, length)) {}

Segments::Segments() : storage_(emptyStorage()), data_(storage_->data()), count_(0) {}

Segments::Segments(std::initializer_list<Segment> segments) : Segments(std::vector<Segment>(segments)) {}

Segments::Segments(std::vector<Segment> segments) {
    if (segments.empty()) {
        storage_ = emptyStorage();
    } else {
        storage_ = std::make_shared<const std::vector<Segment>>(std::move(segments));
    }
    data_ = storage_->data();
    count_ = static_cast<SampleCount>(storage_->size());
}

Segments::Segments(std::shared_ptr<const std::vector<Segment>> storage, const Segment* data, SampleCount count)
    : storage_(std::move(storage)), data_(data), count_(count) {}

bool operator==(const Segments& a, const Segments& b) {
    // Views of the same stretch of one array (the common case: a frame drawn from an unchanged edit).
    if (a.data_ == b.data_ && a.count_ == b.count_) return true;
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

Segments emptySegments() { return Segments(); }

Segments singletonSegments(const Segment& segment) { return Segments(std::vector<Segment>{segment}); }

SampleCount segmentCountOf(const Segments& segments) { return segments.size(); }

const Segment& segmentAt(SampleCount i, const Segments& segments) {
    // As unsigned, every negative index is out of range too.
    if (static_cast<std::uint64_t>(i) >= static_cast<std::uint64_t>(segments.size()))
        throw IndexOutOfBounds(i, segments.size());
    return segments[i];
}

Segments sliceSegments(SampleCount start, SampleCount count, const Segments& segments) {
    // count > size - start, never start + count, so no sum can wrap.
    if (start < 0 || count < 0 || count > segments.size() - start)
        throw InvalidSlice(start, count, segments.size());
    return Segments(segments.storage_, segments.data_ + start, count);
}

Segments concatSegments(std::span<const Segments> parts) {
    SampleCount total = 0;
    for (const Segments& part : parts) total += part.size();
    const bool reused = total >= reusedStorageFrom;
    std::vector<Segment> joined;
    if (reused) {
        joined = held().take(static_cast<std::size_t>(total));
    } else {
        joined.reserve(static_cast<std::size_t>(total));
    }
    for (const Segments& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    if (!reused) return Segments(std::move(joined));
    auto storage = sharedReused(std::move(joined));
    const Segment* data = storage->data();
    return Segments(std::move(storage), data, total);
}

Segments concatSegments(std::initializer_list<Segments> parts) {
    return concatSegments(std::span<const Segments>(parts.begin(), parts.size()));
}

void readyStorageForEdits(const Segments& segments) {
    if (segments.size() >= reusedStorageFrom) held().ready(static_cast<std::size_t>(segments.size()));
}

std::vector<std::size_t> heldStorage() { return held().capacities(); }

void freeHeldStorage() { held().clear(); }

SampleCount totalLengthOf(const Segments& segments) {
    SampleCount total = 0;
    for (const Segment& segment : segments) total += lengthOf(segment);
    return total;
}

bool numSamplesExceedsMaxAllowed(SampleCount maximum, const Segments& segments) {
    SampleCount sum = 0;
    for (const Segment& segment : segments) {
        const SampleCount length = lengthOf(segment);
        // maximum - length < sum means sum + length > maximum, without forming a total beyond it.
        if (maximum - length < sum) return true;
        sum += length;
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const SliceIndex& index) {
    return out << '(' << index.start << ", " << index.length << ')';
}

SliceIndices sliceIndicesFor(const Segments& segments) { return SliceIndices(segments); }

std::ostream& operator<<(std::ostream& out, const Segments& segments) {
    out << '[';
    bool first = true;
    for (const Segment& segment : segments) {
        if (!first) out << ", ";
        first = false;
        out << segment;
    }
    return out << ']';
}

}  // namespace tavren::audio
