/*
 * Keeps an event's values in a growable byte buffer and its callbacks beside it. The bytes carry
 * no type marks, so values must be read in the order and with the types they were written. Without
 * a buffer, writes are dropped and reads give defaults.
 */
#include "core/GameEvent.h"

void PayloadStream::Append(const void* data, size_t n) {
    if (heap_.empty() && size_ + n <= kInline) {
        std::memcpy(inline_ + size_, data, n);
    } else {
        // The first write that does not fit moves everything to the heap: with 40 bytes held, 10
        // more exceed the 48 inline ones. Later writes stay there until Truncate.
        if (heap_.empty()) heap_.assign(inline_, inline_ + size_);
        heap_.resize(size_ + n);
        std::memcpy(heap_.data() + size_, data, n);
    }
    size_ += n;
}

bool PayloadStream::Read(void* out, size_t n) {
    if (pos_ + n > size_) return false;
    std::memcpy(out, data() + pos_, n);
    pos_ += n;
    return true;
}

void GameEvent::Init(GameEventType type, bool useMemoryStream) {
    event_type = type;
    use_memory_stream = useMemoryStream;
    if (useMemoryStream) {
        if (stream_) {
            stream_->Rewind();
            stream_->Truncate();
        } else {
            stream_.emplace();
        }
    }
}

void GameEvent::Close() {
    stream_.reset();
    record_.reset();
    if (Callback_List) Callback_List->clear();
    Callback_List.reset();
}

void GameEvent::Reset() {
    if (use_memory_stream && stream_) stream_->Rewind();
}

void GameEvent::Write(std::string_view s) {
    if (!stream_) return;
    uint64_t len = s.size();
    // The body runs at least once, so an empty string still writes the zero length byte ReadString
    // expects. A length of 300 becomes 0xAC 0x02.
    do {  // 7 bits a byte, lowest group first, top bit on all but the last
        uint8_t byte = len & 0x7Fu;
        len >>= 7;
        if (len) byte |= 0x80u;
        stream_->Append(&byte, 1);
    } while (len);
    stream_->Append(s.data(), s.size());
}

std::string GameEvent::ReadString() {
    if (!stream_) return {};
    uint64_t len = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        uint8_t byte = 0;
        if (!stream_->Read(&byte, 1)) {
            assert(false && "read past the end of an event payload");
            return {};
        }
        len |= uint64_t(byte & 0x7Fu) << shift;
        if (!(byte & 0x80u)) break;
    }
    std::string out(len, '\0');
    if (len && !stream_->Read(out.data(), len)) {
        assert(false && "read past the end of an event payload");
        return {};
    }
    return out;
}

void GameEvent::OnCallBack() {
    if (!Callback) return;
    // Moved out and cleared before the call, so the callback can set a new Callback without it
    // being wiped afterwards.
    auto cb = std::move(Callback);
    Callback = nullptr;
    cb();
}

void GameEvent::OnCallBackList(int i) {
    if (!Callback_List || i < 0 || static_cast<size_t>(i) >= Callback_List->size()) return;
    auto cb = std::move((*Callback_List)[static_cast<size_t>(i)]);
    (*Callback_List)[static_cast<size_t>(i)] = nullptr;
    if (cb) cb();
}
