/*
 * Plays the user without opening a window: a call is recorded first and then answered at once from
 * a queue. Messages draw on one queue, while text and password entries share another, so a test
 * must queue its answers in the order the logic will ask. Records and unused answers pile up until
 * clear().
 */
#include "core/ScriptedDialogs.h"

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto &m : m_messages)
        out << m.text;
    return out;
}

void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_inputAnswers.clear();
    m_messages.clear();
    m_inputs.clear();
    m_waits.clear();
    m_processEvents = 0;
}

MsgButton ScriptedDialogs::show(const DialogMessage &message)
{
    m_messages.push_back(message);
    if (m_answers.empty())
        return message.defaultButton;
    const MsgButton b = m_answers.front();
    m_answers.pop_front();
    return b;
}

std::optional<QString> ScriptedDialogs::inputText(const QString &caption, const QString &prompt, const QString &value)
{
    m_inputs.push_back({caption, prompt, value});
    if (m_inputAnswers.empty())
        return value;
    // A queued nullopt plays the user cancelling, whereas a queued empty string is an accepted
    // empty text. Both are read before pop_front() destroys the entry.
    const bool cancela = !m_inputAnswers.front().has_value();
    const QString texto = m_inputAnswers.front().value_or(QString());
    m_inputAnswers.pop_front();
    if (cancela)
        return std::nullopt;
    return texto;
}

std::optional<QString> ScriptedDialogs::inputPassword(const QString &caption, const QString &prompt)
{
    m_inputs.push_back({caption, prompt, QString()});
    // With no answer queued a password entry counts as cancelled, unlike inputText(), which
    // accepts the offered value.
    if (m_inputAnswers.empty())
        return std::nullopt;
    // Taken as inputText() takes it: copying the optional itself trips GCC 12's
    // maybe-uninitialized on QString's members.
    const bool cancela = !m_inputAnswers.front().has_value();
    const QString texto = m_inputAnswers.front().value_or(QString());
    m_inputAnswers.pop_front();
    if (cancela)
        return std::nullopt;
    return texto;
}

std::unique_ptr<PleaseWait> ScriptedDialogs::pleaseWait(const QString &message)
{
    // The state is shared by m_waits and the returned window, so a test can still read the last
    // message and progress after the logic has destroyed the window.
    auto state = std::make_shared<Wait>();
    state->message = message;
    m_waits.push_back(state);
    struct Recorded : PleaseWait {
        std::shared_ptr<Wait> s;
        explicit Recorded(std::shared_ptr<Wait> w) : s(std::move(w)) {}
        ~Recorded() override { s->open = false; }
        void setMessage(const QString &text) override { s->message = text; }
        void setMaximum(int maximum) override { s->maximum = maximum; }
        void setProgress(int progress) override { s->progress = progress; }
    };
    return std::make_unique<Recorded>(state);
}
