/*
 * Files the registers of past slaughter days as PDFs, at most one per line and day.
 * fileCompleteDays locks the folder, takes the server's time once, and hands each line's days to
 * Filing, which skips, postpones, lists or writes each one. The files present in the folder are
 * the only memory between runs. Counts gather in one FilingResult, which filingSummary puts into
 * words.
 */
#include "apps/r10-batch/DailyFiling.h"

#include "apps/r10-batch/BatchRenderer.h"
#include "apps/r10-batch/SlaughterDays.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "session/DatabaseRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <vector>

namespace batch {

namespace {

// The id is a double because the field is read as a float and ReportChoices takes it so; it is
// printed with no decimals.
struct Line {
    double id = 0;
    QString name;
};

// The lines the report window offers, as an inspector would choose them one by one.
std::vector<Line> activeLines() {
    // A window of its own, never shown, is filled just to read its list and is gone when this
    // returns; render makes another for each register.
    report::TF_RMapaRegistroPHV6 window;
    window.prepareShow();
    db::DataSet& set = window.DataSets.cds_LinhaProducao;
    std::vector<Line> lines;
    for (int row = 0; row < set.recordCount(); ++row) {
        // Records are numbered from 1, and fieldByName reads the current record, so the move must
        // come before the fields are read.
        set.setRecNo(row + 1);
        lines.push_back({set.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat(),
                         set.fieldByName(QStringLiteral("DESCRICAO")).asString()});
    }
    return lines;
}

QString dateText(QDate day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString lineText(const Line& line) {
    return QStringLiteral("linha %1 (%2)").arg(QString::number(line.id, 'f', 0), line.name);
}

QString fileName(const QString& folder, const Line& line, QDate day, bool incomplete) {
    return QDir(folder).filePath(QStringLiteral("R10-%1-%2%3.pdf")
                                     .arg(QString::number(line.id, 'f', 0),
                                          day.toString(Qt::ISODate),
                                          incomplete ? QStringLiteral("-incompleto") : QString()));
}

class Filing {
public:
    Filing(const FilingChoices& choices, const LogLine& journal, const LogLine& errors)
        : choices_(choices), journal_(journal), errors_(errors) {}

    // Decides the fate of one day, in this order: filed already, still waiting, only to be listed,
    // to be written. now is passed in so that all days of a run are measured against the same
    // moment.
    void day(const Line& line, const SlaughterDay& day, const QDateTime& now) {
        const QString complete = fileName(choices_.folder, line, day.day, false);
        const QString incomplete = fileName(choices_.folder, line, day.day, true);
        // Either name ends the matter, without a count or a log line. A day filed as incomplete is
        // therefore not filed again when its collection ends later.
        if (QFileInfo::exists(complete) || QFileInfo::exists(incomplete))
            return; // filed already
        // Counted from the end of the day after slaughter, when collection normally ends.
        const QDateTime deadline =
            QDateTime(day.day.addDays(2), QTime(0, 0)).addSecs(qint64(choices_.graceHours) * 3600);
        // For a slaughter on 10 March with 48 hours of grace, the deadline is 12 March 00:00 plus
        // 48 hours, that is 14 March 00:00, and that very minute already counts as late. A
        // complete day is never late, however long ago its deadline passed.
        const bool late = !day.complete() && now >= deadline;
        if (!day.complete() && !late) {
            // Waiting days are counted in both modes, but are told in the log only when listing.
            ++result_.waiting;
            if (choices_.listOnly)
                journal_(QStringLiteral("%1, abate de %2: aguardando o fim da coleta (%3 de %4 "
                                        "abertura(s) de câmara encerrada(s); prazo %5)")
                             .arg(lineText(line), dateText(day.day))
                             .arg(day.collected)
                             .arg(day.openings)
                             .arg(deadline.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
            return;
        }
        // Listing stops here, before write, so filed, incomplete and failed stay at zero in that
        // mode.
        if (choices_.listOnly) {
            journal_(QStringLiteral("%1, abate de %2: %3 (%4 abertura(s) de câmara, %5 "
                                    "leitura(s))")
                         .arg(lineText(line), dateText(day.day),
                              late ? QStringLiteral("a arquivar como incompleto, prazo vencido")
                                   : QStringLiteral("completo, a arquivar"))
                         .arg(day.openings)
                         .arg(day.readings));
            return;
        }
        write(line, day, late ? incomplete : complete, late);
    }

    const FilingResult& result() const { return result_; }

private:
    // Renders one register and records the outcome. A std::exception is caught here, so that one
    // bad day does not stop the remaining days and lines.
    void write(const Line& line, const SlaughterDay& day, const QString& file, bool late) {
        ReportChoices report;
        report.line = line.id;
        report.slaughterDate = day.day;
        report.situation = 2; // "Todas": the whole register
        ExportChoices files;
        files.pdf = file;
        try {
            const RenderResult written = render(report, files);
            // Counted only after render has returned, so a refused or failed register does not
            // appear as filed.
            ++result_.filed;
            if (late) {
                ++result_.incomplete;
                // The openings without an end of collection are the difference: with 12 openings
                // and 9 collected, the line says 3 of 12.
                journal_(QStringLiteral("Arquivado INCOMPLETO: %1, abate de %2: %3 de %4 "
                                        "abertura(s) de câmara sem fim de coleta após o prazo "
                                        "de %5 h; %6 página(s) em %7")
                             .arg(lineText(line), dateText(day.day))
                             .arg(day.openings - day.collected)
                             .arg(day.openings)
                             .arg(choices_.graceHours)
                             .arg(written.pages)
                             .arg(file));
            } else {
                journal_(QStringLiteral("Arquivado: %1, abate de %2: %3 abertura(s) de câmara, "
                                        "%4 página(s) em %5")
                             .arg(lineText(line), dateText(day.day))
                             .arg(written.openings)
                             .arg(written.pages)
                             .arg(file));
            }
        } catch (const std::exception& e) {
            // An empty register included: a day with readings that prints nothing is no
            // success, and it stays pending for the next run.
            ++result_.failed;
            errors_(QStringLiteral("Falha ao arquivar %1, abate de %2: %3")
                        .arg(lineText(line), dateText(day.day), QString::fromUtf8(e.what())));
        }
    }

    // References, not copies: the choices and both log functions must outlive this object, as the
    // arguments of fileCompleteDays do.
    const FilingChoices& choices_;
    const LogLine& journal_;
    const LogLine& errors_;
    FilingResult result_;
};

} // namespace

FilingResult fileCompleteDays(db::Connection& connection, const FilingChoices& choices,
                              const LogLine& journal, const LogLine& errors) {
    // The folder must exist beforehand and is not created here; a path that names an ordinary file
    // is refused with the same message.
    const QFileInfo folder(choices.folder);
    if (!folder.isDir())
        throw BatchError(
            kFailed, QStringLiteral("A pasta dos registros %1 não existe.").arg(choices.folder));
    // Two runs at once would both find a day unfiled.
    QLockFile lock(QDir(choices.folder).filePath(QStringLiteral(".r10ph-arquivamento.lock")));
    // A timeout of zero means no waiting: a second run ends at once with an error. The lock is
    // held until this function returns and is taken for a listing too. LockFailedError tells that
    // another holder has it; other errors are reported as a folder that cannot be written.
    if (!lock.tryLock(0))
        throw BatchError(kFailed,
                         lock.error() == QLockFile::LockFailedError
                             ? QStringLiteral("Outro arquivamento já está em andamento na "
                                              "pasta %1.")
                                   .arg(choices.folder)
                             : QStringLiteral("Não foi possível gravar na pasta dos registros "
                                              "%1.")
                                   .arg(choices.folder));

    const QDateTime now = session::LerDataHoraServidor();
    // With no since and a server date of 15 March, the search starts on 8 March. An older day left
    // pending is then out of reach unless since is given.
    const QDate first = choices.since.value_or(now.date().addDays(-7));
    Filing filing(choices, journal, errors);
    for (const Line& line : activeLines())
        for (const SlaughterDay& day :
             readSlaughterDays(connection, line.id, first, now.date(), now))
            filing.day(line, day, now);
    return filing.result();
}

QString filingSummary(const FilingResult& result) {
    return QStringLiteral("Arquivamento: %1 registro(s) arquivado(s) (%2 incompleto(s)), %3 "
                          "dia(s) aguardando o fim da coleta, %4 falha(s).")
        .arg(result.filed)
        .arg(result.incomplete)
        .arg(result.waiting)
        .arg(result.failed);
}

} // namespace batch
