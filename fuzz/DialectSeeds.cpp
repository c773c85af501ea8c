// Writes the statements the module really sends, one file each, into the folder named on the
// command line: the dialect fuzzer starts from them. They are read from the built code, so
// the seeds follow every change of a statement without a copy to keep in step.
#include "report/PickerStatements.h"
#include "report/ReportStatements.h"
#include "summary/SummaryStatements.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    namespace s = report::statements;
    const QDate day(2026, 12, 15); // the fuzzer's demo plant ends on this day
    const std::vector<std::pair<const char*, QString>> statements = {
        {"report-linha-producao", s::Q_LinhaProducao},
        {"report-relatorio", s::Q_Relatorio},
        {"report-relatorio-item", s::Q_RelatorioItem},
        {"report-total", s::Q_Total},
        {"report-lotes", s::Q_Lotes},
        {"report-anomalias", s::Q_Anomalias},
        {"report-legenda", s::Q_Legenda},
        {"report-legenda-anomalias", s::qLegendaAnomalias},
        {"picker-destino", report::destinoPickerSql()},
        {"picker-lote", report::lotePickerSql(1, day.toString(QStringLiteral("dd/MM/yyyy")))},
        {"picker-camara", report::camaraPickerSql(1, day)},
        {"summary-daily-figures", summary::dailyFiguresStatement()},
        {"summary-legend-ranges", summary::legendRangesStatement()},
        {"summary-legend-texts", summary::legendTextsStatement()},
        {"summary-ph-distribution", summary::phDistributionStatement()},
    };
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const auto& [name, sql] : statements) {
        QFile file(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".sql")));
        const QByteArray bytes = sql.toUtf8();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size() || !file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
