// A failed connection told in Portuguese: what to check for each kind of failure, then the
// server's text as it came.
#include "apps/common/ConnectionFailure.h"

#include <gtest/gtest.h>

namespace {

// Each case passes one server text and one source through explainConnectionFailure and checks the
// result in three places: how it starts, the advice somewhere inside, and how it ends.
TEST(ConnectionFailure, SaysWhatToCheckThenTheServersOwnText) {
    // The server name is a file URI with an escaped space and a query. The advice must show it as
    // the plain path "/srv/planta nova.db", while the opening sentence repeats it as configured.
    const apps::ConnectionSource plant{QStringLiteral("/etc/r10ph/block"),
                                       QStringLiteral("file:/srv/planta%20nova.db?clock_offset=5"),
                                       QStringLiteral("PCP")};
    const apps::ConnectionSource oracle{QStringLiteral("/etc/r10ph/block"),
                                        QStringLiteral("oracle-planta:1521/ZERIMPRD"),
                                        QStringLiteral("PCP")};
    // `advice` is only a fragment the text must contain, so a case may stop before the sentence
    // does.
    struct Case {
        const char* name;
        apps::ConnectionSource source;
        const char* server;
        const char* advice;
    };
    // The first two cases send the same ORA-12154 text, so only the source can decide between
    // checking a database file and checking a server name. The last case has an error without
    // advice of its own and expects the general one.
    const Case cases[] = {
        {"missing plant file", plant,
         "ORA-12154: TNS:could not resolve the connect identifier specified",
         "Verifique se o arquivo do banco de dados /srv/planta nova.db existe e se este usuário "
         "pode lê-lo e gravá-lo (SERVER NAME no bloco de conexão /etc/r10ph/block)."},
        {"unknown Oracle service", oracle,
         "ORA-12154: TNS:could not resolve the connect identifier specified",
         "Verifique o nome do servidor (SERVER NAME) no bloco de conexão /etc/r10ph/block"},
        {"wrong password", oracle, "ORA-01017: invalid username/password; logon denied",
         "Verifique o usuário e a senha (USER NAME e PASSWORD) no bloco de conexão "
         "/etc/r10ph/block."},
        {"wrong role password", plant, "ORA-01979: missing or invalid password for role 'X'",
         "(RoleName e RolePassword no grupo [session])"},
        {"no Oracle Client", oracle,
         "O cliente Oracle não foi encontrado nesta estação.\nDPI-1047: Cannot locate a 64-bit "
         "Oracle Client library",
         "Verifique a instalação do Oracle Client"},
        {"settings others may read", plant,
         "O arquivo de configurações /etc/r10ph/r10ph.conf guarda uma senha e outros usuários "
         "podem lê-lo",
         "root:r10ph com chmod 640 e este usuário no grupo r10ph"},
        {"no role password", plant,
         "A senha do papel ZERIM_USER não está configurada (R10_ROLE_PASSWORD ou r10ph.conf).",
         "a senha da função em RolePassword no grupo [session]"},
        {"anything else", oracle, "ORA-03113: end-of-file on communication channel",
         "Verifique o bloco de conexão /etc/r10ph/block (SERVER NAME, USER NAME e PASSWORD)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The literals hold accented letters in UTF-8 and must be decoded before they are compared
        // with a QString.
        const QString server = QString::fromUtf8(k.server);
        const QString text = apps::explainConnectionFailure(server, k.source);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Não foi possível conectar ao banco de dados "
                                                   "da planta (servidor %1, usuário PCP). ")
                                        .arg(k.source.serverName)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(k.advice))) << text.toStdString();
        // Nothing may follow the server's text, and it must come through unchanged, including the
        // line break in the Oracle Client case.
        EXPECT_TRUE(text.endsWith(QStringLiteral(" Mensagem do servidor: ") + server))
            << text.toStdString();
    }
}

// An empty block path is what marks the demo here: the advice must then say "do demo" where a path
// would stand, and not leave a gap.
TEST(ConnectionFailure, TheDemoPlantNamesNoBlockFile) {
    const QString text = apps::explainConnectionFailure(
        QStringLiteral("ORA-01017: invalid username/password; logon denied"),
        {QString(), QStringLiteral("file:/tmp/demo.db"), QStringLiteral("PCP")});
    EXPECT_TRUE(text.contains(QStringLiteral("no bloco de conexão do demo.")))
        << text.toStdString();
}

} // namespace
