// The report's data-set chains on a generated demo plant, through the module's own session:
// the chains must agree with each other the way the printed report relies on.
#include "plantdb/DemoData.h"
#include "platform/db/Driver.h"
#include "platform/db/Error.h"
#include "platform/db/UserAction.h"
#include "report/LegendStaging.h"
#include "report/RelatorioDataSets.h"
#include "session/DatabaseRoutines.h"
#include "tests/session/SessionFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace sessiontest;

const QDate kDay(2026, 12, 15);

class DataSetsOnDemoPlant : public ::testing::Test {
protected:
    static void SetUpTestSuite() {}
    void SetUp() override {
        plantdb::DemoOptions demo;
        demo.lastDay = kDay;
        demo.days = 1;
        demo.animalsPerDay = 60;
        demo.chambers = 4;
        plantdb::generateDemoData(f.plant.db().handle(), demo, kUser);
        f.sync(f.block(QStringLiteral("1")));
        sets = std::make_unique<report::RelatorioDataSets>(f.connection());
        sets->abrirLinhasProducao();
        ASSERT_FALSE(sets->cds_LinhaProducao.isEmpty());
        filters.idLinhaProducao =
            sets->cds_LinhaProducao.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
        filters.dataAbate = kDay;
    }

    // Rows staged under a key on the fixture's session; with a text, only those holding it.
    double stagedCount(int chave, const QString& text = {}) {
        QString sql =
            QStringLiteral("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN WHERE CHAVE = %1").arg(chave);
        if (!text.isNull())
            sql += QStringLiteral(" AND CARACTER = '%1'").arg(text);
        return scalar(f.connection(), sql).toDouble();
    }

    int itemRowsOfAllOpenings() {
        int rows = 0;
        for (sets->cds_Relatorio.first(); !sets->cds_Relatorio.eof(); sets->cds_Relatorio.next()) {
            sets->abrirItensETotais(filters);
            rows += sets->cds_RelatorioItem.recordCount();
        }
        return rows;
    }

    SessionFixture f;
    std::unique_ptr<report::RelatorioDataSets> sets;
    report::ReportFilters filters;
};

TEST_F(DataSetsOnDemoPlant, TheCurrentCompanysLinesComeFirst) {
    auto& lines = sets->cds_LinhaProducao;
    EXPECT_EQ(lines.fieldByName(QStringLiteral("CAMPO_ORDEM")).asInteger(), 1);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 1);
    int last = 1;
    for (lines.first(); !lines.eof(); lines.next()) {
        const int order = lines.fieldByName(QStringLiteral("CAMPO_ORDEM")).asInteger();
        EXPECT_GE(order, last);
        last = order;
    }
}

TEST_F(DataSetsOnDemoPlant, TotalsCountEveryListedHalfCarcass) {
    sets->abrirRelatorio(filters);
    auto& main = sets->cds_Relatorio;
    ASSERT_GT(main.recordCount(), 0);
    for (main.first(); !main.eof(); main.next()) {
        sets->abrirItensETotais(filters);
        double counted = 0;
        auto& totals = sets->CDS_Total;
        for (totals.first(); !totals.eof(); totals.next())
            counted += totals.fieldByName(QStringLiteral("QUANTIDADE")).asFloat();
        // The totals join the parameters with an outer join, the list with an inner one;
        // the demo's main company has its parameters row, so both see the same halves.
        EXPECT_DOUBLE_EQ(counted, sets->cds_RelatorioItem.recordCount());
        EXPECT_EQ(main.fieldByName(QStringLiteral("SITUACAO_FILTRO")).asString(),
                  QStringLiteral("Todas"));
        EXPECT_TRUE(main.fieldByName(QStringLiteral("TOTAL_HORAS")).isNull() ||
                    main.fieldByName(QStringLiteral("TOTAL_HORAS")).asString().contains(u':'));
    }
}

TEST_F(DataSetsOnDemoPlant, SituationsSplitTheSelection) {
    filters.situacao = 2;
    sets->abrirRelatorio(filters);
    const int all = itemRowsOfAllOpenings();
    int parts = 0;
    for (int situacao : {0, 1}) {
        filters.situacao = situacao;
        sets->abrirRelatorio(filters);
        parts += itemRowsOfAllOpenings();
    }
    // Records without a classification result are only listed under "Todas".
    EXPECT_GT(all, 0);
    EXPECT_LE(parts, all);
}

TEST_F(DataSetsOnDemoPlant, StagedListsRestrictTheReportAndEmptyFlagsIgnoreThem) {
    sets->abrirRelatorio(filters);
    const int openings = sets->cds_Relatorio.recordCount();
    ASSERT_GT(openings, 1);
    const int chamber =
        sets->cds_Relatorio.fieldByName(QStringLiteral("CODIGO_CAMARA")).asInteger();

    session::LimparClausulaIn(2);
    session::GravarClausulaIn(2, db::Value::fromInt32(chamber));
    sets->abrirRelatorio(filters); // flag off: the staged chamber does not matter
    EXPECT_EQ(sets->cds_Relatorio.recordCount(), openings);

    filters.filtrarCamara = true;
    sets->abrirRelatorio(filters);
    ASSERT_GE(sets->cds_Relatorio.recordCount(), 1);
    for (auto& m = sets->cds_Relatorio; !m.eof(); m.next())
        EXPECT_EQ(m.fieldByName(QStringLiteral("CODIGO_CAMARA")).asInteger(), chamber);

    session::LimparClausulaIn(4);
    session::GravarClausulaIn(4, db::Value::fromInt32(-1));
    filters.filtrarLote = true;
    sets->abrirRelatorio(filters);
    EXPECT_TRUE(sets->cds_Relatorio.isEmpty());
}

TEST_F(DataSetsOnDemoPlant, LegendStagingCoversTheWholeSelection) {
    sets->abrirRelatorio(filters);
    report::PrepararLegendas(f.connection(), *sets, filters);
    const int halves = sets->Q_Anomalias.recordCount();
    EXPECT_EQ(itemRowsOfAllOpenings(), halves);
    EXPECT_DOUBLE_EQ(scalar(f.connection(), QStringLiteral("SELECT COUNT(*) FROM "
                                                           "ZERIM.CLAUSULA_IN WHERE CHAVE = 5"))
                         .toDouble(),
                     halves);
    sets->abrirLegendaAnomalias();
    double reasons = 0;
    for (auto& l = sets->cdsLegendaAnomalias; !l.eof(); l.next())
        reasons += l.fieldByName(QStringLiteral("QTDE")).asFloat();
    EXPECT_GT(reasons, 0);
    // Running the step again rebuilds the keys instead of adding to them.
    report::PrepararLegendas(f.connection(), *sets, filters);
    EXPECT_DOUBLE_EQ(scalar(f.connection(), QStringLiteral("SELECT COUNT(*) FROM "
                                                           "ZERIM.CLAUSULA_IN WHERE CHAVE = 5"))
                         .toDouble(),
                     halves);
    sets->cds_Relatorio.first();
    sets->abrirLegenda();
    for (auto& l = sets->CDS_Legenda; !l.eof(); l.next())
        EXPECT_FALSE(l.fieldByName(QStringLiteral("CLASSIFICACAO_RASTREABILIDADE")).isNull());
}

// Re-staging rows the session already holds sends only the anomaly query; anything that
// may have changed them (a row staged by other means, a new session, data committed
// elsewhere) stages them again.
TEST_F(DataSetsOnDemoPlant, RestagingTheSameRowsWritesNothingAndAnyChangeRestages) {
    auto count = [&](int chave) { return stagedCount(chave); };
    report::PrepararLegendas(f.connection(), *sets, filters);
    const double halves = count(5);
    ASSERT_GT(halves, 0);
    ASSERT_GT(count(6), 0);

    // Where the server can tell nothing has changed since, not even the anomaly query goes.
    const std::uint64_t reread = f.connection().dataVersion() ? 0 : 1;
    auto sent = f.connection().statementsSent();
    report::PrepararLegendas(f.connection(), *sets, filters);
    EXPECT_EQ(f.connection().statementsSent() - sent, reread);
    EXPECT_EQ(count(5), halves);
    // Another selection reads its own rows.
    report::ReportFilters other = filters;
    other.situacao = 0;
    sent = f.connection().statementsSent();
    report::PrepararLegendas(f.connection(), *sets, other);
    EXPECT_GE(f.connection().statementsSent() - sent, 1u);
    EXPECT_LT(count(5), halves);
    report::PrepararLegendas(f.connection(), *sets, filters);
    EXPECT_EQ(count(5), halves);

    report::InserirClausulaIn(f.connection(), 5, QStringLiteral("XX"), 1);
    report::PrepararLegendas(f.connection(), *sets, filters);
    EXPECT_EQ(count(5), halves);

    f.connection().close();
    f.connection().open();
    ASSERT_EQ(count(5), 0);
    report::PrepararLegendas(f.connection(), *sets, filters);
    EXPECT_EQ(count(5), halves);

    // A commit elsewhere between two chambers of the same report: the second legend shows
    // what the server holds when it is read.
    report::PrepararLegendas(f.connection(), *sets, filters);
    f.plant.db().exec(QStringLiteral("DELETE FROM ZERIM_PEC__HISTORICO_ANOMALIA"));
    report::PrepararLegendas(f.connection(), *sets, filters);
    EXPECT_EQ(count(5), halves);
    EXPECT_EQ(count(6), 0);
}

// A register reads the legend's rows for every chamber; within one user action they are
// read once, also where the session cannot tell its data version (the Oracle driver): the
// next chamber of the same view sends nothing, a list staged again is read again, and the
// next action reads anew.
TEST_F(DataSetsOnDemoPlant, OneUserActionReadsTheLegendOnce) {
    auto sentBy = [&](const report::ReportFilters& chosen) {
        const auto before = f.connection().statementsSent();
        report::PrepararLegendas(f.connection(), *sets, chosen);
        return f.connection().statementsSent() - before;
    };
    {
        const db::UserAction view;
        ASSERT_GT(sentBy(filters), 1u);
        EXPECT_EQ(sentBy(filters), 0u) << "the next chamber of the same view";
        session::LimparClausulaIn(4);
        EXPECT_EQ(sentBy(filters), 1u) << "a list the anomaly source reads was staged again";
        EXPECT_EQ(sentBy(filters), 0u);
        report::ReportFilters other = filters;
        other.situacao = 0;
        EXPECT_GE(sentBy(other), 1u) << "another selection";
    }
    const db::UserAction next;
    EXPECT_GE(sentBy(filters), 1u);
    EXPECT_EQ(sentBy(filters), 0u);
}

// The session's own staging routines may clear or write the legend keys between two
// reports; the next staging must then write the rows again, not trust what it sent before.
TEST_F(DataSetsOnDemoPlant, LegendKeysTouchedByTheSharedRoutinesAreStagedAgain) {
    auto count = [&](int chave) { return stagedCount(chave); };
    report::PrepararLegendas(f.connection(), *sets, filters);
    const double halves = count(5), reasons = count(6);
    ASSERT_GT(halves, 0);
    ASSERT_GT(reasons, 0);

    const std::vector<std::pair<const char*, std::function<void()>>> touches{
        {"clear 5", [] { session::LimparClausulaIn(5); }},
        {"clear 6", [] { session::LimparClausulaIn(6); }},
        {"write 5",
         [] { session::GravarClausulaIn(5, db::Value::fromString(QStringLiteral("XX"))); }},
        {"write 6", [] { session::GravarClausulaIn(6, db::Value::fromInt32(3)); }},
    };
    for (const auto& [name, touch] : touches) {
        SCOPED_TRACE(name);
        touch();
        report::PrepararLegendas(f.connection(), *sets, filters);
        EXPECT_EQ(count(5), halves);
        EXPECT_EQ(count(6), reasons);
    }
    // Other keys leave the legend's rows alone: nothing is sent again.
    session::LimparClausulaIn(4);
    const auto sent = f.connection().statementsSent();
    report::PrepararLegendas(f.connection(), *sets, filters);
    EXPECT_EQ(f.connection().statementsSent() - sent, 1u);
}

// Refuses the staging rows of one key and text, as a server refuses rows of an array
// execution (batch errors), and passes everything else to the plant's own driver.
class RefusingDriver : public db::Driver {
public:
    explicit RefusingDriver(std::shared_ptr<db::Driver> inner) : inner_(std::move(inner)) {}
    std::set<std::pair<int, QString>> refused;

    bool accepts(const db::ConnectionParams& params) const override {
        return inner_->accepts(params);
    }
    std::unique_ptr<db::DriverConnection> connect(const db::ConnectionParams& params) override {
        return std::make_unique<Connection>(inner_->connect(params), refused);
    }

private:
    class Connection : public db::DriverConnection {
    public:
        Connection(std::unique_ptr<db::DriverConnection> inner,
                   const std::set<std::pair<int, QString>>& refused)
            : inner_(std::move(inner)), refused_(refused) {}
        void execute(const QString& sql, const db::BoundParams& params) override {
            inner_->execute(sql, params);
        }
        std::unique_ptr<db::Cursor> open(const QString& sql,
                                         const db::BoundParams& params) override {
            return inner_->open(sql, params);
        }
        std::optional<db::DataVersion> dataVersion() override { return inner_->dataVersion(); }
        void executeArray(const QString& sql, const std::vector<db::BoundParams>& rows,
                          const db::RowErrorHandler& onRowError) override {
            std::vector<db::BoundParams> accepted;
            std::vector<std::size_t> refusedRows;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (isRefused(rows[i]))
                    refusedRows.push_back(i);
                else
                    accepted.push_back(rows[i]);
            }
            inner_->executeArray(sql, accepted, onRowError);
            const db::Error error(QStringLiteral("ORA-12899: value too large for column"));
            for (std::size_t row : refusedRows) {
                if (!onRowError)
                    throw error;
                onRowError(row, error);
            }
        }

    private:
        bool isRefused(const db::BoundParams& row) const {
            int chave = -1;
            QString text;
            for (const auto& p : row) {
                if (p.name.compare(QStringLiteral("CHAVE"), Qt::CaseInsensitive) == 0)
                    chave = p.value.toInt();
                if (p.name.compare(QStringLiteral("HABILITACAO"), Qt::CaseInsensitive) == 0)
                    text = p.value.toString();
            }
            return refused_.count({chave, text}) > 0;
        }

        std::unique_ptr<db::DriverConnection> inner_;
        const std::set<std::pair<int, QString>>& refused_;
    };

    std::shared_ptr<db::Driver> inner_;
};

// A reason the server refuses is left out and the legend keeps the others; a destination it
// refuses stops the step with the server's text once the other rows are written, and the
// next step stages everything again instead of trusting the failed one.
TEST_F(DataSetsOnDemoPlant, RefusedReasonsAreSkippedARefusedDestinationStopsTheStep) {
    auto count = [&](int chave, const QString& text = {}) { return stagedCount(chave, text); };
    auto first = [&](int chave) {
        return scalar(f.connection(),
                      QStringLiteral("SELECT MIN(CARACTER) FROM ZERIM.CLAUSULA_IN WHERE CHAVE = %1")
                          .arg(chave))
            .toString();
    };
    report::PrepararLegendas(f.connection(), *sets, filters);
    const double halves = count(5), reasons = count(6);
    const QString destino = first(5), motivo = first(6);
    const double ofDestino = count(5, destino), ofMotivo = count(6, motivo);
    ASSERT_GT(ofMotivo, 0);
    ASSERT_LT(ofDestino, halves);

    auto refusing = std::make_shared<RefusingDriver>(
        db::DriverRegistry::instance().find(f.connection().params()));
    f.connection().close();
    f.connection().setDriver(refusing);
    f.connection().open();
    refusing->refused = {{6, motivo}};
    EXPECT_NO_THROW(report::PrepararLegendas(f.connection(), *sets, filters));
    EXPECT_EQ(count(5), halves);
    EXPECT_EQ(count(6), reasons - ofMotivo);

    f.connection().close();
    f.connection().open();
    refusing->refused = {{6, motivo}, {5, destino}};
    try {
        report::PrepararLegendas(f.connection(), *sets, filters);
        ADD_FAILURE() << "a refused destination must stop the step";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-12899"))) << e.what();
    }
    EXPECT_EQ(count(5), halves - ofDestino);
    EXPECT_EQ(count(6), reasons - ofMotivo);

    refusing->refused.clear();
    report::PrepararLegendas(f.connection(), *sets, filters);
    EXPECT_EQ(count(5), halves);
    EXPECT_EQ(count(6), reasons);
}

} // namespace
