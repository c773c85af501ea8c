/*
 * Builds the search dialog's SQL by joining fixed statement pieces, with the company number and a
 * quoted date between them where needed; the indexes used here depend on the order of the pieces.
 */
#include "report/PickerStatements.h"

#include "platform/db/FormatSettings.h"
#include "report/ReportStatements.h"

namespace report {

QString quotedLiteral(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString destinoPickerSql() { return statements::DestinoPickerPieces.join(QString()); }

QString lotePickerSql(qint64 codigoEmpresa, const QString& dateBoxText) {
    const auto& p = statements::LotePickerPieces;
    return p[0] + QString::number(codigoEmpresa) + p[1] + quotedLiteral(dateBoxText) + p[2] + p[3];
}

QString camaraPickerSql(qint64 codigoEmpresa, const QDate& dataAbate) {
    const auto& p = statements::CamaraPickerPieces;
    QString sql = p[0] + QString::number(codigoEmpresa);
    // Pieces 1 to 5 stand between the company and the date and the rest follow the date, so the
    // list needs at least six.
    for (int i = 1; i <= 5; ++i) sql += p[i];
    sql += quotedLiteral(db::FormatSettings::instance().formatDate(dataAbate));
    for (qsizetype i = 6; i < p.size(); ++i) sql += p[i];
    return sql;
}

} // namespace report
