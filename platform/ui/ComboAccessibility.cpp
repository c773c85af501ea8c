#include "platform/ui/ComboAccessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QVariant>

namespace ui {
namespace {

// Marks a combo of the module's windows: the factory answers for these alone.
constexpr char kNamedProperty[] = "r10AccessibleNameIsItsName";

class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            if (!combo()->accessibleName().isEmpty())
                return combo()->accessibleName();
            break;
        case QAccessible::Value:
            return combo()->currentText();
        default:
            break;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        const bool open = combo()->view() && combo()->view()->isVisible();
        s.expanded = open;
        s.collapsed = !open;
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (combo()->view() && combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* namedComboFactory(const QString&, QObject* object) {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (!combo || !combo->property(kNamedProperty).toBool())
        return nullptr;
    return new NamedComboBox(combo);
}

bool factoryInstalled = false;

} // namespace

void nameComboByItsAccessibleName(QComboBox* combo) {
    if (!combo || combo->property(kNamedProperty).toBool())
        return;
    if (!factoryInstalled) {
        QAccessible::installFactory(namedComboFactory);
        factoryInstalled = true;
    }
    combo->setProperty(kNamedProperty, true);
    // Qt makes a combo's interface as soon as its first item is chosen and keeps it for the
    // combo's life: one made before the mark is dropped, so the next question gets ours.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(combo);
        made && !dynamic_cast<NamedComboBox*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void releaseComboAccessibility() {
    if (!factoryInstalled)
        return;
    QAccessible::removeFactory(namedComboFactory);
    factoryInstalled = false;
}

} // namespace ui
