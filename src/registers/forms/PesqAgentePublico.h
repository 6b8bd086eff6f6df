#pragma once
// "Pesquisa de Agentes Políticos": on OK the caller reads CODIGO, CPF and
// NOME of the current row of Query1 (Campo gives them, empty when nothing
// was searched).

#include "registers/forms/PesquisaCadastro.h"

class TFrmPesqAgentePublico : public TFrmPesquisaCadastro {
    Q_OBJECT
public:
    explicit TFrmPesqAgentePublico(QWidget *parent = nullptr);

protected:
    orb::cadastros::ComandoPesquisa Comando() const override;
    QList<QPair<QString, QString>> Titulos() const override;
};
