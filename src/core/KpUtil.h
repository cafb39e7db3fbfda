#pragma once
// Shared helpers of the game: sending events on the bus, typed stored settings, character
// sprite names (defined with the tables), label text, screen heights, world positions, the
// device clock, the string cipher and the caption language.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/DateTime.h"
#include "core/GameEvent.h"
#include "core/GameEventSubject.h"
#include "core/KpEnum.h"
#include "core/ResolutionType.h"
#include "core/TagNames.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/platform/SystemLanguage.h"

// The character helpers are defined beside the character table (tables/KpUtil_Characters.cpp):
// core/ knows these rows only by name.
struct Character_Node;
struct Achievement_Node;

// Keys of the switches and the progress record; each is stored under the member's name.
enum class PlayerPrefsKey : int32_t { BGM_Status = 0, SFX_Status = 1, Notification_Status = 2, UserData = 3, AppRate = 4 };
KP_ENUM(PlayerPrefsKey, BGM_Status, SFX_Status, Notification_Status, UserData, AppRate)

// Poses of a character (tables/CharacterSpriteName.h).
enum class CharacterSpriteName : int32_t;

namespace kputil_detail {
// A member's name (from its KP_ENUM list), else its number; text stays as it is.
template <typename K>
std::string KeyName(const K& key) {
    if constexpr (std::is_enum_v<K>) {
        if constexpr (requires { KpEnumNamesOf(static_cast<K*>(nullptr)); })
            for (const auto& [value, name] : KpEnumNamesOf(static_cast<K*>(nullptr)))
                if (value == key) return name;
        return std::to_string(static_cast<long long>(key));
    } else {
        return std::string(key);
    }
}

// Labels and sprites come from the UI toolkit; these accept either a setter or a plain field.
template <typename Label>
void AssignText(Label& label, const std::string& text) {
    if constexpr (requires { label.SetText(text); })
        label.SetText(text);
    else
        label.text = text;
}
template <typename Sprite>
void AssignSprite(Sprite& sprite, const std::string& atlasName, const std::string& spriteName) {
    if constexpr (requires { sprite.SetSprite(atlasName, spriteName); }) {
        sprite.SetSprite(atlasName, spriteName);
    } else {
        sprite.atlasName = atlasName;
        sprite.spriteName = spriteName;
    }
}
}  // namespace kputil_detail

class KpUtil {
public:
    // ---- the bus -------------------------------------------------------------------------------
    // With payload: the values are written in the order given, each by its own type.
    template <typename... Values>
    static bool SendGameEvent_NEW(GameEventType type, const Values&... values) {
        GameEvent ge(type, true);
        (ge.Write(values), ...);
        return GameEventSubject::Subject(ge, false);
    }

    // Without payload when no values are given; `callback` becomes the event's Callback.
    template <typename... Values>
    static bool SendGameEvent(GameEventType type, std::function<void()> callback, const Values&... values) {
        GameEvent ge(type, sizeof...(Values) > 0);
        ge.Callback = std::move(callback);
        (ge.Write(values), ...);
        return GameEventSubject::Subject(ge, false);
    }

    // The record goes first, then the values.
    template <typename Record, typename... Values>
    static bool SendGameEvent_Class(GameEventType type, const Record& record, const Values&... values) {
        GameEvent ge(type, true);
        ge.WriteClass(record);
        (ge.Write(values), ...);
        return GameEventSubject::Subject(ge, false);
    }

    static bool SendGameEvent_Load(GameEventType type) {
        GameEvent ge(type, false);
        return GameEventSubject::Subject(ge, true);
    }

    // ---- stored settings -----------------------------------------------------------------------
    // Keys are strings or PlayerPrefsKey members (stored under the member's name).
    template <typename K>
    static bool PlayerPrefs_HasKey(const K& key) {
        return HasKeyNamed(kputil_detail::KeyName(key));
    }
    // Floats and doubles are stored as floats, strings as strings, everything else (ints, bools,
    // enumerations) as integers; a bool as 1 or 0.
    template <typename K, typename V>
    static void PlayerPrefs_Set(const K& key, const V& value) {
        const std::string name = kputil_detail::KeyName(key);
        if constexpr (std::is_floating_point_v<V>) {
            SetFloatNamed(name, static_cast<float>(value));
        } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            SetStringNamed(name, std::string(std::string_view(value)));
        } else if constexpr (std::is_same_v<V, bool>) {
            SetIntNamed(name, value ? 1 : 0);
        } else {
            static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "PlayerPrefs_Set: number, bool, enum or text");
            SetIntNamed(name, static_cast<int>(value));
        }
    }
    // The stored value when the key exists; otherwise the default, which is stored first.
    template <typename K>
    static bool PlayerPrefs_Get(const K& key, bool defaultValue) {
        return GetBoolNamed(kputil_detail::KeyName(key), defaultValue);
    }
    template <typename K>
    static int PlayerPrefs_Get(const K& key, int defaultValue) {
        return GetIntNamed(kputil_detail::KeyName(key), defaultValue);
    }
    template <typename K>
    static float PlayerPrefs_Get(const K& key, float defaultValue) {
        return GetFloatNamed(kputil_detail::KeyName(key), defaultValue);
    }
    template <typename K>
    static std::string PlayerPrefs_Get(const K& key, const std::string& defaultValue) {
        return GetStringNamed(kputil_detail::KeyName(key), defaultValue);
    }
    template <typename K>
    static std::string PlayerPrefs_Get(const K& key, const char* defaultValue) {
        return GetStringNamed(kputil_detail::KeyName(key), defaultValue ? defaultValue : "");
    }
    // For the UserData key every stored setting is deleted first; then as the string getter.
    static std::string PlayerPrefabs_AuthRemove(PlayerPrefsKey key, const std::string& defaultValue);

    // ---- names and sprites ---------------------------------------------------------------------
    // "Prefabs/{name}": where the template of a screen or object lives among the resources.
    template <typename Name>
    static std::string GetPrefab_Path(const Name& name) {
        return "Prefabs/" + kputil_detail::KeyName(name);
    }
    // "{char_image_type}_{pose}".
    static std::string ToCharacterSpriteName(const Character_Node& row, CharacterSpriteName pose);
    // Points the sprite at the row's atlas and pose; does nothing without a row or sprite.
    template <typename Sprite>
    static void ChangeSprite(Sprite* sprite, const Character_Node* row, CharacterSpriteName pose) {
        if (!sprite || !row) return;
        kputil_detail::AssignSprite(*sprite, CharacterAtlasName(*row), ToCharacterSpriteName(*row, pose));
    }
    static std::string GetAchievementCode(const Achievement_Node& row);
    // True when the volume's tag is the member's name.
    template <typename Volume>
    static bool CompareTag(const Volume& collider, TagNames tag) {
        const auto name = kp::EnumName(tag);
        return name && collider.tag() == *name;
    }
    // Sets the text of the label and of every label below it, so shadow labels always match.
    template <typename Label>
    static void SetText(Label* label, const std::string& text) {
        if (!label) return;
        std::vector<Label*> labels;
        label->gameObject().template GetComponentsInChildren<Label>(labels, true);
        for (Label* l : labels) kputil_detail::AssignText(*l, text);
    }

    // ---- screen --------------------------------------------------------------------------------
    // Layout height of the screen class (GameManager's), else of the window's aspect ratio.
    static float GetScreenHeight();
    static float ScreenHeightFor(ResolutionType type);  // 0 for a value outside the six classes
    static float ScreenHeightForAspect(float widthOverHeight);
    static bool IsScreen3vs4();
    // On 3:4 screens only: every object below root carrying an Anchor is scaled to 0.75.
    template <typename Anchor>
    static void Resize3vs4(GameObject* root) {
        if (!root || !IsScreen3vs4()) return;
        std::vector<Anchor*> anchors;
        root->GetComponentsInChildren<Anchor>(anchors, true);
        for (Anchor* a : anchors) a->gameObject().localScale = Vec3(0.75f, 0.75f, 0.75f);
    }
    // The target's world position; while that is the origin, its parent's (a placeholder child
    // that was never moved stands for its parent).
    static Vec3 GetPosWorld(const GameObject* target);

    // ---- time, cipher, language ----------------------------------------------------------------
    // The device's current UTC date and time.
    static DateTime GetTime();
    static std::string EncryptString(std::string_view text, std::string_view password);
    // Nullopt for bad Base64 or a wrong password.
    static std::optional<std::string> DecryptString(std::string_view text, std::string_view password);
    static SystemLanguage GetCurrentLanguage();
    // The system language folded onto the caption table's languages.
    static SystemLanguage GetCaptionLanguage();
    static SystemLanguage CaptionLanguageOf(SystemLanguage systemLanguage);

private:
    static bool HasKeyNamed(const std::string& key);
    static void SetIntNamed(const std::string& key, int value);
    static void SetFloatNamed(const std::string& key, float value);
    static void SetStringNamed(const std::string& key, const std::string& value);
    static bool GetBoolNamed(const std::string& key, bool defaultValue);
    static int GetIntNamed(const std::string& key, int defaultValue);
    static float GetFloatNamed(const std::string& key, float defaultValue);
    static std::string GetStringNamed(const std::string& key, const std::string& defaultValue);
    static std::string CharacterAtlasName(const Character_Node& row);
};
