#include "Support/ThreadScheduling.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tavren::testing {

std::ostream& operator<<(std::ostream& out, const ThreadScheduling& scheduling) {
    return out << "{policy " << scheduling.policy << ", nice " << scheduling.nice << "}";
}

ThreadScheduling schedulingOfThisThread() {
    const std::string path = "/proc/self/task/" + std::to_string(gettid()) + "/stat";
    std::ifstream in(path);
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // "TID (NAME) STATE ..." where NAME may hold spaces and parentheses: the fields after the last ')' are the
    // third on; the nice value is the nineteenth, the scheduling class the forty-first.
    const auto close = stat.rfind(')');
    std::istringstream fields(close == std::string::npos ? std::string() : stat.substr(close + 1));
    ThreadScheduling scheduling;
    std::string field;
    for (int i = 3; i < 19; ++i) fields >> field;
    fields >> scheduling.nice;
    for (int i = 20; i < 41; ++i) fields >> field;
    fields >> scheduling.policy;
    if (!fields) ADD_FAILURE() << "no nice value and scheduling class in " << path << ": " << stat;
    return scheduling;
}

bool onTheMainThread() { return gettid() == getpid(); }

}  // namespace tavren::testing
