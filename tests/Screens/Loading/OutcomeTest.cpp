/*
 * Checks that runAndReport returns the chain's output unchanged, shows an alert only for a
 * FileLoadErrored, and calls the release callback last in every case. The callback still runs when
 * the chain or the alert throws, and it cannot replace an exception that is already leaving. A
 * shared log records the chain, dialog and release calls in order, so each expectation checks both
 * which calls happened and their sequence.
 */
#include "Screens/Loading/Outcome.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tavren::screens::loading::outcomeTest {
namespace {
using shared::Output;

/// Writes every box and release into one log; the alert may fail.
class LoggingDialogs final : public shared::view::Dialogs {
public:
    // When failing is set, alert logs first and then throws, so the log shows that the box was
    // attempted before the exception.
    explicit LoggingDialogs(std::vector<std::string>& log, bool failing = false) : log_(log), failing_(failing) {}
    void alert(const std::string& title, const std::string& message) override {
        log_.push_back("alert " + title + " | " + message);
        if (failing_) throw std::runtime_error("no box");
    }
    void notify(const std::string& title, const std::string& message) override {
        log_.push_back("notify " + title + " | " + message);
    }
    // Logs and declines; since no expected log has a "prompt" entry, runAndReport never prompts
    // for these outputs.
    std::optional<std::int32_t> prompt(const std::string&, const std::string&,
                                       const std::vector<shared::DialogOption>&) override {
        log_.push_back("prompt");
        return std::nullopt;
    }

private:
    // Held by reference: the caller owns the vector, and it must outlive this object.
    std::vector<std::string>& log_;
    bool failing_;
};

TEST(LoadingOutcome, AFailedLoadIsShownBeforeThePathTexturesGoAndEveryOutputComesBackUnchanged) {
    struct Case {
        const char* name;
        Output output;
        std::vector<std::string> log;
    };
    // The alert message is "Could not load the file:", a newline, the path, a blank line, then the
    // error text, which may be empty; the two error strings here are copied from these calls.
    const Case cases[] = {
        {"loaded", shared::FileLoaded{}, {"chain", "release"}},
        {"closed", shared::CloseRequested{}, {"chain", "release"}},
        {"dropped", shared::FileDropped{"/b.wav"}, {"chain", "release"}},
        {"failed",
         shared::FileLoadErrored{"/model/path.wav", "ErrorPerformingOperation"},
         {"chain", "alert Error loading file | Could not load the file:\n/model/path.wav\n\nErrorPerformingOperation",
          "release"}},
        {"failed without a text",
         shared::FileLoadErrored{"/a.wav", ""},
         {"chain", "alert Error loading file | Could not load the file:\n/a.wav\n\n", "release"}},
        {"bytes that are not UTF-8 show as U+FFFD",
         shared::FileLoadErrored{"/caf\xe9.wav", "bad \xff"},
         {"chain", "alert Error loading file | Could not load the file:\n/caf\xEF\xBF\xBD.wav\n\nbad \xEF\xBF\xBD",
          "release"}},
    };
    // Each case gets a fresh log and dialogs, so entries never carry over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        LoggingDialogs dialogs(log);
        const Output output = runAndReport(
            [&] {
                log.push_back("chain");
                return c.output;
            },
            dialogs, [&] { log.push_back("release"); });
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(log, c.log);
    }
}

TEST(LoadingOutcome, ThePathTexturesAreReleasedWhenAnExceptionLeavesTheChainOrTheBox) {
    std::vector<std::string> log;
    LoggingDialogs dialogs(log);
    EXPECT_THROW((void)runAndReport([]() -> Output { throw std::runtime_error("draw failed"); }, dialogs,
                                    [&] { log.push_back("release"); }),
                 std::runtime_error);
    // A throwing chain produces no output, so no alert is shown and only the release is logged.
    EXPECT_EQ(log, std::vector<std::string>{"release"});

    log.clear();
    LoggingDialogs failing(log, true);
    EXPECT_THROW((void)runAndReport([]() -> Output { return shared::FileLoadErrored{"/a.wav", "x"}; }, failing,
                                    [&] { log.push_back("release"); }),
                 std::runtime_error);
    // The two entries are the attempted alert, then the release that still runs after the alert
    // threw.
    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log.back(), "release");

    // A release that fails while another failure passes does not hide it.
    try {
        (void)runAndReport([]() -> Output { throw std::runtime_error("first"); }, dialogs,
                           [] { throw std::logic_error("second"); });
        // Reached only if runAndReport returns normally.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
}
}  // namespace
}  // namespace tavren::screens::loading::outcomeTest
