#pragma once
// The interface through which the logic asks the user: message boxes,
// questions, a text entry and the please-wait window. The running program
// answers with Qt dialogs (QtDialogs.h), tests with scripted answers
// (ScriptedDialogs.h); the logic never touches a widget. The shared small
// windows (folder picker, entity search) are JanelasComuns.h.

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Buttons, as flags of a set; an answer is one of them.
enum MsgButton : unsigned {
    mbNone = 0,
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11,
};
using MsgButtons = unsigned;
constexpr MsgButtons mbYesNo = mbYes | mbNo;
constexpr MsgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr MsgButtons mbOKCancel = mbOK | mbCancel;
constexpr MsgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

enum class MsgStyle {
    Box,    // a message box with its own caption
    Dialog, // the standard dialog of its kind (standard caption)
    Plain,  // a plain message: the application's title, one OK button
};
enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgOwner { Application, None }; // shown on the application window, or on no window

struct DialogMessage {
    MsgStyle style = MsgStyle::Box;
    MsgIcon icon = MsgIcon::None;
    QString caption; // empty: the style's standard caption
    QString text;    // "\r" breaks lines, as in the stored texts
    // Read under the text in a scrollable area, so that a long account fits
    // any screen with its buttons in sight; empty: none.
    QString details;
    MsgButtons buttons = mbOK;
    MsgButton defaultButton = mbOK;
    MsgOwner owner = MsgOwner::Application;
    // Buttons captioned otherwise than the standard ("&Vou efetuar!" for Yes).
    std::vector<std::pair<MsgButton, QString>> captions;
    // False: Escape and the close button answer mbNone, never one of the buttons.
    bool escapeAnswers = true;
};

// The window a long run shows while it works; closed when destroyed.
class PleaseWait {
public:
    virtual ~PleaseWait() = default;
    virtual void setMessage(const QString &text) = 0;
    // The bar shows only when the maximum is not 1.
    virtual void setMaximum(int maximum) = 0;
    virtual void setProgress(int progress) = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows the message and answers the button pressed (mbNone when the
    // window was closed without one).
    virtual MsgButton show(const DialogMessage &message) = 0;
    // A one-line text entry; nullopt when the user cancels.
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &value) = 0;
    // A secret entry (shown masked, never echoed nor kept); nullopt when the
    // user cancels or nobody can answer.
    virtual std::optional<QString> inputPassword(const QString & /*caption*/, const QString & /*prompt*/)
    {
        return std::nullopt;
    }
    virtual std::unique_ptr<PleaseWait> pleaseWait(const QString &message) = 0;
    // Lets pending window events run, so a message is not stuck behind them.
    virtual void processEvents() {}
};

// The program's dialogs. Until one is set, an unattended stand-in writes every
// message to the standard error and answers its default button.
Dialogs &dialogs();
// Installs d (null: the unattended stand-in) and answers the previous one.
Dialogs *setDialogs(Dialogs *d);

// Installs a Dialogs for a scope (a test, a batch run).
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs &d) : m_previous(setDialogs(&d)) {}
    ~ScopedDialogs() { setDialogs(m_previous); }
    ScopedDialogs(const ScopedDialogs &) = delete;
    ScopedDialogs &operator=(const ScopedDialogs &) = delete;

private:
    Dialogs *m_previous;
};

// The first button of the set in the standard order (Yes, No, OK, Cancel, ...).
MsgButton FirstButton(MsgButtons buttons);

// MessageBox flags and answers, with the values the family's programs use.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_DEFBUTTON1 = 0x0;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_APPLMODAL = 0x0;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Modal results of MessageDlg.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrClose = 8;
constexpr int mrHelp = 9;
constexpr int mrAll = 12;
constexpr int mrNoToAll = 13;
constexpr int mrYesToAll = 14;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// A message box with caption and MB_ flags; answers an ID value.
int MessageBox(const QString &text, const QString &caption, unsigned flags, MsgOwner owner = MsgOwner::Application);
// The standard dialog of a kind with a button set; answers a modal result.
// defaultButton mbNone: OK when offered, else Yes, else the first button.
int MessageDlg(const QString &text, TMsgDlgType type, MsgButtons buttons, MsgButton defaultButton = mbNone);
// A plain message under the application's title.
void ShowMessage(const QString &text);
// A text entry answering the default text when the user cancels.
QString InputBox(const QString &caption, const QString &prompt, const QString &defaultText);
// A text entry that leaves value as it was and answers false when cancelled.
bool InputQuery(const QString &caption, const QString &prompt, QString &value);

// The modal result of a button.
int ModalResult(MsgButton button);
