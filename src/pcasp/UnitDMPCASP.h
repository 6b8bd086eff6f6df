#pragma once
// The chart-of-accounts module: holds the run's rules object (PCASP_OBJ)
// and a few chart services: funding-source detailing in use, budget lines at
// the detailed level, the databases' version check and the account filter
// of a revenue or expense code. Messages go through the Mensagem callback
// (text, 0 warning / 1 error / 2 information).

#include "core/ClasseCadcli.h"
#include "pcasp/uTPCASP.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/InterceptClientDataSet.h"
#include "platform/dataset/InterceptFireDAC.h"

#include <functional>

namespace orb::pcasp {

class TdmPCASP {
public:
    static constexpr int ScriptMinimo = 18618;
    static constexpr int VersaoPCASPMinima = 2623;

    // Connections and client context may come later (SetConexoes): the
    // module is made before the central one.
    explicit TdmPCASP(orb::db::Connection *conexao = nullptr, orb::db::Connection *conexaoPCASP = nullptr,
                      TCadCli *cadcli = nullptr);
    TdmPCASP(const TdmPCASP &) = delete;
    TdmPCASP &operator=(const TdmPCASP &) = delete;
    void SetConexoes(orb::db::Connection *conexao, orb::db::Connection *conexaoPCASP, TCadCli *cadcli);

    IPCASPPtr PCASP_OBJ;
    std::function<void(const QString &texto, int tipo)> Mensagem;

    TCadCli *Get_CadCli() const { return FCadcli; }
    bool Usa_Fonro();
    bool AtivaNivelDetalha(const QString &varFicha);
    bool DUREDE_OK_PCASP(bool MSG);
    QString RETORNA_FILTRO_PCASP(const QString &Tipo, const QString &tpfiltro, const QString &Codigo,
                                 const QString &_FichaReceitaDedutora);

    // The statements of the two dataset triples, with the client filter.
    QString QrValidaCatecSQL();
    QString SQLCDSCONPLA_ORBSQL();

    // Valid economic categories and the court chart of accounts, each a
    // query on the year's connection, its provider and its in-memory list.
    orb::TFDQuery QrValidaCatec;
    orb::ds::DataSetProvider DspValidaCatec;
    orb::TClientDataSet CdsValidaCatec;
    orb::TFDQuery SQLCDSCONPLA_ORB;
    orb::ds::DataSetProvider DSPCDSCONPLA_ORB;
    orb::TClientDataSet CDSCONPLA_ORB;

    void QrValidaCatecBeforeOpen();
    void SQLCDSCONPLA_ORBBeforeOpen();
    // A refused change: the database's message through the error translator;
    // a failed delete is cancelled, any other change kept for correction.
    void CdsValidaCatecReconcileError(orb::ds::DataSetError &erro, orb::ds::UpdateKind tipo,
                                      orb::ds::ReconcileAction &acao);
    void CDSCONPLA_ORBReconcileError(orb::ds::DataSetError &erro, orb::ds::UpdateKind tipo,
                                     orb::ds::ReconcileAction &acao);
    // Shows a database error; the error translator by default.
    std::function<void(const QString &texto)> MostraErroBanco;

private:
    void mostra(const QString &texto, int tipo) const;
    TCadCli &cadcli() const;

    orb::db::Connection *FConexao = nullptr;
    orb::db::Connection *FConexaoPCASP = nullptr;
    TCadCli *FCadcli = nullptr;
};

// The run's chart-of-accounts module, made first at start-up.
extern TdmPCASP *dmPCASP;

} // namespace orb::pcasp
