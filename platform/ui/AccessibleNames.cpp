#include "platform/ui/AccessibleNames.h"

#include "platform/ui/ComboAccessibility.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace ui {
namespace {

void nameIfUnnamed(QWidget* control, const QString& caption) {
    const QString name = plainCaption(caption).trimmed();
    if (control && control->accessibleName().isEmpty() && !name.isEmpty())
        control->setAccessibleName(name);
}

} // namespace

QString plainCaption(const QString& caption) {
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i; // the marked character (or the second '&' of "&&") follows
        plain += caption[i];
    }
    return plain;
}

void nameControlsFromCaptions(QWidget* window) {
    if (!window)
        return;
    // Labels first: a control named by the caption beside it is better known by that than
    // by any text of its own.
    for (QLabel* label : window->findChildren<QLabel*>())
        nameIfUnnamed(label->buddy(), label->text());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        nameIfUnnamed(button, button->text().isEmpty() ? button->toolTip() : button->text());
    for (QGroupBox* group : window->findChildren<QGroupBox*>())
        nameIfUnnamed(group, group->title());
    // Named here or before: a combo is read by that name, not by the item it shows.
    for (QComboBox* combo : window->findChildren<QComboBox*>())
        if (!combo->accessibleName().isEmpty())
            nameComboByItsAccessibleName(combo);
}

} // namespace ui
