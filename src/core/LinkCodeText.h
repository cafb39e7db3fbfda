#pragma once
// Link codes as players read and type them, the same for the game and the services server:
// kLength characters of an alphabet without look-alikes (no 0 O, 1 I L, U V), shown in two
// groups of four. Dashes, spaces and lower case are taken as typed.
#include <optional>
#include <string>
#include <string_view>

namespace LinkCodeText {
constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTWXYZ";
constexpr size_t kLength = 8;

// The character as it stands in a code (upper case), or '\0' when no code holds it.
char CodeChar(char typed);
// The plain code (upper case, no separators); nullopt when the text cannot be one.
std::optional<std::string> Normalize(std::string_view typed);
}  // namespace LinkCodeText
