#pragma once
// Member names of enumerations, declared once with KP_ENUM and read both ways:
//
//     KP_ENUM(GameState, Invalid, Init, Ready, InPlay_Idle, InPlay_Jumping, GameOver)
//     kp::EnumName(GameState::Ready) == "Ready";  kp::EnumFromName<GameState>("ready") == Ready
//
// Light on purpose (no JSON library), so any header may name its enumeration's members; KpJson
// reads and writes enumerations by these names.
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#define KP_PARENS ()
#define KP_EXPAND(...) KP_EXPAND4(KP_EXPAND4(KP_EXPAND4(KP_EXPAND4(__VA_ARGS__))))
#define KP_EXPAND4(...) KP_EXPAND3(KP_EXPAND3(KP_EXPAND3(KP_EXPAND3(__VA_ARGS__))))
#define KP_EXPAND3(...) KP_EXPAND2(KP_EXPAND2(KP_EXPAND2(KP_EXPAND2(__VA_ARGS__))))
#define KP_EXPAND2(...) KP_EXPAND1(KP_EXPAND1(KP_EXPAND1(KP_EXPAND1(__VA_ARGS__))))
#define KP_EXPAND1(...) __VA_ARGS__
#define KP_FOR_EACH(macro, T, ...) __VA_OPT__(KP_EXPAND(KP_FOR_EACH_HELPER(macro, T, __VA_ARGS__)))
#define KP_FOR_EACH_HELPER(macro, T, a1, ...) macro(T, a1) __VA_OPT__(, KP_FOR_EACH_AGAIN KP_PARENS(macro, T, __VA_ARGS__))
#define KP_FOR_EACH_AGAIN() KP_FOR_EACH_HELPER

#define KP_ENUM_ENTRY(T, m) std::pair<T, const char*>{T::m, #m}

// Declares the member names of enumeration T (for reading and writing by name).
#define KP_ENUM(T, ...) \
    inline constexpr auto KpEnumNamesOf(T*) { return std::array{KP_FOR_EACH(KP_ENUM_ENTRY, T, __VA_ARGS__)}; }

namespace kp {

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { KpEnumNamesOf(static_cast<E*>(nullptr)); };

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The member's name, or nullopt for a value that names no member.
template <typename E>
std::optional<std::string_view> EnumName(E value) {
    if constexpr (NamedEnum<E>) {
        for (const auto& [v, n] : KpEnumNamesOf(static_cast<E*>(nullptr)))
            if (v == value) return std::string_view(n);
    }
    return std::nullopt;
}

// Exact name first, then without regard to case.
template <typename E>
std::optional<E> EnumFromName(std::string_view name) {
    if constexpr (NamedEnum<E>) {
        for (const auto& [v, n] : KpEnumNamesOf(static_cast<E*>(nullptr)))
            if (name == n) return v;
        for (const auto& [v, n] : KpEnumNamesOf(static_cast<E*>(nullptr)))
            if (EqualsNoCase(name, n)) return v;
    }
    return std::nullopt;
}

}  // namespace kp
