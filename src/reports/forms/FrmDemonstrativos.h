#pragma once
// The period forms of the health and education demonstratives.

#include "reports/uDmDemonstrativo.h"

#include <QDialog>
#include <memory>

class QPushButton;
namespace orb {
class TEvDateEdit;
}

class TFrmDemonstrativoPeriodo : public QDialog {
    Q_OBJECT
public:
    orb::TEvDateEdit *DtIni = nullptr;
    orb::TEvDateEdit *DtFim = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *BtnFechar = nullptr;
    // Both dates given: the module builds and previews the report; else the
    // message and the focus on the missing date.
    void BtnImprimirClick();
    TdmDemonstrativo &Modulo() { return *m_modulo; }

protected:
    TFrmDemonstrativoPeriodo(TdmDemonstrativo::Tipo tipo, const QString &caption, const QString &titulo,
                             QWidget *parent);

private:
    TdmDemonstrativo::Tipo m_tipo;
    std::unique_ptr<TdmDemonstrativo> m_modulo;
};

class TFrmDemSaude : public TFrmDemonstrativoPeriodo {
    Q_OBJECT
public:
    explicit TFrmDemSaude(QWidget *parent = nullptr);
};

class TFrmDemEnsino : public TFrmDemonstrativoPeriodo {
    Q_OBJECT
public:
    explicit TFrmDemEnsino(QWidget *parent = nullptr);
};
