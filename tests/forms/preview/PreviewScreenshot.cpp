#include "forms/TCF_Preview7.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "tests/platform/reporting/viewer/SyntheticReport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Pictures of the preview for the documentation: R10_SCREENSHOT_DIR names the folder to
// write them to (nothing is written without it). Either way the pictures must show a page
// on the grey ground.
TEST(PreviewScreenshot, PageWidthAndWholePage) {
    ui::application();
    ui::MessageRecorder messages;
    rpt::test::SyntheticReport report(12);
    forms::TCF_Preview7 form;
    form.resize(941, 658);
    form.ppViewer1->SetReport(&report.report);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QApplication::processEvents();
    ASSERT_TRUE(form.Executed);
    const QString dir = qEnvironmentVariable("R10_SCREENSHOT_DIR");
    for (const auto& [item, name] :
         {std::pair{0, "preview-page-width.png"}, std::pair{1, "preview-whole-page.png"}}) {
        form.AdrockComboBox1->setCurrentIndex(item);
        emit form.AdrockComboBox1->activated(item);
        QApplication::processEvents();
        const QImage shot = form.grab().toImage();
        const QPoint page = form.ppViewer1->viewport()->mapTo(
            &form, form.ppViewer1->pageRect().topLeft() + QPoint(2, 2));
        EXPECT_EQ(shot.pixel(page), QColor(Qt::white).rgb()) << name;
        EXPECT_EQ(shot.pixel(page - QPoint(10, 10)), form.ppViewer1->backgroundColor().rgb())
            << name;
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(name))));
        }
    }
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace

namespace {

// The preview of a selection with nothing to print: the empty report's page and the status
// line saying why it is empty.
TEST(PreviewScreenshot, EmptySelection) {
    ui::application();
    ui::MessageRecorder messages;
    rpt::test::SyntheticReport report(0);
    forms::TCF_Preview7 form;
    form.resize(941, 658);
    form.ppViewer1->SetReport(&report.report);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Executed; }));
    QApplication::processEvents();
    EXPECT_EQ(form.L_Status->text(),
              QStringLiteral("Nenhuma meia carcaça para a seleção escolhida"));
    // The whole text is on screen, not cut by the status line.
    EXPECT_LE(form.L_Status->fontMetrics().horizontalAdvance(form.L_Status->text()),
              form.L_Status->width());
    const QImage shot = form.grab().toImage();
    const QString dir = qEnvironmentVariable("R10_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("preview-empty-selection.png"))));
    }
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
