#pragma once

#include <QString>
#include <optional>

namespace session {

// Installation settings of the session set-up. They are read from the first settings file
// found (R10_CONFIG, then ~/.config/r10ph/r10ph.conf, then /etc/r10ph/r10ph.conf; keys
// RoleName and RolePassword in the [session] group), and the environment variables
// R10_ROLE_NAME and R10_ROLE_PASSWORD override the file. Values are read verbatim (see
// readSettingsGroup). The password is never logged, printed or shown; a file that others
// may read or change is not used at all (its problem is kept in `unusable`).
struct SessionSettings {
    QString roleName = QStringLiteral("ZERIM_USER");
    QString rolePassword;
    // Key CallTimeoutSeconds: how long one round trip to the plant's Oracle server may take
    // before the statement fails (so a dead network cannot freeze the window); absent: the
    // Oracle driver's default (oracle::kDefaultCallTimeoutSeconds); 0: no limit of the
    // module's own.
    std::optional<int> callTimeoutSeconds;
    // Why the settings file found cannot be used; the session set-up then stops with it.
    QString unusable;

    static SessionSettings load();
    // Where the per-user settings file lives (for installers and the demo set-up).
    static QString userSettingsPath();
};

} // namespace session
