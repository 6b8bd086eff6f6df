#pragma once
// The register-validation object: its own attachments to the year's
// database, the chart-of-accounts database and (on demand) the previous
// year's; the client's year, state and CNPJ; the client filter; the work
// datasets; and the checks the export asks by state and year.

#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/InterceptClientDataSet.h"
#include "platform/dataset/InterceptFireDAC.h"
#include "platform/db/ClientScope.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace orb::validation {
struct RelatorioFontes;
}

class TVerificacoesCadastro {
public:
    // AOwner is kept for the callers that ask for it; the object owns what it creates.
    TVerificacoesCadastro(void *AOwner, const QString &CodEmpresa, const QString &StrConn, const QString &StrConnPCASP,
                          bool UtilizaPlanoPadrao, int _DB);
    ~TVerificacoesCadastro();
    TVerificacoesCadastro(const TVerificacoesCadastro &) = delete;
    TVerificacoesCadastro &operator=(const TVerificacoesCadastro &) = delete;

    // Funding-source parts.
    bool VALIDA_GRUPO_FR(const QString &X);
    bool VALIDA_CODIGO_FR(const QString &X);
    bool VALIDA_IDUSO_FR(const QString &X);
    bool VALIDA_FONRO_FR(const QString &X);

    // The court's pairing tables.
    bool VALIDA_VINGRUPO_VIDUDE_QZ(const QString &FONGRUPO, const QString &VINGRUPO, QString &MSG);
    bool VALIDA_COMPL_FONTE_VIDUDE_QZ(const QString &FONGRUPO, const QString &FONRO, QString &MSG,
                                      const QString &TIPO_ENTIDADE);

    // Function, subfunction, application group and application code.
    bool VALIDA_FUNCAO(const QString &X);
    bool VALIDA_SUBFUNCAO(const QString &X, const QString &ANO);
    bool VALIDA_FUNCAOSUBFUNCAO(const QString &F, const QString &S);
    bool VERIFICA_GRUPO_VINCULO(const QString &X);
    bool VALIDA_APLICACAO(const QString &VINGRUPO, const QString &VINCODIGO);
    bool VALIDA_VINGRUPO(const QString &VINGRUPO);

    // The national treasury's source list and source complements of the year.
    bool VALIDA_FONTESTN(const QString &F);
    bool VALIDA_COMPL_FONTESTN(const QString &F);
    QString RETORNA_LISTA_FONTE_STN();

    // The source compositions of MA (2018 to 2020). Composicoes gives no
    // list (null) for another state or an earlier year.
    bool Composicao_valida(QString &Foniduso, QString &FONGRUPO, QString &Foncodigo, QString &FONRO);
    QString Composicao_valida_string(const QString &Desdobro);
    std::unique_ptr<QStringList> Composicoes(const QString &UF);
    // Prepends "0" up to the width, in place; answers the value.
    static QString CompletaZerosEsquerda(QString &valor, int largura);

    // Revenue-source links and source maps.
    QString RetornaFoniduso_SICOMMG(const QString &VINGRUPO);
    QString RetornaFongrupo_SICOMMG(const QString &VINGRUPO);
    QString RetornaFiltroVincReceita(const QString &Codre, const QString &CampoSQL, const QString &CampoFonteRetorno,
                                     const QStringList *Filtros);
    bool ValidaVinculoReceitaFonte(const QString &Codre, const QString &Fonte, const QString &CampoFonteRetorno,
                                   const QStringList *Filtros);
    QString MontaFiltroVinculoReceitaFonte(const QString &CampoSQL, const QString &Codre,
                                           const QString &CampoFonteRetorno, const QStringList *Filtros);
    bool UtilizaVinculoReceitaFonte();
    QString RETORNA_FONTE_STN(const QString &FONTE_STN);

    // The areas of expenditure on children and adolescents of a function
    // and subfunction, and the sub-areas of an area; Tp "D" gives the
    // display form, "V" the code.
    QStringList CarregaComboarea_OCA(const QString &Funcao, const QString &SubFuncao, const QString &Tp,
                                     bool LimpaCampos);
    QStringList CarregaComboSubArea_OCA(const QString &Area, const QString &Tp, bool LimpaCampos);

    // Extra-budget source rules (SP from 2021).
    bool Obriga_fonte_extra_orb();
    bool Existe_Fonte_Extra();
    bool Fonte_Extra_Valida(const QString &AtpFonte, const QString &AFonte);
    QString Retorna_Fonte_Extra(const QString &AtpFonte);
    // One record's sources against those rules; TipoValidacao is FICHA,
    // RECEITA or PAGAMENTO.
    bool Valida_Fonte_Extra(const QString &Foninduso, const QString &FONGRUPO, const QString &Foncodigo,
                            const QString &FONRO, const QString &VINGRUPO, const QString &VINCODIGO,
                            const QString &TipoValidacao, QString &MsgErro);
    bool Valida_Fonte_Orcam(const QString &Foninduso, const QString &FONGRUPO, const QString &Foncodigo,
                            const QString &FONRO, const QString &VINGRUPO, const QString &VINCODIGO,
                            const QString &TipoValidacao, QString &MsgErro);

    // Consistency reports over the registers, with their repairs; the
    // caller shows the lines.
    QStringList VERIFICACOES_COM_ERRO();
    QStringList VERIFICACOES_DESCON_DETALHE();

    // A municipality's coordinate box (TABMUNICIPIO, by IBGE code).
    QString GetIntervaloLatitude(const QString &CodCidade_IBGE);
    QString GetIntervaloLongitude(const QString &CodCidade_IBGE);
    bool LatitudePermitida(const QString &CodCidade_IBGE, const QString &Latitude);
    bool LongitudePermitida(const QString &CodCidade_IBGE, const QString &Longitude);

    // Standard-table maintenance: the funding-source code tables as the
    // court of the client's state publishes them for the year, and the
    // national source table. Each public call starts with no failure noted.
    void ATUALIZA_FONTES();
    // Raises what went wrong after closing the connections.
    void ATUALIZA_FONTE_STN();
    // The goals and targets of the 2030 Agenda, in tables that every
    // client of the database shares.
    void ATUALIZA_OBJETIVO_META_ODS();
    // Read-only: whether the court chart of accounts held in CONPLA_ORB is
    // out of date for the state and year. Raises after closing the connections.
    bool VERIFICA_SE_ATUALIZA_PLANO();

    // A text the published table gives, or none: a stored text is then
    // kept and a new row gets an empty one.
    using Texto = std::optional<QString>;
    // Locate-or-append writers of one row each; a failure is noted and the
    // row left out. The first five search the rows CDSAUX holds.
    void GravaFonGrupo(const QString &grupo, const QString &tipo, const Texto &descricao);
    void GravaVinCodigoNome(const QString &grupo, const QString &codigo, const Texto &nome);
    void GravaFonIduso(const QString &codigo, const Texto &descricao);
    void GravaFonCodigo(const QString &codigo, const QString &tipo, const Texto &descricao, const QString &vinculado);
    void GravaFonRo(const QString &codigo, const Texto &descricao);
    void GravaVinGrupoCodigo(const QString &grupo, const Texto &nomeGrupo, const Texto &nomeCodigo,
                             const QString &codigo, const Texto &detalhe);

    QString Erros() const { return VErros; }
    // Every failure of the last public call, in order; Erros is the last.
    QStringList ListaErros() const { return m_erros; }
    void FechaConexoes();
    // Reattaches a closed year's connection with the client's session value.
    void PreparaConexao();
    orb::db::ClientCondition RetornaFiltroDB(const QString &alias, const QString &conector) const;

    // The exempted MG chamber's CNPJ, a setting (key CNPJ_CAMARA_EXCECAO_MG
    // of section ORBQZ of NUVE.INI); empty: nobody exempted.
    static QString CnpjCamaraExcecaoMG();

    void *_Owner = nullptr;
    orb::TFDConnection Conexao;
    orb::TFDConnection ConexaoPCASP;
    orb::TFDConnection ConexaoAnt;
    orb::TFDQuery Qrx;
    orb::TFDQuery Qra;
    orb::TFDQuery QrxGrava;
    QString Empresa;
    QString Mexer;
    QString UF;
    QString CGC;
    QString CORR_EXTRA;
    QString PCASP;
    QString VErros;
    int FDB = -1;
    bool VUtilizaPlanoPadrao = false;
    orb::TFDQuery QAUX;
    orb::ds::DataSetProvider DSPAUX;
    orb::TClientDataSet CDSAUX;
    orb::TFDQuery QVERIFICA;
    orb::ds::DataSetProvider DSPVERIFICA;
    orb::TClientDataSet CDSVERIFICA;
    orb::TFDQuery QANT;
    orb::ds::DataSetProvider DSPANT;
    orb::TClientDataSet CDSANT;

private:
    // Closes the object's connections when a report leaves, also on an error.
    struct FechaAoSair {
        explicit FechaAoSair(TVerificacoesCadastro &o) : m_o(o) {}
        ~FechaAoSair();
        TVerificacoesCadastro &m_o;
    };
    bool Verifica_CamaraExcecaoMG();
    // The allowed sources of a revenue code as list parts; none when the
    // link does not apply or an argument is blank.
    QStringList PartesVinculo(const QString &Codre, const QString &outro, const QString &CampoFonteRetorno,
                              const QStringList *Filtros);
    QString RetornaParametroControleExtra(const QString &modulo, const QString &parametro);
    // The register report's previous-year database and its repair of
    // carried commitments.
    bool ConectaBancoAnterior(const QString &caminho);
    void CorrigeEmpenhosExtras(orb::TClientDataSet &trabalho, QStringList &lista);
    // The funding-source report's setting (read each time) and its guidance
    // for a divergent ficha; revenue fichas are guided over their own table.
    QString RetornaParametroConfig(const QString &modulo, const QString &parametro);
    QString RetornaSolucaoFichaExtra(const QString &ficha, const QString &fichaExtra, bool receita = false);
    // One run of that report reads them, and the year, through its checks.
    friend struct orb::validation::RelatorioFontes;
    int ano() const;
    void defineContexto();

    // Maintenance: failures noted by the outermost public call.
    struct EscopoErros {
        explicit EscopoErros(TVerificacoesCadastro &o);
        ~EscopoErros();
        TVerificacoesCadastro &m_o;
    };
    void registraErro(const QString &texto, bool contaNaPorta = true);
    // The text with the client condition (bound as DB_CLIENTE) when the
    // object has a client number.
    QString comCliente(const QString &sql, const QString &alias = {}) const;
    void ligaCliente(orb::ds::ParamList &params, const QString &sql) const;
    orb::db::Params parametrosCliente() const;
    void abreAux(const QString &sql, const QString &indice);
    void fechaAux();
    void gravaAux(const QString &campos, const std::vector<orb::Value> &chave, bool insere,
                  const std::function<void(bool novo)> &preenche);
    bool sondaAbre(const QJsonArray &sondas, int ano);
    void executaPorta(const QJsonObject &porta, int ano);
    void executaPassos(const QJsonArray &passos, int ano);
    void expurga(const QJsonObject &expurgo);
    void reescreveCodigos(const QJsonObject &reescrita);
    void gravaBloco(const QJsonObject &bloco, int ano);
    void gravaFaltantes(const QJsonObject &faltantes, int ano);
    void reparaPeloDetalhe(const QJsonObject &reparo);
    void atualizaFonteStn();
    void gravaFonteStn(const QString &codigo, const Texto &nome, const Texto &funcao);
    void GravaObjetivoODS(const QString &OBJETIVOODS, const Texto &OBJETIVOODSNOME);
    void GravaMetaODS(const QString &METAODS, const QString &FK_OBJETIVO_ODS, const Texto &METAODSNOME);

    QStringList m_erros;
    int m_escopos = 0;
    int m_falhasPorta = 0;
    QString _PARAMETRO_CONTROLE_EXTRA;
    bool m_contextoPendente = false;
    // The STN table, apart from CDSAUX, which other methods reuse.
    orb::TFDQuery m_fonteStn;
};
