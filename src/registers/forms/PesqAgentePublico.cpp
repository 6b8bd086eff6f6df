/*
 * Supplies the window names, the search command and the column titles for the agents search; the
 * base dialog does the rest.
 */
#include "registers/forms/PesqAgentePublico.h"

#include <QLineEdit>

TFrmPesqAgentePublico::TFrmPesqAgentePublico(QWidget *parent)
    : TFrmPesquisaCadastro(QStringLiteral("FrmPesqAgentePublico"), QStringLiteral("Pesquisa de Agentes Políticos"),
                           parent)
{
}

// The base calls this at each search, so the option and text are read as they stand then.
orb::cadastros::ComandoPesquisa TFrmPesqAgentePublico::Comando() const
{
    return orb::cadastros::SqlPesquisaAgentes(Opcao(), edPesquisa->text());
}

QList<QPair<QString, QString>> TFrmPesqAgentePublico::Titulos() const
{
    return {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
            {QStringLiteral("CPF"), QStringLiteral("CPF")},
            {QStringLiteral("NOME"), QStringLiteral("Nome do Agente")},
            {QStringLiteral("TIPO"), QStringLiteral("Tipo de Agente")}};
}
