#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace ui {

enum class MessageKind { Information, Warning, Error, Question };

// One message box as the user would see it: kind (icon), caption and text. Every box of
// the module has a single OK button, except the questions (askYesNo).
struct Message {
    MessageKind kind = MessageKind::Information;
    QString caption;
    QString text;
};

// Shows a modal message box with a single OK button, captioned with the application
// title, over the active window. Returns when the user has closed it.
void showMessage(MessageKind kind, const QString& text);
inline void showWarning(const QString& text) {
    showMessage(MessageKind::Warning, text);
}
inline void showInformation(const QString& text) {
    showMessage(MessageKind::Information, text);
}
// The default error box (what the guard shows for an exception).
inline void showError(const QString& text) {
    showMessage(MessageKind::Error, text);
}

// The seam every box goes through. With a handler installed no box is shown: the handler
// receives the message and answers it by returning (OK is the only answer there is).
using MessageHandler = std::function<void(const Message&)>;
MessageHandler setMessageHandler(MessageHandler handler); // returns the previous one

// Asks a question with "Sim" and "Não" (Não is the default and what Esc answers), captioned
// like the message boxes, over the active window; true when the user answers Sim.
bool askYesNo(const QString& text);

// The seam questions go through. With a handler installed no box is shown: the handler
// receives the question (kind Question) and its return value is the answer.
using QuestionHandler = std::function<bool(const Message&)>;
QuestionHandler setQuestionHandler(QuestionHandler handler); // returns the previous one

// The system's default beep (refused keys, failed checks), behind a seam as well.
using BeepHandler = std::function<void()>;
void beep();
BeepHandler setBeepHandler(BeepHandler handler); // returns the previous one

// Answers every message box while it lives and keeps what was shown. `whileShown`, when
// set, runs at the moment a box would be on screen.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<Message>& messages() const { return messages_; }
    void clear() { messages_.clear(); }

    std::function<void(const Message&)> whileShown;

private:
    std::vector<Message> messages_;
    MessageHandler previous_;
};

// Answers every question with `answer` while it lives and keeps what was asked.
class QuestionRecorder {
public:
    explicit QuestionRecorder(bool answer);
    ~QuestionRecorder();
    QuestionRecorder(const QuestionRecorder&) = delete;
    QuestionRecorder& operator=(const QuestionRecorder&) = delete;

    const std::vector<Message>& questions() const { return questions_; }
    bool answer;

private:
    std::vector<Message> questions_;
    QuestionHandler previous_;
};

// Counts beeps instead of sounding them while it lives.
class BeepCounter {
public:
    BeepCounter();
    ~BeepCounter();
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int count() const { return count_; }
    void reset() { count_ = 0; }

private:
    int count_ = 0;
    BeepHandler previous_;
};

} // namespace ui
