#pragma once
// The export run behind "Gerar Arquivos": the form's choices and then the
// accounting data checked for what the court would refuse (the lists of
// VerificacoesExportacao), the data the files read prepared, the output
// folder prepared, the year's module created and its three drivers called
// in a working folder, the files put in place with the run's staging, and
// one outcome message. It asks and tells through Dialogs and shows its
// check reports through a callback, so it runs without a window.

#include "core/Dialogs.h"
#include "export/EscolhasExportacao.h"
#include "export/layouts/common/ModuloAnual.h"
#include "platform/base/ErroArquivo.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace orb::exporta {

struct ContextoVerificacoes;

// A check's offending rows, for the form to print.
struct RelatorioVerificacao {
    QString titulo;
    QStringList cabecalhos; // one per column of the rows
    orb::db::ResultSet linhas;
    // Optional: the column the rows are grouped on (they come sorted by it);
    // the column headings then head each group rather than each page.
    QString agrupamento = {};
    // Optional: a column's heading in a group, from the group's first row;
    // a null string keeps the column's own heading.
    std::function<QString(int coluna, const std::vector<Value> &linha)> cabecalhoDoGrupo = {};
    // Optional: whether a column shows on a row (its value) and in a group
    // (its heading, from the group's first row); none: every column shows.
    std::function<bool(int coluna, const std::vector<Value> &linha)> mostraColuna = {};
};

// How a run ended. Interrompida: a question of the checks answered to stop.
enum class FimExecucao { Recusada, Cancelada, ComErro, Sucesso, NadaExportado, Falha, Interrompida };

class ExecucaoExportacao {
public:
    explicit ExecucaoExportacao(ContextoExportacao ctx);

    // The year's module; by default the layouts the program has.
    std::function<std::unique_ptr<TdmGeralAnual>(int ano, const ContextoExportacao &)> CriaModulo;
    // Shows a check report (the form previews it); none: not shown.
    std::function<void(const RelatorioVerificacao &)> MostraRelatorio;
    // Called once the run is over, before its outcome is told: the form gives
    // its buttons back while the message is on screen.
    std::function<void()> AoTerminar;
    // The settings file of the form's last choices ("ORBQZPARAM.ini" in the data folder unless set).
    QString ArquivoParametros;
    // The court-tables folder (folder code "TD" unless set).
    QString PastaTabelas;
    // Developer mode (second program argument "design").
    bool ModoDesign = false;

    FimExecucao Executa(const EscolhasExportacao &escolhas);

    // The output folder as typed, absolute (a relative one taken in the
    // working folder), with its closing separator.
    static QString PastaSaida(const QString &pasta);
    // Digits the court's managing-unit code may have.
    static constexpr int kDigitosUnidadeGestora = 9;
    // Why the managing unit cannot go into the files' headers; empty when it can.
    static QString RecusaUnidadeGestora(const QString &unidade);
    // Whether the unit typed is the entity's, as numbers when both are.
    static bool MesmaUnidadeGestora(const QString &cadastrada, const QString &informada);
    // The first header CPF whose check digits are wrong (the controller's
    // from 2025), named; empty when all are right or still empty.
    static QString RecusaCPFs(const EscolhasExportacao &e, int ano);

    // The period of a month of the list, for the form's date edits and the
    // run: months 13 and 14 are 31 December; January's edits start on the
    // 2nd while the run's period starts on the 1st.
    static void PeriodoDoMes(int mes, int ano, QDate &inicioEdicao, QDate &inicio, QDate &fim);
    // Empty when a partial period may be exported for the month of the
    // list: valid dates, the end not before the start, inside the fiscal
    // year and inside the month; else why not.
    static QString RecusaPeriodoParcial(const QDate &inicio, const QDate &fim, int mes, int ano);
    // Chosen folder + month number without leading zero + "/contabil/".
    static QString PastaDoMes(const QString &pasta, int mes);
    // Where a run writes the month's files before they replace the month
    // folder's: beside it, on the same file system.
    static QString PastaDeTrabalho(const QString &pasta, int mes);
    // The three files of a month folder.
    static QStringList ArquivosDoMes();

    // Units used by more than one entity (the run asks or stops on them).
    bool UNIDADE_ORCAMENTARIA_DUPLICADA();

    QString UltimaMensagem() const { return m_ultima; }

private:
    void CorrigeFontesJaneiro2020();
    // The message box with its OK button, and the run stops, refused.
    [[noreturn]] void recusa(const QString &texto, const QString &titulo = QStringLiteral("Atenção"),
                             bool aviso = false);
    // A question answered to stop the run; the reason, if any, heads its last message.
    [[noreturn]] void interrompe(const QString &motivo = {});
    // A message dialog with its OK button, and the run stops.
    [[noreturn]] void para(const QString &texto, TMsgDlgType tipo);
    // The client's staging held for the run's transaction, or the run refused.
    void travaCliente();
    // What became of the month folder after a run that wrote nothing there.
    QString arquivosMantidos() const;
    // What the run cleared under the chosen folder, and what it left there.
    QString pastasDaPasta() const;
    // What killed runs left of one month put right, and noted.
    void limpaMes(const QString &pasta, int mes);
    // The working folder's files take the place of the month folder's.
    void colocaArquivos();
    // What a killed run left is put right: the month folder holds one run's
    // files, the working folder goes.
    void recolhePastaDeTrabalho(const QString &pasta, int mes);
    // The same for the other months of the folder; what stays is told and the run goes on.
    void limpaOutrosMeses(const QString &pasta, int mes);
    // A folder of an earlier run that stays in the way.
    static QString TextoPastaNoCaminho(const orb::FileWriteError &falha);
    // The working folder goes, and the month's folder when this run made it.
    void removePastaDeTrabalho();
    void terminaTransacao();
    bool pergunta(const QString &texto, const QString &titulo = {}, bool erro = false);
    // Yes or No, No the default.
    bool confirma(const QString &texto, const QString &titulo);
    MsgButton dialogoRateio(const QString &texto);
    // What the checks need of the run: its choices, period and ways to ask and stop.
    ContextoVerificacoes contextoVerificacoes(const EscolhasExportacao &e, int ano, int mes);
    // What a run starts from: nothing of the previous one.
    void iniciaEstado();
    // What the files read of the data, set once the checks have passed:
    // January's registers sent whole, the commitments' number format.
    void preparaDados(int mes);
    // The files written in the working folder and put in place; a stop or a
    // failure leaves the month folder as it was.
    FimExecucao gera(const EscolhasExportacao &e, int ano, int mes);
    // The form's status list and bars, and the stop request, for the generation.
    void preparaGeracao(int mes);
    // The leftover of this month cleared, the working folder made; a stop
    // asked for by now is told.
    void preparaPastaDeTrabalho(const QString &pasta, int mes);
    // The year's module, its entity condition and its three drivers.
    void geraArquivos(bool consolidado, int ano, int mes);
    // Called while a failure of the generation is handled: the working
    // folder goes, the status rows say so, and the failure is told; a
    // refusal and an unknown failure go on to the caller.
    FimExecucao falhaNaGeracao();
    // The failure to write a file or folder, named as the month folder's.
    QString textoFalhaDeGravacao(const orb::FileWriteError &falha) const;
    // A row a colleague holds past the wait, told with what became of the files.
    void registroPreso(const orb::db::FbError &f);
    // Inside a catch: any other failure, a lost connection told once.
    FimExecucao falhaNoBanco();
    // Whether the connection was lost; if so the run's transaction goes and
    // the user is told what became of the connection.
    bool conexaoPerdida();
    void salvaParametros(const EscolhasExportacao &e, int ano);
    void epilogo(FimExecucao &fim);

    ContextoExportacao m_ctx;
    TudmGeral &g;
    orb::db::Connection &c;
    QString m_ultima;
    // The one-run-per-client lock: this client's row, held from the start to
    // the end of the run in a transaction of its own, so that another program
    // sees it at once and it holds nothing else while the run asks questions.
    std::unique_ptr<orb::db::TransacaoParalela> m_trava;
    // The run's reads and staging, from the lock to the end: one snapshot of
    // its own (the database as it stood when the run began), or a savepoint
    // of a transaction already open.
    std::shared_ptr<EscritaAtomica> m_transacao;
    QString m_pastaMes, m_pastaTrabalho;
    bool m_interrompida = false;
    bool m_removidos = false;
    bool m_criouPastaDoMes = false;    // "<pasta>/<mes>" was made by this run
    bool m_arquivosSemEstagio = false; // the files went in place, the staging could not be kept
    QString m_motivoInterrupcao;       // why the run stopped, for its last message
    QString m_sobraAnterior;           // the earlier files that could not be removed, told with the success
    // What the run cleared of killed runs' leftovers, brought back, or left
    // because the program did not make it; told with the run's outcome.
    QStringList m_pastasRemovidas, m_pastasRestauradas, m_pastasDeixadas;
    bool m_encerrando = false; // a termination signal came during the run
};

} // namespace orb::exporta
