#include "report/LegendStaging.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/UserAction.h"
#include "report/CommaList.h"
#include "report/RelatorioDataSets.h"
#include "session/DatabaseRoutines.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>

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

// The legend rows a session was last given, by connection. Re-staging the very rows the
// session already holds writes nothing: a report re-stages the whole selection for every
// chamber, and on a big day that is some 24,000 rows each time for the same result.
// Besides this file only the session's shared staging routines write keys 5 and 6; their
// revision counts tell when they have touched the rows since.
struct StagedLegend {
    std::uint64_t session = 0;
    // The selection the rows were read for, and what the server held then: while it holds
    // the same, reading them again for the next chamber would return the very same rows.
    ReportFilters filters;
    std::optional<db::DataVersion> readAt;
    std::uint64_t revisionDestinos = 0;
    std::uint64_t revisionMotivos = 0;
    // Where the session cannot tell its data version (Oracle): the user action that read
    // the rows, and the revisions of the lists (keys 2, 3, 4) the anomaly source reads.
    std::uint64_t action = 0;
    std::array<std::uint64_t, 3> revisionLists{};
    QStringList destinos;
    QStringList motivos;
};

std::array<std::uint64_t, 3> listRevisions() {
    return {session::clausulaInRevision(2), session::clausulaInRevision(3),
            session::clausulaInRevision(4)};
}

// Whether the rows staged last are still the ones a read now would return.
bool stillCurrent(const StagedLegend& last, const db::Connection& connection,
                  const ReportFilters& filters, const std::optional<db::DataVersion>& version) {
    if (last.session != connection.sessionId() || !(last.filters == filters) ||
        last.revisionDestinos != session::clausulaInRevision(5) ||
        last.revisionMotivos != session::clausulaInRevision(6))
        return false;
    if (version)
        return last.readAt == version; // nothing committed or changed since
    // Without a data version, one user action reads them once: its own writes are counted
    // by the revisions, and a view shows the day as the action found it at its start (a
    // commit by another session meanwhile would otherwise change the legend between one
    // chamber and the next of the same register).
    const std::uint64_t action = db::UserAction::current();
    return action != 0 && last.action == action && last.revisionLists == listRevisions();
}

std::map<const db::Connection*, StagedLegend>& stagedLegends() {
    static std::map<const db::Connection*, StagedLegend> staged;
    return staged;
}

} // namespace

void InserirClausulaIn(db::Connection& connection, int chave, const QString& habilitacao,
                       double qtde) {
    if (chave == 5 || chave == 6)
        stagedLegends().erase(&connection);
    db::Query query(&connection);
    prepareInsert(query);
    setRow(query, chave, habilitacao, qtde);
    query.execSql();
}

void PrepararLegendas(db::Connection& connection, RelatorioDataSets& dataSets,
                      const ReportFilters& filters) {
    auto& staged = stagedLegends();
    const std::optional<db::DataVersion> version = connection.dataVersion();
    if (const auto last = staged.find(&connection);
        last != staged.end() && stillCurrent(last->second, connection, filters, version))
        return; // nothing has changed since these rows were read and staged
    // The anomaly source reads the list keys (2, 3, 4), never the legend keys: reading it
    // before they are cleared reads the same rows.
    dataSets.abrirAnomalias(filters);
    auto& anomalias = dataSets.Q_Anomalias;
    const auto sigla = anomalias.fieldByName(QStringLiteral("SIGLA"));
    const auto codigos = anomalias.fieldByName(QStringLiteral("ANOMALIAS"));
    StagedLegend rows;
    rows.session = connection.sessionId();
    rows.filters = filters;
    rows.readAt = version;
    rows.revisionDestinos = session::clausulaInRevision(5);
    rows.revisionMotivos = session::clausulaInRevision(6);
    rows.action = db::UserAction::current();
    rows.revisionLists = listRevisions();
    while (!anomalias.eof()) {
        rows.destinos << sigla.asString();
        if (!codigos.isNull())
            rows.motivos << splitCommaList(codigos.asString());
        anomalias.next();
    }
    const auto last = staged.find(&connection);
    if (last != staged.end() && last->second.session == rows.session &&
        last->second.revisionDestinos == rows.revisionDestinos &&
        last->second.revisionMotivos == rows.revisionMotivos &&
        last->second.destinos == rows.destinos && last->second.motivos == rows.motivos) {
        // The session holds exactly these rows already.
        last->second.filters = filters;
        last->second.readAt = version;
        last->second.action = rows.action;
        last->second.revisionLists = rows.revisionLists;
        return;
    }
    staged.erase(&connection);

    session::LimparClausulaIn(5);
    session::LimparClausulaIn(6);
    // Both keys' rows go as one array execution: one round trip instead of one per half
    // carcass and reason. One unreadable reason must not cost the legend its other reasons;
    // a refused destination stops the step, once the server has answered for every row.
    const auto destinos = static_cast<std::size_t>(rows.destinos.size());
    const auto motivos = static_cast<std::size_t>(rows.motivos.size());
    db::Query insert(&connection);
    prepareInsert(insert);
    std::optional<db::Error> refusedDestino;
    insert.execSqlArray(
        destinos + motivos,
        [&](std::size_t i) {
            if (i < destinos)
                setRow(insert, 5, rows.destinos[static_cast<qsizetype>(i)], 1);
            else
                setRow(insert, 6, rows.motivos[static_cast<qsizetype>(i - destinos)], 1);
        },
        [&](std::size_t row, const db::Error& error) {
            if (row < destinos && !refusedDestino)
                refusedDestino = error;
        });
    if (refusedDestino)
        throw *refusedDestino;
    // The clearing above counts as a touch; what stands now is this call's own.
    rows.revisionDestinos = session::clausulaInRevision(5);
    rows.revisionMotivos = session::clausulaInRevision(6);
    // The staging writes only the legend keys, which the anomaly source does not read: the
    // rows stay current after it, unless another session committed meanwhile.
    const std::optional<db::DataVersion> afterStaging = connection.dataVersion();
    rows.readAt = version && afterStaging && afterStaging->others == version->others ? afterStaging
                                                                                     : std::nullopt;
    staged.emplace(&connection, std::move(rows));
}

} // namespace report
