#pragma once
// "Pesquisa Unidade Orçamentária": on OK the caller reads UNIDADE and NOME
// of the current row of Query1 (Campo gives them, empty when nothing was
// searched).

#include "registers/forms/PesquisaCadastro.h"

class TFrmPesqUnidadeOrc : public TFrmPesquisaCadastro {
    Q_OBJECT
public:
    explicit TFrmPesqUnidadeOrc(QWidget *parent = nullptr);
    // The fiscal year of the list (the client context's unless set).
    int Exercicio = 0;

protected:
    orb::cadastros::ComandoPesquisa Comando() const override;
    QList<QPair<QString, QString>> Titulos() const override;
};
