#pragma once

#include "platform/reporting/Printing.h"

#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace rpt {

// The engine's print dialog: printer, page range, copies, and output to a file (PDF or
// archive). Used by a report's direct print and by the viewer's print.
class PrintDialog : public QDialog {
    Q_OBJECT
public:
    // pageCount 0: not generated yet (no "current page", any page list accepted).
    PrintDialog(const PrintSettings& proposed, const OutputOptions& options, int pageCount,
                int currentPage, QWidget* parent = nullptr);
    ~PrintDialog() override;

    PrintSettings settings() const;

    // Shows the dialog modally; nothing when the user cancels. While an answer hook is set
    // (tests) the hook answers instead and no dialog shows. Without a screen (offscreen or
    // minimal platform) no dialog shows either: the proposal goes to its file.
    static std::optional<PrintSettings> ask(QWidget* parent, const PrintSettings& proposed,
                                            const OutputOptions& options, int pageCount,
                                            int currentPage);
    using AnswerHook = std::function<std::optional<PrintSettings>(const PrintSettings& proposed)>;
    static void setAnswerHook(AnswerHook hook);
    // Stands in for the system's file chooser behind "..." while set (tests): receives the
    // current name and the type's filter, returns the chosen name (empty: cancelled). The
    // chooser asks before a file it returns is replaced; OK does not ask about it again.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& current, const QString& filter)>;
    static void setFileChooser(FileChooser chooser);
    static bool hasScreen();

    void accept() override;

private:
    void updateEnabled();
    void fileTypeChanged();
    void browse();
    bool replaceAllowed(const QString& fileName);

    OutputOptions options_;
    int pageCount_;
    QComboBox* printer_;
    QRadioButton* all_;
    QRadioButton* current_;
    QRadioButton* list_;
    QLineEdit* pages_;
    QSpinBox* copies_;
    QCheckBox* collate_;
    QCheckBox* toFile_;
    QComboBox* fileType_;
    QLineEdit* fileName_;
    QLabel* error_;
    PrintSettings proposed_;
    QString confirmedName_; // the file the chooser asked about, as it returned it
};

} // namespace rpt
