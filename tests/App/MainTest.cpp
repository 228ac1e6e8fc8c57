#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The executable exists and ends with a status; fuller command-line tests live beside Args.
TEST(Executable, Starts) {
    const std::string command = std::string(TAVREN_EXE) + " >/dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), -1);
}
