/*
 * Tells a lost database connection from other failures, tries to reopen it and turns the outcome
 * into one message. ConexaoPerdidaNaGravacao calls ReabreSePerdida, which shows nothing itself,
 * and picks the message from the state it returns. The program is asked to end only when the
 * database cannot be reached.
 */
#include "core/ConexaoPerdida.h"

#include "core/Aplicacao.h"
#include "core/Dialogs.h"
#include "core/uAppException.h"
#include "platform/db/Connection.h"

namespace {

const QString kNadaGravado =
    QStringLiteral("Se um registro estava sendo gravado, ele não foi gravado: o que foi digitado "
                   "se perdeu, e a Base de Dados continua íntegra.");

} // namespace

void AvisaBancoInalcancavel(const QString &falha, const QString &detalhe)
{
    // A save that met it (a check of the window's included) wrote nothing.
    MessageBox(QStringLiteral("FALHA DE CONEXÃO.\r") + MascaraSegredos(falha) + QStringLiteral("\r\r") + kNadaGravado
                   + detalhe,
               QStringLiteral("Erro na Base de Dados"), MB_ICONERROR | MB_OK);
    // Asked for after the message box returns, so the message comes before the end.
    SolicitaTermino();
}

const QString kGravacaoReconectada = QStringLiteral(
    "A conexão com a Base de Dados foi perdida e já foi restabelecida.\r\rOs dados não foram gravados, mas o que foi "
    "digitado continua na janela: grave novamente.");

Reconexao ReabreSePerdida(orb::db::Connection &conexao)
{
    bool viva = false;
    try {
        // The ping is tried only when the connection does not already report itself closed or
        // lost; one that raises counts as dead.
        viva = conexao.isConnected() && !conexao.isLost() && conexao.ping();
    } catch (const std::exception &) {
        viva = false;
    }
    if (viva)
        return {};
    try {
        // Has its own try, so a rollback that fails does not stop the reopening below.
        if (conexao.inTransaction())
            conexao.rollback();
    } catch (const std::exception &) {
        // A lost attachment's transaction goes with it.
    }
    Reconexao r;
    const ServicosTradutor *servicos = ServicosTradutorAtuais();
    try {
        // An empty answer means success; otherwise it is the reason of the failure.
        if (servicos && servicos->reconecta)
            r.falha = servicos->reconecta();
        // Even after the service succeeded, this connection may still be down, and is then
        // reopened directly.
        if (r.falha.isEmpty() && (!conexao.isConnected() || conexao.isLost())) {
            try {
                conexao.disconnect();
            } catch (const std::exception &) {
            }
            conexao.connect();
        }
        r.situacao = r.falha.isEmpty() ? Reconexao::Reaberta : Reconexao::Inalcancavel;
        r.falha = MascaraSegredos(r.falha);
    } catch (const std::exception &) {
        // An exception means "not yet" instead of "unreachable", and its text is dropped so that
        // no engine message reaches the user.
        r.situacao = Reconexao::Adiada;
        r.falha.clear();
    }
    return r;
}

bool ConexaoPerdidaNaGravacao(orb::db::Connection &conexao)
{
    const Reconexao r = ReabreSePerdida(conexao);
    switch (r.situacao) {
    case Reconexao::Viva: return false;
    case Reconexao::Reaberta:
        MessageBox(kGravacaoReconectada, QStringLiteral("Atenção"), MB_ICONWARNING | MB_OK);
        break;
    case Reconexao::Adiada:
        MessageBox(
            QStringLiteral("A conexão com a Base de Dados foi perdida e ainda não pôde ser restabelecida.\r\rOs "
                           "dados não foram gravados, mas o que foi digitado continua na janela: grave novamente "
                           "em alguns instantes."),
            QStringLiteral("Atenção"), MB_ICONWARNING | MB_OK);
        break;
    case Reconexao::Inalcancavel:
        MessageBox(
            QStringLiteral("A conexão com a Base de Dados foi perdida e não pôde ser restabelecida; os dados não "
                           "foram gravados.\r\r")
                + r.falha,
            QStringLiteral("Erro na Base de Dados"), MB_ICONERROR | MB_OK);
        SolicitaTermino();
        break;
    }
    // Even a reopened connection gives true: the save that failed was not repeated, and the user
    // has already been told.
    return true;
}
