#pragma once
// Database maintenance behind one object: connection test, server and
// database version, backup, restore, sweep and analysis through the engine's
// own tools (gbak, gfix, fbsvcmgr, started with an argument list), scripts
// run with the session log switched as asked, the other programs attached,
// and the registration of the application's database user. The server
// administrator's login is never kept: the operations that need it ask for
// it at the call (through Dialogs) and forget it after.

#include "platform/dataset/InterceptFireDAC.h"

#include <QString>
#include <QStringList>
#include <optional>

struct TParamsConfig {
    QString Server_Port_Database; // a path, or server + "/" + port + ":" + path
    QString User_Name;            // the application's database login
    QString Password;
    QString ClientLib;
    QString PageSize;          // restore page size
    QString DefaultCharacter;  // character set
    QString Default_User_Name; // the administrator's name offered when asking
};

struct TGetParams {
    QString GetFD, GetDescFD, GetSiglaFD, GetVrsFBClientRequired;
    QString GetODS, GetDescODS, GetSiglaODS, GetPageSize, GetDescPageSize;
};

class TFDScripts {
public:
    TFDScripts();
    ~TFDScripts();
    TFDScripts(const TFDScripts &) = delete;
    TFDScripts &operator=(const TFDScripts &) = delete;

    TParamsConfig _paramsConfig;
    TGetParams _getParams;

    // Applies _paramsConfig: splits the database name, rebuilds the
    // connection's parameters.
    void setParamsConfig();

    bool testCnx(bool raiseOnError);
    void closeCnx();
    // The server's version text; _getParams gets its description and code.
    QString getVrsFD();
    // The database's structure version (ODS) as a description.
    QString getVrsDB();
    // The server's installation folder (asks the administrator's login).
    QString getCaminhoFD();
    // Up to 20 other attachments of the family's programs, "IP process\r" each.
    QString getListaProcessosConectados();
    // Runs a script; false (messages in pErrorScriptExec) when it fails.
    bool execScripts(const QString &_sqls, int _nroScript, bool usaTransaction, bool logLigado,
                     const QString &logUsuarioSistema);
    bool execBackup(const QString &pathBackupFile, bool showUserNameMsgProgress, QStringList *vMemoLines);
    bool execRestore(const QString &pathBackupFile, bool showUserNameMsgProgress, QStringList *vMemoLines);
    bool execSweep(bool showUserNameMsgProgress, QStringList *vMemoLines);
    bool execAnalyze(bool showUserNameMsgProgress, QStringList *vMemoLines);
    // Adds the application's user to the server when missing (asks the
    // administrator's login); false when the server lists no user.
    bool verifFD_addUsrDB();

    QString pErrorScriptExec() const { return FErrorScriptExec; }
    QString pErrorValidateExec() const { return FErrorValidateExec; }
    QString pErrorBackupExec() const { return FErrorBackupExec; }
    QString pErrorRestoreExec() const { return FErrorRestoreExec; }
    QString pDatabase() const { return vDatabase; }
    orb::TFDConnection &Conexao() { return _FDConnection; }

    QString vServer = QStringLiteral("localhost");
    QString vPort = QStringLiteral("3050");
    QString vDatabase;

    // The family's programs looked for among the attachments, beside this module.
    static inline const QString kProgramaPrincipal = QStringLiteral("nuve");
    static inline const QString kProgramaScripts = QStringLiteral("nuvescripts");
    // Folder of the engine's tools; empty: found on the PATH.
    static QString PastaFerramentas;

    // The description and code of a server version text, and of an ODS.
    static void ClassificaVersao(const QString &versao, TGetParams &p);
    static void ClassificaODS(const QString &ods, TGetParams &p);
    // The LIKE pattern (with ESCAPE '\') that finds a program's name inside a
    // process path: upper case, its wildcards taken literally.
    static QString PadraoProcesso(const QString &nome);

private:
    enum class Servico { Validate, Backup, Restore };
    void montaParametros(bool comServidor);
    QString servidorLocal() const;
    // The database as the tools name it (host/port:path or the path).
    QString nomeBanco() const;
    // Runs a tool; progress lines (users masked) to lines, errors to erro.
    bool executaFerramenta(const QString &programa, const QStringList &args, bool mostraUsuario, QStringList *linhas,
                           QString &erro);
    struct LoginAdmin {
        QString usuario, senha;
    };
    std::optional<LoginAdmin> pedeAdministrador() const;

    orb::TFDConnection _FDConnection;
    int FNroScriptExec = -1;
    QString FScriptExec;
    QString FErrorScriptExec, FErrorValidateExec, FErrorBackupExec, FErrorRestoreExec;
};
