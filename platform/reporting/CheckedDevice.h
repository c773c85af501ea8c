#pragma once

#include <QIODevice>
#include <QString>

namespace rpt {

// Passes writes on to another device and remembers the first one that failed, with the
// system's reason. Writers such as QPdfWriter ignore the result of their writes; reading
// failed() afterwards is how their caller learns that the output is incomplete. Closing it
// leaves the device behind open, so whoever owns that device decides how it ends.
class CheckedDevice : public QIODevice {
    Q_OBJECT
public:
    explicit CheckedDevice(QIODevice& target, QObject* parent = nullptr);
    ~CheckedDevice() override;

    bool isSequential() const override { return true; }
    void close() override;

    bool failed() const { return failed_; }
    // The system's reason for the first failed write; empty while none failed.
    QString failure() const { return failure_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(const QString& reason);

    QIODevice& target_;
    bool failed_ = false;
    QString failure_;
};

} // namespace rpt
