// Output files survive failures: a full disk at any write, a target that is not a regular
// file, a link. The old file is kept whole whenever the new one could not be.
#include "SampleReport.h"
#include "TestSupport.h"
#include "platform/reporting/Archive.h"
#include "platform/reporting/CheckedDevice.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/FaultInjection.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/Printing.h"
#include "platform/reporting/Renderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rpt {
namespace {

// A file that cannot be opened reads as empty, so a vanished file fails the comparisons with known
// content just as a changed one does.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed ASSERT leaves only this helper; the calling test is
// marked as failed and goes on.
void writeFile(const QString& file, const QByteArray& content) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The text expected for ENOSPC, compared word for word, both for injected faults and for the real
// /dev/full.
QString diskFull() {
    return QStringLiteral("não há espaço livre no disco");
}

// How a document can be sent to a file: the engine's PDF, the preview's save (the print
// dialog's "file" choice) as PDF and as an archive.
struct Writer {
    // Shown in failure messages, since the same loop body serves all the writers.
    const char* name;
    // Takes the document and the target path. A failed write is expected to come out as an Error.
    std::function<void(const Document&, const QString&)> write;
};

// The two preview entries differ only in the file type; both reach the file through outputDocument
// with toFile set.
const Writer kWriters[] = {
    {"PDF", [](const Document& d, const QString& f) { exportPdf(d, f); }},
    {"preview save as PDF",
     [](const Document& d, const QString& f) {
         PrintSettings s;
         s.toFile = true;
         s.fileType = FileType::Pdf;
         s.fileName = f;
         outputDocument(d, s);
     }},
    {"preview save as archive",
     [](const Document& d, const QString& f) {
         PrintSettings s;
         s.toFile = true;
         s.fileType = FileType::Archive;
         s.fileName = f;
         outputDocument(d, s);
     }},
};

class SafeOutput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The armed fault is global state, so it is disarmed here even when a test ends early.
    void TearDown() override { testing::failFileWriteAt(0); }

    // Writes that one output of the document takes.
    int writesOf(const Writer& w, const Document& doc, const QString& file) {
        // Armed so far ahead that it does not fire, the countdown serves as a counter: 40 writes
        // leave 999960, and the method returns 40.
        testing::failFileWriteAt(1000000);
        w.write(doc, file);
        const int writes = 1000000 - testing::fileWritesBeforeFailure();
        testing::failFileWriteAt(0);
        return writes;
    }

    // Hidden names are included because a temporary file may start with a dot.
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    // One chamber with one opening of 30 readings.
    test::SampleReport sample{1, {30}};
};

TEST_F(SafeOutput, AFullDiskAtAnyWriteKeepsTheOldFileAndSaysWhy) {
    const Document& doc = sample.report.generate();
    const QString file = dir.filePath(QStringLiteral("R10.pdf"));
    for (const Writer& w : kWriters) {
        // Measured per writer, because the sampling below has to end exactly at that writer's last
        // write.
        const int writes = writesOf(w, doc, file);
        ASSERT_GT(writes, 2) << w.name;
        // Every one of the first writes (the file's header), a sample over the rest, the last.
        std::vector<int> failing;
        // With 100 writes this picks 1 to 8, then every fourth from 12 to 96, and the line after
        // the loop adds 100. std::max keeps the step from becoming 0 below 25 writes, where the
        // loop would not end.
        for (int n = 1; n < writes; n += n < 8 ? 1 : std::max(1, writes / 25))
            failing.push_back(n);
        failing.push_back(writes);
        for (int n : failing) {
            // Written before the fault is armed, so that this write cannot be the one that is
            // counted.
            writeFile(file, "yesterday's register");
            testing::failFileWriteAt(n);
            try {
                w.write(doc, file);
                // Reached only when write returns normally, which would mean a lost error.
                ADD_FAILURE() << w.name << ": write " << n << " failed unnoticed";
            } catch (const Error& e) {
                // Both values go into one arg call, so a percent sign in the path is not taken for
                // a place marker.
                EXPECT_EQ(e.message(),
                          QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                              .arg(file, diskFull()))
                    << w.name << " " << n;
            }
            // Zero left shows that the writer really got as far as write n.
            EXPECT_EQ(testing::fileWritesBeforeFailure(), 0) << w.name << " " << n;
            EXPECT_EQ(readAll(file), QByteArray("yesterday's register")) << w.name << " " << n;
            // The whole folder is compared, so a leftover temporary file fails the test too.
            EXPECT_EQ(entries(), QStringList{QStringLiteral("R10.pdf")}) << w.name << " " << n;
        }
        // Disarmed after firing: the next output is whole.
        w.write(doc, file);
        EXPECT_NE(readAll(file), QByteArray("yesterday's register")) << w.name;
        // The archive has another format and is only checked for having replaced the old content.
        if (readAll(file).startsWith("%PDF-"))
            test::expectSoundPdf(file);
    }
}

TEST_F(SafeOutput, NothingIsNamedBesideTheFileWhileItIsWritten) {
    // What a kill in the middle of the pages would leave behind.
    test::SampleReport longer(3, {60, 60, 60});
    const Document& doc = longer.report.generate();
    // Each chamber starts a new page, so three of them give more than two, and the callback also
    // runs between pages.
    ASSERT_GT(doc.pageCount(), 2);
    const QString file = dir.filePath(QStringLiteral("R10.pdf"));
    writeFile(file, "yesterday's register");
    int seen = 0;
    // The status callback runs in the middle of the export, which is the moment to look at the
    // folder.
    exportPdf(doc, file, {}, [&](const QString&) {
        ++seen;
        EXPECT_EQ(entries(), QStringList{QStringLiteral("R10.pdf")});
        EXPECT_EQ(readAll(file), QByteArray("yesterday's register"));
    });
    // Without this count the test would also pass if the callback were not called at all.
    EXPECT_EQ(seen, doc.pageCount());
    EXPECT_TRUE(readAll(file).startsWith("%PDF"));
    test::expectSoundPdf(file);
}

TEST_F(SafeOutput, TheSystemsFullDiskReachesTheCaller) {
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    // A short document has one writer; a long one two, the first of them writing while it
    // draws.
    test::SampleReport longer(2, {150, 150});
    // generate() returns references, so the reports have to outlive the loop that uses these
    // pointers.
    const Document* docs[] = {&sample.report.generate(), &longer.report.generate()};
    ASSERT_GE(docs[1]->pageCount(), 6);
    for (const Document* doc : docs) {
        QFile full(QStringLiteral("/dev/full"));
        // Writing to /dev/full fails with ENOSPC. Without Unbuffered, QFile could hold small
        // writes back and meet the error only at a flush.
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        CheckedDevice checked(full);
        ASSERT_TRUE(checked.open(QIODevice::WriteOnly));
        // With a device as target no exception is expected: the error stays in the CheckedDevice
        // and is asked for afterwards.
        exportPdf(*doc, checked);
        EXPECT_TRUE(checked.failed()) << doc->pageCount() << " pages";
        EXPECT_EQ(checked.failure(), diskFull()) << doc->pageCount() << " pages";
    }
}

TEST_F(SafeOutput, TargetsThatAreNotRegularFilesAreRefusedAndLeftAlone) {
    const Document& doc = sample.report.generate();
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for writing normally blocks until someone reads from it, so a writer that
    // opened the target without checking it could hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing")), dangling));
    struct Case {
        const char* name;
        QString target;
        // Judges the target after the attempt. For the dangling link exists() follows the link, so
        // it must still be false: the missing file was not created.
        std::function<bool(const QFileInfo&)> unchanged;
    };
    std::vector<Case> cases = {
        {"folder", folder, [](const QFileInfo& i) { return i.isDir(); }},
        {"pipe", fifo, [](const QFileInfo& i) { return !i.isFile() && i.exists(); }},
        {"dangling link", dangling,
         [](const QFileInfo& i) { return i.isSymLink() && !i.exists(); }},
    };
    // A device: what "--out /dev/full" run as root used to turn into a PDF.
    if (QFileInfo::exists(QStringLiteral("/dev/full")))
        cases.push_back({"device", QStringLiteral("/dev/full"),
                         [](const QFileInfo& i) { return !i.isFile() && i.exists(); }});
    for (const Writer& w : kWriters)
        for (const Case& k : cases) {
            try {
                w.write(doc, k.target);
                ADD_FAILURE() << w.name << ": " << k.name << " was written";
            } catch (const Error& e) {
                // Only the start is compared; the reason after the colon may differ from target to
                // target.
                EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(k.target)))
                    << e.what();
            }
            QFileInfo after(k.target);
            after.refresh();
            EXPECT_TRUE(k.unchanged(after)) << w.name << ": " << k.name;
        }
}

TEST_F(SafeOutput, ALinkIsWrittenThroughToItsFile) {
    const Document& doc = sample.report.generate();
    const QString real = dir.filePath(QStringLiteral("real.pdf"));
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    writeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    // Replacing the target by name would swap the link itself for a file. The link must stay and
    // real.pdf must get the pages.
    exportPdf(doc, link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(readAll(real).startsWith("%PDF"));
}

TEST_F(SafeOutput, NewFilesFollowTheUmaskAndOldOnesKeepTheirMode) {
    const Document& doc = sample.report.generate();
    struct Case {
        mode_t umask;
        // 0666 with the bits of the umask removed: 0666 without 0027 is 0640.
        mode_t expected;
    };
    const Case cases[] = {{0022, 0644}, {0027, 0640}, {0077, 0600}, {0002, 0664}};
    const mode_t saved = ::umask(0022);
    for (const Case& k : cases) {
        // Base 8, so umask 0027 gives new-27.pdf. The name is new each time, because an existing
        // file would keep its mode.
        const QString file = dir.filePath(QStringLiteral("new-%1.pdf").arg(k.umask, 0, 8));
        ::umask(k.umask);
        exportPdf(doc, file);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(st.st_mode & 0777, k.expected) << std::oct << k.umask;
    }
    ::umask(0022);
    const QString kept = dir.filePath(QStringLiteral("private.pdf"));
    writeFile(kept, "old");
    // Under umask 0022 a new file would get 0644, so finding 0600 at the end means that the old
    // mode was kept.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
    exportPdf(doc, kept);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::umask(saved);
}

} // namespace
} // namespace rpt
