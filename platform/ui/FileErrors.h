#pragma once

#include <QString>

class QFileDevice;

namespace ui {

enum class FileAccess { Read, Write };

// Why a file could not be opened, created or written, as a phrase in the interface's
// language ("a pasta \"/srv/r10\" não existe"). The system's own error text is English, and
// Qt's file classes keep no error number; the file system is examined instead. `file`,
// when given, adds what the device itself knows (a failed write or resize).
QString fileFailureReason(const QString& path, FileAccess access,
                          const QFileDevice* file = nullptr);

// The system's error number as a phrase in the interface's language ("não há espaço livre
// no disco"), for failures seen only as an errno, such as a write or a flush to disk.
QString systemErrorReason(int errorNumber);

} // namespace ui
