#pragma once
// The game's outside addresses in one place. Each has a built-in default and a stored setting
// that overrides it (a release build, a staging site), so no address is written anywhere else.
#include <string>

enum class GameLink { Community, Terms, Privacy, StoreScheme };

namespace GameLinks {
// The stored setting of the link when it is set and not empty, else the built-in default.
std::string Get(GameLink link);
// The stored setting's key ("Link_Community", …; the store's is "StoreLinkScheme").
const char* SettingKey(GameLink link);
const char* DefaultValue(GameLink link);
// Opens a page link in the browser; false when the opener refused it (logged there).
bool Open(GameLink link);
}  // namespace GameLinks
