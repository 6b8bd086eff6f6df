/*
 * Asks which kinds of payment to list and hands the two choices, with the values received from the
 * selection, to ImprimePagamentos. DefineParametros has to come before OK, since the print takes
 * its values from there.
 */
#include "reports/forms/FAnexoIX.h"

#include "reports/ListasEmpenhos.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFAnexoIX::TFAnexoIX(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAnexoIX"));
    setWindowTitle(LegendaPagamentos(lcodemp));
    resize(420, 160);
    auto *v = new QVBoxLayout(this);
    chkOrcamentaria = new QCheckBox(QStringLiteral("ORÇAMENTÁRIA"), this);
    chkOrcamentaria->setObjectName(QStringLiteral("chkOrcamentaria"));
    chkOrcamentaria->setChecked(true);
    chkExtra = new QCheckBox(QStringLiteral("EXTRA-ORÇAMENTÁRIA"), this);
    chkExtra->setObjectName(QStringLiteral("chkExtra"));
    v->addWidget(chkOrcamentaria);
    v->addWidget(chkExtra);
    auto *baixo = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    auto *voltar = new QPushButton(QStringLiteral("&Voltar"), this);
    baixo->addStretch();
    baixo->addWidget(ok);
    baixo->addWidget(voltar);
    v->addLayout(baixo);
    connect(ok, &QPushButton::clicked, this, &TFAnexoIX::OK);
    connect(voltar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFAnexoIX::DefineParametros(const ParametrosAnexo &p)
{
    DefineCampos(p);
    // Set again here because the constructor built the title from lcodemp before any selection had
    // reached it.
    setWindowTitle(LegendaPagamentos(lcodemp));
}

// A false return leaves the window open with its choices, so the user can change them and try
// again.
void TFAnexoIX::OK()
{
    // Printed: the window goes, as the annexes' other windows do, so that
    // nothing typed afterwards lands in it.
    if (ImprimePagamentos(Parametros(), chkOrcamentaria->isChecked(), chkExtra->isChecked()))
        accept();
}
