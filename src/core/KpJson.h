#pragma once
// Records to JSON and back, from one list of members per record:
//
//     struct GameStateInfo { GameState beforeState = GameState::Invalid; GameState currentState = ...; };
//     KP_RECORD(GameStateInfo, beforeState, currentState)
//     KP_ENUM(GameState, Invalid, Init, Ready, InPlay_Idle, InPlay_Jumping, GameOver)   (core/KpEnum.h)
//
// Writing keeps the declared order (then any computed members, see KpComputedOf). Reading
// matches keys exactly first, then without regard to case; unknown keys are ignored; a member
// whose value has the wrong type (or does not fit) is skipped while the rest of the object is
// still read, and so is a list element or map entry; enumerations read as numbers or names;
// numbers and bools also read from their text. Numbers are read at full precision (64-bit
// integers, doubles) and narrowed per member. Floats are single precision, written in their
// shortest round-trip digits ("1.0", "0.1", "1E+10"); NaN and the infinities as "NaN",
// "Infinity" and "-Infinity".
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/DateTime.h"
#include "core/KpEnum.h"

// JSON document with ordered keys; numbers at full precision, narrowed when a member is read.
using KpDoc = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                   std::uint64_t, double>;

namespace kp {

template <typename C, typename M>
struct Member {
    const char* name;
    M C::*ptr;
};
template <typename C, typename M>
constexpr Member<C, M> MakeMember(const char* name, M C::*ptr) {
    return {name, ptr};
}

// A read-only member computed from the record; written after the stored ones, never read.
template <typename Fn>
struct Computed {
    const char* name;
    Fn get;
};
template <typename Fn>
Computed<Fn> MakeComputed(const char* name, Fn fn) {
    return {name, fn};
}

template <typename T>
concept Record = requires { KpMembersOf(static_cast<const T*>(nullptr)); };
template <typename T>
concept HasComputed = requires { KpComputedOf(static_cast<const T*>(nullptr)); };

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The member of an object named `key`: exact match first, then without regard to case.
const KpDoc* FindKey(const KpDoc& object, std::string_view key);
// FindKey for a record's member: a key that exactly names one of `names` (the record's other
// stored or computed members) never stands in for it, so "InstallDate" never feeds "installDate".
const KpDoc* FindMemberKey(const KpDoc& object, std::string_view key, const std::vector<std::string_view>& names);
std::optional<int64_t> IntegerOf(const KpDoc& j);
std::optional<uint64_t> UnsignedOf(const KpDoc& j);
std::optional<float> FloatOf(const KpDoc& j);
std::optional<bool> BoolOf(const KpDoc& j);
std::optional<std::string> StringOf(const KpDoc& j);
// A double as the nearest float, overflowing to an infinity instead of undefined behaviour.
float NarrowToFloat(double value);
// The stored records' float text: shortest digits that read back to the same float; scientific
// ("1E+10", "1E-05") when the exponent is at least 7 (9 for more than 7 digits) or below -4,
// plain otherwise with ".0" on whole numbers. Finite values only.
std::string FloatText(float value);
// Compact JSON text; float-exact numbers in FloatText form.
std::string Dump(const KpDoc& doc);

// Member paths skipped while reading ("commonInfo.coin"), each once, in reading order.
using SkipList = std::vector<std::string>;
inline void NoteSkipped(SkipList* skipped, const std::string& path) {
    if (skipped && std::find(skipped->begin(), skipped->end(), path) == skipped->end()) skipped->push_back(path);
}
inline std::string JoinSkipped(const SkipList& skipped) {
    std::string out;
    for (const std::string& n : skipped) out += (out.empty() ? "" : ", ") + n;
    return out;
}
inline std::string MemberPath(const std::string& parent, const char* name) {
    return parent.empty() ? std::string(name) : parent + "." + name;
}
// ISO 8601 as the progress record stores it: up to seven fraction digits (trailing zeros
// dropped), "Z" for UTC, nothing for unspecified, "+hh:mm" for local; the smallest date plain.
std::string FormatIsoDate(const DateTime& value);
std::optional<DateTime> ParseIsoDate(std::string_view text);

template <typename T>
KpDoc ToDoc(const T& value);
template <typename T>
bool FromDoc(const KpDoc& j, T& out, SkipList* skipped = nullptr, const std::string& path = {});

// Every member name of record T, stored and computed.
template <typename T>
const std::vector<std::string_view>& MemberNamesOf() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        std::apply([&](const auto&... m) { (out.push_back(m.name), ...); }, KpMembersOf(static_cast<const T*>(nullptr)));
        if constexpr (HasComputed<T>)
            std::apply([&](const auto&... c) { (out.push_back(c.name), ...); },
                       KpComputedOf(static_cast<const T*>(nullptr)));
        return out;
    }();
    return names;
}

template <typename K>
std::string KeyText(const K& key) {
    if constexpr (std::is_enum_v<K>) {
        if (auto n = EnumName(key)) return std::string(*n);
        return std::to_string(static_cast<int64_t>(key));
    } else if constexpr (std::is_integral_v<K>) {
        return std::to_string(key);
    } else {
        return std::string(key);
    }
}

template <typename K>
std::optional<K> KeyFromText(const std::string& text) {
    if constexpr (std::is_enum_v<K>) {
        if (auto e = EnumFromName<K>(text)) return e;
        if (auto n = IntegerOf(KpDoc(text))) return static_cast<K>(*n);
        return std::nullopt;
    } else if constexpr (std::is_integral_v<K>) {
        if (auto n = IntegerOf(KpDoc(text))) return static_cast<K>(*n);
        return std::nullopt;
    } else {
        return K(text);
    }
}

template <typename T>
KpDoc ToDoc(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return KpDoc(value);
    } else if constexpr (std::is_enum_v<T>) {
        return KpDoc(static_cast<int64_t>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return KpDoc(static_cast<int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return KpDoc(static_cast<uint64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        const float f = static_cast<float>(value);
        if (f != f) return KpDoc("NaN");
        if (f == std::numeric_limits<float>::infinity()) return KpDoc("Infinity");
        if (f == -std::numeric_limits<float>::infinity()) return KpDoc("-Infinity");
        return KpDoc(static_cast<double>(f));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return KpDoc(value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return KpDoc(FormatIsoDate(value));
    } else if constexpr (IsOptional<T>::value) {
        return value ? ToDoc(*value) : KpDoc(nullptr);
    } else if constexpr (IsVector<T>::value) {
        KpDoc arr = KpDoc::array();
        for (const auto& v : value) arr.push_back(ToDoc(v));
        return arr;
    } else if constexpr (IsMap<T>::value) {
        KpDoc obj = KpDoc::object();
        for (const auto& [k, v] : value) obj[KeyText(k)] = ToDoc(v);
        return obj;
    } else {
        static_assert(Record<T>, "KpJson: declare the record's members with KP_RECORD");
        KpDoc obj = KpDoc::object();
        std::apply([&](const auto&... m) { ((obj[m.name] = ToDoc(value.*(m.ptr))), ...); },
                   KpMembersOf(static_cast<const T*>(nullptr)));
        if constexpr (HasComputed<T>)
            std::apply([&](const auto&... c) { ((obj[c.name] = ToDoc(c.get(value))), ...); },
                       KpComputedOf(static_cast<const T*>(nullptr)));
        return obj;
    }
}

// Reads `j` into `out`; false (and `out` untouched) when the value has the wrong type. What is
// dropped inside it (members, list elements, map entries) is noted in `skipped` under `path`.
template <typename T>
bool FromDoc(const KpDoc& j, T& out, SkipList* skipped, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
        auto v = BoolOf(j);
        if (v) out = *v;
        return v.has_value();
    } else if constexpr (std::is_enum_v<T>) {
        if (j.is_string())
            if (auto e = EnumFromName<T>(j.get_ref<const std::string&>())) {
                out = *e;
                return true;
            }
        auto v = IntegerOf(j);
        if (v) out = static_cast<T>(*v);
        return v.has_value();
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        auto v = IntegerOf(j);
        if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(*v);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        auto v = UnsignedOf(j);
        if (!v || *v > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(*v);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        auto v = FloatOf(j);
        if (v) out = static_cast<T>(*v);
        return v.has_value();
    } else if constexpr (std::is_same_v<T, std::string>) {
        auto v = StringOf(j);
        if (v) out = *v;
        return v.has_value();
    } else if constexpr (std::is_same_v<T, DateTime>) {
        if (!j.is_string()) return false;
        auto v = ParseIsoDate(j.get_ref<const std::string&>());
        if (v) out = *v;
        return v.has_value();
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type v{};
        if (!FromDoc(j, v, skipped, path)) return false;
        out = std::move(v);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T result;
        for (const auto& e : j) {
            typename T::value_type v{};
            // An element of the wrong type is dropped: a stand-in value could mean something.
            if (FromDoc(e, v, skipped, path)) result.push_back(std::move(v));
            else NoteSkipped(skipped, path);
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsMap<T>::value) {
        if (!j.is_object()) return false;
        T result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto key = KeyFromText<typename T::key_type>(it.key());
            typename T::mapped_type v{};
            if (key && FromDoc(it.value(), v, skipped, path)) result[*key] = std::move(v);
            else NoteSkipped(skipped, path);
        }
        out = std::move(result);
        return true;
    } else {
        static_assert(Record<T>, "KpJson: declare the record's members with KP_RECORD");
        if (!j.is_object()) return false;
        std::apply(
            [&](const auto&... m) {
                ((void)[&] {
                    const KpDoc* v = FindMemberKey(j, m.name, MemberNamesOf<T>());
                    if (!v) return;
                    const std::string at = MemberPath(path, m.name);
                    // null clears optional members; other members of the wrong type keep theirs
                    if (!FromDoc(*v, out.*(m.ptr), skipped, at)) NoteSkipped(skipped, at);
                }(),
                 ...);
            },
            KpMembersOf(static_cast<const T*>(nullptr)));
        return true;
    }
}

}  // namespace kp

class KpJson {
public:
    // Compact JSON text of a record (or any supported value).
    template <typename T>
    static std::string Serialize(const T& value) {
        return kp::Dump(kp::ToDoc(value));
    }
    // Parses text into `out` (which keeps its values for members the text lacks); false when
    // the text is not JSON or not of the right shape. What was skipped lands in `skipped`.
    template <typename T>
    static bool Deserialize(std::string_view text, T& out, kp::SkipList* skipped = nullptr) {
        KpDoc doc = KpDoc::parse(text.begin(), text.end(), nullptr, false);
        if (doc.is_discarded()) return false;
        return kp::FromDoc(doc, out, skipped);
    }
    template <typename T>
    static std::optional<T> Deserialize(std::string_view text) {
        T out{};
        if (!Deserialize(text, out)) return std::nullopt;
        return out;
    }
    // The same under the names the game's callers use.
    template <typename T>
    static std::string Encode(const T& value) {
        return Serialize(value);
    }
    template <typename T>
    static std::optional<T> Decode(std::string_view text) {
        return Deserialize<T>(text);
    }
};

// ---- member lists ----------------------------------------------------------------------------

#define KP_MEMBER_ENTRY(T, m) ::kp::MakeMember(#m, &T::m)

// Declares the stored members of record T, in the order they are written.
#define KP_RECORD(T, ...) \
    inline auto KpMembersOf(const T*) { return std::make_tuple(KP_FOR_EACH(KP_MEMBER_ENTRY, T, __VA_ARGS__)); }
