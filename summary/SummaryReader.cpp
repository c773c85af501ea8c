#include "summary/SummaryReader.h"

#include "platform/db/Query.h"
#include "summary/SummaryStatements.h"

#include <cmath>
#include <map>
#include <set>

namespace summary {

namespace {

void setPeriodParams(db::Query& query, const SummaryChoices& choices) {
    query.paramByName(QStringLiteral("DATA_INICIO")).setAsDate(choices.period.from);
    query.paramByName(QStringLiteral("DATA_FIM")).setAsDate(choices.period.to);
    query.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(choices.line.value_or(0));
    query.paramByName(QStringLiteral("SITUACAO")).setAsInteger(choices.situacao);
}

int destinationKey(const db::Field& field) {
    return static_cast<int>(std::lround(field.asFloat()));
}

void readDailyFigures(db::Query& query, PeriodSummary& out) {
    const auto line = query.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO"));
    const auto lineName = query.fieldByName(QStringLiteral("DESCRICAO_LINHA"));
    const auto chamber = query.fieldByName(QStringLiteral("ID_CAMARA"));
    const auto chamberName = query.fieldByName(QStringLiteral("DESCRICAO_CAMARA"));
    const auto day = query.fieldByName(QStringLiteral("DATA_ABATE"));
    const auto halves = query.fieldByName(QStringLiteral("MEIAS_CARCACAS"));
    const auto notConforming = query.fieldByName(QStringLiteral("NAO_CONFORMES"));
    const auto readings = query.fieldByName(QStringLiteral("LEITURAS"));
    const auto sum = query.fieldByName(QStringLiteral("SOMA_PH"));
    const auto squares = query.fieldByName(QStringLiteral("SOMA_QUADRADOS_PH"));
    for (query.first(); !query.eof(); query.next()) {
        if (out.lines.empty() || out.lines.back().id != line.asFloat()) {
            out.lines.emplace_back();
            out.lines.back().id = line.asFloat();
            out.lines.back().description = lineName.asString();
        }
        auto& chambers = out.lines.back().chambers;
        if (chambers.empty() || chambers.back().id != chamber.asFloat()) {
            chambers.emplace_back();
            chambers.back().id = chamber.asFloat();
            chambers.back().description = chamberName.asString();
        }
        ChamberDay d;
        d.day = day.asDateTime().date();
        d.figures.halves = halves.asInteger();
        d.figures.notConforming = notConforming.asInteger();
        d.figures.readings = readings.asInteger();
        d.figures.sum = sum.isNull() ? 0 : sum.asFloat();
        d.figures.sumOfSquares = squares.isNull() ? 0 : squares.asFloat();
        chambers.back().days.push_back(std::move(d));
    }
}

struct LegendText {
    QString description, range, maturedRange;
};

std::map<int, LegendText> readLegendTexts(db::Connection& connection) {
    db::Query query(&connection);
    query.setSql(legendTextsStatement());
    query.open();
    std::map<int, LegendText> texts;
    const auto id = query.fieldByName(QStringLiteral("ID_DESTINO_ABATE"));
    const auto description = query.fieldByName(QStringLiteral("DESCRICAO"));
    const auto range = query.fieldByName(QStringLiteral("PH"));
    const auto maturedRange = query.fieldByName(QStringLiteral("PH_MATURADO"));
    for (query.first(); !query.eof(); query.next())
        texts[destinationKey(id)] = {description.asString(), range.asString(),
                                     maturedRange.asString()};
    return texts;
}

void readLegendRanges(db::Query& query, const std::map<int, LegendText>& texts,
                      PeriodSummary& out) {
    std::map<double, LineSummary*> lines;
    for (LineSummary& l : out.lines)
        lines[l.id] = &l;
    std::map<double, std::set<int>> used; // the destinations a line's halves went to
    const auto line = query.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO"));
    const auto chamber = query.fieldByName(QStringLiteral("ID_CAMARA"));
    const auto day = query.fieldByName(QStringLiteral("DATA_ABATE"));
    const auto destination = query.fieldByName(QStringLiteral("ID_DESTINO_ABATE"));
    const auto code = query.fieldByName(QStringLiteral("SIGLA"));
    const auto inRange = query.fieldByName(QStringLiteral("NA_FAIXA"));
    const auto ofDestination = query.fieldByName(QStringLiteral("DO_DESTINO"));
    for (query.first(); !query.eof(); query.next()) {
        const auto l = lines.find(line.asFloat());
        if (l == lines.end())
            continue;
        LineSummary& summary = *l->second;
        const int dest = destinationKey(destination);
        if (ofDestination.asInteger() > 0 && used[summary.id].insert(dest).second) {
            const auto text = texts.find(dest);
            LegendRange range;
            range.destination = dest;
            range.code = code.asString();
            if (text != texts.end()) {
                range.description = text->second.description;
                range.range = text->second.range;
                range.maturedRange = text->second.maturedRange;
            }
            summary.legend.push_back(std::move(range)); // in the legend's order
        }
        for (ChamberSummary& c : summary.chambers) {
            if (c.id != chamber.asFloat())
                continue;
            for (ChamberDay& d : c.days)
                if (d.day == day.asDateTime().date())
                    d.figures.inRange[dest] = inRange.asInteger();
            break;
        }
    }
}

void readPhDistribution(db::Query& query, PeriodSummary& out) {
    std::map<double, LineSummary*> lines;
    for (LineSummary& l : out.lines)
        lines[l.id] = &l;
    const auto line = query.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO"));
    const auto ph = query.fieldByName(QStringLiteral("VALOR_PH"));
    const auto count = query.fieldByName(QStringLiteral("QTDE"));
    for (query.first(); !query.eof(); query.next()) {
        const auto l = lines.find(line.asFloat());
        if (l != lines.end())
            l->second->phHistogram[static_cast<int>(std::lround(ph.asFloat() * 100))] +=
                count.asInteger();
    }
}

} // namespace

PeriodSummary readSummary(db::Connection& connection, const SummaryChoices& choices) {
    if (choices.situacao < 0 || choices.situacao > 2)
        throw ChoiceError(
            QStringLiteral("Situação inválida: %1 (0 Conforme, 1 Não Conforme, 2 Todas).")
                .arg(choices.situacao));
    PeriodSummary out;
    out.period = checkedPeriod(choices.period.from, choices.period.to);
    out.situacao = choices.situacao;

    db::Query query(&connection);
    query.setSql(dailyFiguresStatement());
    setPeriodParams(query, choices);
    query.open();
    readDailyFigures(query, out);
    if (out.lines.empty())
        return out;

    const auto texts = readLegendTexts(connection);
    query.setSql(legendRangesStatement());
    setPeriodParams(query, choices);
    query.open();
    readLegendRanges(query, texts, out);

    query.setSql(phDistributionStatement());
    setPeriodParams(query, choices);
    query.open();
    readPhDistribution(query, out);
    return out;
}

} // namespace summary
