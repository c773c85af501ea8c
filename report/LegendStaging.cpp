#include "report/LegendStaging.h"

#include "platform/db/Query.h"
#include "report/CommaList.h"
#include "report/RelatorioDataSets.h"
#include "session/DatabaseRoutines.h"

#include <exception>

namespace report {

void InserirClausulaIn(db::Connection& connection, int chave, const QString& habilitacao,
                       double qtde) {
    db::Query query(&connection);
    query.addLine(QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)"));
    query.addLine(QStringLiteral("VALUES ( :CHAVE , :HABILITACAO, :QTDE )"));
    query.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    query.paramByName(QStringLiteral("HABILITACAO")).setAsString(habilitacao);
    query.paramByName(QStringLiteral("QTDE")).setAsFloat(qtde);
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
    while (!anomalias.eof()) {
        InserirClausulaIn(connection, 5, sigla.asString(), 1);
        if (!codigos.isNull()) {
            for (const QString& item : splitCommaList(codigos.asString())) {
                try {
                    InserirClausulaIn(connection, 6, item, 1);
                } catch (const std::exception&) {
                    // One unreadable reason must not cost the legend its other reasons.
                }
            }
        }
        anomalias.next();
    }
}

} // namespace report
