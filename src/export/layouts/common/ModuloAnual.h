#pragma once
// What every yearly export module shares: the run's services (connection,
// shared state, data modules, rules and validation objects), the frame of
// the three files (the five comments, the namespaces of the year, the
// header element), the section protocol and the small conversions the
// writers call. A year's module adds its drivers and writers.

#include "export/UdmGeral.h"
#include "export/UdmXML.h"
#include "export/layouts/common/ItensContaCorrente.h"
#include "export/uKelXmlSaxBuilder.h"
#include "export/udmLContabil.h"
#include "pcasp/uTPCASP.h"
#include "platform/db/ClientScope.h"
#include "platform/db/Transacoes.h"
#include "platform/xml/Document.h"

#include <QHash>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TVerificacoesCadastro;

namespace orb::exporta {

class OrdenadoresUnidade;

// The court's host inside the namespace URIs: key HOST_TRIBUNAL of section
// ORBQZ of NUVE.INI, else the default.
QString HostTribunal();
inline const char *HostTribunalPadrao() { return "www.orb.qz.gov.br"; }

// Everything a run needs, handed in so a module runs without a window.
struct ContextoExportacao {
    orb::db::Connection *conexao = nullptr;
    TudmGeral *geral = nullptr;
    TdmXML *xml = nullptr;
    TdmLContabil *lcontabil = nullptr;
    orb::pcasp::IPCASP *regras = nullptr;
    std::function<TVerificacoesCadastro *()> verificacoes;
    QString exercicio;      // the client's fiscal year, four digits
    int cliente = -1;       // the client's number (DB) on a database of several, else -1
    QString versaoPrograma; // four numbers joined by dots
    QString hostTribunal;
    // The program's global modules (start-up made them).
    static ContextoExportacao Global();
};

// Values of the three files' header and comments.
struct CabecalhoArquivo {
    QString usuarioEnvio, versaoPrograma, versaoDiarioRazao, versaoEventos;
    QString codigoUnidGestora, nomeUnidGestora, cpfContador, cpfGestor, cpfControlador;
    QString anoReferencia, mesReferencia, diaInicial, diaFinal;
    bool comControlador = true;
};

// One namespace declaration of a file's root.
struct NamespaceArquivo {
    const char *prefixo;
    const char *esquema;
};

struct RelatorioVerificacao;
class SecaoArquivo;
class TdmGeralAnual;
// The database layer's reads and write scopes, by the names the writers use.
using orb::db::Consulta;
using orb::db::EscritaAtomica;
using orb::db::LeituraTransacao;

// What a year's register and commitment files do differently, as values.
struct RegrasLayout {
    // Programmes, actions and political agents only of the exported entity
    // (through its allocations and the units it manages); else all of them.
    bool cadastrosDaEntidade = true;
    // The budget-guidelines codes of the six fiscal targets, in the order of
    // their elements.
    std::array<const char *, 6> codigosMetas{"5", "6", "8", "7", "1", "3"};
    // The reconciliation item ends with the two month-end balances.
    bool saldosConciliacao = true;
    // A political agent without a registration date is refused.
    bool agenteExigeData = true;
    // A programme's refusal is keyed by its code (else by its name).
    bool chaveProgramaPorCodigo = false;
    // The section of the unpaid commitments' authorizer refusals.
    int secaoOrdenadorRestos = 18;
    // Where a liquidation number takes its width from the year's table
    // (otherwise the fixed width).
    struct LarguraLiquidacao {
        bool empenho = true;                // liquidation and payment items (11, 12)
        bool inscricao = true;              // inscription (13) of the kind "1"
        bool inscritoSemLiquidacao = false; // inscription of another kind (13): "0" at the table's width
        bool cancelamentoAte2017 = true;    // cancellation (14) of a 2015 to 2017 commitment
        bool cancelamentoDesde2018 = true;  // cancellation (14) from 2018
        bool liquidacaoRP = true;           // unpaid liquidation (15)
        bool pagamentoRP = true;            // unpaid payment (16)
        bool competencia = true;            // accrual (20)
        bool retencao = true;               // withholding records
        // The layouts up to 2022: the table only in the inscription and the
        // accrual.
        static LarguraLiquidacao InscricaoECompetencia()
        {
            LarguraLiquidacao l;
            l.empenho = l.cancelamentoAte2017 = l.cancelamentoDesde2018 = false;
            l.liquidacaoRP = l.pagamentoRP = l.retencao = false;
            l.inscritoSemLiquidacao = true;
            return l;
        }
        // No table anywhere.
        static LarguraLiquidacao Fixa()
        {
            LarguraLiquidacao l = InscricaoECompetencia();
            l.inscricao = l.inscritoSemLiquidacao = l.competencia = false;
            return l;
        }
    } largura;
    // Budget units of class "6" (and their authorizers and managers) go with
    // every entity's files.
    bool unidadesTipo6 = true;
    // A bank account's class: the recorded class in the court's numbers
    // ("5" is "1", "6" is "2"), by its chart account (investments "2", else
    // "1"), or as recorded ("X" when there is none).
    enum class ClasseConta { Traduzida, PeloBalcoOrb, ComoGravada };
    ClasseConta classeConta = ClasseConta::Traduzida;
    // Units, authorizers and managers of the exported entity only (else of
    // every entity).
    bool unidadesDaEntidade = true;
    // The form's consolidated choice reaches the sections.
    bool consolidado = true;
    // The decrees' publication kind.
    int tipoPublicacaoDecreto = 2;
    // The reconciliation's account staged with its check digit (the last
    // character), and its agency and account written as staged (else cut to
    // the court's widths).
    bool contaConciliacaoComoGravada = false;
    // Payroll elements include the contributions by sub-element (08 with 53
    // or 56, 36 with 07), in the staging and the commitments' creditors.
    bool folhaPorDesdobro = true;
    // The commitments check their source's pairs (application code and
    // complement) besides the group and the application code.
    bool paresFonteEmpenho = true;
    // The subfunction written as an integer (no leading zeros).
    bool subfuncaoInteira = false;
    // The commitments carry their bidding modality and process.
    bool processoLicitatorio = false;
    // The name of a funding source's third child (its complement).
    const char *elementoCompFonte = "gen:tipoCompFontRecurso";
    // A supplier's record ends with its foreign-supplier identifier.
    bool fornecedorEstrangeiro = true;
    // A commitment's contract number cut to 20 characters (else whole).
    bool contratoOrbCortado = true;
    // The refusal of an entry line without the financial-surplus attribute.
    const char *textoSupeFinanceiro = "IDENTIFICADOR DE SUPERAVIT FINANCEIRO INEXISTENTE, Nº VIDUDE = ";

    // What the layouts up to 2021 share: bank accounts and reconciliation as
    // recorded, every entity's units, payroll and source checks of the older
    // court, the subfunction as a number, the older refusal text.
    void AnterioresA2022()
    {
        classeConta = ClasseConta::ComoGravada;
        contaConciliacaoComoGravada = true;
        unidadesDaEntidade = false;
        tipoPublicacaoDecreto = 1;
        folhaPorDesdobro = false;
        paresFonteEmpenho = false;
        subfuncaoInteira = true;
        textoSupeFinanceiro = "INFICADOR DE SUPERAVITE FINANCEIRO INESISTENTE, Nº VIDUDE = ";
    }
    // The commitments ordered by unit, date and number (else unit and number).
    bool empenhosPorData = true;
    // The source group of month 13's unpaid commitments.
    const char *grupoFonteRestos13 = "COALESCE(A.FRG, B.FONGRUPO, '500')";
};

// The sections of a document-model file by month, in their order.
struct SecoesArquivo {
    using Secao = void (TdmGeralAnual::*)();
    std::vector<Secao> mensal;    // months 1 to 12
    std::vector<Secao> municipio; // after them, for an entity of type "1"
    std::vector<Secao> mes13, mes14;
};

class TdmGeralAnual {
    friend class SecaoArquivo;

public:
    TdmGeralAnual(ContextoExportacao ctx, int anoLayout, RegrasLayout regras = {});
    virtual ~TdmGeralAnual();
    TdmGeralAnual(const TdmGeralAnual &) = delete;
    TdmGeralAnual &operator=(const TdmGeralAnual &) = delete;

    // The two document-model files: the year's sections of the month, the
    // file saved only after the last of them.
    virtual void Gera_CadastrosAuxiliares();
    virtual void Gera_EmpenhoseRP();
    // The entries file, streamed: every entry of the month with the items
    // of its current-account types, by the year's writers.
    virtual void Gera_LancamentosContabeis();
    // The year's current-account writers, by type number.
    virtual TabelaEscritores Escritores() const = 0;

    // The run's choice: the registers file is saved on a second thread while
    // the entries are read (else each driver's file is on disk when it
    // returns). Its failure is the run's: the next entry, the next file or
    // AguardaGravacoes throws it.
    bool GravacaoParalela = false;
    // The files of the second thread whole on disk; the first failure thrown.
    void AguardaGravacoes();

    // The namespaces of each file, root first (the year goes in the URI).
    static const QList<NamespaceArquivo> &NamespacesCadastros();
    static const QList<NamespaceArquivo> &NamespacesLancamentos();
    static const QList<NamespaceArquivo> &NamespacesEmpenhos();
    // The sections of each file by month.
    virtual const SecoesArquivo &SecoesCadastros() const;
    // The register sections of the layouts without fiscal targets.
    static const SecoesArquivo &SecoesCadastrosSemMetas();
    virtual const SecoesArquivo &SecoesEmpenhos() const;
    const RegrasLayout &Regras() const { return m_regras; }

    // A taxpayer number without "-", ".", "/" and ",".
    static QString tirapontosCPF(const QString &texto);
    // The unpaid-commitment query of the period: the opening one in a period
    // that begins in January, the year-end one in month 13, else empty.
    QString ComandoRestosInscritos() const;
    // NUMCONTRATOORB as the layout writes it.
    QString contratoOrb(const QString &numero) const;
    // The withholdings of the period, a row per group (columns UNIDADE,
    // NEMPG, ANOEMPENHO, CPFCNPJ, TIPO, NUMLIQ, VAREC in this order).
    virtual QString ComandoRetencao() const;
    // The withholdings as the layouts up to 2022 read them, with the kind's
    // expression.
    QString ComandoRetencaoOrcamentaria(const QString &tipo) const;
    // The kind of withholding from the revenue's name (W.NOMRE).
    static QString TipoRetencaoPeloNome();

    // Set by the export form before the drivers run (through DefineEntidade).
    QString _EMPRESA;
    bool _Consolidado = false;
    // The entity condition of the register sections, made from the number
    // alone: none for the municipality's own entity (type 1), else
    // " AND E.EMPRESA = <n>"; consolidated only for the municipality.
    void DefineEntidade(int empresa, bool municipio, bool consolidado);
    QString FILTRA_DATA;
    int vRegistros = 0;

    // Section status rows (through the shared state's status list).
    void ESCREVE_ESTATUS_XML(const QString &ELEMENTO, const QString &ARQUIVO, const QString &CONDICAO, int REGISTROS);

    // The document cleaned and without "-" when its check digits are right
    // (14 characters as a CNPJ, else as a CPF); fourteen zeros otherwise.
    QString VALIDA_CPF_CNPJ(const QString &DOCUMENTO);
    static QString DEVOLVE_NEMPG(const QString &EMPENHO, const QString &TIPO);
    QString DEVOLVE_RECEITA(const QString &RECEITA);
    // Staging of the month's suppliers under REFERENCIA ("mm.yyyy") and of
    // the bank reconciliation of the month REFERENCIA for the entity. Each
    // replaces its reference's rows as a whole: on a failure nothing of the
    // reference changes, the failure is logged and the answer is false.
    bool GRAVA_Fornecedores(const QString &REFERENCIA);
    bool GRAVA_ConciliacaoBancaria(const QString &REFERENCIA, int EMPRESA);

    // The liquidation number at its year's width (ORBQZ_NUM_LIQUIDACAO),
    // else at the caller's.
    QString QntCaracterNumLiq(const QString &NUMLIQ, const QString &ANO_DOC, int qnt);

    // The class the court gives a bank account of DESCON (alias), as the
    // layout takes it.
    QString ExpressaoClasseConta(const QString &tabela) const;
    // _EMPRESA for the units, authorizers and managers (none where the layout
    // sends every entity's).
    QString UnidadesDaEntidade() const { return m_regras.unidadesDaEntidade ? _EMPRESA : QString(); }
    // The units and entities of the carried commitments with something to
    // pay at a date (CALCULA_APAGAR on the budget records of 3211), as a
    // derived table R(CODLO_ANT, EMPRESA); empty when they are too many to
    // spell out. Read once per date and run: the procedure goes through
    // every commitment of the year.
    QString CarregadosAPagar(const QString &dataSQL);

    const ContextoExportacao &Contexto() const { return m_ctx; }
    // Answers of a lookup kept for the run (the database does not change
    // under an export), by the lookup's name.
    QHash<QString, QString> &Memoria(const QString &consulta) { return m_memorias[consulta]; }
    // The authorizers' terms, read on first use.
    const OrdenadoresUnidade &Ordenadores();
    TudmGeral &Geral() const { return *m_ctx.geral; }
    int AnoLayout() const { return m_anoLayout; }

    // "http://<host>/vidude<year>/xml/<schema>"
    QString UriNamespace(const char *esquema) const;
    CabecalhoArquivo Cabecalho() const;
    // The five comments, in their order.
    QStringList Comentarios() const;

    // --- Called by nothing in the program; kept in the yearly modules'
    // published set (ModuloAnualSemChamada.cpp). The forwarders act on the
    // shared export state and the program's database module.
    void CaptionForm(QObject *NameForm) const;
    bool VerificaAssinatura(const QString &CodEMP, const QString &CodAnexo);
    void SAVE_XML_DB_VAZIO(orb::ds::ClientDataSet &CDS, const QString &ARQUIVO);
    static int QuantasLin(const QString &nomeDoArquivo);
    bool AcertaSequenciaVIDUDE();
    bool UNIDADE_ORCAMENTARIA_DUPLICADA();
    // Shows that check's reports; none: previewed.
    std::function<void(const RelatorioVerificacao &)> MostraRelatorio;
    bool VerificaRP();
    bool VerificaDazaru();
    // The older status writer, which measures the written file itself
    // (ARQ in the run's folder): "2" opens a line, "3" nothing written,
    // another code the file's lines, day, size and that state.
    void ESCREVE_ESTATUS(const QString &ARQ, const QString &CONDICAO);
    // The bank code in digits only: its letters turned into digits, other
    // characters dropped.
    static QString DEVOLVE_CONTABANCO(const QString &BANCO);

protected:
    // CadastrosAuxiliares.xml sections.
    virtual void Orcamento();
    virtual void UnidadeOrcamentaria();
    virtual void Programas();
    virtual void Acao();
    virtual void CadastroDazaru();
    virtual void Decretos();
    virtual void ConciliacaoBancaria();
    virtual void Fornecedores();
    virtual void AgentePolitico();
    virtual void Ordenador();
    virtual void Gestor();
    virtual void Metas();
    // EmpenhoseRP.xml sections.
    virtual void Empenhos();
    virtual void Retencao();
    virtual void RestosInscritos();
    QString OrdenadorRestos(const QString &unidade, bool &sobreposto);

    orb::xml::Element NodeCadastrosAuxiliares;
    orb::xml::Element NodeEmpenhoseRP;
    orb::xml::Element NodePrestacao;
    orb::xml::Document *vXMLDoc = nullptr;
    IKelXmlSaxBuilderPtr vXMLDocNovo;

    // A DOM file: declaration, comments, root with its namespaces and the
    // header element (prefix of the header, its children under "aux:").
    orb::xml::Element IniciaDocumento(orb::xml::Document &doc, const QString &raiz, const QString &prefixoRaiz,
                                      const QList<NamespaceArquivo> &namespaces);
    // The streamed file's start: declaration, comments, root, header.
    void IniciaStream(IKelXmlSaxBuilder &b, const QString &raiz, const QList<NamespaceArquivo> &namespaces,
                      const QString &cabecalho);
    // Saves a DOM file into the output folder (whole or not at all).
    void SalvaDocumento(const orb::xml::Document &doc, const QString &arquivo);

    // The section protocol: set the caption and open the status row; per
    // record one part; at the end the run bar, the row's state, the stop.
    void AbreSecao(const QString &elemento, const QString &arquivo, const QString &titulo);
    void FechaSecao(const QString &elemento, const QString &arquivo, const QString &condicao);

    // Characters 5 and 6 of the quoted start date are "01" (never 13 or 14).
    bool Janeiro() const;
    // "mm.yyyy" of the period's last day.
    QString Referencia() const;

    // The older layouts' forms of three register sections.
    void OrcamentoComAlteracao();
    void ProgramasSemValores(bool soComDotacao);
    void CadastroDazaruComoGravado();

    // " <conector> <alias>.DB = n " on a database of several clients, else empty.
    orb::db::ClientCondition FiltroCliente(const char *alias, const QString &conector = QStringLiteral("AND")) const;
    // The budget record's refusals of its laws and the totals it writes
    // (receipts, expenses), from the columns DTPUBLICA_LOA, PERC_LOA,
    // NUMERO_LOA, DTPUBLICA_LDO, LEI_LDO, LEI_PPA, DTPUBLICA_PPA, PARAMETROS,
    // LEIS_LDO, RECEITA_PREVISTA and DESPESA_FIXADA of its first row.
    std::pair<orb::Decimal, orb::Decimal> VerificaOrcamento(SecaoArquivo &s, const Consulta &q);
    // No plan law: refused, nothing written, the section closed.
    bool SemOrcamento(SecaoArquivo &s, const Consulta &q);
    // A bank account's refusals (none for the cash account).
    void VerificaContaBancaria(SecaoArquivo &s, const QString &conta, const QString &balco, const QString &banco,
                               const QString &agencia, const QString &recur, const QString &classe);
    // The cash accounts with a bank class: refused, and the user chooses
    // whether the run stops.
    void VerificaClasseCaixa(SecaoArquivo &s);
    // FILTRA_DATA of the period's bank accounts; whether the cash row goes.
    bool PeriodoContasBancarias();

    ContextoExportacao m_ctx;

private:
    // Runs the month's sections of a list on the file being built.
    void executaSecoes(const SecoesArquivo &secoes);
    // Saves a document-model file, on the second thread when the run asks.
    void salvaArquivo(std::unique_ptr<orb::xml::Document> doc, const QString &destino);
    // The second thread's save failed: its failure, thrown without waiting.
    void verificaGravacao();

    class GravacaoDocumento;
    std::unique_ptr<GravacaoDocumento> m_gravacao;

    int m_anoLayout;
    RegrasLayout m_regras;
    QHash<QString, int> m_qntNumLiq;
    bool m_numLiqLido = false;
    QHash<QString, QHash<QString, QString>> m_memorias;
    std::unique_ptr<OrdenadoresUnidade> m_ordenadores;
    QHash<QString, QString> m_aPagar;
};

// One section of a file: its status row and caption, its state ("1", "0"
// once a value is refused, "3" when nothing is written), the record count
// and progress, and the error rows under its section number and title.
class SecaoArquivo {
public:
    SecaoArquivo(TdmGeralAnual &modulo, const QString &elemento, const QString &arquivo, const QString &titulo,
                 int numero, const QString &tituloErro);
    // Logs one refusal; the state becomes "0".
    void Erro(const QString &id, const QString &erro, const QString &solucao);
    void Nada() { estado = QStringLiteral("3"); }
    // Rows to write: the file is exported, the count starts, the bar's total.
    void Inicia(int total);
    // No row: state "3" and the section closed (false); else Inicia (true).
    bool Linhas(int total);
    // One row handled.
    void Conta();
    // Run bar, status row, stop.
    void Fecha();
    QString estado = QStringLiteral("1");

private:
    TdmGeralAnual &m;
    QString m_elemento, m_arquivo, m_tituloErro;
    int m_numero;
};

// A commitment's bidding modality and process as the older layouts send
// them, from its modality text and process number ("n", "n/yy" or "n/yyyy").
struct ProcessoLicitatorio {
    int modalidade = 9;
    QString numero, ano;
    bool numeroLongo = false; // longer than its six places: written whole
};
// restos: the unpaid commitments' rules (a dropped number leaves the year).
ProcessoLicitatorio ProcessoDoEmpenho(const QString &licit, const QString &numlic, const QString &exercicio,
                                      bool restos);

// File names of the set.
inline const char *ArquivoCadastrosAuxiliares() { return "CadastrosAuxiliares.xml"; }
inline const char *ArquivoLancamentosContabeis() { return "LancamentosContabeis.xml"; }
inline const char *ArquivoEmpenhoseRP() { return "EmpenhoseRP.xml"; }

} // namespace orb::exporta
