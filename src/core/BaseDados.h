#pragma once
// The central database module: the year's, the previous year's and the
// chart-of-accounts connections, the client context of the year's
// connection, and the shared datasets the other modules borrow.

#include "core/ClasseCadcli.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/InterceptClientDataSet.h"
#include "platform/dataset/InterceptFireDAC.h"

#include <functional>
#include <memory>

class TVerificacoesCadastro;
// The validation object with the deleter of the library that made it.
using VerificacoesCadastroPtr = std::unique_ptr<TVerificacoesCadastro, std::function<void(TVerificacoesCadastro *)>>;

// The database login of every connection: a setting (never shown, logged
// nor written back).
struct LoginBanco {
    QString usuario;
    QString senha;
};
// From ORBQZ_DB_USUARIO / ORBQZ_DB_SENHA in the environment, else keys
// DB_USUARIO / DB_SENHA of section ORBQZ of NUVE.INI; user SYSDBA by default.
LoginBanco LeLoginBanco();

// An in-memory list fed by a provider over its own query.
struct ListaBanco {
    ListaBanco(const QString &nome, orb::db::Connection *conexao, const QString &sql = {});
    orb::TFDQuery sql;
    orb::ds::DataSetProvider dsp;
    orb::TClientDataSet cds;
};

class Tdm {
public:
    // Builds the module and runs its creation (DataModuleCreate);
    // clienteLancamento is the client handed over at launch (-1: none).
    explicit Tdm(int clienteLancamento = -1);
    ~Tdm(); // DataModuleDestroy
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    void DataModuleCreate();

    // True when a trial connection to that database opens ("D" tests the
    // file in folder "B", "DA" in "BA", "TD" in "TB").
    bool TestaConexao(const QString &arquivo, const QString &codigo);

    void ConexaoBeforeConnect(orb::db::Connection &c);
    void ConexaoAntBeforeConnect(orb::db::Connection &c);
    void ConexaoPCASPBeforeConnect(orb::db::Connection &c);

    // Builds the rules object once the client context exists (the
    // chart-of-accounts module provides it); null until then.
    static std::function<void(Tdm &)> CriaRegrasPCASP;
    // Builds the validation object (the validation module provides it).
    static std::function<VerificacoesCadastroPtr(Tdm &)> CriaVerificacoesCadastro;

    // The validation object, made on first use and kept for the run; a
    // creation that raises keeps nothing, so the next call tries again.
    TVerificacoesCadastro *clVerificacoesCadastro();
    TVerificacoesCadastro *GetclVerificacoesCadastro() { return clVerificacoesCadastro(); }

    int ClienteLancamento = -1;
    orb::TFDConnection Conexao;
    orb::TFDConnection ConexaoAnt;
    orb::TFDConnection ConexaoPCASP;
    std::unique_ptr<TCadCli> Cadcli;

    // Shared datasets.
    orb::TFDQuery qrAux;
    orb::TFDQuery cdsAUX;
    ListaBanco cdsAUX1, cdsAUX2, cdsAUX3;
    orb::TClientDataSet cdsAux4; // a second list on cdsAUX2's provider
    ListaBanco qrCliente, cdscliente, cdsCli, cdsCadCli, cdsCabRel;
    ListaBanco cdsAnt;
    orb::TFDQuery cdsPCASP, QrPcasp;
    ListaBanco DSTABWEB, CdsConfig_NUVE, cdsXML_DB, cdsESTAT, cdsLogo;
    orb::TFDQuery qrLogo, qrAtualiza;
    ListaBanco cdsPLANO, CdsLdo, CdsAuxiliar;

private:
    VerificacoesCadastroPtr cVCad;
    orb::db::ConnectParams parametros(const QString &database) const;
    QString ano() const;
    LoginBanco m_login;
};

extern Tdm *dm;
