#pragma once
// Document timestamps as ms since the Unix epoch, written and read in the game's own ISO 8601
// form: "2026-12-24T02:00:00Z", an optional fraction of up to seven digits, always UTC ("Z").
// A date that is not on the calendar (2026-02-30) or a time in another zone is refused rather
// than moved: the game sends UTC, and a shifted moment would be a silent change of what it meant.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::optional<int64_t> ParseTimestamp(std::string_view text);
std::string FormatTimestamp(int64_t ms);  // UTC, "Z"
