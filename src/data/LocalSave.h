#pragma once

#include <optional>
#include <string>

namespace bly {

/// The encrypted local save in the stored preferences: "save" (the cipher text in Base64), "serial" (Base64 of the
/// digest of the plain text, which is also the cipher's salt) and "uniqueid" (the variable part of the password).
/// One a game: `LocalSave::Get()`.
///
/// A save that is there but cannot be read is copied aside into the data folder before anything may replace it; if
/// even that fails, nothing is saved for the rest of the game.
class LocalSave {
public:
    static LocalSave& Get();

    /// Encrypts and stores `text`, flushing the preferences. False, with the old save left in place, on failure.
    /// `cipherText` and `serial` receive what was stored, for the cloud copy.
    bool Write(const std::string& text, const std::string& uniqueId, std::string* cipherText = nullptr,
               std::string* serial = nullptr);
    /// The stored plain text when it decrypts and matches its digest; none when there is no save or it is unusable,
    /// in which case an unusable one has been set aside.
    std::optional<std::string> Read();
    /// For a decrypted text that turned out not to be a save document.
    void SetAside(const std::string& reason);

    /// The file the last unusable save was copied to; empty when none was.
    const std::string& AsideFile() const { return _asideFile; }

    static std::string Password(const std::string& uniqueId);

private:
    bool _blocked = false;  ///< An unusable save could not be set aside, so it must not be replaced.
    std::string _asideFile;
};

}  // namespace bly
