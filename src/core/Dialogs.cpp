/*
 * Puts the program's messages and text questions through one replaceable Dialogs object. The free
 * functions fill a DialogMessage, hand it to dialogs() and translate the button that comes back
 * into the ID or mr value their callers expect. Until setDialogs installs an object, a built-in
 * one answers without a window, writing messages to stderr. MessageBox and MessageDlg differ in
 * how they choose the default button and in what closing the window means.
 */
#include "core/Dialogs.h"

#include <QCoreApplication>
#include <cstdio>
#include <vector>

namespace {

// Answers every message with its default button; used when no window can
// ask (batch runs, a test that installed nothing).
class UnattendedDialogs : public Dialogs {
public:
    MsgButton show(const DialogMessage &m) override
    {
        const QString texto = m.details.isEmpty() ? m.text : m.text + QStringLiteral("\r\r") + m.details;
        // Messages separate lines with a carriage return, which would overwrite the line on a
        // terminal; a copy is changed because replace works in place.
        std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(m.caption),
                     qUtf8Printable(QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
        return m.defaultButton;
    }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override
    {
        // No answer: InputBox then returns its default text, and InputQuery returns false.
        return std::nullopt;
    }
    std::unique_ptr<PleaseWait> pleaseWait(const QString &) override
    {
        struct Silent : PleaseWait {
            void setMessage(const QString &) override {}
            void setMaximum(int) override {}
            void setProgress(int) override {}
        };
        // A real object that does nothing, so callers can report progress without checking for
        // null.
        return std::make_unique<Silent>();
    }
};

UnattendedDialogs g_unattended;
Dialogs *g_dialogs = nullptr;

// Standard order of the buttons, also the order of "the first button".
constexpr MsgButton kOrder[] = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,  mbClose};

MsgIcon iconOf(unsigned flags)
{
    // The icon is compared as a whole value, not bit by bit: the warning's 0x30 contains the bits
    // of both error (0x10) and question (0x20).
    switch (flags & 0xF0) {
    case MB_ICONERROR: return MsgIcon::Error;
    case MB_ICONQUESTION: return MsgIcon::Question;
    case MB_ICONWARNING: return MsgIcon::Warning;
    case MB_ICONINFORMATION: return MsgIcon::Information;
    default: return MsgIcon::None;
    }
}

// The buttons of a MessageBox in their own order (the default counts in it).
std::vector<MsgButton> boxButtons(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {mbOK, mbCancel};
    case MB_ABORTRETRYIGNORE: return {mbAbort, mbRetry, mbIgnore};
    case MB_YESNOCANCEL: return {mbYes, mbNo, mbCancel};
    case MB_YESNO: return {mbYes, mbNo};
    case MB_RETRYCANCEL: return {mbRetry, mbCancel};
    default: return {mbOK};
    }
}

int idOf(MsgButton b)
{
    // Covers the buttons boxButtons can give; others, mbNone included, become 0.
    switch (b) {
    case mbOK: return IDOK;
    case mbCancel: return IDCANCEL;
    case mbAbort: return IDABORT;
    case mbRetry: return IDRETRY;
    case mbIgnore: return IDIGNORE;
    case mbYes: return IDYES;
    case mbNo: return IDNO;
    default: return 0;
    }
}

} // namespace

Dialogs &dialogs() { return g_dialogs ? *g_dialogs : g_unattended; }

// Does not take ownership: d must live while it is installed. The previous pointer is returned so
// the caller can put it back, and null restores the unattended answers.
Dialogs *setDialogs(Dialogs *d)
{
    Dialogs *previous = g_dialogs;
    g_dialogs = d;
    return previous;
}

MsgButton FirstButton(MsgButtons buttons)
{
    // The order of kOrder decides, not the bit values: with mbRetry and mbCancel the first is
    // mbCancel.
    for (MsgButton b : kOrder)
        if (buttons & b)
            return b;
    return mbNone;
}

int ModalResult(MsgButton button)
{
    switch (button) {
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbClose: return mrClose;
    case mbHelp: return mrHelp;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    default: return mrNone;
    }
}

int MessageBox(const QString &text, const QString &caption, unsigned flags, MsgOwner owner)
{
    DialogMessage m;
    m.style = MsgStyle::Box;
    m.icon = iconOf(flags);
    m.caption = caption;
    m.text = text;
    const auto buttons = boxButtons(flags);
    m.buttons = mbNone;
    for (MsgButton b : buttons)
        m.buttons |= b;
    // The default button is an index in bits 8 to 11. With MB_YESNO, 0x100 gives index 1, mbNo;
    // 0x200 gives index 2, past the end, and falls back to mbYes.
    const std::size_t def = (flags & 0xF00) >> 8;
    m.defaultButton = def < buttons.size() ? buttons[def] : buttons.front();
    m.owner = owner;
    MsgButton answer = dialogs().show(m);
    // Closing the box counts as its cancel button where it has one.
    if (answer == mbNone)
        answer = (m.buttons & mbCancel) ? mbCancel : (m.buttons == mbOK ? mbOK : mbNone);
    return idOf(answer);
}

int MessageDlg(const QString &text, TMsgDlgType type, MsgButtons buttons, MsgButton defaultButton)
{
    DialogMessage m;
    m.style = MsgStyle::Dialog;
    switch (type) {
    case mtWarning: m.icon = MsgIcon::Warning; break;
    case mtError: m.icon = MsgIcon::Error; break;
    case mtInformation: m.icon = MsgIcon::Information; break;
    case mtConfirmation: m.icon = MsgIcon::Question; break;
    case mtCustom: m.icon = MsgIcon::None; break;
    }
    m.text = text;
    // An empty set would leave nothing to press, so it becomes OK alone.
    m.buttons = buttons ? buttons : MsgButtons(mbOK);
    // A default that is not among the buttons is replaced: OK if present, then Yes, then the first
    // in the standard order. Abort with Retry therefore defaults to Abort.
    if (defaultButton == mbNone || !(m.buttons & defaultButton))
        defaultButton = (m.buttons & mbOK) ? mbOK : (m.buttons & mbYes) ? mbYes : FirstButton(m.buttons);
    m.defaultButton = defaultButton;
    MsgButton answer = dialogs().show(m);
    // Closing counts as Cancel only where that button exists; otherwise the result is mrNone, even
    // with OK alone, unlike MessageBox.
    if (answer == mbNone && (m.buttons & mbCancel))
        answer = mbCancel;
    return ModalResult(answer);
}

void ShowMessage(const QString &text)
{
    DialogMessage m;
    m.style = MsgStyle::Plain;
    m.caption = QCoreApplication::applicationName();
    m.text = text;
    // The answer is ignored, since there is nothing to choose.
    dialogs().show(m);
}

QString InputBox(const QString &caption, const QString &prompt, const QString &defaultText)
{
    // Cancelling gives the default text, so the caller cannot tell it from accepting that text;
    // InputQuery can.
    return dialogs().inputText(caption, prompt, defaultText).value_or(defaultText);
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    auto answer = dialogs().inputText(caption, prompt, value);
    // On cancel, value keeps what the caller had in it.
    if (!answer)
        return false;
    value = *answer;
    return true;
}
