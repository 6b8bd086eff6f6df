#pragma once
// The Qt implementation of the Dialogs interface, installed by the running
// program: Qt message boxes with Portuguese buttons, an input dialog and the
// borderless please-wait window.

#include "core/Dialogs.h"

class QWidget;

class QtDialogs : public Dialogs {
public:
    MsgButton show(const DialogMessage &message) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &value) override;
    std::optional<QString> inputPassword(const QString &caption, const QString &prompt) override;
    std::unique_ptr<PleaseWait> pleaseWait(const QString &message) override;
    void processEvents() override;

    // The window messages "on the application window" belong to.
    static QWidget *applicationWindow();
    // Stored texts break lines with "\r"; Qt's plain text wants "\n".
    static QString displayText(const QString &text);
};
