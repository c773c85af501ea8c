#include "report/LegendStaging.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "report/CommaList.h"
#include "report/RelatorioDataSets.h"
#include "session/DatabaseRoutines.h"

namespace report {

namespace {

void prepareInsert(db::Query& query) {
    query.addLine(QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)"));
    query.addLine(QStringLiteral("VALUES ( :CHAVE , :HABILITACAO, :QTDE )"));
}

void setRow(db::Query& query, int chave, const QString& habilitacao, double qtde) {
    query.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    query.paramByName(QStringLiteral("HABILITACAO")).setAsString(habilitacao);
    query.paramByName(QStringLiteral("QTDE")).setAsFloat(qtde);
}

} // namespace

void InserirClausulaIn(db::Connection& connection, int chave, const QString& habilitacao,
                       double qtde) {
    db::Query query(&connection);
    prepareInsert(query);
    setRow(query, chave, habilitacao, qtde);
    query.execSql();
}

void PrepararLegendas(db::Connection& connection, RelatorioDataSets& dataSets,
                      const ReportFilters& filters) {
    session::LimparClausulaIn(5);
    session::LimparClausulaIn(6);
    dataSets.abrirAnomalias(filters);
    auto& anomalias = dataSets.Q_Anomalias;
    const auto sigla = anomalias.fieldByName(QStringLiteral("SIGLA"));
    const auto codigos = anomalias.fieldByName(QStringLiteral("ANOMALIAS"));
    QStringList destinos, motivos;
    while (!anomalias.eof()) {
        destinos << sigla.asString();
        if (!codigos.isNull())
            motivos << splitCommaList(codigos.asString());
        anomalias.next();
    }
    // The rows the row-by-row staging would insert, each key sent as one array execution:
    // the same rows on the server when the legend is read, two round trips instead of one
    // per half carcass and reason (a big day re-stages some 24,000 rows for every chamber).
    db::Query insert(&connection);
    prepareInsert(insert);
    insert.execSqlArray(static_cast<std::size_t>(destinos.size()), [&](std::size_t i) {
        setRow(insert, 5, destinos[static_cast<qsizetype>(i)], 1);
    });
    insert.execSqlArray(
        static_cast<std::size_t>(motivos.size()),
        [&](std::size_t i) { setRow(insert, 6, motivos[static_cast<qsizetype>(i)], 1); },
        // One unreadable reason must not cost the legend its other reasons.
        [](std::size_t, const db::Error&) {});
}

} // namespace report
