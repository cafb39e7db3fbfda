#pragma once
// RFC 3339 timestamps in UTC ("2026-12-24T02:00:00Z", optional .fff), kept as ms since the epoch.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::optional<int64_t> ParseTimestamp(std::string_view text);
std::string FormatTimestamp(int64_t ms);
