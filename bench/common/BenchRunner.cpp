/*
 * Gives the benchmark programs their command line, child processes and medians. A program starts
 * itself again once per scenario and round, and each child prints one line of figures separated by
 * spaces. Those lines are kept as lists of fields, which the statistics functions address by
 * position, so the order in which a child prints its figures must match the indexes its parent
 * uses.
 */
#include "bench/common/BenchRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

BenchCommandLine::BenchCommandLine(const QString& usage, QStringList modes, int defaultRepeat)
    : modes_(std::move(modes)) {
    parser_.setApplicationDescription(usage);
    parser_.addHelpOption();
    // A program without scenarios of its own passes no modes and gets neither --mode nor --db.
    if (!modes_.isEmpty()) {
        parser_.addOption({QStringLiteral("mode"),
                           QStringLiteral("One scenario alone (%1); prints one result line.")
                               .arg(modes_.join(QStringLiteral(", "))),
                           QStringLiteral("name")});
        parser_.addOption(
            {QStringLiteral("db"),
             QStringLiteral("Plant database URI (with --mode; the accounts' passwords "
                            "come in R10_BENCH_USER_PASSWORD and R10_ROLE_PASSWORD)."),
             QStringLiteral("uri")});
    }
    parser_.addOption({QStringLiteral("halves"), QStringLiteral("Half carcasses on the day."),
                       QStringLiteral("n"), QStringLiteral("20000")});
    parser_.addOption({QStringLiteral("chambers"), QStringLiteral("Chilling chambers."),
                       QStringLiteral("n"), QStringLiteral("14")});
    parser_.addOption({QStringLiteral("out"), QStringLiteral("Folder for the plant and the files."),
                       QStringLiteral("dir")});
    parser_.addOption({QStringLiteral("repeat"),
                       QStringLiteral("Runs of each scenario, taking turns; medians are shown."),
                       QStringLiteral("n"), QString::number(defaultRepeat)});
}

void BenchCommandLine::parse(const QCoreApplication& app) {
    parser_.process(app);
    if (!parser_.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "unexpected argument %s (see --help)\n",
                     qPrintable(parser_.positionalArguments().first()));
        std::exit(2);
    }
    if (!mode().isEmpty() && !modes_.contains(mode())) {
        std::fprintf(stderr, "unknown mode %s (one of %s)\n", qPrintable(mode()),
                     qPrintable(modes_.join(QStringLiteral(", "))));
        std::exit(2);
    }
    // number() gives 0 for text that is no integer, so this one test rejects "abc", "0" and "-3"
    // alike.
    for (const char* n : {"halves", "chambers", "repeat"})
        if (number(QString::fromLatin1(n)) < 1) {
            std::fprintf(stderr, "--%s needs a positive number\n", n);
            std::exit(2);
        }
}

int BenchCommandLine::number(const QString& option) const {
    bool ok = false;
    const int n = parser_.value(option).toInt(&ok);
    return ok ? n : 0;
}

QString BenchCommandLine::out() const {
    const QString dir =
        parser_.isSet(QStringLiteral("out")) ? parser_.value(QStringLiteral("out")) : temp_.path();
    QDir().mkpath(dir);
    return dir;
}

QStringList runChild(const QString& program, const QStringList& args,
                     const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    // The child's standard error goes straight to this process's own, which leaves only the result
    // line in the captured output.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    // -1 waits without a time limit, since a run on a big day may be long.
    p.waitForFinished(-1);
    const QString line = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // A failed run gives an empty list, or two fields when it printed something. Both are shorter
    // than a result line, so callers detect failure by the number of fields.
    if (line.isEmpty() || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return line.isEmpty() ? QStringList() : QStringList{QStringLiteral("failed:"), line};
    return line.split(QLatin1Char(' '));
}

RunLines alternate(const QStringList& modes, int repeat,
                   const std::function<QStringList(const QString&)>& argsFor,
                   const QProcessEnvironment& env) {
    RunLines lines;
    // The rounds are the outer loop: floor and batch with two repeats run as floor, batch, floor,
    // batch. Failed runs are stored too, so equal indexes in two modes' lists belong to the same
    // round.
    for (int i = 0; i < repeat; ++i)
        for (const QString& m : modes)
            lines[m].push_back(runChild(QCoreApplication::applicationFilePath(), argsFor(m), env));
    return lines;
}

double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    // An even count gives the upper of the two middle values, not their mean: 1, 2, 3, 4 gives 3.
    return values[values.size() / 2];
}

std::vector<double> column(const std::vector<QStringList>& lines, int index) {
    std::vector<double> values;
    for (const QStringList& l : lines)
        values.push_back(l.value(index).toDouble());
    // There is one value for each line, in run order; a field that is absent or not a number reads
    // as 0.
    return values;
}

// Returns a whole line, so its figures all come from one run; only the field at index is the
// median.
QStringList medianLine(std::vector<QStringList> lines, int index) {
    if (lines.empty())
        return {};
    std::sort(lines.begin(), lines.end(), [index](const QStringList& a, const QStringList& b) {
        return a.value(index).toDouble() < b.value(index).toDouble();
    });
    return lines[lines.size() / 2];
}

} // namespace bench
