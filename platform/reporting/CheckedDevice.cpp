#include "platform/reporting/CheckedDevice.h"

#include "platform/reporting/FaultInjection.h"
#include "platform/ui/FileErrors.h"

#include <atomic>
#include <cerrno>

namespace rpt {

namespace {

std::atomic<int> writesToFailure{0};

// True when the armed failure falls on this write.
bool injectedFailure() {
    int left = writesToFailure.load();
    while (left > 0) {
        if (writesToFailure.compare_exchange_weak(left, left - 1))
            return left == 1;
    }
    return false;
}

} // namespace

namespace testing {

void failFileWriteAt(int n) {
    writesToFailure.store(n > 0 ? n : 0);
}
int fileWritesBeforeFailure() {
    return writesToFailure.load();
}

} // namespace testing

CheckedDevice::CheckedDevice(QIODevice& target, QObject* parent)
    : QIODevice(parent), target_(target) {}

CheckedDevice::~CheckedDevice() = default;

void CheckedDevice::close() {
    QIODevice::close();
}

qint64 CheckedDevice::readData(char*, qint64) {
    return -1;
}

qint64 CheckedDevice::writeData(const char* data, qint64 size) {
    // Once a write was lost, nothing after it may land: the output would look whole.
    if (failed_)
        return -1;
    if (injectedFailure()) {
        fail(ui::systemErrorReason(ENOSPC));
        return -1;
    }
    qint64 done = 0;
    while (done < size) {
        errno = 0;
        const qint64 n = target_.write(data + done, size - done);
        if (n <= 0) {
            fail(errno != 0 ? ui::systemErrorReason(errno) : QStringLiteral("a gravação falhou"));
            return -1;
        }
        done += n;
    }
    return size;
}

void CheckedDevice::fail(const QString& reason) {
    failed_ = true;
    failure_ = reason;
    setErrorString(reason);
}

} // namespace rpt
