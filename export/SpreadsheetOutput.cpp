#include "export/SpreadsheetOutput.h"

#include "export/CsvExport.h"
#include "export/RegisterExtract.h"
#include "export/XlsxExport.h"

namespace exporting {

int writeSpreadsheet(TF_RMapaRegistroPHV6& window, const QString& fileName,
                     SpreadsheetFormat format) {
    const RegisterExtract extract = extractRegister(window);
    if (format == SpreadsheetFormat::Xlsx)
        writeXlsx(extract, fileName);
    else
        writeCsv(extract, fileName);
    int readings = 0;
    for (const OpeningExtract& opening : extract.openings)
        readings += static_cast<int>(opening.rows.size());
    return readings;
}

std::vector<rpt::FileExport> spreadsheetExports(TF_RMapaRegistroPHV6& window) {
    auto writer = [&window](SpreadsheetFormat format) {
        return [&window, format](const QString& fileName, const rpt::StatusCallback& status) {
            if (status)
                status(QStringLiteral("Gravando planilha..."));
            writeSpreadsheet(window, fileName, format);
        };
    };
    return {
        {QStringLiteral("Planilha Excel (*.xlsx)"), QStringLiteral("xlsx"),
         writer(SpreadsheetFormat::Xlsx)},
        {QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral("csv"),
         writer(SpreadsheetFormat::Csv)},
    };
}

void SpreadsheetOutput::write(TF_RMapaRegistroPHV6& window) {
    readings_ = writeSpreadsheet(window, fileName_, format_);
}

} // namespace exporting
