#pragma once
// One event on the bus: its type, an ordered little-endian payload and optional callbacks.
// Handlers read the payload in the order the sender wrote it; the bus rewinds it for each one.
#include <any>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/GameEventType.h"

class GameObject;

// Growable byte buffer with a read position; the first bytes live inline so most events need
// no heap memory.
class PayloadStream {
public:
    void Append(const void* data, size_t n);
    // Copies n bytes at the read position; false (and nothing read) past the end.
    bool Read(void* out, size_t n);
    void Rewind() { pos_ = 0; }
    void Truncate() { size_ = pos_ = 0; heap_.clear(); }
    size_t size() const { return size_; }
    size_t position() const { return pos_; }
    const uint8_t* data() const { return heap_.empty() ? inline_ : heap_.data(); }

private:
    static constexpr size_t kInline = 48;
    uint8_t inline_[kInline] = {};
    std::vector<uint8_t> heap_;
    size_t size_ = 0;
    size_t pos_ = 0;
};

class GameEvent {
public:
    GameEventType event_type = GameEventType::PlaySound;
    bool use_memory_stream = false;
    std::unique_ptr<std::vector<std::function<void()>>> Callback_List;  // run by index; no sender sets it
    std::function<void()> Callback;                                     // one-shot
    GameObject* sender = nullptr;                                       // no sender sets it
    std::function<void()> Callback_GameEventSubject;                    // set by the bus in load mode

    GameEvent() = default;
    GameEvent(GameEventType type, bool useMemoryStream) { Init(type, useMemoryStream); }
    virtual ~GameEvent() = default;
    GameEvent(GameEvent&&) = default;
    GameEvent& operator=(GameEvent&&) = default;

    void Init(GameEventType type, bool useMemoryStream);
    // Drops the payload and the callback list.
    void Close();
    // Rewinds the payload to its first value.
    void Reset();
    // Called by the bus after the last handler.
    virtual void HandleUsedEvent() {}
    // Moves this event to the heap, keeping its dynamic type (for the off-thread queue).
    virtual std::unique_ptr<GameEvent> MoveToHeap() { return std::make_unique<GameEvent>(std::move(*this)); }

    // Writing. Each value is written by its own type: 64-bit ints 8 bytes, 32-bit ints 4, double 8,
    // float 4, bool 1, strings as a varint byte length and UTF-8, anything else (enumerations) as a
    // 4-byte integer.
    void Write(int64_t v) { WriteRaw(&v, 8); }
    void Write(uint64_t v) { WriteRaw(&v, 8); }
    void Write(int32_t v) { WriteRaw(&v, 4); }
    void Write(double v) { WriteRaw(&v, 8); }
    void Write(float v) { WriteRaw(&v, 4); }
    void Write(bool v) {
        const uint8_t b = v ? 1 : 0;
        WriteRaw(&b, 1);
    }
    void Write(std::string_view s);
    void Write(const std::string& s) { Write(std::string_view(s)); }
    void Write(const char* s) { Write(std::string_view(s ? s : "")); }
    template <typename T>
        requires(std::is_enum_v<T> || (std::is_integral_v<T> && sizeof(T) < 8 && !std::is_same_v<T, bool> &&
                                       !std::is_same_v<T, int32_t>))
    void Write(T v) {
        const int32_t i = static_cast<int32_t>(v);
        WriteRaw(&i, 4);
    }

    // Stores one whole record; ReadClass hands every reader its own copy.
    template <typename T>
    void WriteClass(const T& record) {
        if (!use_memory_stream) return;
        record_ = record;
    }

    // Reading. Without a payload every reader returns its type's default.
    int32_t ReadInt() { return ReadPod<int32_t>(); }
    int64_t ReadLong() { return ReadPod<int64_t>(); }
    float ReadFloat() { return ReadPod<float>(); }
    double ReadDouble() { return ReadPod<double>(); }
    bool ReadBool() { return ReadPod<uint8_t>() != 0; }
    std::string ReadString();
    template <typename E>
    E ReadEnum() {
        return static_cast<E>(ReadPod<int32_t>());
    }
    template <typename T>
    std::optional<T> ReadClass() const {
        if (!use_memory_stream || !record_.has_value()) return std::nullopt;
        if (const T* r = std::any_cast<T>(&record_)) return *r;
        return std::nullopt;
    }

    // Runs Callback if present, then clears it.
    void OnCallBack();
    // Runs entry i of Callback_List if present, then clears that entry.
    void OnCallBackList(int i);

    const PayloadStream* stream() const { return stream_ ? &*stream_ : nullptr; }

private:
    void WriteRaw(const void* data, size_t n) {
        if (stream_) stream_->Append(data, n);
    }
    template <typename T>
    T ReadPod() {
        T v{};
        if (!stream_) return v;
        [[maybe_unused]] const bool ok = stream_->Read(&v, sizeof(T));
        assert(ok && "read past the end of an event payload");
        return v;
    }

    std::optional<PayloadStream> stream_;
    std::any record_;
};

// Same construction as GameEvent, no behaviour of its own.
class NetworkGameEvent : public GameEvent {
public:
    using GameEvent::GameEvent;
    std::unique_ptr<GameEvent> MoveToHeap() override { return std::make_unique<NetworkGameEvent>(std::move(*this)); }
};
