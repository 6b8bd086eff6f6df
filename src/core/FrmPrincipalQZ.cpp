/*
 * Builds the main window in one pass: the document area and four status labels first, then the
 * switch of the shared client object to the given client, then the texts read from it. The switch
 * must come before the texts, or the bar would show the year and name of the earlier client.
 * Without a data module or client the window still opens, with those texts blank.
 */
#include "core/FrmPrincipalQZ.h"

#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/uAppException.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

TFrmPrincipalQZ::TFrmPrincipalQZ(int cliente, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipalQZ"));
    setWindowTitle(QApplication::applicationName());
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdi);
    auto *barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(barra);
    for (int i = 0; i < 4; ++i) {
        m_paineis[i] = new QLabel(barra);
        m_paineis[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
        // Only panel 1, the client's name, stretches; the others keep the width of their text.
        barra->addWidget(m_paineis[i], i == 1 ? 1 : 0);
    }

    if (dm && dm->Cadcli) {
        dm->Cadcli->refreshConnection(-1);
        dm->Cadcli->refreshConnection(cliente);
    }
    InstalaTratamentoExcecao();

    const TCadCli *cli = dm ? dm->Cadcli.get() : nullptr;
    m_paineis[0]->setText(QStringLiteral("Exercício: ") + (cli ? cli->Exercicio() : QString()));
    m_paineis[1]->setText(cli ? cli->CLNT1() : QString());
    m_paineis[2]->setText(QStringLiteral("Usuário: ") + ParamStr(3));
    m_paineis[3]->setText(QApplication::applicationVersion());
    resize(1024, 700);
}

QString TFrmPrincipalQZ::TextoPainel(int i) const
{
    // An index outside 0 to 3 gives an empty text instead of reading past the array.
    return i >= 0 && i < 4 ? m_paineis[i]->text() : QString();
}
