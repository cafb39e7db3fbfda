#include "engine/platform/FileText.h"

#include <cstdio>
#include <memory>

// Whole blocks through stdio: a stream copied into a string goes a character at a time, which
// a browser's file system makes slow enough to hold up the start.
std::optional<std::string> ReadFileText(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    char block[1 << 14];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) text.append(block, n);
    if (std::ferror(file.get())) return std::nullopt;
    return text;
}
