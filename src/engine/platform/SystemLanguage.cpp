/*
 * Turns a locale or language code into a SystemLanguage and that into an English name. The code
 * comes from the override if one is set, otherwise from the first environment variable that is not
 * empty. Codes are matched by their language part alone, except Chinese, where region or script
 * picks the variant.
 */
#include "engine/platform/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace {
std::string& OverrideSlot() {
    static std::string code;
    return code;
}

struct Entry {
    const char* code;
    SystemLanguage lang;
    const char* name;
};
// Searched from the top in both directions. Indonesian has two codes, "id" and the older "in", and
// both lead to the same value and name.
constexpr std::array<Entry, 18> kLanguages{{
    {"en", SystemLanguage::English, "English"},       {"ko", SystemLanguage::Korean, "Korean"},
    {"pt", SystemLanguage::Portuguese, "Portuguese"}, {"es", SystemLanguage::Spanish, "Spanish"},
    {"fr", SystemLanguage::French, "French"},         {"de", SystemLanguage::German, "German"},
    {"ja", SystemLanguage::Japanese, "Japanese"},     {"zh", SystemLanguage::Chinese, "Chinese"},
    {"pl", SystemLanguage::Polish, "Polish"},         {"id", SystemLanguage::Indonesian, "Indonesian"},
    {"it", SystemLanguage::Italian, "Italian"},       {"ru", SystemLanguage::Russian, "Russian"},
    {"nl", SystemLanguage::Dutch, "Dutch"},           {"tr", SystemLanguage::Turkish, "Turkish"},
    {"vi", SystemLanguage::Vietnamese, "Vietnamese"}, {"th", SystemLanguage::Thai, "Thai"},
    {"ar", SystemLanguage::Arabic, "Arabic"},         {"in", SystemLanguage::Indonesian, "Indonesian"},
}};
}  // namespace

SystemLanguage Platform::LanguageFromCode(const std::string& raw) {
    std::string code;
    for (char c : raw) code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // "C" and "POSIX" are the neutral locales and name no language.
    if (code.empty() || code == "c" || code == "posix") return SystemLanguage::Unknown;
    // Cuts at the first separator: "ko_KR.UTF-8" is lowered to "ko_kr.utf-8" and gives "ko".
    // Without a separator the whole code is used.
    const std::string lang = code.substr(0, code.find_first_of("_-.@"));
    if (lang == "zh") {
        // Skips "zh" and its separator: "zh-TW" leaves "tw" and "zh_Hant_HK" leaves "hant_hk",
        // both Traditional. For plain "zh" min limits the start to 2, because substr throws past
        // the end, and the empty rest gives plain Chinese.
        const std::string rest = code.substr(std::min(code.size(), lang.size() + 1));
        if (rest.rfind("tw", 0) == 0 || rest.rfind("hk", 0) == 0 || rest.rfind("mo", 0) == 0 ||
            rest.rfind("hant", 0) == 0)
            return SystemLanguage::ChineseTraditional;
        if (rest.rfind("cn", 0) == 0 || rest.rfind("sg", 0) == 0 || rest.rfind("hans", 0) == 0)
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    for (const auto& e : kLanguages)
        if (lang == e.code) return e.lang;
    return SystemLanguage::Unknown;
}

void Platform::SetLanguageOverride(const std::string& code) { OverrideSlot() = code; }

SystemLanguage Platform::systemLanguage() {
    // An override that is not recognised gives Unknown; the environment is not consulted then.
    if (!OverrideSlot().empty()) return LanguageFromCode(OverrideSlot());
    // The first variable with a value decides, even when it maps to Unknown: LC_ALL=C hides a LANG
    // of "de_DE". English is used only when all three are unset or empty.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return LanguageFromCode(v);
    return SystemLanguage::English;
}

const char* Platform::LanguageName(SystemLanguage lang) {
    // The two Chinese variants have no row in the table, as "zh" alone cannot tell them apart, so
    // they are named here.
    switch (lang) {
        case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        case SystemLanguage::Unknown: return "Unknown";
        default: break;
    }
    for (const auto& e : kLanguages)
        if (e.lang == lang) return e.name;
    return "Unknown";
}
