/*
 * Asks about unsaved changes through the shared dialog and turns the answer into permission to
 * close.
 */
#include "PerguntaSalvar.h"

#include "Dialogs.h"

bool PodeFecharComAlteracoes(bool alterado, const std::function<bool()> &salva, const std::function<void()> &descarta)
{
    if (!alterado)
        return true;
    DialogMessage m;
    m.icon = MsgIcon::Question;
    m.caption = QStringLiteral("Confirmação");
    m.text = QStringLiteral("Deseja salvar as alterações?");
    m.buttons = mbYesNoCancel;
    m.defaultButton = mbYes;
    switch (dialogs().show(m)) {
    // With no salva given the answer is false, so the window stays open.
    case mbYes: return salva && salva();
    case mbNo:
        if (descarta)
            descarta();
        return true;
    default: return false;
    }
}
