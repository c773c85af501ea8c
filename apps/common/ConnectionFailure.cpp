/*
 * Turns the text of a failed connection into one Portuguese message. explainConnectionFailure
 * names the server and user when known, adds the hint that advice picks by searching the text for
 * error codes and phrases, and ends with the text itself. Nothing here connects or reads a file:
 * the result depends only on the two arguments.
 */
#include "apps/common/ConnectionFailure.h"

#include <QStringList>
#include <QUrl>

namespace apps {

namespace {

// A plain case-sensitive search, so a code is found anywhere in the text, also in the middle of a
// stack of several errors.
bool hasCode(const QString& text, const QStringList& codes) {
    for (const QString& code : codes)
        if (text.contains(code))
            return true;
    return false;
}

QString blockName(const ConnectionSource& source) {
    return source.blockFile.isEmpty() ? QStringLiteral("do demo") : source.blockFile;
}

// The file an embedded plant's SERVER NAME names (file:/path?options, percent-encoded).
QString plantFile(const QString& serverName) {
    // Dropping five characters removes "file:", so the caller must have tested that prefix on the
    // trimmed name. The options are cut before decoding, so that an encoded question mark stays in
    // the path: "file:/data/my%20plant.db?mode=rw" gives "/data/my plant.db".
    const QString uri = serverName.trimmed().mid(5);
    return QUrl::fromPercentEncoding(uri.section(QLatin1Char('?'), 0, 0).toUtf8());
}

// The first match wins, so the order of the tests matters: a text with both ORA-01017 and
// ORA-12541 gets the advice on user and password, not the one on the network. A text that matches
// nothing gets the general advice at the end.
QString advice(const QString& text, const ConnectionSource& source) {
    const QString block = blockName(source);
    if (hasCode(text, {QStringLiteral("DPI-1047")}))
        return QStringLiteral(
            "Verifique a instalação do Oracle Client (Instant Client \"Basic\" ou \"Basic "
            "Light\", 64 bits): a pasta da libclntsh.so registrada com ldconfig ou em "
            "LD_LIBRARY_PATH.");
    if (hasCode(text, {QStringLiteral("ORA-01017")}))
        return QStringLiteral("Verifique o usuário e a senha (USER NAME e PASSWORD) no bloco de "
                              "conexão %1.")
            .arg(block);
    if (hasCode(text, {QStringLiteral("ORA-28000")}))
        return QStringLiteral("A conta do usuário está bloqueada no servidor: peça ao "
                              "administrador do banco de dados que a desbloqueie.");
    if (hasCode(text, {QStringLiteral("ORA-01979"), QStringLiteral("ORA-01924"),
                       QStringLiteral("ORA-01919")}))
        return QStringLiteral(
            "Verifique a função e a senha da função (RoleName e RolePassword no grupo "
            "[session]) no arquivo de configurações: $R10_CONFIG, ~/.config/r10ph/r10ph.conf "
            "ou /etc/r10ph/r10ph.conf.");
    // These failures are known by their wording instead of a code. If the Portuguese phrase and
    // the file name both disappeared from such a message, it would fall through to the general
    // advice.
    if (text.contains(QStringLiteral("arquivo de configurações")) ||
        text.contains(QStringLiteral("r10ph.conf")))
        return QStringLiteral(
            "Verifique o arquivo de configurações ($R10_CONFIG, ~/.config/r10ph/r10ph.conf ou "
            "/etc/r10ph/r10ph.conf): a senha da função em RolePassword no grupo [session], o "
            "arquivo legível só pelo dono (chmod 600) ou, o da instalação, root:r10ph com chmod "
            "640 e este usuário no grupo r10ph.");
    if (hasCode(text, {QStringLiteral("ORA-12154"), QStringLiteral("ORA-12514"),
                       QStringLiteral("ORA-12541"), QStringLiteral("ORA-12545"),
                       QStringLiteral("ORA-12170"), QStringLiteral("ORA-12543")})) {
        // An embedded plant has no network to check, so the same codes lead to advice about the
        // database file.
        if (source.serverName.trimmed().startsWith(QLatin1String("file:")))
            return QStringLiteral("Verifique se o arquivo do banco de dados %1 existe e se este "
                                  "usuário pode lê-lo e gravá-lo (SERVER NAME no bloco de "
                                  "conexão %2).")
                .arg(plantFile(source.serverName), block);
        return QStringLiteral("Verifique o nome do servidor (SERVER NAME) no bloco de conexão %1: "
                              "um nome do tnsnames.ora (pasta em TNS_ADMIN) ou "
                              "servidor:porta/serviço, e se o servidor responde pela rede.")
            .arg(block);
    }
    return QStringLiteral("Verifique o bloco de conexão %1 (SERVER NAME, USER NAME e "
                          "PASSWORD), o arquivo de configurações e a rede.")
        .arg(block);
}

} // namespace

QString explainConnectionFailure(const QString& serverText, const ConnectionSource& source) {
    QString who;
    // Without a server name the whole parenthesis is left out, the user name with it.
    if (!source.serverName.trimmed().isEmpty())
        who = QStringLiteral(" (servidor %1, usuário %2)")
                  .arg(source.serverName.trimmed(), source.userName.trimmed());
    // The three texts go in with a single arg call: chained calls would take a "%1" or "%2" inside
    // an inserted text for a placeholder.
    return QStringLiteral("Não foi possível conectar ao banco de dados da planta%1. %2 "
                          "Mensagem do servidor: %3")
        .arg(who, advice(serverText, source), serverText);
}

} // namespace apps
