#include "export/SpreadsheetOutput.h"

#include "export/CsvExport.h"
#include "export/RegisterExtract.h"
#include "export/XlsxExport.h"

namespace exporting {

int writeSpreadsheet(report::ReportSource& source, const QString& fileName,
                     SpreadsheetFormat format) {
    const RegisterExtract extract = extractRegister(source);
    if (format == SpreadsheetFormat::Xlsx)
        writeXlsx(extract, fileName);
    else
        writeCsv(extract, fileName);
    int readings = 0;
    for (const OpeningExtract& opening : extract.openings)
        readings += static_cast<int>(opening.rows.size());
    return readings;
}

std::vector<rpt::FileExport> spreadsheetExports(report::ReportSource& source) {
    auto writer = [&source](SpreadsheetFormat format) {
        return [&source, format](const QString& fileName, const rpt::StatusCallback& status) {
            if (status)
                status(QStringLiteral("Gravando planilha..."));
            writeSpreadsheet(source, fileName, format);
        };
    };
    return {
        {QStringLiteral("Planilha Excel (*.xlsx)"), QStringLiteral("xlsx"),
         writer(SpreadsheetFormat::Xlsx)},
        {QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral("csv"),
         writer(SpreadsheetFormat::Csv)},
    };
}

void SpreadsheetOutput::write(report::ReportSource& source) {
    readings_ = writeSpreadsheet(source, fileName_, format_);
}

} // namespace exporting
