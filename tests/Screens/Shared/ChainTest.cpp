#include "Screens/Shared/Chain.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavren::screens::shared::chainTest {
namespace {
/// Answers each request with its number; ends the chain with a drop at the request "leave".
class Counting final : public Stage<std::string, int> {
public:
    explicit Counting(std::vector<std::string>& log) : log_(log) { log_.push_back("made"); }
    Served<int> serve(const std::string& request) override {
        log_.push_back(request);
        if (request == "leave") return FileDropped{"/next.wav"};
        return ++served_;
    }

private:
    std::vector<std::string>& log_;
    int served_ = 0;
};

TEST(Chain, AStageIsMadeByItsFirstRequestAndServesIt) {
    std::vector<std::string> log;
    LazyStage<std::string, int> stage([&] { return std::make_unique<Counting>(log); });
    EXPECT_FALSE(stage.started());
    EXPECT_TRUE(log.empty());

    EXPECT_EQ(stage.serve("first"), Served<int>(1));
    EXPECT_EQ(stage.serve("second"), Served<int>(2));
    EXPECT_EQ(stage.serve("leave"), Served<int>(Output(FileDropped{"/next.wav"})));

    EXPECT_EQ(log, (std::vector<std::string>{"made", "first", "second", "leave"}));
    // Once it ended the chain, nothing may resume it.
    EXPECT_THROW((void)stage.serve("again"), InvariantFailure);
}
}  // namespace
}  // namespace tavren::screens::shared::chainTest
