// The test program's entry. Every test starts from no settings at all: settings are one
// store for the whole process, and a test that loaded the shipped ones (whose backend is
// the server a developer runs on 127.0.0.1:8765) must not make a later test that builds the
// whole scene post to that server, or see its replies.
#include <gtest/gtest.h>

#include "engine/Settings.h"

namespace {

class FreshSettingsForEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& /*test*/) override { engine::Settings::Clear(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsForEachTest);
    return RUN_ALL_TESTS();
}
