/*
 * Connects to a Firebird database, identifies its server and file format, runs scripts on it and
 * drives the gbak, gfix and fbsvcmgr tools. Callers fill _paramsConfig and then call
 * setParamsConfig, which splits the address into server, port and database and hands the login to
 * the shared connection. Queries and scripts use that connection, while the tools run as child
 * processes that get the login through their environment. Version facts collect in _getParams, and
 * the error text of each kind of job stays in its own field for the caller to read.
 */
#include "core/NUVEFDScriptsUtils.h"

#include "core/Caminhos.h"
#include "core/Dialogs.h"
#include "core/LogDBClasse.h"
#include "core/SinaisTermino.h"
#include "platform/db/Transacoes.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

// Shared by all instances. While it is empty the tools are started by bare name and found through
// the system's search path.
QString TFDScripts::PastaFerramentas;

namespace {

struct Versao {
    const char *nome;
    const char *sigla;
    const char *clienteExigido;
};

// First match wins, searched in the upper-cased version text.
const Versao kVersoesServidor[] = {
    {"FireBird 1.0", "FB10", ""},
    {"FireBird 1.5", "FB15", ""},
    {"FireBird 2.0", "FB20", ""},
    {"FireBird 2.1", "FB21", ""},
    {"FireBird 2.5", "FB25", "2.5.9.27139"},
    {"FireBird 3.0", "FB30", ""},
    {"FireBird 4.0", "FB40", ""},
    {"FireBird 5.0", "FB50", "5.0.0.0"},
};

struct Ods {
    const char *ods;
    const char *nome;
    const char *sigla;
};

// Compared as whole text, unlike the server versions, so a format such as 13.2 matches no entry
// and takes the fallback in ClassificaODS.
const Ods kOds[] = {
    {"10.0", "FireBird 1.0", "FB10"}, {"10.1", "FireBird 1.5", "FB15"}, {"11.0", "FireBird 2.0", "FB20"},
    {"11.1", "FireBird 2.1", "FB21"}, {"11.2", "FireBird 2.5", "FB25"}, {"12.0", "FireBird 3.0", "FB30"},
    {"13.0", "FireBird 4.0", "FB40"}, {"13.1", "FireBird 5.0", "FB50"},
};

// Joins messages with a carriage return between them, skipping blank ones so that no empty line
// appears. It adds to what the target holds, so callers clear the target before a new job.
void Acrescenta(QString &alvo, const QString &mensagem)
{
    if (mensagem.trimmed().isEmpty())
        return;
    if (!alvo.isEmpty())
        alvo += u'\r';
    alvo += mensagem;
}

} // namespace

// Only defaults are set here; the database and login come later, and setParamsConfig must then be
// called again to take effect.
TFDScripts::TFDScripts()
{
    _paramsConfig.ClientLib = Ambiente().pastaPrograma + QStringLiteral("fbclient.dll");
    _paramsConfig.PageSize = QStringLiteral("8192");
    _paramsConfig.DefaultCharacter = QStringLiteral("WIN1252");
    _paramsConfig.Default_User_Name = QStringLiteral("SYSDBA");
    setParamsConfig();
}

TFDScripts::~TFDScripts() = default;

void TFDScripts::setParamsConfig()
{
    const QString spd = _paramsConfig.Server_Port_Database;
    if (!spd.trimmed().isEmpty()) {
        const bool barra = spd.contains(u'\\');
        const int doisPontos = int(spd.count(u':'));
        // A backslash suggests a Windows path, whose drive brings a colon of its own, so two are
        // needed to prove a port is present. srv/3050:C:\db\x.fdb splits into srv, 3050 and
        // C:\db\x.fdb, and srv/3050:/data/x.fdb splits on its single colon. C:\db\x.fdb has one
        // colon and a backslash, so it stays whole as the database.
        const bool divide = barra ? doisPontos >= 2 : doisPontos == 1;
        if (divide && spd.contains(u'/')) {
            const int b = int(spd.indexOf(u'/'));
            vServer = spd.left(b).trimmed();
            const QString resto = spd.mid(b + 1);
            const int c = int(resto.indexOf(u':'));
            vPort = resto.left(c).trimmed();
            vDatabase = resto.mid(c + 1).trimmed();
        } else {
            vDatabase = spd.trimmed();
        }
    }
    // The client library is the one the program loads; the name is kept for callers.
    const QString lib = _paramsConfig.ClientLib.trimmed();
    // A blank path, a missing file or any path ending in fbclient.dll becomes the one in the
    // program's folder; another existing library keeps its path.
    if (lib.isEmpty() || !QFile::exists(lib) || lib.endsWith(QStringLiteral("fbclient.dll"), Qt::CaseInsensitive))
        _paramsConfig.ClientLib = Ambiente().pastaPrograma + QStringLiteral("fbclient.dll");
    // Has to come last, because the connection's database name may be built from the parts split
    // above.
    montaParametros(false);
}

QString TFDScripts::servidorLocal() const
{
    const QString s = vServer.trimmed().toLower();
    return (s.isEmpty() || s == u"localhost" || s == u"127.0.0.1") ? QString() : vServer.trimmed();
}

// With srv, 3050 and /data/x.fdb it gives srv/3050:/data/x.fdb; with localhost the server and port
// are dropped and only /data/x.fdb remains.
QString TFDScripts::nomeBanco() const
{
    const QString srv = servidorLocal();
    return srv.isEmpty() ? vDatabase : srv + u'/' + vPort + u':' + vDatabase;
}

// With comServidor the address is rebuilt by nomeBanco; without it the typed text is used, unless
// it is blank. The two differ for a typed localhost address, so switching between them can close
// the connection.
void TFDScripts::montaParametros(bool comServidor)
{
    orb::db::ConnectParams p;
    const QString spd = _paramsConfig.Server_Port_Database.trimmed();
    p.database = comServidor || spd.isEmpty() ? nomeBanco() : spd;
    p.user = _paramsConfig.User_Name;
    p.password = _paramsConfig.Password;
    // The layer's text is Unicode whatever DefaultCharacter says; the engine
    // converts from the database's own set.
    p.charset = QStringLiteral("UTF8");
    const orb::db::ConnectParams atual = _FDConnection.params();
    // Unchanged settings leave an open connection, and whatever is running on it, alone. Any
    // difference closes it, and the next user must connect again.
    if (atual.database == p.database && atual.user == p.user && atual.password == p.password)
        return;
    if (_FDConnection.isConnected())
        _FDConnection.disconnect();
    _FDConnection.setParams(p);
}

// Always closes and opens again, so the answer reflects a fresh login and not an old session. On
// success the connection stays open. Do not call it, or the methods that start with it, in the
// middle of work on this connection.
bool TFDScripts::testCnx(bool raiseOnError)
{
    try {
        if (_FDConnection.isConnected())
            _FDConnection.disconnect();
        _FDConnection.connect();
        return true;
    } catch (...) {
        // A second failure while closing is swallowed, so the rethrow below still carries the
        // original connection error.
        try {
            _FDConnection.disconnect();
        } catch (...) {
        }
        if (raiseOnError)
            throw;
        return false;
    }
}

void TFDScripts::closeCnx() { _FDConnection.disconnect(); }

// Old results are cleared first, so nothing from an earlier server survives when no entry matches.
void TFDScripts::ClassificaVersao(const QString &versao, TGetParams &p)
{
    p.GetFD = versao;
    p.GetDescFD.clear();
    p.GetSiglaFD.clear();
    p.GetVrsFBClientRequired.clear();
    const QString up = versao.toUpper();
    for (const Versao &v : kVersoesServidor) {
        if (!up.contains(QString::fromLatin1(v.nome).toUpper()))
            continue;
        p.GetDescFD = QString::fromLatin1(v.nome);
        p.GetSiglaFD = QString::fromLatin1(v.sigla);
        p.GetVrsFBClientRequired = QString::fromLatin1(v.clienteExigido);
        // For this version the required client follows the server itself: from "Firebird 5.0.1 x"
        // the text starting at "5." is cut at the first space, giving 5.0.1. Without a space the
        // rest is taken whole.
        if (p.GetSiglaFD == u"FB50" && versao.contains(QStringLiteral("5."))) {
            const QString de = versao.mid(versao.indexOf(QStringLiteral("5.")));
            p.GetVrsFBClientRequired = de.left(de.indexOf(u' ') < 0 ? de.size() : de.indexOf(u' '));
        }
        return;
    }
    // An unlisted server is described by the file format instead, which holds a value only if
    // getVrsDB has run before on this object.
    p.GetDescFD = p.GetODS;
    p.GetSiglaFD = p.GetODS;
}

// 13.1 gives FireBird 5.0 and FB50. An unlisted 14.0 gives "FireBird OSD 14.0", with the number
// itself as the short name.
void TFDScripts::ClassificaODS(const QString &ods, TGetParams &p)
{
    p.GetODS = ods;
    for (const Ods &o : kOds)
        if (ods == QLatin1String(o.ods)) {
            p.GetDescODS = QString::fromLatin1(o.nome);
            p.GetSiglaODS = QString::fromLatin1(o.sigla);
            return;
        }
    p.GetDescODS = QStringLiteral("FireBird OSD ") + ods;
    p.GetSiglaODS = ods;
}

// Reuses an open connection, unlike getVrsDB, which reconnects. The prefix is needed for the
// match: a bare 5.0.1 contains no entry of the version table, while "Firebird 5.0.1" does.
QString TFDScripts::getVrsFD()
{
    if (!_FDConnection.isConnected())
        _FDConnection.connect();
    // The engine answers its version number; the text names the product as
    // the information service does.
    ClassificaVersao(QStringLiteral("Firebird ") + _FDConnection.serverVersion(), _getParams);
    return _getParams.GetFD;
}

// Reads page size and file format from the monitoring table. The fields are cleared before
// connecting, so a failed login leaves them empty instead of describing the previous database.
QString TFDScripts::getVrsDB()
{
    _getParams.GetODS.clear();
    _getParams.GetDescODS.clear();
    _getParams.GetSiglaODS.clear();
    _getParams.GetPageSize.clear();
    _getParams.GetDescPageSize.clear();
    testCnx(true);
    orb::db::ResultSet r;
    try {
        r = _FDConnection.query(QStringLiteral("SELECT I.MON$ODS_MAJOR AS ODS_MAJOR, I.MON$ODS_MINOR AS ODS_MINOR, "
                                               "I.MON$PAGE_SIZE AS PAGE_SIZE FROM MON$DATABASE I"));
    } catch (const orb::db::FbError &) {
        // Two steps back: if the named columns fail, the whole row is asked for; if that fails
        // too, fixed values for format 10.1 and 4096-byte pages are reported without an error.
        try {
            r = _FDConnection.query(QStringLiteral("SELECT * FROM MON$DATABASE"));
        } catch (const orb::db::FbError &) {
            // A server without monitoring tables.
            _getParams.GetODS = QStringLiteral("10.1");
            _getParams.GetDescODS = QStringLiteral("FireBird 1.5");
            _getParams.GetSiglaODS = QStringLiteral("FB15");
            _getParams.GetPageSize = QStringLiteral("4096");
            _getParams.GetDescPageSize = QStringLiteral("Pag. 4096");
            return _getParams.GetDescODS;
        }
    }
    if (r.isEmpty())
        return {};
    // The first query names its columns; the fallback has the table's own names.
    const auto campo = [&](const char *alias, const char *coluna) {
        int i = r.columnIndex(QString::fromLatin1(alias));
        if (i < 0)
            i = r.columnIndex(QString::fromLatin1(coluna));
        return i < 0 ? QString() : r.rows[0][std::size_t(i)].toString();
    };
    // Major 13 and minor 1 become "13.1", the form the format table is searched by.
    const QString ods = campo("ODS_MAJOR", "MON$ODS_MAJOR") + u'.' + campo("ODS_MINOR", "MON$ODS_MINOR");
    _getParams.GetPageSize = campo("PAGE_SIZE", "MON$PAGE_SIZE");
    _getParams.GetDescPageSize = QStringLiteral("Pag. ") + _getParams.GetPageSize;
    ClassificaODS(ods, _getParams);
    return _getParams.GetDescODS;
}

// Cancelling either question or leaving the user blank gives no login, while an empty password is
// accepted. The answer is returned and not stored, so _paramsConfig keeps the ordinary user.
std::optional<TFDScripts::LoginAdmin> TFDScripts::pedeAdministrador() const
{
    const auto usuario = dialogs().inputText(QStringLiteral("Administrador do servidor"),
                                             QStringLiteral("Usuário administrador do servidor de banco de dados:"),
                                             _paramsConfig.Default_User_Name);
    if (!usuario || usuario->trimmed().isEmpty())
        return std::nullopt;
    const auto senha = dialogs().inputPassword(QStringLiteral("Administrador do servidor"),
                                               QStringLiteral("Senha de ") + usuario->trimmed() + u':');
    if (!senha)
        return std::nullopt;
    return LoginAdmin{usuario->trimmed(), *senha};
}

// Runs one tool to its end and answers whether it succeeded. The call blocks with no time limit,
// since a backup can take long, and the lines reach linhas only after the tool has finished. Error
// output is appended to erro even when the tool succeeds, so the return value is what tells
// success, not an empty erro.
bool TFDScripts::executaFerramenta(const QString &programa, const QStringList &args, bool mostraUsuario,
                                   QStringList *linhas, QString &erro)
{
    QProcess p;
    LiberaSinaisNoFilho(p);
    // The login travels in the tool's environment, never on its command line.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), _paramsConfig.User_Name);
    env.insert(QStringLiteral("ISC_PASSWORD"), _paramsConfig.Password);
    p.setProcessEnvironment(env);
    const QString exe = PastaFerramentas.isEmpty() ? programa : PastaFerramentas + u'/' + programa;
    p.start(exe, args);
    // Covers a missing or unstartable tool; ten seconds is the limit for starting, not for the
    // work.
    if (!p.waitForStarted(10000)) {
        Acrescenta(erro, QStringLiteral("Não foi possível executar ") + programa);
        return false;
    }
    p.waitForFinished(-1);
    // Masks both the configured and the default user name, as either may appear in a tool's
    // messages. Blank names are skipped, because replacing an empty text would insert the mask
    // between all characters.
    const auto mascara = [&](QString s) {
        if (!mostraUsuario) {
            for (const QString &u : {_paramsConfig.User_Name, _paramsConfig.Default_User_Name})
                if (!u.trimmed().isEmpty())
                    s.replace(u, QStringLiteral("*****"));
        }
        return s;
    };
    const QStringList saida = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
    for (const QString &l : saida)
        if (linhas && !l.trimmed().isEmpty())
            linhas->append(mascara(l.trimmed()));
    const QStringList erros = QString::fromLocal8Bit(p.readAllStandardError()).split(u'\n');
    for (const QString &l : erros)
        Acrescenta(erro, mascara(l.trimmed()));
    // Both tests are needed: a crashed process has no meaningful exit code.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// There are two ways to fail: a blank path answers false and runs nothing, while a failed tool
// throws with its collected error text. That text also stays in FErrorBackupExec.
bool TFDScripts::execBackup(const QString &pathBackupFile, bool showUserNameMsgProgress, QStringList *vMemoLines)
{
    if (pathBackupFile.trimmed().isEmpty())
        return false;
    FErrorBackupExec.clear();
    if (!executaFerramenta(QStringLiteral("gbak"),
                           {QStringLiteral("-b"), QStringLiteral("-v"), nomeBanco(), pathBackupFile},
                           showUserNameMsgProgress, vMemoLines, FErrorBackupExec))
        throw std::runtime_error(FErrorBackupExec.toStdString());
    return true;
}

bool TFDScripts::execRestore(const QString &pathBackupFile, bool showUserNameMsgProgress, QStringList *vMemoLines)
{
    if (pathBackupFile.trimmed().isEmpty())
        return false;
    FErrorRestoreExec.clear();
    // The leading zero turns an empty setting into 0, and text such as 8k also converts to 0; the
    // option is then left out and gbak chooses the page size. "08192" reads as decimal 8192.
    const int pagina = (QStringLiteral("0") + _paramsConfig.PageSize.trimmed()).toInt();
    // -rep replaces an existing database of that name, so the target must be one that may be lost.
    QStringList args{QStringLiteral("-rep"), QStringLiteral("-use_all_space"), QStringLiteral("-v")};
    if (pagina > 0)
        args << QStringLiteral("-page_size") << QString::number(pagina);
    // The order is the reverse of a backup: the source file first, then the database to write.
    args << pathBackupFile << nomeBanco();
    if (!executaFerramenta(QStringLiteral("gbak"), args, showUserNameMsgProgress, vMemoLines, FErrorRestoreExec))
        throw std::runtime_error(FErrorRestoreExec.toStdString());
    return true;
}

// Its messages go to FErrorValidateExec, which execAnalyze also clears and fills, so read them
// before running the other.
bool TFDScripts::execSweep(bool showUserNameMsgProgress, QStringList *vMemoLines)
{
    FErrorValidateExec.clear();
    if (!executaFerramenta(QStringLiteral("gfix"), {QStringLiteral("-sweep"), nomeBanco()}, showUserNameMsgProgress,
                           vMemoLines, FErrorValidateExec))
        throw std::runtime_error(FErrorValidateExec.toStdString());
    return true;
}

// Throws only when the tool fails. Messages printed to the error output by a run that ends
// normally remain in FErrorValidateExec for the caller to inspect.
bool TFDScripts::execAnalyze(bool showUserNameMsgProgress, QStringList *vMemoLines)
{
    FErrorValidateExec.clear();
    if (!executaFerramenta(QStringLiteral("gfix"), {QStringLiteral("-validate"), QStringLiteral("-full"), nomeBanco()},
                           showUserNameMsgProgress, vMemoLines, FErrorValidateExec))
        throw std::runtime_error(FErrorValidateExec.toStdString());
    return true;
}

// Asks the server's service manager for its installation folder, under a login typed for this
// call. Empty means the user gave up; any other failure throws.
QString TFDScripts::getCaminhoFD()
{
    const auto admin = pedeAdministrador();
    if (!admin)
        return {};
    const QString srv = servidorLocal();
    // The service takes the place of the database in the address: srv/3050:service_mgr for a
    // remote server, plain service_mgr for this machine.
    const QString servico =
        srv.isEmpty() ? QStringLiteral("service_mgr") : srv + u'/' + vPort + QStringLiteral(":service_mgr");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), admin->usuario);
    env.insert(QStringLiteral("ISC_PASSWORD"), admin->senha);
    p.setProcessEnvironment(env);
    p.start(PastaFerramentas.isEmpty() ? QStringLiteral("fbsvcmgr") : PastaFerramentas + QStringLiteral("/fbsvcmgr"),
            {servico, QStringLiteral("info_get_env")});
    p.waitForFinished(30000);
    // The dot stops at the line's end, so "Server root: /opt/firebird" yields only that folder. A
    // tool that did not start or gave no answer in time has no match either and ends in the throw
    // below.
    static const QRegularExpression raiz(QStringLiteral("Server root:\\s*(.*)"));
    const auto m = raiz.match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    if (!m.hasMatch())
        throw std::runtime_error(QString::fromLocal8Bit(p.readAllStandardError()).trimmed().toStdString());
    return m.captured(1).trimmed();
}

QString TFDScripts::PadraoProcesso(const QString &nome)
{
    QString s = nome.toUpper();
    // The backslash must be escaped first, or the ones added for % and _ would be doubled. my_app
    // becomes %MY\_APP%, which matches an underscore only and not any character. The query has to
    // upper-case its side and name the backslash as ESCAPE.
    s.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + s + u'%';
}

QString TFDScripts::getListaProcessosConectados()
{
    testCnx(true);
    // The added slash guarantees that POSITION finds one even in an address without a port, and
    // COALESCE turns a null address into empty text. %1 stands for the table alias, so the same
    // expression serves both sides of the comparison.
    static const QString ip =
        QStringLiteral("TRIM(SUBSTRING(COALESCE(%1.MON$REMOTE_ADDRESS, '') FROM 1 FOR POSITION('/', "
                       "(COALESCE(%1.MON$REMOTE_ADDRESS, '') || '/'))))");
    // The names enter bound, their wildcards escaped.
    const QStringList nomes{kProgramaPrincipal, kProgramaScripts, NomeModulo()};
    QStringList condicoes;
    orb::db::Params params;
    // Each name gets its own parameter, PROC1 to PROC3, and one condition; they are joined with OR
    // below.
    for (int i = 0; i < nomes.size(); ++i) {
        const QString p = QStringLiteral("PROC%1").arg(i + 1);
        condicoes << QStringLiteral("(UPPER(A.MON$REMOTE_PROCESS) LIKE :%1 ESCAPE '\\')").arg(p);
        params.push_back({p, orb::Value(PadraoProcesso(nomes[i]))});
    }
    // Leaves out this connection, and also attachments that come from the same address and run one
    // of the named programs. The same programs on other machines, and other programs on this one,
    // are listed.
    const QString sql =
        QStringLiteral("SELECT FIRST 20 DISTINCT ") + ip.arg(QStringLiteral("A"))
        + QStringLiteral(" AS IP, COALESCE(A.MON$REMOTE_PROCESS, '') AS PROCESSO FROM MON$ATTACHMENTS A "
                         "WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND (NOT ((")
        + ip.arg(QStringLiteral("A")) + QStringLiteral(" = (SELECT FIRST 1 ") + ip.arg(QStringLiteral("X"))
        + QStringLiteral(" FROM MON$ATTACHMENTS X WHERE X.MON$ATTACHMENT_ID = CURRENT_CONNECTION)) AND (")
        + condicoes.join(QStringLiteral(" OR ")) + QStringLiteral("))) ORDER BY 2, 1");
    const orb::db::ResultSet r = _FDConnection.query(sql, params);
    QString out;
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        out += (r.value(i, QStringLiteral("IP")).toString() + u' ' + r.value(i, QStringLiteral("PROCESSO")).toString())
                   .trimmed()
               + u'\r';
    // Twenty is the query's own limit, so a full result may have been cut; the dots say so.
    if (r.rows.size() == 20)
        out += QStringLiteral("...");
    return out;
}

// Runs a whole script and answers true when it went through. Errors are not thrown: the text goes
// to FErrorScriptExec and any transaction held here is undone. A blank script answers false before
// any field changes.
bool TFDScripts::execScripts(const QString &_sqls, int _nroScript, bool usaTransaction, bool logLigado,
                             const QString &logUsuarioSistema)
{
    if (_sqls.trimmed().isEmpty())
        return false;
    FNroScriptExec = _nroScript;
    FScriptExec = _sqls;
    FErrorScriptExec.clear();
    // The caller's open transaction is taken over and ended with the script.
    std::optional<orb::db::Transacao> script;
    // Several conditions may ask for a transaction; the test makes the first one open it and the
    // rest do nothing.
    const auto abre = [&] {
        if (!script)
            script.emplace(_FDConnection, orb::db::SeAberta::Conclui);
    };
    try {
        montaParametros(true);
        if (!_FDConnection.isConnected())
            _FDConnection.connect();
        const QString up = _sqls.toUpper();
        // A script that commits by itself runs in a transaction of its own
        // between its commits, not statement by statement.
        if (up.contains(QStringLiteral("COMMIT WORK;")) || up.contains(QStringLiteral("COMMIT;"))
            || _FDConnection.inTransaction())
            abre();
        if (!logUsuarioSistema.trimmed().isEmpty()) {
            // Session facts must be set before the script so that the database's log can use them
            // while it runs. Failures are swallowed here and below because a database without the
            // log procedures must still accept scripts.
            try {
                TLogDB::GetInstance(&_FDConnection)->iniciaLog().logNomeUsuarioNUVE(logUsuarioSistema);
            } catch (...) {
            }
        }
        if (!logLigado) {
            try {
                TLogDB::GetInstance(&_FDConnection)->logDesligado();
            } catch (...) {
            }
        }
        if (usaTransaction)
            abre();
        _FDConnection.executeScript(_sqls);
        // The commit must come before the address is switched back, since montaParametros may
        // disconnect.
        if (script)
            script->Confirma();
        montaParametros(false);
        return true;
    } catch (const std::exception &e) {
        Acrescenta(FErrorScriptExec, QString::fromUtf8(e.what()));
        if (script)
            script->Desfaz();
        return false;
    }
}

// Makes sure the configured user exists on the server, creating it when absent; true covers both
// cases. It works on a separate connection with the administrator's login, so the object's own
// connection and settings stay as they were.
bool TFDScripts::verifFD_addUsrDB()
{
    const auto admin = pedeAdministrador();
    if (!admin)
        return false;
    orb::TFDConnection c;
    orb::db::ConnectParams p = _FDConnection.params();
    p.database = nomeBanco();
    p.user = admin->usuario;
    p.password = admin->senha;
    c.setParams(p);
    c.connect();
    const orb::db::ResultSet r = c.query(QStringLiteral("SELECT TRIM(SEC$USER_NAME) AS USERNAME FROM SEC$USERS"));
    // No visible users at all means the list could not be relied on, so nothing is created.
    if (r.isEmpty())
        return false;
    const QString usuario = _paramsConfig.User_Name.trimmed();
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        if (r.value(i, QStringLiteral("USERNAME")).toString().compare(usuario, Qt::CaseInsensitive) == 0)
            return true;
    // A user name is an identifier: plain when it is one, else quoted.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // caixa_1 stays plain, while "caixa 1" has a space and is put between double quotes, with any
    // quote inside doubled.
    const QString nome = simples.match(usuario).hasMatch()
                             ? usuario
                             : u'"' + QString(usuario).replace(u'"', QStringLiteral("\"\"")) + u'"';
    // CREATE USER takes no bound parameters, so the password is written as a literal with its
    // quotes doubled: a'b becomes 'a''b'.
    c.execute(QStringLiteral("CREATE USER ") + nome + QStringLiteral(" PASSWORD '")
              + QString(_paramsConfig.Password).replace(u'\'', QStringLiteral("''"))
              + QStringLiteral("' FIRSTNAME '' MIDDLENAME '' LASTNAME ''"));
    return true;
}
