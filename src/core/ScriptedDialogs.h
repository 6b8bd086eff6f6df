#pragma once
// Dialogs for tests: records what the logic showed and answers from a queue,
// so a test can drive a question and check the exact texts.

#include "core/Dialogs.h"

#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

class ScriptedDialogs : public Dialogs {
public:
    struct Input {
        QString caption, prompt, value;
    };
    // A please-wait window as the logic left it.
    struct Wait {
        QString message;
        int maximum = 1;
        int progress = 0;
        bool open = true;
    };

    // Answers for the coming messages, in order; with none left a message
    // takes its default button.
    void answer(MsgButton button) { m_answers.push_back(button); }
    // Answers for the coming text entries; with none left the entry is
    // accepted as offered.
    void answerInput(std::optional<QString> text) { m_inputAnswers.push_back(std::move(text)); }

    const std::vector<DialogMessage> &messages() const { return m_messages; }
    QStringList texts() const;
    const DialogMessage &last() const { return m_messages.back(); }
    const std::vector<Input> &inputs() const { return m_inputs; }
    const std::vector<std::shared_ptr<Wait>> &waits() const { return m_waits; }
    int processEventsCalls() const { return m_processEvents; }
    void clear();

    MsgButton show(const DialogMessage &message) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &value) override;
    // Answered from the same queue as the text entries; recorded without the value.
    std::optional<QString> inputPassword(const QString &caption, const QString &prompt) override;
    std::unique_ptr<PleaseWait> pleaseWait(const QString &message) override;
    void processEvents() override { ++m_processEvents; }

private:
    std::deque<MsgButton> m_answers;
    std::deque<std::optional<QString>> m_inputAnswers;
    std::vector<DialogMessage> m_messages;
    std::vector<Input> m_inputs;
    std::vector<std::shared_ptr<Wait>> m_waits;
    int m_processEvents = 0;
};
