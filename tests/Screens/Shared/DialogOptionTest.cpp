/*
 * Tests the shared dialog options. It checks the fixed Cancel option and the two-way conversion
 * between OkCancel and its IDs. Any ID other than 0 or 1 must raise an InvariantFailure that names
 * the ID and the valid range.
 */
#include "Screens/Shared/DialogOption.hpp"

#include <gtest/gtest.h>

namespace tavren::screens::shared::dialogOptionTest {
namespace {
// Cancel is bound to the reject binding, is labelled "Cancel" and has ID 1. Its text matches the
// Cancel value of OkCancel.
TEST(DialogOption, CancelIsEscapesDefaultLabelledCancelWithIdOne) {
    EXPECT_EQ(cancelOption(), (DialogOption{DialogOptionBinding::RejectBinding, "Cancel", 1}));
    EXPECT_EQ(textOf(OkCancel::Cancel), textOf(cancelOption()));
}

TEST(DialogOption, OkCancelConvertsOnlyItsTwoIds) {
    EXPECT_EQ(okCancelFromId(0), OkCancel::Ok);
    EXPECT_EQ(okCancelFromId(1), OkCancel::Cancel);
    EXPECT_EQ(idOf(OkCancel::Ok), 0);
    EXPECT_EQ(idOf(OkCancel::Cancel), 1);

    struct Case {
        std::int64_t id;
        const char* message;
    };
    // 4294967296 is 2^32, which would wrap to 0 (Ok) in 32 bits. Rejecting it shows that the full
    // 64-bit value is checked.
    const Case cases[] = {
        {2, "toEnum{OkCancel}: tag (2) is outside of enumeration's range (0,1)"},
        {-1, "toEnum{OkCancel}: tag (-1) is outside of enumeration's range (0,1)"},
        {4294967296, "toEnum{OkCancel}: tag (4294967296) is outside of enumeration's range (0,1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        try {
            (void)okCancelFromId(c.id);
            // This is reached only when no exception was thrown. Exceptions of any other type
            // escape the catch and fail the test.
            ADD_FAILURE() << "no failure";
        } catch (const InvariantFailure& failure) {
            EXPECT_STREQ(failure.what(), c.message);
        }
    }
}
}  // namespace
}  // namespace tavren::screens::shared::dialogOptionTest
