#pragma once
// "Cadastro de Ordenador de Despesa".

#include "registers/forms/FrmRegistroUnidade.h"

class TFrmAgPoliticoOrdenador : public TFrmRegistroUnidade {
    Q_OBJECT
public:
    explicit TFrmAgPoliticoOrdenador(QWidget *parent = nullptr);
};
