/*
 * Turns a typed link code into its one plain form by filtering each character through the
 * alphabet, so "abcd-2345" becomes "ABCD2345", while a 0 or 1 anywhere rejects the whole text.
 */
#include "core/LinkCodeText.h"

namespace LinkCodeText {
char CodeChar(char typed) {
    const char upper = (typed >= 'a' && typed <= 'z') ? static_cast<char>(typed - 'a' + 'A') : typed;
    return kAlphabet.find(upper) == std::string_view::npos ? '\0' : upper;
}

std::optional<std::string> Normalize(std::string_view typed) {
    // At most 32 characters are scanned, which leaves room for separators but bounds the work on
    // long input.
    if (typed.size() > 4 * kLength) return std::nullopt;
    std::string code;
    for (char c : typed) {
        if (c == '-' || c == ' ') continue;
        const char kept = CodeChar(c);
        if (!kept) return std::nullopt;
        code += kept;
    }
    if (code.size() != kLength) return std::nullopt;
    return code;
}
}  // namespace LinkCodeText
