#pragma once
// The chart-of-accounts rules object for the client's state and fiscal year:
// the chart variants in force, code lengths and masks, and the small
// per-state answers; plus the value types it works with (the states in
// their fixed order, expense classifications, revenue codes, lookup
// results). It reads its tables through an IPCASPDataAccess.

#include "pcasp/HospedesPCASP.h"
#include "pcasp/IPCASPDataAccess.h"
#include "pcasp/PCASPVariant.h"
#include "platform/base/Value.h"
#include "platform/db/ClientScope.h"

#include <QString>
#include <memory>

namespace orb::pcasp {

// The 27 federative units in their fixed order; UfQZ (16) is this program's state.
enum TPCASPUF {
    UfAC,
    UfAL,
    UfAM,
    UfAP,
    UfBA,
    UfCE,
    UfDF,
    UfES,
    UfGO,
    UfMA,
    UfMG,
    UfMS,
    UfMT,
    UfPA,
    UfPB,
    UfPE,
    UfQZ,
    UfPR,
    UfRJ,
    UfRN,
    UfRO,
    UfRR,
    UfRS,
    UfSC,
    UfSE,
    UfSP,
    UfTO
};

// The ordinal of a two-letter code, any letter case; -1 when it is none.
int StrToPCASPUF(const QString &uf);
// The two-letter code of an ordinal.
QString PCASPUFToStr(TPCASPUF uf);
// The fiscal year as a number; a text that is not one raises orb::ConversionError.
int AnoDoExercicio(const QString &exercicio);
// The label of an earmarked-resource option (0 to 15); empty for 16 and above.
QString DescricaoFonteRecurso(unsigned char value);
// The state's default sub-breakdown text ("00" .. "00000000").
QString SubdesdobroPadrao(TPCASPUF uf);

// An expense classification split into its parts.
class TCatec {
public:
    explicit TCatec(const QString &Value = QString());
    QString Categoria, Grupo, Modalidade, Elemento, Desdobro, Subdesdobro;
    QString ToString() const;
    // The parts without points, the state's default when there is no sub-breakdown.
    QString ToString(TPCASPUF Uf, const QString &_Exerc) const;
};

// A revenue code as typed (with points).
class TCodre {
public:
    explicit TCodre(const QString &Value = QString()) : Codre(Value) {}
    QString Codre;
    // The digits cut to the length of the state's table in that year.
    QString ToString(TPCASPUF Uf, const QString &_Exerc) const;
};

class IPCASPDespesaResult {
public:
    virtual ~IPCASPDespesaResult() = default;
    virtual QString GetContaDebito() const = 0;
    virtual QString GetFiltroDebito() const = 0;
    virtual QString GetContaCredito() const = 0;
    virtual QString GetFiltroCredito() const = 0;
    virtual void SetContaDebito(const QString &value) = 0;
    virtual void SetContaCredito(const QString &value) = 0;
    virtual void SetFiltroDebito(const QString &value) = 0;
    virtual void SetFiltroCredito(const QString &value) = 0;
};

class TPCASPDespesaResult : public IPCASPDespesaResult {
public:
    QString GetContaDebito() const override { return FContaDebito; }
    QString GetFiltroDebito() const override { return FFiltroDebito; }
    QString GetContaCredito() const override { return FContaCredito; }
    QString GetFiltroCredito() const override { return FFiltroCredito; }
    void SetContaDebito(const QString &value) override { FContaDebito = value; }
    void SetContaCredito(const QString &value) override { FContaCredito = value; }
    void SetFiltroDebito(const QString &value) override { FFiltroDebito = value; }
    void SetFiltroCredito(const QString &value) override { FFiltroCredito = value; }

private:
    QString FFiltroCredito, FFiltroDebito, FContaCredito, FContaDebito;
};

class IPCASPReceitaResult {
public:
    virtual ~IPCASPReceitaResult() = default;
    virtual QString GetCONTA_BALCO_PATRIM_V() const = 0;
    virtual QString GetCONTA_BALCO_PATRIM_C() const = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_V() const = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_C() const = 0;
    virtual void SetCONTA_BALCO_PATRIM_V(const QString &value) = 0;
    virtual void SetCONTA_BALCO_PATRIM_C(const QString &value) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_V(const QString &value) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_C(const QString &value) = 0;
};

class TPCASPReceitaResult : public IPCASPReceitaResult {
public:
    QString GetCONTA_BALCO_PATRIM_V() const override { return FCONTA_BALCO_PATRIM_V; }
    QString GetCONTA_BALCO_PATRIM_C() const override { return FCONTA_BALCO_PATRIM_C; }
    QString GetFILTRO_BALCO_PATRIM_V() const override { return FFILTRO_BALCO_PATRIM_V; }
    QString GetFILTRO_BALCO_PATRIM_C() const override { return FFILTRO_BALCO_PATRIM_C; }
    void SetCONTA_BALCO_PATRIM_V(const QString &value) override { FCONTA_BALCO_PATRIM_V = value; }
    void SetCONTA_BALCO_PATRIM_C(const QString &value) override { FCONTA_BALCO_PATRIM_C = value; }
    void SetFILTRO_BALCO_PATRIM_V(const QString &value) override { FFILTRO_BALCO_PATRIM_V = value; }
    void SetFILTRO_BALCO_PATRIM_C(const QString &value) override { FFILTRO_BALCO_PATRIM_C = value; }

private:
    QString FCONTA_BALCO_PATRIM_V, FFILTRO_BALCO_PATRIM_V, FCONTA_BALCO_PATRIM_C, FFILTRO_BALCO_PATRIM_C;
};

using IPCASPDespesaResultPtr = std::shared_ptr<IPCASPDespesaResult>;
using IPCASPReceitaResultPtr = std::shared_ptr<IPCASPReceitaResult>;

class IPCASP;
using IPCASPPtr = std::shared_ptr<IPCASP>;

// The rules object's interface, its operations in their fixed order.
class IPCASP {
public:
    virtual ~IPCASP() = default;
    virtual int VersaoEventos() = 0;
    virtual bool AtendeVersaoEventos(int versao) = 0;
    virtual IPCASPDespesaResultPtr RetornaDazaruDespesa(const QString &classificacao) = 0;
    virtual IPCASPReceitaResultPtr RetornaDazaruReceita(const QString &receita) = 0;
    virtual bool GetUtilizaPcasp() = 0;
    virtual bool UtilizaPcaspNoEstado() = 0;
    virtual bool GetUtilizaPlanoPadrao() const = 0;
    virtual QString GetUF_RECEITA() const = 0;
    virtual QString GetUF_DESPESA() const = 0;
    virtual QString GetUFPlano() const = 0;
    virtual bool UtilizaPlanoNovo() const = 0;
    virtual int TamanhoConta() const = 0;
    virtual QString MascaraConta() const = 0;
    virtual QString MascaraPorAno() const = 0;
    virtual int TamanhoSubdesdobro(const QString &uf) const = 0;
    virtual QString RetornaContaContrapartida(const QString &conta) = 0;
    virtual void RetornaCamposContaCorrente(int tipo, const QString &tipoCampo, PCASPVariant &result) const = 0;
    virtual PCASPVariant RetornaCamposMSC(int tipo, const QString &tipoCampo) const = 0;
    virtual PCASPVariant RetornaCamposMSCFonro(int tipo, const QString &tipoCampo) const = 0;
    // The stored content, or null when there is no such file.
    virtual orb::Value RetornaArquivoAuxiliar(const QString &nomeArquivo) = 0;
    virtual QString FiltroFonteEstado(const QString &alias) const = 0;
    virtual bool ExisteClassificacao(const QString &classificacao, bool exata) = 0;
    virtual QString FiltroClassificacao(const QString &classificacao, const QString &desdobro) = 0;
    virtual QString FiltroEmendasCovid(const QString &alias, unsigned char opcao, HospedeFiltro host = {}) const = 0;
    virtual QString FiltroRecursosVinculados(const QString &alias, unsigned char opcao,
                                             HospedeFiltro host = {}) const = 0;
    virtual QString FiltroRecursosVinculadosDetalhado(const QString &alias1, const QString &alias2, unsigned char opcao,
                                                      HospedeFiltro host = {}) const = 0;
    virtual bool ExisteMovimento(unsigned char mes, const QString &empresa) = 0;
    virtual bool CarregaComplementoFonte(IHospedeComplemento *host, const QString &fonte, const QString &tipo,
                                         const QString &funcao, const QString &natureza, int tipoEmpresa) const = 0;
    virtual bool CarregaComplementoFonteRPPS(IHospedeComplemento *host, const QString &fonte,
                                             int tipoEmpresa) const = 0;
    // The year's national classifications (CATEC, DESCRICAO, TIPO).
    virtual orb::ds::DataPacket RetornaClassificacoesNacionais() = 0;
    virtual bool ElementoDeMaterial(const QString &classificacao) const = 0;
    virtual bool EstadoDaLista2022() const = 0;
    // Copies this object's state into target, making one when it is empty.
    virtual void Assign(IPCASPPtr &target) const = 0;
};

class TPCASP : public IPCASP {
public:
    // The message of a database with several clients and no client number.
    static const QString MsgInformarDB;
    // The client whose funding-source code is built from group and code up to 2017 (state MG).
    static const QString CNPJFonteGrupoCodigo;

    // Reads the client row and the state's chart variants; database errors
    // and the ambiguous-client error reach the caller.
    TPCASP(const QString &Estado, const QString &Exercicio, IPCASPDataAccessPtr DataAccess, int _DB);
    // An empty object, for Assign.
    TPCASP();
    ~TPCASP() override;

    int VersaoEventos() override;
    bool AtendeVersaoEventos(int versao) override;
    IPCASPDespesaResultPtr RetornaDazaruDespesa(const QString &classificacao) override;
    IPCASPReceitaResultPtr RetornaDazaruReceita(const QString &receita) override;
    bool GetUtilizaPcasp() override;
    bool UtilizaPcaspNoEstado() override;
    bool GetUtilizaPlanoPadrao() const override { return FUtilizaPlanoPadrao; }
    QString GetUF_RECEITA() const override { return F_UF_RECEITA; }
    QString GetUF_DESPESA() const override { return F_UF_DESPESA; }
    QString GetUFPlano() const override { return F_UF_PLANO; }
    bool UtilizaPlanoNovo() const override;
    int TamanhoConta() const override;
    QString MascaraConta() const override;
    QString MascaraPorAno() const override;
    int TamanhoSubdesdobro(const QString &uf) const override;
    QString RetornaContaContrapartida(const QString &conta) override;
    void RetornaCamposContaCorrente(int tipo, const QString &tipoCampo, PCASPVariant &result) const override;
    PCASPVariant RetornaCamposMSC(int tipo, const QString &tipoCampo) const override;
    PCASPVariant RetornaCamposMSCFonro(int tipo, const QString &tipoCampo) const override;
    orb::Value RetornaArquivoAuxiliar(const QString &nomeArquivo) override;
    QString FiltroFonteEstado(const QString &alias) const override;
    bool ExisteClassificacao(const QString &classificacao, bool exata) override;
    QString FiltroClassificacao(const QString &classificacao, const QString &desdobro) override;
    QString FiltroEmendasCovid(const QString &alias, unsigned char opcao, HospedeFiltro host = {}) const override;
    QString FiltroRecursosVinculados(const QString &alias, unsigned char opcao, HospedeFiltro host = {}) const override;
    QString FiltroRecursosVinculadosDetalhado(const QString &alias1, const QString &alias2, unsigned char opcao,
                                              HospedeFiltro host = {}) const override;
    bool ExisteMovimento(unsigned char mes, const QString &empresa) override;
    bool CarregaComplementoFonte(IHospedeComplemento *host, const QString &fonte, const QString &tipo,
                                 const QString &funcao, const QString &natureza, int tipoEmpresa) const override;
    bool CarregaComplementoFonteRPPS(IHospedeComplemento *host, const QString &fonte, int tipoEmpresa) const override;
    orb::ds::DataPacket RetornaClassificacoesNacionais() override;
    bool ElementoDeMaterial(const QString &classificacao) const override;
    bool EstadoDaLista2022() const override;
    void Assign(IPCASPPtr &target) const override;

    // State read by the other rules.
    const QString &Estado() const { return FEstado; }
    const QString &Exercicio() const { return FExercicio; }
    int DB() const { return FDB; }
    bool PCASPAtivo() const { return FPCASPAtivo; }
    const QString &FiltroFonte() const { return FFiltroFonte; }
    IPCASPDataAccessPtr DataAccess() const { return FDataAccess; }
    orb::ds::ClientDataSet *CdsNMSC() const { return _CdsNMSC.get(); }

    // The client filter of the object's queries on the year's database.
    orb::db::ClientCondition RetornaFiltroDB(const QString &alias, const QString &conectivo) const;
    static QString SomenteDigitos(const QString &texto);

private:
    bool ConsultaUtilizaPcasp();
    // The year's national classifications, read once into _CdsNMSC.
    void CarregaClassificacoesNacionais();
    void CarregaEstadosPCASP();
    std::unique_ptr<orb::ds::ClientDataSet> DadosPCASP(const QString &sql, const orb::db::Params &params = {});
    std::unique_ptr<orb::ds::ClientDataSet> Dados(const QString &sql, const orb::db::Params &params = {});
    int Ano() const { return AnoDoExercicio(FExercicio); }

    IPCASPDataAccessPtr FDataAccess;
    bool FPCASPAtivo = false;
    QString FExercicio;
    int FDB = 0;
    std::unique_ptr<orb::ds::ClientDataSet> _CdsNMSC;
    QString FEstado;
    QString FFiltroFonte;
    bool FUtilizaPcasp = false;
    bool FUtilizaPlanoPadrao = false;
    bool FCunsultaUtilizaPcasp = false;
    QString F_UF_RECEITA;
    QString F_UF_DESPESA;
    QString F_UF_PLANO;
};

} // namespace orb::pcasp
