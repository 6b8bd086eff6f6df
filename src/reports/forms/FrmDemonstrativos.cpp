/*
 * Asks for a period and generates the health or the education demonstrative from it. One dialog
 * does the work for both: the type given at construction picks the generator, and the two small
 * classes at the end supply only type, texts and object name. The dates travel to the module as
 * text, and only when both are filled in.
 */
#include "reports/forms/FrmDemonstrativos.h"

#include "components/widgets/TEvDateEdit.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "core/uAppException.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The module is built from the global dm in the initializer list, so dm must exist before the
// window does. The window owns it through m_modulo.
TFrmDemonstrativoPeriodo::TFrmDemonstrativoPeriodo(TdmDemonstrativo::Tipo tipo, const QString &caption,
                                                   const QString &titulo, QWidget *parent)
    : QDialog(parent), m_tipo(tipo), m_modulo(std::make_unique<TdmDemonstrativo>(*dm))
{
    setWindowTitle(caption);
    auto *v = new QVBoxLayout(this);
    auto *t = new QLabel(titulo, this);
    t->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = t->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    t->setFont(f);
    v->addWidget(t);
    auto *g = new QGroupBox(QStringLiteral("Período de Referência"), this);
    auto *fl = new QFormLayout(g);
    DtIni = new orb::TEvDateEdit(g);
    DtIni->setObjectName(QStringLiteral("DtIni"));
    DtFim = new orb::TEvDateEdit(g);
    DtFim->setObjectName(QStringLiteral("DtFim"));
    fl->addRow(QStringLiteral("De:"), DtIni);
    fl->addRow(QStringLiteral("Até:"), DtFim);
    v->addWidget(g);
    auto *h = new QHBoxLayout;
    h->addStretch();
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    // Push buttons in a dialog are auto-default unless told otherwise; without these two lines,
    // Enter in a date box could press one of them.
    BtnImprimir->setAutoDefault(false);
    BtnFechar->setAutoDefault(false);
    h->addWidget(BtnImprimir);
    h->addWidget(BtnFechar);
    v->addLayout(h);
    connect(BtnImprimir, &QPushButton::clicked, this,
            [this] { ExecutaProtegido([this] { BtnImprimirClick(); }, this); });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmDemonstrativoPeriodo::BtnImprimirClick()
{
    // An empty box answers a text of zeros.
    const auto texto = [](orb::TEvDateEdit *e) {
        // Zeros are dropped from the digits to see whether a date is there: "00/00/0000" leaves
        // nothing and counts as blank, while "01/10/2000" leaves "112" and is returned unchanged.
        const QString t = e->DateText().trimmed();
        return ApenasDigitos(t).remove(u'0').isEmpty() ? QString() : t;
    };
    const QString ini = texto(DtIni);
    const QString fim = texto(DtFim);
    // One blank date is enough to stop. The focus goes to the first blank box, so to DtIni when
    // both are.
    if (ini.isEmpty() || fim.isEmpty()) {
        MessageDlg(QStringLiteral("Especifique a data inicial e/ou data final!"), mtWarning, mbOK);
        (ini.isEmpty() ? DtIni : DtFim)->setFocus();
        return;
    }
    // Every type other than Saude takes the education path, so a further type would need its own
    // branch here.
    if (m_tipo == TdmDemonstrativo::Tipo::Saude)
        m_modulo->Gera_DemSaude(ini, fim);
    else
        m_modulo->Gera_DemEnsino(ini, fim);
}

TFrmDemSaude::TFrmDemSaude(QWidget *parent)
    : TFrmDemonstrativoPeriodo(TdmDemonstrativo::Tipo::Saude, QStringLiteral("Saúde por Fonte de Recurso"),
                               QStringLiteral("Demonstrativo Saúde"), parent)
{
    setObjectName(QStringLiteral("FrmDemSaude"));
}

TFrmDemEnsino::TFrmDemEnsino(QWidget *parent)
    : TFrmDemonstrativoPeriodo(TdmDemonstrativo::Tipo::Ensino, QStringLiteral("Ensino por Fonte de Recurso"),
                               QStringLiteral("Demonstrativo Ensino"), parent)
{
    setObjectName(QStringLiteral("FrmDemEnsino"));
}
