#pragma once

// The command line and the run loop the end-to-end benchmarks share: one scenario per
// process (--mode NAME --db URI, printing one result line), or the whole table, which makes
// a demo plant (--halves, --chambers, --out) and runs the scenarios in turns (--repeat) so
// that a slow minute of the machine spreads over all of them, then reads medians.

#include <QCommandLineParser>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <vector>

class QCoreApplication;

namespace bench {

class BenchCommandLine {
public:
    // `usage` is printed by --help above the options; `modes` are the scenarios one
    // process may run (none: no --mode and --db).
    BenchCommandLine(const QString& usage, QStringList modes, int defaultRepeat = 3);

    // For a benchmark's own options, before parse().
    QCommandLineParser& parser() { return parser_; }
    // Prints the usage and exits on --help; on an unknown mode or a bad number, says so
    // and exits with 2.
    void parse(const QCoreApplication& app);

    // The scenario this process runs alone, empty for the whole table.
    QString mode() const { return modes_.isEmpty() ? QString() : value(QStringLiteral("mode")); }
    QString db() const { return modes_.isEmpty() ? QString() : value(QStringLiteral("db")); }
    int halves() const { return number(QStringLiteral("halves")); }
    int chambers() const { return number(QStringLiteral("chambers")); }
    int repeat() const { return number(QStringLiteral("repeat")); }
    // --out, or a temporary folder that lives as long as this object; made if missing.
    QString out() const;
    QString value(const QString& option) const { return parser_.value(option); }
    bool isSet(const QString& option) const { return parser_.isSet(option); }

private:
    int number(const QString& option) const;

    QCommandLineParser parser_;
    QStringList modes_;
    QTemporaryDir temp_;
};

// One child process's result line, split at blanks (empty when it printed nothing).
QStringList runChild(const QString& program, const QStringList& args,
                     const QProcessEnvironment& env);

// `repeat` rounds; each runs every mode once, in that order, through this program
// (`argsFor(mode)` gives its arguments). Result lines per mode, in the order run.
using RunLines = std::map<QString, std::vector<QStringList>>;
RunLines alternate(const QStringList& modes, int repeat,
                   const std::function<QStringList(const QString&)>& argsFor,
                   const QProcessEnvironment& env);

// The median (upper of the two middle ones), -1 for none.
double median(std::vector<double> values);
// Field `index` of every line, as numbers.
std::vector<double> column(const std::vector<QStringList>& lines, int index);
// The line whose field `index` is the median one.
QStringList medianLine(std::vector<QStringList> lines, int index);

} // namespace bench
