#pragma once
// The engine's log: plain lines for developers, never shown to the player.
#include <spdlog/spdlog.h>

#define LOG_INFO(...) ::spdlog::info(__VA_ARGS__)
#define LOG_WARN(...) ::spdlog::warn(__VA_ARGS__)
#define LOG_ERROR(...) ::spdlog::error(__VA_ARGS__)
#define LOG_DEBUG(...) ::spdlog::debug(__VA_ARGS__)

// Log-and-return for bad data at a call site.
#define ERR_FAIL_COND_V_MSG(cond, ret, ...) \
    do {                                    \
        if (cond) {                         \
            LOG_ERROR(__VA_ARGS__);         \
            return ret;                     \
        }                                   \
    } while (0)
