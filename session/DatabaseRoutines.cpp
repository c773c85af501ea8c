#include "session/DatabaseRoutines.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/SessionLoss.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"

#include <map>

namespace session {

TGlobal_Library* Global_Library = nullptr;

namespace {

db::Connection* sessionConnection() {
    if (!Global_Library)
        throw db::Error(QStringLiteral("Sessão de banco de dados não iniciada."));
    return &Global_Library->DBXConnection;
}

// The value column a staged value goes to, or null for kinds the staging table refuses.
const char* clausulaInColumn(db::VarType type) {
    switch (type) {
    case db::VarType::Int16:
    case db::VarType::Int32:
    case db::VarType::Single:
    case db::VarType::Double:
    case db::VarType::Currency:
    case db::VarType::Byte:
        return "NUMERO ) ";
    case db::VarType::DateTime:
        return "DATA )";
    case db::VarType::AnsiString:
    case db::VarType::UnicodeString:
        return "CARACTER ) ";
    default:
        return nullptr;
    }
}

// The staging insert for one value column, line by line as the routine has always sent it.
void prepareStaging(db::Query& query, const char* column) {
    query.addLine(QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , "));
    query.addLine(QString::fromLatin1(column));
    query.addLine(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
}

std::map<std::int32_t, std::uint64_t>& revisions() {
    static std::map<std::int32_t, std::uint64_t> byKey;
    return byKey;
}

bool isBmp(const QByteArray& bytes) {
    // A Windows bitmap file starts with "BM" and a 14-byte file header before the DIB.
    return bytes.size() > 14 + 12 && bytes.startsWith("BM");
}

} // namespace

std::unique_ptr<QImage> logotipoDeBytes(const QByteArray& bytes) {
    if (!isBmp(bytes))
        return nullptr;
    auto image = std::make_unique<QImage>();
    if (!image->loadFromData(bytes, "BMP") || image->isNull())
        return nullptr;
    return image;
}

std::unique_ptr<QImage> LerLogotipoEmpresa() {
    try {
        db::Query query(sessionConnection());
        query.addLine(QStringLiteral("SELECT LOGOTIPO FROM ZERIM_FIS.EMPRESA"));
        query.addLine(QStringLiteral(" WHERE CODIGO_EMPRESA = ZERIM.PKG_ZERIM.GET_EMPRESA"));
        query.open();
        if (query.isEmpty())
            return nullptr;
        const auto field = query.fieldByName(QStringLiteral("LOGOTIPO"));
        if (field.isNull())
            return nullptr;
        return logotipoDeBytes(field.asBytes());
    } catch (const db::SessionLost&) {
        throw; // the report cannot go on without its session
    } catch (...) {
        // A missing logo must never stop a report: any other failure gives no logo.
        return nullptr;
    }
}

QDateTime LerDataHoraServidor() {
    db::Query query(sessionConnection());
    query.setSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query.open();
    const QDateTime value = query.fieldByName(QStringLiteral("Data")).asDateTime();
    query.close();
    return value;
}

std::uint64_t clausulaInRevision(std::int32_t chave) {
    const auto& byKey = revisions();
    const auto it = byKey.find(chave);
    return it == byKey.end() ? 0 : it->second;
}

void LimparClausulaIn(std::int32_t chave) {
    // Counted before the statement: one that fails may still have changed the rows.
    ++revisions()[chave];
    db::Query query(sessionConnection());
    query.setSql(QStringLiteral("DELETE ZERIM.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    query.execSql();
}

void GravarClausulaIn(std::int32_t chave, const db::Value& valor) {
    const db::Value dados = valor; // private copy: the caller's value may change meanwhile
    const char* column = clausulaInColumn(dados.type());
    if (!column)
        throw db::Error(QStringLiteral("Tipo de dado inválido!"));
    ++revisions()[chave];
    db::Query query(sessionConnection());
    prepareStaging(query, column);
    query.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    query.paramByName(QStringLiteral("DADOS")).setValue(dados);
    query.execSql();
}

void GravarClausulasIn(std::int32_t chave, const std::vector<db::Value>& valores) {
    std::vector<const char*> columns;
    columns.reserve(valores.size());
    for (const db::Value& v : valores) {
        columns.push_back(clausulaInColumn(v.type()));
        if (!columns.back())
            throw db::Error(QStringLiteral("Tipo de dado inválido!"));
    }
    if (valores.empty())
        return;
    ++revisions()[chave];
    // Each run of values for one column is one statement's rows, in the list's order.
    for (std::size_t start = 0; start < valores.size();) {
        std::size_t end = start + 1;
        while (end < valores.size() && columns[end] == columns[start])
            ++end;
        db::Query query(sessionConnection());
        prepareStaging(query, columns[start]);
        query.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
        query.execSqlArray(end - start, [&](std::size_t row) {
            query.paramByName(QStringLiteral("DADOS")).setValue(valores[start + row]);
        });
        start = end;
    }
}

} // namespace session
