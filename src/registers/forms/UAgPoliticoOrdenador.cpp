/*
 * Sets up the shared form TFrmRegistroUnidade for the kind Ordenador, with its own object name and
 * title.
 */
#include "registers/forms/UAgPoliticoOrdenador.h"

TFrmAgPoliticoOrdenador::TFrmAgPoliticoOrdenador(QWidget *parent)
    : TFrmRegistroUnidade(orb::cadastros::TipoRegistroUnidade::Ordenador, QStringLiteral("FrmAgPoliticoOrdenador"),
                          QStringLiteral("Cadastro de Ordenador de Despesa"), parent)
{
}
