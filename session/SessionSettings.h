#pragma once

#include <QString>

namespace session {

// Installation settings of the session set-up. They are read from the first settings file
// found (R10_CONFIG, then ~/.config/r10ph/r10ph.conf, then /etc/r10ph/r10ph.conf; keys
// RoleName and RolePassword in the [session] group), and the environment variables
// R10_ROLE_NAME and R10_ROLE_PASSWORD override the file. The password is never logged,
// printed or shown; keep the file readable by its owner only.
struct SessionSettings {
    QString roleName = QStringLiteral("ZERIM_USER");
    QString rolePassword;
    // Key CallTimeoutSeconds: how long one round trip to the plant's Oracle server may take
    // before the statement fails (so a dead network cannot freeze the window); 0 or absent:
    // no limit of the module's own.
    int callTimeoutSeconds = 0;

    static SessionSettings load();
    // Where the per-user settings file lives (for installers and the demo set-up).
    static QString userSettingsPath();
};

} // namespace session
