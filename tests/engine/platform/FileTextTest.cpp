// Whole files read as bytes: every byte back over many blocks, nothing for what cannot be read.
#include "engine/platform/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

TEST(FileTextTest, AWholeFileComesBackByteForByteAndWhatCannotBeReadGivesNothing) {
    const fs::path dir = fs::temp_directory_path() / ("skyhop_filetext_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    std::string bytes(200'003, '\0');  // several blocks and a part, zero bytes included
    std::mt19937 random(7);
    for (size_t i = 0; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(random());
    std::ofstream(dir / "big.bin", std::ios::binary) << bytes;
    std::ofstream(dir / "empty.txt").close();

    EXPECT_EQ(ReadFileText((dir / "big.bin").string()), bytes);
    EXPECT_EQ(ReadFileText((dir / "empty.txt").string()), std::string());
    EXPECT_EQ(ReadFileText((dir / "missing.txt").string()), std::nullopt);
    EXPECT_EQ(ReadFileText(dir.string()), std::nullopt) << "a folder is not a file";
    fs::remove_all(dir);
}

}  // namespace
