#include "TestSupport.h"

#include "platform/reporting/Units.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Text measurement needs Qt's GUI application object; the tests share one.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "reporting_test";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QApplication>(argc, argv);
        }
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment); // gtest owns it

QTemporaryDir& tempDir() {
    static QTemporaryDir dir;
    return dir;
}

// Every PDF a test wrote into the shared temporary folder passes qpdf's structural check
// when the test ends (each test runs in a process of its own). Files named .pdf that hold
// something else on purpose (an "old register" that must survive) are not PDFs to check.
class PdfCheckEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (!tempDir().isValid())
            return;
        QDirIterator it(tempDir().path(), {QStringLiteral("*.pdf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-")
                rpt::test::expectSoundPdf(path);
        }
    }
};

// Registered after the Qt environment, so torn down before it.
[[maybe_unused]] const auto* const pdfCheck =
    ::testing::AddGlobalTestEnvironment(new PdfCheckEnvironment);

} // namespace

namespace rpt::test {

std::vector<TextAt> textsOn(const Document& doc, int page) {
    std::vector<TextAt> out;
    const auto held = doc.page(page);
    const Page& p = *held;
    TextMeasurer measurer(&doc.fonts());
    for (const PageItem& item : p.items) {
        if (item.kind != ItemKind::Text)
            continue;
        TextAt t{page, doc.resolveText(p, item), item.x, item.y, item.w, item.color, item.ref};
        if (item.flags & PageItem::PageVariable) {
            // Placed in its box the way renderers place it.
            t.width = fromDots(measurer.width(item.ref, t.text));
            if (item.flags & PageItem::AlignRight)
                t.x = item.x + item.w - t.width;
            else if (item.flags & PageItem::AlignCenter)
                t.x = item.x + (item.w - t.width) / 2;
        }
        out.push_back(t);
    }
    return out;
}

std::vector<TextAt> textsOf(const Document& doc) {
    std::vector<TextAt> out;
    for (int i = 0; i < doc.pageCount(); ++i) {
        auto t = textsOn(doc, i);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

std::vector<TextAt> find(const Document& doc, const QString& text) {
    std::vector<TextAt> out;
    for (const TextAt& t : textsOf(doc))
        if (t.text == text)
            out.push_back(t);
    return out;
}

TextAt findOn(const Document& doc, int page, const QString& text) {
    for (const TextAt& t : textsOn(doc, page))
        if (t.text == text)
            return t;
    ADD_FAILURE() << "no \"" << text.toStdString() << "\" on page " << page + 1;
    return {};
}

std::vector<PageItem> rectsOn(const Document& doc, int page) {
    std::vector<PageItem> out;
    for (const auto held = doc.page(page); const PageItem& item : held->items)
        if (item.kind == ItemKind::Rect && (item.w > 0 || item.h > 0))
            out.push_back(item);
    return out;
}

QString tempPath(const QString& name) {
    return tempDir().filePath(name);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

bool haveTool(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

void expectSoundPdf(const QString& path) {
    if (!haveTool(QStringLiteral("qpdf"))) {
        ADD_FAILURE() << "qpdf is not installed (scripts/install-deps.sh)";
        return;
    }
    // Exit status 0 only when qpdf finds neither an error nor a warning.
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "qpdf --check " << path.toStdString() << ": "
                      << p.readAllStandardOutput().toStdString()
                      << p.readAllStandardError().toStdString();
}

} // namespace rpt::test
