#pragma once
// The form base of the program's own dialogs: every showing sends a page
// view to the usage analytics (unless the form's class is excluded) and
// limits the form's funding-source application-code edit
// (LimiteCodigoVinculo.h).

#include <QDialog>
#include <QStringList>
#include <functional>

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // The form's own OnShow, run first.
    std::function<void(TForm &)> OnShow;

    // The classes that send no page view (the backdrops, the waiting and
    // entity dialogs, and the family's other modules' forms).
    static const QStringList &FormulariosExcluidos();

protected:
    void showEvent(QShowEvent *event) override;
    virtual void DoShow();
};
