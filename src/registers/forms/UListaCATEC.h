#pragma once
// "LISTA" of the court's expense sub-elements of one element: the caller
// sets ELEMENTO and, optionally, the municipal sub-element DESDOBRO, and on
// OK reads cdsDados SUB and DESCRICAO.

#include "registers/forms/ULista.h"

class TFListaCATEC : public TFListaBase {
    Q_OBJECT
public:
    explicit TFListaCATEC(QWidget *parent = nullptr);

    QString ELEMENTO;
    QString DESDOBRO;
    // The court's tables folder; from the settings unless set.
    QString PastaTabelas;

    void Pesquisa() override;

protected:
    void Carrega() override;

private:
    bool m_doElemento = false;
};
