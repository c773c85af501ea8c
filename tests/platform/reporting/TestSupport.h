#pragma once

#include "platform/reporting/Page.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace rpt::test {

// A text of a generated page as it reads (page variables resolved), where it stands.
struct TextAt {
    int page = 0; // 0-based
    QString text;
    int x = 0;
    int baseline = 0;
    int width = 0;
    QRgb color = 0;
    int font = -1;
};

std::vector<TextAt> textsOf(const Document& doc);
std::vector<TextAt> textsOn(const Document& doc, int page);
// Every text equal to `text`, in page order.
std::vector<TextAt> find(const Document& doc, const QString& text);
// The first text equal to `text` on a page; fails the test when there is none.
TextAt findOn(const Document& doc, int page, const QString& text);
// Rectangles of a page (fills and frames).
std::vector<PageItem> rectsOn(const Document& doc, int page);

QString tempPath(const QString& name);
// A file's bytes; empty and a failed test when it cannot be read.
QByteArray readAll(const QString& path);
// Runs a program, returns its standard output; empty and a failed test when it fails.
QString runTool(const QString& program, const QStringList& args);
bool haveTool(const QString& program);
// Fails the test unless `qpdf --check` finds the PDF sound, without a warning.
void expectSoundPdf(const QString& path);

} // namespace rpt::test
