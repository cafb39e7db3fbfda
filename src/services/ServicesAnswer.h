#pragma once
// Reads the bodies the online services server answers with. Every value the game takes is
// checked for its type and range first; a body that does not hold what its route promises reads
// as nullopt with the reason in `why`, so the request fails and the game plays on.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/OnlineServices.h"

struct ServicesAnswer {
    struct SignIn {
        std::string token;
        std::string playerId;
        std::string displayName;  // the player id when the answer names none
        std::optional<std::string> deviceSecret;
    };

    // The health answer's status text ("ok" when the server is available).
    static std::optional<std::string> HealthStatus(std::string_view body, std::string& why);
    static std::optional<SignIn> ReadSignIn(std::string_view body, std::string& why);
    // A link code and how long it stays valid (0 when the answer does not say).
    static std::optional<LinkCode> ReadLinkCode(std::string_view body, std::string& why);
    // One saved game with its bytes (`data`, Base64 in the body).
    static std::optional<SavedGameHandle> ReadSavedGame(std::string_view body, std::string& why);
    // The saved games' metadata, without bytes.
    static std::optional<std::vector<SavedGameHandle>> ReadSaveList(std::string_view body, std::string& why);
    static std::optional<StoreDocument> ReadDocument(std::string_view body, std::string& why);
    static std::optional<std::vector<StoreDocument>> ReadDocumentList(std::string_view body, std::string& why);
};
