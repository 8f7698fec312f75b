// The main of every test program: each run gets registry files of its own in
// a temporary folder, so that no test reads or writes the user's settings.

#include "platform/testing/tempdir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    TempDir registry("suite-registry");
    setenv("QN_REGISTRY_DIR", registry.path().c_str(), 1);
    return RUN_ALL_TESTS();
}
