#pragma once
// The device's language, as the platform reports it: from --lang, else LC_ALL, LC_MESSAGES, LANG.
#include <string>

enum class SystemLanguage {
    Unknown,
    English,
    Korean,
    Portuguese,
    Spanish,
    French,
    German,
    Japanese,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Polish,
    Indonesian,
    Italian,
    Russian,
    Dutch,
    Turkish,
    Vietnamese,
    Thai,
    Arabic,
};

class Platform {
public:
    static SystemLanguage systemLanguage();
    // Overrides the environment (the --lang flag); an empty code goes back to it.
    static void SetLanguageOverride(const std::string& code);
    // "en", "ko_KR.UTF-8", "zh-TW" … to a language; Unknown when not recognised.
    static SystemLanguage LanguageFromCode(const std::string& code);
    static const char* LanguageName(SystemLanguage lang);
};
