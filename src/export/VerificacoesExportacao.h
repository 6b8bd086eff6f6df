#pragma once
// What the run checks before it writes anything, one function per check, in
// two lists taken in order: the form's choices, then the accounting data. A
// check refuses, asks or shows a report through the run's own ways, handed
// in with the context, so each can be read and run alone.

#include "core/Dialogs.h"
#include "export/ExecucaoExportacao.h"

#include <functional>

namespace orb::exporta {

// What the checks need from the run. recusa, para and interrompe leave the
// run; pergunta and dialogoRateio give the answer back.
struct ContextoVerificacoes {
    const EscolhasExportacao &escolhas;
    int ano = 0;                          // the fiscal year (0 when not a number)
    int mes = 0;                          // the month of the list (its first check refuses one outside 1 to 14)
    const ContextoExportacao &exportacao; // the court's parameter datasets
    TudmGeral &g;
    orb::db::Connection &c;
    QString pastaTabelas;
    std::function<void(const RelatorioVerificacao &)> mostraRelatorio;
    // A message box with its caption, warning or information icon.
    std::function<void(const QString &texto, const QString &titulo, bool aviso)> recusa;
    // A message dialog with only its OK button.
    std::function<void(const QString &texto, TMsgDlgType tipo)> para;
    // A question answered to stop; motivo (may be empty) heads the run's last message.
    std::function<void(const QString &motivo)> interrompe;
    // Yes or No: an empty caption asks in a confirmation dialog, else in a
    // message box (error icon when asked).
    std::function<bool(const QString &texto, const QString &titulo, bool erro)> pergunta;
    // Yes or No in a message box with No as its default.
    std::function<bool(const QString &texto, const QString &titulo)> confirma;
    // The payments' split dialog: "Vou efetuar!" (Yes) or "Já efetuei!" (No).
    std::function<MsgButton(const QString &texto)> dialogoRateio;
    // Budget units used by more than one entity: true, their reports shown.
    std::function<bool()> unidadesDuplicadas;
    // The duplicated-units check: not run yet (-1), none (0), some (1).
    int duplicadas = -1;
};

using Verificacao = void (*)(ContextoVerificacoes &);

// --- The form's choices -------------------------------------------------------

// Refuses a run without a month of the list.
void MesDeReferencia(ContextoVerificacoes &x);
// Refuses a partial period outside the month; sets the run's period and month.
void PeriodoDaExecucao(ContextoVerificacoes &x);
// Refuses months 13 and 14 for a chamber.
void MesesDaCamara(ContextoVerificacoes &x);
// Refuses a fiscal year that is not four digits.
void ExercicioValido(ContextoVerificacoes &x);
// Refuses an empty, invalid or unregistered entity; the entity is kept for the run.
void EntidadeCadastrada(ContextoVerificacoes &x);
// Refuses an output folder that does not exist.
void PastaDeSaida(ContextoVerificacoes &x);
// Refuses a managing unit that cannot go into the files' headers.
void UnidadeGestora(ContextoVerificacoes &x);
// Refuses a CPF with wrong check digits (an empty one is refused by
// CPFsInformados, among the data's checks, where the run has always told it).
void DigitosDosCPFs(ContextoVerificacoes &x);
// Asks whether to go on with a managing unit other than the entity's.
void UnidadeDaEntidade(ContextoVerificacoes &x);
// Refuses a month folder, or the folder that holds it, the run cannot write.
void PastaGravavel(ContextoVerificacoes &x);
// Refuses a symbolic link where the month's files or the run's folders go.
void PastaSemLink(ContextoVerificacoes &x);

// --- The accounting data --------------------------------------------------------

// Reads the header's program and events versions of the reference month,
// and who sends the files (the third program argument).
void VersoesDoCabecalho(ContextoVerificacoes &x);
// Refuses a database older than script 7211.
void BancoAtualizado(ContextoVerificacoes &x);
// Refuses an entity without its type; the type is kept for the run.
void TipoDaEntidade(ContextoVerificacoes &x);
// Sets the entity filter: the entity, or the consolidated entities.
void FiltroDeEntidades(ContextoVerificacoes &x);
// January: asks whether duplicated budget units stop the run.
void UnidadesDuplicadasJaneiro(ContextoVerificacoes &x);
// Refuses an empty accountant's, manager's or (from 2025) controller's CPF.
void CPFsInformados(ContextoVerificacoes &x);
// Shows the unpaid commitments whose unit no longer exists.
void RestosEmUnidadeInexistente(ContextoVerificacoes &x);
// Stops on duplicated budget units (January's answer stands).
void UnidadesDuplicadas(ContextoVerificacoes &x);
// Refuses an empty register of political agents, authorizers or managers.
void CadastrosPreenchidos(ContextoVerificacoes &x);
// Refuses a missing court parameter file of the year.
void TabelasDoTribunal(ContextoVerificacoes &x);
// Asks whether used economic categories without the court's code stop the run.
void CategoriasRelacionadas(ContextoVerificacoes &x);
// Refuses a unit with more than one authorizer on a commitment's date.
void UmOrdenadorPorUnidade(ContextoVerificacoes &x);
// Shows bank accounts classified wrongly and asks whether that stops the run.
void ClassificacaoDasContas(ContextoVerificacoes &x);
// Refuses payments whose split has no commitment.
void PagamentosSemEmpenho(ContextoVerificacoes &x);
// Stops on payments without any split.
void PagamentosSemRateio(ContextoVerificacoes &x);
// Stops on commitments whose split differs from what was paid.
void RateioDiferenteDoPago(ContextoVerificacoes &x);
// Shows opening revenue and expense that differ per unit and source (not
// for chambers), and asks whether to go on.
void Regra151(ContextoVerificacoes &x);
// Refuses December (and months 13, 14) before the journal's closing.
void EncerramentoDeDezembro(ContextoVerificacoes &x);
// Refuses journal rows of the period without the court's sequence.
void LancamentosSemSequencia(ContextoVerificacoes &x);
// Shows budget records that differ from their execution, and asks whether to go on.
void OrcamentoEExecucao(ContextoVerificacoes &x);
// Logs the revenue codes the court's table does not know and asks whether
// that stops the run; without the table nothing is checked.
void ReceitasRelacionadas(ContextoVerificacoes &x);

// The form's choices, in the order the run refuses them.
void VerificaEscolhas(ContextoVerificacoes &x);
// The accounting data, in the order the run checks it.
void VerificaDados(ContextoVerificacoes &x);

// TABEMPRESA.TIPO of an entity, trimmed.
QString TipoEntidade(orb::db::Connection &c, const TudmGeral &g, int empresa);

// The report of the budget records whose characteristics or amounts differ
// from their execution's, over the rows of that check (SEQ, TIPO, FICHA,
// EMPRESA, ORCAMENTO, EXECUCAO), with the amounts' difference added.
RelatorioVerificacao RelatorioCaracteristicasFicha(orb::db::ResultSet linhas);

} // namespace orb::exporta
