#include "Support/ThreadNice.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tavren::testing {

int niceOfThread(pid_t thread) {
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/stat";
    std::ifstream in(path);
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // "TID (NAME) STATE ..." where NAME may hold spaces and parentheses: the fields after the last ')' are the
    // third on; the nice value is the nineteenth.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) {
        ADD_FAILURE() << "no thread's status in " << path;
        return 0;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i < 19; ++i) fields >> field;
    int nice = 0;
    if (!(fields >> nice)) ADD_FAILURE() << "no nice value in " << path << ": " << stat;
    return nice;
}

void setNiceOfThisThread(int nice) {
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) != 0)
        ADD_FAILURE() << "setpriority(" << nice << "): " << std::strerror(errno);
}

}  // namespace tavren::testing
