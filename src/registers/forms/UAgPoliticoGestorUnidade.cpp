/*
 * Sets up the shared form TFrmRegistroUnidade for the kind Gestor, supplying just its object name
 * and title.
 */
#include "registers/forms/UAgPoliticoGestorUnidade.h"

TFrmAgPoliticoGestorUnidade::TFrmAgPoliticoGestorUnidade(QWidget *parent)
    : TFrmRegistroUnidade(orb::cadastros::TipoRegistroUnidade::Gestor, QStringLiteral("FrmAgPoliticoGestorUnidade"),
                          QStringLiteral("Cadastro de Gestores por Unidade Orçamentária "), parent)
{
}
