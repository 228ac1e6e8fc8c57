/*
 * Checks how IOError builds its text, how system error numbers map to kinds and phrases, and what
 * relabelling keeps. The text joins only the parts that were given: the path, written as "{handle:
 * path}" when the flag after it is true, then the operation, the kind's phrase, and the system's
 * reason in parentheses. A missing part drops out together with its separator.
 */
#include "File/IOError.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace tavren::file::iOErrorTest {
namespace {
// With no path, operation or reason, only the kind's phrase "end of file" is left, with no colons
// or parentheses.
TEST(IOError, TextHasOnlyTheKnownParts) {
    struct Case { const char* name; IOError error; const char* text; };
    const Case cases[] = {
        {"everything", IOError("/a/b.wav", false, std::string("open"), IOErrorKind::PermissionDenied,
                               std::string("Permission denied")),
         "/a/b.wav: open: permission denied (Permission denied)"},
        {"only the handle", IOError("/a/b.wav", true, std::string("write"), IOErrorKind::ResourceExhausted,
                                    std::string("No space left on device")),
         "{handle: /a/b.wav}: write: resource exhausted (No space left on device)"},
        {"no path, no operation, no reason", IOError(std::nullopt, false, std::nullopt, IOErrorKind::EndOfFile,
                                                     std::nullopt),
         "end of file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.error.what(), c.text);
    }
}

// Several numbers can share one kind, as EACCES and EROFS both give PermissionDenied. A number
// outside the known ones, EOWNERDEAD here, falls to Failed.
TEST(IOError, SystemErrorsMapToKinds) {
    struct Case { int errnoValue; IOErrorKind kind; const char* phrase; };
    const Case cases[] = {{ENOENT, IOErrorKind::DoesNotExist, "does not exist"},
                          {EACCES, IOErrorKind::PermissionDenied, "permission denied"},
                          {EROFS, IOErrorKind::PermissionDenied, "permission denied"},
                          {ENOSPC, IOErrorKind::ResourceExhausted, "resource exhausted"},
                          {EEXIST, IOErrorKind::AlreadyExists, "already exists"},
                          {EISDIR, IOErrorKind::InappropriateType, "inappropriate type"},
                          {EIO, IOErrorKind::HardwareFault, "hardware fault"},
                          {EBUSY, IOErrorKind::ResourceBusy, "resource busy"},
                          {EINTR, IOErrorKind::Interrupted, "interrupted"},
                          {EOWNERDEAD, IOErrorKind::Failed, "failed"}};
    for (const auto& c : cases) {
        // The trace shows the errno number, so a failing row can be told from the others.
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(ioErrorKindFromErrno(c.errnoValue), c.kind);
        EXPECT_STREQ(phraseOf(c.kind), c.phrase);
    }
}

// Relabelling replaces only the path: kind, reason and errno stay the same, and the step stays
// too, so the text still reads "write" from Step::Write.
TEST(IOError, RelabellingKeepsStepKindAndReason) {
    const IOError original = ioErrorFromErrno(ENOSPC, "/x.wav", Step::Write);
    const IOError relabelled = original.relabelled("/y.wav");
    EXPECT_EQ(relabelled.kindOf(), IOErrorKind::ResourceExhausted);
    EXPECT_EQ(relabelled.reasonOf(), original.reasonOf());
    EXPECT_EQ(relabelled.errnoOf(), ENOSPC);
    // The reason is taken from the original rather than written out, so the check holds whatever
    // words the system gives for ENOSPC.
    EXPECT_EQ(std::string(relabelled.what()), "/y.wav: write: resource exhausted (" + *original.reasonOf() + ")");
}
}  // namespace
}  // namespace tavren::file::iOErrorTest
