#pragma once
// Reads a whole file as bytes; nullopt when it cannot be opened or read.
#include <optional>
#include <string>

std::optional<std::string> ReadFileText(const std::string& path);
