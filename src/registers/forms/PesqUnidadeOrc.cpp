/*
 * Supplies the window names, the year-bound search command and the column titles for the
 * budget-unit search run by the base dialog.
 */
#include "registers/forms/PesqUnidadeOrc.h"

#include <QLineEdit>

TFrmPesqUnidadeOrc::TFrmPesqUnidadeOrc(QWidget *parent)
    : TFrmPesquisaCadastro(QStringLiteral("FrmPesqUnidadeOrc"), QStringLiteral("Pesquisa Unidade Orçamentária"), parent)
{
}

orb::cadastros::ComandoPesquisa TFrmPesqUnidadeOrc::Comando() const
{
    // A positive Exercicio wins; otherwise the client context's year applies, or 0 without one.
    const int ano = Exercicio > 0 ? Exercicio : (dm && dm->Cadcli ? dm->Cadcli->Exercicio().toInt() : 0);
    return orb::cadastros::SqlUnidadesEmUso(ano, Opcao(), edPesquisa->text());
}

QList<QPair<QString, QString>> TFrmPesqUnidadeOrc::Titulos() const
{
    return {{QStringLiteral("UNIDADE"), QStringLiteral("Unidade")},
            {QStringLiteral("NOME"), QStringLiteral("Nome da Unidade")}};
}
