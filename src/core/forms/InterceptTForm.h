#pragma once
// The form base of the program's own dialogs: every showing sends a page
// view to the usage analytics (unless the form's class is excluded) and
// limits the first funding-source application-code edit of the form to four
// characters.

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
    // The application-code edits, in the order they are looked for.
    static const QStringList &EditsVinculoCodigo();

protected:
    void showEvent(QShowEvent *event) override;
    virtual void DoShow();

private:
    // The first name of the list that names an object of the form (names
    // without regard to case).
    QObject *LocalizaPrimeiroComponente(const QStringList &nomes) const;
    // Writes a declared, writable property; anything else is left alone.
    static void AtribuiPropriedade(QObject *componente, const QString &propriedade, const QVariant &valor);
};
