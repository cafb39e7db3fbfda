/*
 * Backs the typed settings getters and setters with PlayerPrefs and supplies screen heights, world
 * positions, the UTC clock and the caption language. The header's templates turn keys into names
 * and then call the functions here. A getter that misses its key stores the default before
 * returning it, so reading can also write. Screen queries use GameManager when one exists, and the
 * clock combines the hook and offset held in TimeUtils.
 */
#include "core/KpUtil.h"

#include "core/GameManager.h"
#include "core/KpCipher.h"
#include "core/TimeUtils.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"

bool KpUtil::HasKeyNamed(const std::string& key) { return PlayerPrefs::HasKey(key); }
void KpUtil::SetIntNamed(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }
void KpUtil::SetFloatNamed(const std::string& key, float value) { PlayerPrefs::SetFloat(key, value); }
void KpUtil::SetStringNamed(const std::string& key, const std::string& value) { PlayerPrefs::SetString(key, value); }

bool KpUtil::GetBoolNamed(const std::string& key, bool defaultValue) {
    // Bools are stored as integers, so a stored 0 reads as false and any other number as true.
    if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) != 0;
    SetIntNamed(key, defaultValue ? 1 : 0);
    return defaultValue;
}

int KpUtil::GetIntNamed(const std::string& key, int defaultValue) {
    if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetInt(key, defaultValue);
    // Once stored, this default wins over later ones: a first read with 3 makes a later read with
    // 5 still return 3.
    SetIntNamed(key, defaultValue);
    return defaultValue;
}

float KpUtil::GetFloatNamed(const std::string& key, float defaultValue) {
    if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetFloat(key, defaultValue);
    SetFloatNamed(key, defaultValue);
    return defaultValue;
}

std::string KpUtil::GetStringNamed(const std::string& key, const std::string& defaultValue) {
    if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetString(key, defaultValue);
    SetStringNamed(key, defaultValue);
    return defaultValue;
}

std::string KpUtil::PlayerPrefabs_AuthRemove(PlayerPrefsKey key, const std::string& defaultValue) {
    // The deletion must precede the read: the getter then finds no key, so it stores and returns
    // the default.
    if (key == PlayerPrefsKey::UserData) PlayerPrefs::DeleteAll();
    return PlayerPrefs_Get(key, defaultValue);
}

float KpUtil::ScreenHeightFor(ResolutionType type) {
    switch (type) {
        case ResolutionType::resolution_9v16: return 1280.0f;
        case ResolutionType::resolution_3v4: return 960.0f;
        case ResolutionType::resolution_10v16: return 1152.0f;
        case ResolutionType::resolution_9v18_5: return 1480.0f;
        case ResolutionType::resolution_9v18: return 1440.0f;
        case ResolutionType::resolution_9v19_5: return 1560.0f;
    }
    return 0.0f;
}

// Heights belong to a layout 720 wide: 9:16 gives 720 * 16 / 9 = 1280. Each bound lies just above
// its class's ratio, except 0.5 and 0.75, which floats hold exactly and so need <=. A 720x1440
// window gives 0.5 and gets 1440. Anything wider than 3:4 falls back to 1280.
float KpUtil::ScreenHeightForAspect(float a) {
    if (a < 0.47f) return 1560.0f;
    if (a < 0.49f) return 1480.0f;
    if (a <= 0.5f) return 1440.0f;
    if (a < 0.57f) return 1280.0f;
    if (a < 0.63f) return 1152.0f;
    if (a <= 0.75f) return 960.0f;
    return 1280.0f;
}

float KpUtil::GetScreenHeight() {
    // Exists() is asked first because Instance() would create a manager just to answer this query.
    if (GameManager::Exists()) return ScreenHeightFor(GameManager::Instance()->currentResolution);
    const EngineConfig& c = Engine::Get().config();
    // A height of zero or less can't be divided by, so 9:16 is assumed, giving 1280.
    if (c.height <= 0) return ScreenHeightForAspect(9.0f / 16.0f);
    return ScreenHeightForAspect(static_cast<float>(c.width) / static_cast<float>(c.height));
}

bool KpUtil::IsScreen3vs4() {
    return GameManager::Exists() && GameManager::Instance()->currentResolution == ResolutionType::resolution_3v4;
}

Vec3 KpUtil::GetPosWorld(const GameObject* target) {
    if (!target) return {};
    Vec3 p = target->position();
    for (const GameObject* o = target; o->parent(); o = o->parent()) {
        // Compares squared length, so anything within 0.00001 of the origin counts as unmoved. The
        // climb can pass several ancestors and ends at the root, whose position is returned even
        // if it is the origin.
        if (p.x * p.x + p.y * p.y + p.z * p.z >= 1e-10f) break;
        p = o->parent()->position();
    }
    return p;
}

DateTime KpUtil::GetTime() {
    const DateTime device = TimeUtils::deviceUtcNow ? TimeUtils::deviceUtcNow() : DateTime::UtcNow();
    // The offset applies to the hook's time as well as the device's.
    return device.AddSeconds(TimeUtils::offsetSeconds);
}

std::string KpUtil::EncryptString(std::string_view text, std::string_view password) {
    return KpCipher::EncryptString(text, password);
}

std::optional<std::string> KpUtil::DecryptString(std::string_view text, std::string_view password) {
    return KpCipher::DecryptString(text, password);
}

SystemLanguage KpUtil::GetCurrentLanguage() { return Platform::systemLanguage(); }

SystemLanguage KpUtil::GetCaptionLanguage() { return CaptionLanguageOf(Platform::systemLanguage()); }

SystemLanguage KpUtil::CaptionLanguageOf(SystemLanguage lang) {
    switch (lang) {
        case SystemLanguage::English:
        case SystemLanguage::French:
        case SystemLanguage::German:
        case SystemLanguage::Indonesian:
        case SystemLanguage::Japanese:
        case SystemLanguage::Korean:
        case SystemLanguage::Polish:
        case SystemLanguage::Portuguese:
        case SystemLanguage::Spanish: return lang;
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional: return SystemLanguage::ChineseTraditional;
        default: return SystemLanguage::English;
    }
}
