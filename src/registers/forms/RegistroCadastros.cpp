/*
 * Connects the pick dialogs and three register forms to the code that asks for them. One call
 * fills the function slots of Escolhas() and then registers a factory for each form name. Each
 * slot builds its dialog on the stack, copies the request into it, runs it modally and returns the
 * choice by value, so nothing refers to the dialog once it is gone.
 */
#include "registers/forms/RegistroCadastros.h"

#include "core/Formularios.h"
#include "core/forms/UFundo.h"
#include "registers/forms/Escolhas.h"
#include "registers/forms/PesqUnidadeOrc.h"
#include "registers/forms/ULista.h"
#include "registers/forms/UListaCATEC.h"

#include "registers/forms/UAgPolitico.h"
#include "registers/forms/UAgPoliticoGestorUnidade.h"
#include "registers/forms/UAgPoliticoOrdenador.h"
#include <QLabel>
#include <QLineEdit>

namespace {

// The code of the row under the cursor after OK.
std::optional<QString> escolhido(TFListaBase &f, const char *campo)
{
    // A cancelled dialog, a list that is not open and an empty list all give nullopt, so the field
    // is read only from an existing row.
    if (ShowModalComFundo(&f) != QDialog::Accepted || !f.cdsDados.active() || f.cdsDados.isEmpty())
        return std::nullopt;
    return f.cdsDados.fieldByName(QString::fromLatin1(campo)).asString();
}

// The relationship forms pick through these dialogs.
void instalaEscolhas()
{
    using namespace orb::cadastros;
    Escolhas().lista = [](const PedidoLista &p, QWidget *pai) {
        TFLista f(pai);
        f.LISTA = p.lista;
        f.pNome->setText(p.titulo);
        f.lblStatus->setText(p.status);
        // A non-empty code already fires Pesquisa through textChanged, before any rows are loaded;
        // Carrega filters by the same text again once they are.
        f.edCodigo->setText(p.codigoInicial);
        f.edCodigo->setEnabled(p.codigoEditavel);
        return escolhido(f, "CODIGO");
    };
    Escolhas().listaCATEC = [](const PedidoListaCATEC &p, QWidget *pai) {
        TFListaCATEC f(pai);
        f.pNome->setText(p.titulo);
        f.ELEMENTO = p.elemento;
        f.DESDOBRO = p.desdobro;
        f.lblStatus->setText(p.status);
        return escolhido(f, "SUB");
    };
    Escolhas().unidade = [](QWidget *pai) {
        TFrmPesqUnidadeOrc f(pai);
        EscolhaUnidade e;
        e.ok = ShowModalComFundo(&f) == QDialog::Accepted;
        // After a cancel e.ok is false and e.unidade keeps its default value.
        if (e.ok)
            e.unidade = f.Campo(QStringLiteral("UNIDADE"));
        return e;
    };
}

} // namespace

void RegistraFormulariosCadastros()
{
    instalaEscolhas();
    RegistraFormulario(QStringLiteral("TFrmAgPolitico"), [](QWidget *p) { return new TFrmAgPolitico(p); });
    RegistraFormulario(QStringLiteral("TFrmAgPoliticoGestorUnidade"),
                       [](QWidget *p) { return new TFrmAgPoliticoGestorUnidade(p); });
    RegistraFormulario(QStringLiteral("TFrmAgPoliticoOrdenador"),
                       [](QWidget *p) { return new TFrmAgPoliticoOrdenador(p); });
}
