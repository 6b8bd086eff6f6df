#pragma once
// "Pagamentos Realizados": the kinds of payment listed (budget, extra-budget)
// before the payments annex prints.

#include "reports/ModuloAnexo.h"

#include <QDialog>

class QCheckBox;

class TFAnexoIX : public QDialog, public CamposAnexo, public IParametrosAnexo {
    Q_OBJECT
public:
    explicit TFAnexoIX(QWidget *parent = nullptr);
    void DefineParametros(const ParametrosAnexo &p) override;

    QCheckBox *chkOrcamentaria, *chkExtra;
    void OK();
};
