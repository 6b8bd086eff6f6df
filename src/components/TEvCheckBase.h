#pragma once
// Shared part of the taxpayer-number validators: the validity flag kept in
// step with the number, and the exit check of a bound edit box.

#include <QObject>
#include <QPointer>
#include <QString>
#include <stdexcept>

class QLineEdit;

namespace orb {

class TEvCheckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TEvCheckBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Valid READ Valid WRITE setValid)

public:
    explicit TEvCheckBase(QObject *parent = nullptr);

    virtual bool IsValid(const QString &S) const = 0;

    // Always IsValid of the current number; the value written is ignored.
    bool Valid() const { return FValid; }
    void setValid(bool value);

    // The edit box whose exit is checked, or null. Binding takes effect after
    // the box's own exit handling is in place (event filters run newest first),
    // and a box that is destroyed unbinds itself. Lives in
    // widgets/TEvCheckAssociate.cpp with the box's event filter, so that the
    // checks link without widgets.
    QLineEdit *Associate() const;
    void setAssociate(QLineEdit *edit);

signals:
    // The bound box was left with an invalid number; when nothing is
    // connected the system beep sounds instead.
    void OnError(QObject *Sender);

protected:
    // The number as assigned (the CPF or CNPJ property).
    QString Number() const { return FNumber; }
    // Stores a changed number and recomputes Valid; an equal one changes nothing.
    void SetNumber(const QString &value);
    void Recompute();

private:
    friend class TEvCheckSaida; // the bound box's exit filter
    QString FNumber;
    bool FValid = false;
    QPointer<QObject> FAssociate;
    QPointer<QObject> FSaida;
};

} // namespace orb
