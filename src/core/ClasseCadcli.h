#pragma once
// Client context of one connection: which client (CADCLI row, DB column) the
// connection works for, that client's row, the client filter every query
// appends, and the session value _DB the database's own code reads.

#include "platform/db/ClientScope.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QString>

// The client filter for client number db: " [conector ][alias.]DB = db ",
// empty when db is below 0 (a database of one client).
orb::db::ClientCondition FiltroClienteDB(int db, const QString &alias, const QString &conector);
// The same filter set between two parts of a statement's text: a blank
// stands for it when it is empty.
orb::db::ClientCondition FiltroClienteEntre(int db, const QString &alias,
                                            const QString &conector = QStringLiteral("AND"));
// " AND a.DB = b.DB ": a join of two client tables stays within one client;
// empty when there is no client filter.
orb::db::ClientCondition MesmoClienteDB(int db, const QString &a, const QString &b);

// The number of a database's only client (its one CADCLI row); -1 when it
// has none or several.
int ClienteUnico(orb::db::Connection &conexao);

class TCadCli {
public:
    TCadCli(orb::db::Connection *_Conexao, int _db);
    ~TCadCli() = default;
    TCadCli(const TCadCli &) = delete;
    TCadCli &operator=(const TCadCli &) = delete;

    void refreshConnection(int _db);
    void setContextoDB(orb::db::Connection *_Conexao);
    // " [TPFILTRO ][ALIAS.]DB = n " or empty when there is no client filter.
    orb::db::ClientCondition FiltraDB(const QString &ALIAS, const QString &TPFILTRO);
    int GetDB();
    bool EstruturaDB();

    QString RETORNA_PARAMETRO(const QString &MODULO, const QString &PARAMETRO);
    void FECHA_CDS_PARAMETRO();

    QString GetCampo(const QString &campo);
    void SetCampo(const QString &campo, const QString &valor);

    QString Exercicio() const { return FExercicio; }
    QString Estado() const { return FEstado; }
    QString CNPJ() const { return FCNPJ; }
    bool SEMXML() const { return FSEMXML; }
    bool CARREGAXML() const { return FCarregaXML; }
    QString CLNT1() const { return FCLNT1; }
    int CICLO_PPA() const { return FCicloPPA; }
    bool CONTROLE_RESERVA() const { return FCONTROLE_RESERVA; }
    QString CIDADE() const { return FCidade; }
    QString ENDERECO() const { return FENDERECO; }
    bool PCASP() const { return FPCASP; }
    QString Cidade_IBGE() const { return FCidade_IBGE; }
    int NROSCRIPT() const { return vNROSCRIPT; }
    bool GeraOrdemCreditoAutomatico() const { return FOrdcre; }
    int DB() { return GetDB(); }

    QString Empresa();
    QString EmpresaTipo();
    QString CHAVE();
    bool Implantado();
    QString LeiPPAInicial();
    QString LeiLDOInicial();
    QString LeiLOAInicial();
    QString PKLeiPPAInicial();
    QString PKLeiLDOInicial();
    QString TRAVA();
    void setTRAVA(const QString &value);
    QString TRAVADIARIO();
    void setTRAVADIARIO(const QString &value);

    orb::db::Connection *Conexao() const { return FConexao; }

private:
    bool isOpen() const;
    void AtualizaDados();
    QString firstValue(const QString &sql);
    QString leiDoTipo(const QString &coluna, const QString &tipo);

    int vNROSCRIPT = -1;
    orb::db::Connection *FConexao = nullptr;
    bool FAtualizado = false;
    QString FExercicio, FEstado, FCNPJ;
    bool FSEMXML = false;
    QString FCLNT1;
    int FCicloPPA = 0;
    bool FCONTROLE_RESERVA = false;
    QString FCidade, FENDERECO;
    bool FPCASP = false;
    QString FCidade_IBGE;
    bool FEstruturaDB = false;
    int FDB = -1;
    int FClienteUnico = -1;
    QString FTRAVA, FTRAVADIARIO;
    bool FCarregaXML = false;
    bool FOrdcre = false;
    // RETORNA_PARAMETRO's cache, by MODULO and PARAMETRO (exact).
    bool FConfigAberta = false;
    QHash<QPair<QString, QString>, QString> FConfig;
};
