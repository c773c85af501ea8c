#include "oracle/OdpiContext.h"

#include "platform/db/Error.h"

#include <cstdlib>
#include <string>

namespace oracle {

namespace {

dpiContext* made = nullptr;

// ODPI-C's debug level bit that prints every statement it prepares, SET ROLE ... IDENTIFIED
// BY with its password among them.
constexpr long kPrintStatements = 16;

} // namespace

void keepStatementsOutOfOdpiTrace() {
    const char* level = std::getenv("DPI_DEBUG_LEVEL");
    if (!level)
        return;
    // Read as ODPI-C reads it when its context is first made (strtol, base 10).
    const long value = std::strtol(level, nullptr, 10);
    if ((value & kPrintStatements) == 0)
        return;
    const std::string kept = std::to_string(value & ~kPrintStatements);
    setenv("DPI_DEBUG_LEVEL", kept.c_str(), 1);
}

CallError errorFrom(const dpiErrorInfo& info) {
    CallError e;
    e.code = info.code;
    e.offset = info.offset;
    if (info.message && info.messageLength > 0)
        e.message =
            QString::fromUtf8(info.message, static_cast<qsizetype>(info.messageLength)).trimmed();
    if (e.message.isEmpty())
        e.message = QStringLiteral("ORA-%1").arg(info.code, 5, 10, QLatin1Char('0'));
    return e;
}

CallError lastError(dpiContext* context) {
    dpiErrorInfo info{};
    dpiContext_getError(context, &info);
    return errorFrom(info);
}

QString missingClientMessage(const QString& odpiText) {
    return QStringLiteral(
               "O cliente Oracle não foi encontrado nesta estação. Instale o Oracle Instant "
               "Client (pacote \"Basic\" ou \"Basic Light\", 64 bits) e torne a sua pasta "
               "conhecida. O ODPI-C procura a biblioteca libclntsh.so nesta ordem: na pasta da "
               "própria biblioteca libodpic; depois pelo carregador do sistema (as pastas de "
               "LD_LIBRARY_PATH, as do ldconfig, em /etc/ld.so.conf.d, depois execute "
               "ldconfig, e /lib e /usr/lib); por fim em $ORACLE_HOME/lib.\n%1")
        .arg(odpiText);
}

dpiContext* odpiContext() {
    if (made)
        return made;
    keepStatementsOutOfOdpiTrace();
    dpiContextCreateParams params{};
    params.defaultDriverName = "r10ph";
    params.defaultEncoding = "UTF-8";
    dpiErrorInfo info{};
    dpiContext* context = nullptr;
    if (dpiContext_createWithParams(DPI_MAJOR_VERSION, DPI_MINOR_VERSION, &params, &context,
                                    &info) != DPI_SUCCESS) {
        const CallError e = errorFrom(info);
        if (e.message.startsWith(QLatin1String("DPI-1047")))
            throw db::Error(missingClientMessage(e.message));
        throw db::Error(e.message);
    }
    // Kept for the life of the process: connections of any later session share it.
    made = context;
    return made;
}

} // namespace oracle
