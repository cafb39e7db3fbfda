// Fuzz target: arbitrary bytes as the body of every answer the online client reads. Nothing may
// crash, throw or hit undefined behaviour (the sanitizers watch); what a reader accepts must
// hold what it promises.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <spdlog/spdlog.h>

#include "core/VersionCheck.h"
#include "services/ServicesAnswer.h"

namespace {
void Check(bool holds) {
    if (!holds) std::abort();
}

void ReadFields(const StoreDocument& d) {
    Check(d.fields.is_object());
    for (const auto& [name, typed] : d.fields.items()) {
        (void)OnlineServices::FieldText(typed);
        (void)OnlineServices::FieldTimestamp(typed);
        if (auto text = OnlineServices::FieldText(typed)) (void)VersionCheck::ShopAdTimeOf(*text);
    }
}
}  // namespace

// A refused value is logged; millions of lines would only slow the run down.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string why;
    (void)ServicesAnswer::HealthStatus(body, why);
    if (auto s = ServicesAnswer::ReadSignIn(body, why)) Check(!s->token.empty() && !s->playerId.empty());
    if (auto c = ServicesAnswer::ReadLinkCode(body, why)) Check(c->validSeconds >= 0);
    if (auto h = ServicesAnswer::ReadSavedGame(body, why)) Check(h->playTimeMs >= 0 && h->size >= 0);
    if (auto list = ServicesAnswer::ReadSaveList(body, why))
        for (const SavedGameHandle& h : *list) Check(h.playTimeMs >= 0 && h.size >= 0 && h.data.empty());
    if (auto d = ServicesAnswer::ReadDocument(body, why)) ReadFields(*d);
    if (auto list = ServicesAnswer::ReadDocumentList(body, why))
        for (const StoreDocument& d : *list) ReadFields(d);
    // The cached remote configuration is the same kind of text.
    if (auto v = VersionCheck::Parse(std::string(body)))
        Check(v->Shop_Ad_Time >= 0 && v->Shop_Ad_Time <= VersionCheck::kMaxShopAdTime);
    return 0;
}
