#pragma once
// Document timestamps as ms since the Unix epoch, written and read in the game's own ISO 8601
// form ("2026-12-24T02:00:00Z", optional fraction, "Z" or a "+09:00" offset). A time without a
// zone is refused: it would mean a different moment on every device.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::optional<int64_t> ParseTimestamp(std::string_view text);
std::string FormatTimestamp(int64_t ms);  // UTC, "Z"
