#include "platform/ui/Messages.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace ui {
namespace {

MessageHandler& messageHandler() {
    static MessageHandler handler;
    return handler;
}

QuestionHandler& questionHandler() {
    static QuestionHandler handler;
    return handler;
}

BeepHandler& beepHandler() {
    static BeepHandler handler;
    return handler;
}

QMessageBox::Icon iconFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Question:
        return QMessageBox::Question;
    case MessageKind::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

void showMessage(MessageKind kind, const QString& text) {
    Message message{kind, applicationTitle(), text};
    if (const MessageHandler handler = messageHandler()) {
        handler(message);
        return;
    }
    application();
    QMessageBox box(iconFor(kind), message.caption, message.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

bool askYesNo(const QString& text) {
    Message question{MessageKind::Question, applicationTitle(), text};
    if (const QuestionHandler handler = questionHandler())
        return handler(question);
    application();
    QMessageBox box(iconFor(question.kind), question.caption, question.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    // Enter on a question that replaces something keeps it.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QuestionHandler setQuestionHandler(QuestionHandler handler) {
    return std::exchange(questionHandler(), std::move(handler));
}

MessageHandler setMessageHandler(MessageHandler handler) {
    return std::exchange(messageHandler(), std::move(handler));
}

void beep() {
    if (const BeepHandler handler = beepHandler()) {
        handler();
        return;
    }
    if (hasApplication())
        QApplication::beep();
}

BeepHandler setBeepHandler(BeepHandler handler) {
    return std::exchange(beepHandler(), std::move(handler));
}

MessageRecorder::MessageRecorder() {
    previous_ = setMessageHandler([this](const Message& message) {
        messages_.push_back(message);
        if (whileShown)
            whileShown(message);
    });
}

MessageRecorder::~MessageRecorder() {
    setMessageHandler(std::move(previous_));
}

QuestionRecorder::QuestionRecorder(bool answer_) : answer(answer_) {
    previous_ = setQuestionHandler([this](const Message& question) {
        questions_.push_back(question);
        return answer;
    });
}

QuestionRecorder::~QuestionRecorder() {
    setQuestionHandler(std::move(previous_));
}

BeepCounter::BeepCounter() {
    previous_ = setBeepHandler([this] { ++count_; });
}

BeepCounter::~BeepCounter() {
    setBeepHandler(std::move(previous_));
}

} // namespace ui
