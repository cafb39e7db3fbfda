#include "services/GameLinks.h"

#include "engine/PlayerPrefs.h"
#include "engine/platform/UrlOpener.h"

namespace GameLinks {
namespace {
struct Entry {
    GameLink link;
    const char* key;
    const char* value;
};

// The site is a placeholder under a reserved domain until the game has one; set the stored
// settings to point a build at the real pages.
constexpr Entry kLinks[] = {
    {GameLink::Community, "Link_Community", "https://skyhop.example/community"},
    {GameLink::Terms, "Link_Terms", "https://skyhop.example/terms"},
    {GameLink::Privacy, "Link_Privacy", "https://skyhop.example/privacy"},
    // The store page is "{scheme}details?id={package}": a web link, so that a desktop can open it
    // and anyone can follow it in a share's text.
    {GameLink::StoreScheme, "StoreLinkScheme", "https://play.google.com/store/apps/"},
};

const Entry& Find(GameLink link) {
    for (const Entry& e : kLinks)
        if (e.link == link) return e;
    return kLinks[0];
}
}  // namespace

const char* SettingKey(GameLink link) { return Find(link).key; }

const char* DefaultValue(GameLink link) { return Find(link).value; }

std::string Get(GameLink link) {
    const Entry& e = Find(link);
    if (PlayerPrefs::IsOpen() && PlayerPrefs::HasKey(e.key)) {
        std::string stored = PlayerPrefs::GetString(e.key);
        if (!stored.empty()) return stored;
    }
    return e.value;
}

bool Open(GameLink link) { return UrlOpener::Open(Get(link)); }

}  // namespace GameLinks
