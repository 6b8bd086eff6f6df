#pragma once
// "Pagamentos Realizados": the kinds of payment listed (budget, extra-budget)
// before the payments annex prints.

#include "reports/ModuloAnexo.h"

#include <QDialog>

class QCheckBox;

class TFAnexoIX : public QDialog, public IParametrosAnexo {
    Q_OBJECT
public:
    explicit TFAnexoIX(QWidget *parent = nullptr);
    void DefineParametros(const ParametrosAnexo &p) override;

    QString lcbmes, lvGrupo, lvCodigo, lvFundo, lcboent, lcodemp = QStringLiteral("00");
    QDate ldtini, ldtFim;
    int ltag = 0;
    QCheckBox *chkOrcamentaria, *chkExtra;
    void OK();

private:
    ParametrosAnexo m_parametros;
};
