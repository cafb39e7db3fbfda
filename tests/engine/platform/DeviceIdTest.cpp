// The device id stand-in: created once per data directory, then always the same.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/DeviceId.h"
#include "engine/platform/Paths.h"
#include "support/EngineFixture.h"

namespace {

using DeviceIdTest = EngineFixture;

TEST_F(DeviceIdTest, CreatedOnceAndKeptInTheDataDirectory) {
    const std::string id = DeviceId::deviceUniqueIdentifier();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DeviceId::deviceUniqueIdentifier(), id);

    std::ifstream in(tempDir() / DeviceId::kFileName);
    std::string stored;
    in >> stored;
    EXPECT_EQ(stored, id);

    // Another install has another id; coming back reads the kept one.
    const auto other = tempDir() / "other";
    Paths::SetUserDataDir(other.string());
    EXPECT_NE(DeviceId::deviceUniqueIdentifier(), id);
    Paths::SetUserDataDir(tempDir().string());
    EXPECT_EQ(DeviceId::deviceUniqueIdentifier(), id);
}

TEST_F(DeviceIdTest, AnExistingIdIsUsedAsItIs) {
    std::ofstream(tempDir() / DeviceId::kFileName) << "Kept-By-An-Older-Build\n";
    Paths::SetUserDataDir((tempDir() / "elsewhere").string());
    DeviceId::deviceUniqueIdentifier();  // leaves the cache for another directory
    Paths::SetUserDataDir(tempDir().string());
    EXPECT_EQ(DeviceId::deviceUniqueIdentifier(), "Kept-By-An-Older-Build");
}

TEST_F(DeviceIdTest, TestsCanScriptTheId) {
    DeviceId::SetOverride("scripted");
    EXPECT_EQ(DeviceId::deviceUniqueIdentifier(), "scripted");
    DeviceId::SetOverride(std::nullopt);
    EXPECT_NE(DeviceId::deviceUniqueIdentifier(), "scripted");
}

}  // namespace
