// Test entry point of the tests without widgets: the process takes its locale from the environment, as
// the host program does (Qt's application object does the same for the others), so that under the
// Brazilian locale the suite runs with the decimal comma our users have.
#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
