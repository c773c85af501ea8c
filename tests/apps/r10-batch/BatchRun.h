#pragma once

// The batch program run as a scheduler runs it, for tests that start several at once or
// kill one: its output goes to files (a pipe left unread could stall it), and its
// environment is the test's own plus what a test adds (TMPDIR, XDG_DATA_HOME, ...).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace batchtest {

inline QString batchProgram() {
    return qEnvironmentVariable("R10_BINARY_DIR") + QStringLiteral("/apps/r10-batch/r10-batch");
}

class BatchRun {
public:
    BatchRun(const QStringList& args, const QMap<QString, QString>& env, const QString& logDir,
             const QString& name)
        : out_(logDir + QLatin1Char('/') + name + QStringLiteral(".out")),
          err_(logDir + QLatin1Char('/') + name + QStringLiteral(".err")) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (auto it = env.begin(); it != env.end(); ++it)
            e.insert(it.key(), it.value());
        process_.setProcessEnvironment(e);
        process_.setStandardOutputFile(out_);
        process_.setStandardErrorFile(err_);
        process_.start(batchProgram(), args);
    }
    ~BatchRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    bool started() { return process_.waitForStarted(10000); }
    qint64 pid() const { return process_.processId(); }
    // The exit code, -2 when it ended by a signal, -1 when it did not end in time.
    int wait(int ms = 300000) {
        if (!process_.waitForFinished(ms))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }
    QString stdOut() const { return read(out_); }
    QString stdErr() const { return read(err_); }

private:
    static QString read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    QString out_, err_;
    QProcess process_;
};

// Everything in a folder, hidden entries and sub-folders included.
inline QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace batchtest
