#pragma once
// The central database module: the year's, the previous year's and the
// chart-of-accounts connections, the client context of the year's
// connection, and the shared datasets the other modules borrow.

#include "core/ClasseCadcli.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTrio.h"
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

// Why a connection could not be opened.
enum class CausaFalhaConexao {
    NaoEncontrado,
    SemLeitura,
    SemGravacao,
    Invalido,
    Login,
    Servidor,
    Parado, // the server stopping: it takes no more logins
    EmUso,  // opened by another program with its own engine (being brought up to date, say)
    ConjuntoCaracteres,
    Outra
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
    // What the last failed TestaConexao tried and why it failed, in
    // Portuguese ("Banco de dados: <path>\rMotivo: <reason>"); empty after a success.
    QString FalhaConexao() const { return m_falhaConexao; }

    void ConexaoBeforeConnect(orb::db::Connection &c);
    void ConexaoAntBeforeConnect(orb::db::Connection &c);
    void ConexaoPCASPBeforeConnect(orb::db::Connection &c);

    // Builds the rules object once the client context exists (the
    // chart-of-accounts module provides it); null until then.
    static std::function<void(Tdm &)> CriaRegrasPCASP;
    // Builds the validation object (the validation module provides it).
    static std::function<VerificacoesCadastroPtr(Tdm &)> CriaVerificacoesCadastro;
    // Runs once the year's connection is open, before its client row is read
    // (where a test puts what a server would raise there); null otherwise.
    static std::function<void(orb::db::Connection &)> AoAbrirExercicio;

    // The validation object, made on first use and kept for the run; a
    // creation that raises keeps nothing, so the next call tries again.
    TVerificacoesCadastro *clVerificacoesCadastro();
    TVerificacoesCadastro *GetclVerificacoesCadastro() { return clVerificacoesCadastro(); }

    // A module's parameter of CONFIG_NUVE for the current client, trimmed
    // (empty when there is none); read afresh on every call.
    QString RETORNA_PARAMETRO(const QString &MODULO, const QString &PARAMETRO);
    // Offers to publish the report's PDF to the transparency portal when the
    // session may publish; true when it was stored. The row is the ENTIDADE's
    // (empty: the entity of the client's report header).
    bool SALVA_WEB(const QString &SUBGRUPO, const QString &SIGLA, const QString &ARQUIVO, const QString &PERIODO,
                   const QString &TITULO, const QString &ENTIDADE = QString());
    // Writes the dataset as CSV to Caminho + Arquivo (Caminho ends with the
    // separator; its last level is created when missing).
    void SaveToCSV(const QString &Caminho, const QString &Arquivo, orb::ds::DataSet &DataSet);

    // Files kept in XMLFORFILES, one row per client and upper-cased file name
    // (the name part of ARQUIVO). A store that fails raises and leaves
    // nothing behind; inside the caller's transaction it works on a
    // savepoint and never ends the caller's transaction.
    void SAVE_XML_DB(orb::ds::ClientDataSet &CDS, const QString &ARQUIVO);
    // The same for an empty dataset too; then the file ARQUIVO on disk, when
    // there is one, is renamed "_IMPORTADO_" + its name.
    void SAVE_XML_DB_VAZIO(orb::ds::ClientDataSet &CDS, const QString &ARQUIVO);
    // A file still on disk is stored first (and renamed "_IMPORTADO_" + its
    // name once its row is committed). CDS is left as it was when no row exists.
    void LOAD_XML_DB(orb::ds::ClientDataSet &CDS, const QString &ARQUIVO);
    bool XML_DB_EXISTE(const QString &ARQUIVO);
    // False on any failure.
    bool XML_DB_DELETE(const QString &ARQUIVO);
    // Records the name in the recent-files list "ARQAUDESPRECENTE.XML" of
    // the working folder, once, with the date and time.
    void XML_RECENTES(const QString &ARQUIVO);

    int ClienteLancamento = -1;
    orb::TFDConnection Conexao;
    orb::TFDConnection ConexaoAnt;
    orb::TFDConnection ConexaoPCASP;
    std::unique_ptr<TCadCli> Cadcli;
    // The current client's condition (TCadCli::FiltraDB); none before the
    // client register is made.
    orb::db::ClientCondition FiltraDB(const QString &alias, const QString &conector) const
    {
        return Cadcli ? Cadcli->FiltraDB(alias, conector) : orb::db::ClientCondition();
    }

    // Shared datasets.
    orb::TFDQuery qrAux;
    orb::TFDQuery cdsAUX;
    orb::DataSetTrio cdsAUX1, cdsAUX2, cdsAUX3;
    orb::TClientDataSet cdsAux4; // a second list on cdsAUX2's provider
    orb::DataSetTrio qrCliente, cdscliente, cdsCli, cdsCadCli, cdsCabRel;
    orb::DataSetTrio cdsAnt;
    orb::TFDQuery cdsPCASP, QrPcasp;
    orb::DataSetTrio DSTABWEB, CdsConfig_NUVE, cdsXML_DB, cdsESTAT, cdsLogo;
    orb::TFDQuery qrLogo, qrAtualiza;
    orb::DataSetTrio cdsPLANO, CdsLdo, CdsAuxiliar;

private:
    VerificacoesCadastroPtr cVCad;
    void abreXML(orb::DataSetTrio &lista, const QString &nome);
    void gravaXML(orb::DataSetTrio &lista, const QString &nome, const QByteArray &conteudo);
    void armazenaERenomeia(const QString &ARQUIVO, const QByteArray &conteudo);
    void importaArquivo(const QString &ARQUIVO);
    orb::db::ConnectParams parametros(const QString &database) const;
    QString ano() const;
    LoginBanco m_login;
    QString m_falhaConexao;
    QString m_motivoFalha;
    CausaFalhaConexao m_causaFalha = CausaFalhaConexao::Outra;
    // While the error translator reopens a lost connection the opening
    // handler shows nothing and leaves its message here.
    bool m_reconectando = false;
    // Set once the start-up has opened the databases: from then on a
    // database that cannot be opened is a lost connection.
    bool m_emUso = false;
    // The previous year's database brought up to date once per session.
    void atualizaAnterior(const orb::db::ConnectParams &banco);
    bool m_anteriorEmDia = false;
    QString m_falhaReconexao;
    // The message of a database the start-up cannot open: the fixed text,
    // then what the user needs to act on.
    void confereExercicio();
    void terminaSemBanco(const QString &texto, const QString &detalhe, const QString &motivo = {});
};

extern Tdm *dm;

// The folder of a client's own files and settings under a shared folder
// (ending in a separator): the folder itself on a database of one client, so
// an installation of one client keeps its paths; on a database of several,
// its subfolder "CLIENTE_" + the client's number, made when missing.
QString PastaDoCliente(const QString &pasta, orb::db::Connection *conexao, int cliente);
// The same for the central module's client.
QString PastaDoCliente(const QString &pasta);
// The module's settings file of the last choices ("ORBQZPARAM.ini" in the
// client's data folder).
QString ArquivoParametrosQZ(orb::db::Connection *conexao, int cliente);
QString ArquivoParametrosQZ();

// The CSV text of a dataset: the field names, then one line per record from
// the first, every value followed by ";" and every line by CR LF; a value's
// ";" are dropped and its line breaks become blanks, so a record stays on
// one line. Empty for an empty dataset.
QString MontaTextoCSV(orb::ds::DataSet &DataSet);
// A value as the program's ";" files write it: a number with the decimal
// comma and its column's decimals (90,00 and 87,90, never 90 and 87.9),
// anything else as its text.
QString TextoValorCSV(const orb::Value &v);
CausaFalhaConexao ClassificaFalhaConexao(const std::exception &e);
// The same in Portuguese: not found, not a valid database, no permission to
// read or to write, server unreachable or being stopped, login refused, the
// file held by another program's engine, the character set missing on the
// server, or else the engine's own message.
QString MotivoFalhaConexao(const std::exception &e);
// The first line of the message that ends the program for that cause; the
// year's database unnamed, another one named by its file.
QString TituloFalhaConexao(CausaFalhaConexao causa, const QString &arquivo = {});
// What is wrong with the settings file or its fiscal year (the file missing
// or unreadable, key Ano of section NUVE absent, or not a year of four
// digits); empty when the year can be used. titulo gets the first line of
// the message that ends the program.
QString ProblemaAnoConfiguracao(const QString &arquivoIni, QString *titulo = nullptr);

// The text of an error: the engine's or the dataset's message, or what();
// a full disk and a row another user holds told in Portuguese (the engine's
// text says nothing of what was saved, nor what to do).
QString TextoExcecao(const std::exception &e);
// The name part of a path (after its last "/" or backslash); the store
// keys its rows by it, upper-cased.
QString ParteNomeArquivo(const QString &caminho);
