#pragma once

#include <string>

#include "platform/core/Json.h"

namespace bly {

/// The fixed texts that key the save, sign requests and stand for what a remote game server would issue. They are
/// settings: "savePasswordPrefix", "requestSalt", "localSessionToken", "localStatSerial", "localSaveKey".
/// `SaveSecrets::Get()`, read once a game.
struct SaveSecrets {
    std::string PasswordPrefix;  ///< Two upper-case letters.
    std::string RequestSalt;     ///< Nine digits and upper-case letters.
    std::string SessionToken;    ///< Five lower-case letters.
    std::string StatSerial;      ///< Ten lower-case letters.
    std::string SaveKey;         ///< Seven lower-case letters.

    /// Logs an error for a setting that is missing or malformed.
    SaveSecrets();
    static const SaveSecrets& Get();

    /// A copy for the debug log, with the token, session key and save key blanked out, however deep.
    static Json Masked(const Json& answer);
};

}  // namespace bly
