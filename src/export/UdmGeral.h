#pragma once
// The shared state of an export run: what the export form hands every yearly
// module (its choices as given, the period, the entity and client, the output
// folder), the court's parameter files of the year, the status list, the stop
// request and the progress and question callbacks that let a module run
// without a window; then the run's error log and the developer-mode trace of
// journal items.

#include "export/EscolhasExportacao.h"
#include "export/ServicosGeral.h"
#include "platform/base/Decimal.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTrio.h"
#include "platform/dataset/InterceptClientDataSet.h"
#include "platform/dataset/InterceptFireDAC.h"
#include "platform/db/ClientScope.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// Progress of one bar: pInc adds one part; else pAddTotal adds pTotal to the
// total; else the total becomes pTotal and the parts done 0. Sender may be null.
using TProgresso = std::function<void(void *Sender, bool pAddTotal, bool pInc, int pTotal)>;

// What a bar shows, following the three cases above.
struct BarraProgresso {
    int total = 0;
    int feitos = 0;
    void Aplica(bool pAddTotal, bool pInc, int pTotal);
};

// One row of the export form's status list.
struct LinhaStatus {
    QString elemento;                // "Nome do Elemento"
    QString registros;               // "Registros"
    QString arquivo;                 // "Arquivo"
    int estado = 2;                  // 2 running, 1 written, 0 written with refusals, 3 nothing to write,
                                     // 4 not kept (the run stopped or failed)
    QString data = {}, tamanho = {}; // the older status writer's day and file size ("12,50 Kb")
};

// The borrowed services come with the run's state, so whoever holds the
// module (udmGeral) reaches both.
class TudmGeral : public ServicosGeral {
public:
    // Creation (DataModuleCreate): the parameter-file names of the year.
    explicit TudmGeral(const QString &exercicio = {}, orb::db::Connection *conexao = nullptr);
    ~TudmGeral();
    TudmGeral(const TudmGeral &) = delete;
    TudmGeral &operator=(const TudmGeral &) = delete;

    void DataModuleCreate(const QString &exercicio);

    // === The run's state =================================================

    // --- Choices ---------------------------------------------------------
    // The form's choices of the run, as the form gave them (the folder with
    // its closing separator); the files' headers read them.
    orb::exporta::EscolhasExportacao Escolhas;
    const QString &edUnidade() const { return Escolhas.unidade; }
    const QString &lblNome() const { return Escolhas.nomeEntidade; }
    // CPFs as typed
    const QString &edContador() const { return Escolhas.contador; }
    const QString &edGestor() const { return Escolhas.gestor; }
    const QString &edControlador() const { return Escolhas.controlador; }
    QString CaminhoTXT; // output folder, ending with the separator
    QString TipoNEMPG;  // "D", "M" or "P"
    QString EnviadoPor; // third program argument

    // --- Period ----------------------------------------------------------
    QString cboMesVIDUDE;   // "01 - Janeiro" .. "14 - Movimento 14"
    QString sDtIni, sDtFim; // quoted 'dd.mm.yyyy', made only by DefinePeriodo
    QDate DtIni, DtFim;
    // A month 1 to 12 of the year, or 13 / 14 (31 December): the period and
    // the month text.
    void DefineMes(int mes, int ano);
    // The period, kept typed; the quoted texts follow.
    void DefinePeriodo(const QDate &inicio, const QDate &fim);
    // The month code of cboMesVIDUDE (1 to 14; 0 when none is chosen).
    int Mes() const;
    static QString DataSQL(const QDate &d); // 'dd.mm.yyyy'
    static QString NomeMes(int mes);        // the month list's item text

    // --- Entity and client -----------------------------------------------
    QString FILTRO_EMPRESA; // made only by DefineFiltroEmpresa / DefineFiltroConsolidado
    QString edEmpresa;      // entity code as text (from the number)
    int Empresa = 0;
    QString TipoEntidade; // TABEMPRESA.TIPO of the entity, trimmed
    // " AND (TABEMPRESA.EMPRESA IN (0,<n>)) "
    void DefineFiltroEmpresa(int empresa);
    // " AND (TABEMPRESA.EMPRESA IN (<a>,<b>) OR TABEMPRESA.EMPRESA IS NULL) "
    void DefineFiltroConsolidado(const QList<int> &empresas);
    // The entity filter with TABEMPRESA.EMPRESA replaced by a query's own column.
    QString FiltroEmpresa(const QString &coluna) const;
    // The run's client (DB number; -1 on a database of one client) and its
    // filter " AND alias.DB = n ", which every statement on a table with a
    // DB column carries. The services read the same client's revenue codes
    // and entities.
    int Cliente = -1;
    void DefineCliente(int cliente);
    orb::db::ClientCondition FiltroCliente(const QString &alias, const QString &conector = QStringLiteral("AND")) const;

    // --- The court's parameter files of the year -------------------------
    QString _XML_FR, _XML_RECEITA, _XML_APLICACAO, _XML_SUBELEMENTO;
    orb::ds::ClientDataSet cdsXML_RECDIS; // budget revenue of the year

    // --- Sections and files ----------------------------------------------
    // Shared by the export form and every yearly module.
    QString VersaoDiarioRazao, VersaoEventos;
    QString CondicaoSecao, CondicaoItens;
    bool ARQUIVOEXPORTAR = false; // a file of the run was written
    int vRegistros = 0;

    // --- Status ----------------------------------------------------------
    QString _lblStatusCaption;
    QString StatusArquivoXML;   // state of LancamentosContabeis.xml
    QString StatusFornecedores; // state of the supplier section
    QList<LinhaStatus> lstStatus;
    int LinhaAtual = -1;
    // Told after every change of the list, with the row changed; the form
    // repaints, scrolls, takes the focus and processes pending events.
    std::function<void(int linha, bool nova)> OnStatus;
    // CONDICAO "2" opens a row; "3" or no records: nothing written; else the
    // count, the file and the state.
    void ESCREVE_ESTATUS_XML(const QString &ELEMENTO, const QString &ARQUIVO, const QString &CONDICAO, int REGISTROS);
    // The run's files were removed (a stop or a failure): every row of a
    // written or running section shows it; the file that failed (its name)
    // gets a row of its own when no section row names it.
    void MarcaNaoGravados(const QString &falhou = {});

    // --- Stop ------------------------------------------------------------
    bool _Parar = false;
    // Silent abort when the stop was asked for: the end of every section.
    void VerificaParada() const;
    // One record handled: the part bar advances, and a stop asked for ends
    // the run here, so a stop never waits for the end of a long section.
    void Avanca() const;

    // --- Progress and questions ------------------------------------------
    TProgresso FProgressoBar1, FProgressoBar2;
    const TProgresso &OnProgresso1() const { return FProgressoBar1; }
    const TProgresso &OnProgresso2() const { return FProgressoBar2; }
    void setOnProgresso1(TProgresso p) { FProgressoBar1 = std::move(p); }
    void setOnProgresso2(TProgresso p) { FProgressoBar2 = std::move(p); }
    // Calls a bar when it is bound (the writers pass no sender).
    void Progresso1(bool pAddTotal, bool pInc, int pTotal) const;
    void Progresso2(bool pAddTotal, bool pInc, int pTotal) const;
    // A yes/no question to the user during the run (the form shows it);
    // without one bound the answer is no.
    std::function<bool(const QString &pergunta, const QString &titulo)> OnPergunta;
    bool Pergunta(const QString &pergunta, const QString &titulo) const
    {
        return OnPergunta ? OnPergunta(pergunta, titulo) : false;
    }

    // === Error log and trace =============================================

    // --- Error log -------------------------------------------------------
    bool ErrosEncontrados = false; // a row was logged in this run
    orb::ds::ClientDataSet cdsXML_Erros;
    // "LOG_ERROS.XML" in the program's folder unless set (tests).
    QString ArquivoLogErros() const;
    void setArquivoLogErros(const QString &caminho) { m_arquivoLog = caminho; }
    // A new empty log; the previous run's file is removed, so a run without
    // errors never leaves an old log to be taken for its own.
    void IniciaLogErros();
    // The log as a data packet, written whole or not at all.
    void SalvaLogErros();
    // Appends one row unless one with this SEQ and ID exists (the first
    // error of a key stands); texts cut to the field widths.
    void ESCREVE_ERRO(int SEQ, const QString &TIPO, const QString &ID, const QString &Erro, const QString &Solucao);

    // --- Developer-mode trace -------------------------------------------
    orb::ds::ClientDataSet cdsTEMP;
    // Developer mode: the second program argument is "design".
    bool ModoDesign() const;
    void CriaTrace();
    void SALVA_LOG(const QString &SEQUENCIA, const QString &TIPONATUREZA, const QString &BALCO, const QString &TIPO,
                   const QString &OBS, const orb::Decimal &VALOR);

    // === Called by nothing in the program; kept in the module's published set
    // Numbers the period's journal lines of the filtered entities for the
    // court: one sequence per (movement kind, date, event, key, class, unit).
    // All or nothing: a failure keeps the earlier numbers and answers false.
    bool AcertaSequenciaVIDUDE();
    // True when every journal group of unpaid commitments (accounts 53/63,
    // opening or registration) has its unpaid commitment.
    bool VerificaRP();
    // True when the opening lines' bank accounts carry the account type of
    // their register.
    bool VerificaDazaru();
    // The number of lines of a text file (for the older status writer, which
    // nothing calls either); raises when it cannot be read.
    static int QuantasLin(const QString &nomeDoArquivo);

private:
    QString m_arquivoLog;
    void defineCamposLog();
};

// The module of the run, created at start-up (null in tests that make their own).
extern TudmGeral *udmGeral;

// The court's parameter-file names of a fiscal year (empty outside 2020..2025).
struct ArquivosParametro {
    QString fr, receita, aplicacao, subelemento;
};
ArquivosParametro ArquivosParametroDoAno(int ano);
