/*
 * Publishes facts about the running program and free texts to the database, over a connection it
 * borrows and never owns. GetInstance hands out a log bound to that connection; a connection it
 * had to open itself gets its facts through iniciaLog at once. The public methods check that the
 * connection is open, then go through defineContexto for session variables or executaParametros
 * for log lines. State such as the skip list is kept in the database session, so several log
 * objects on one connection share it.
 */
#include "core/LogDBClasse.h"

#include "core/Caminhos.h"
#include "core/FuncoesGerais.h"
#include "core/IniFile.h"
#include "core/NUVEFDScriptsUtils.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSysInfo>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// EnumToString indexes this array with the enum's integer, so the order must follow TAcaoLogDB
// exactly: ERRO is 7 and picks the eighth name. A new action needs its name at the same position
// here.
const char *const kNomesAcao[] = {
    "INCLUIU",  "ALTEROU", "EXCLUIU", "EXECUTOU", "ENTROU",   "SAIU",   "SQL",      "ERRO",     "MSG",      "BACKUP",
    "IMPLANTA", "REIMPL",  "ACESSO",  "TERMO",    "AUTORIZA", "LAYOUT", "INCORPDE", "DESINCDE", "DESINCLE", "DUREDE",
};

[[noreturn]] void SemConexao() { throw std::invalid_argument("Obrigado informar a conexão!!!"); }

} // namespace

QString TEnumConverter::EnumToString(TAcaoLogDB acao) { return QString::fromLatin1(kNomesAcao[int(acao)]); }

TLogDB::TLogDB()
{
    throw std::logic_error(
        QStringLiteral("Não use o constructor da classe diretamente, recupere a instância ativa com %1.GetInstance")
            .arg(QStringLiteral("TLogDB"))
            .toStdString());
}

// The pointer is kept as it is, so the connection must outlive the log. A connection that is
// already open gets no session facts here; its owner calls iniciaLog when they are wanted. With a
// blank database name nothing is opened, and the calls do nothing until someone connects.
TLogDB::TLogDB(Chave, orb::db::Connection *conexao)
{
    if (!conexao)
        SemConexao();
    FConexaoFD = conexao;
    if (!conexao->isConnected() && !conexao->params().database.trimmed().isEmpty()) {
        conexao->connect();
        iniciaLog();
    }
}

ILogDB TLogDB::GetInstance(orb::db::Connection *conexao)
{
    if (!conexao)
        SemConexao();
    // make_shared needs a public constructor; the private Chave argument is what keeps outside
    // code from calling it.
    return std::make_shared<TLogDB>(Chave(), conexao);
}

bool TLogDB::ativa() const { return FConexaoFD && FConexaoFD->isConnected(); }

// Does not test the connection itself, so callers check ativa() first. The name goes into the SQL
// as it stands and must be a plain constant; only the value is trimmed and quoted.
void TLogDB::defineContexto(const QString &nome, const QString &valor)
{
    FConexaoFD->execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('") + nome + QStringLiteral("', ")
                        + QuotedStr(valor.trimmed()) + QStringLiteral(");"));
}

// Names and values pair up by position, so lists of different sizes are refused before anything is
// sent.
void TLogDB::executaParametros(const QString &sql, const QStringList &nomes, const QList<orb::Value> &valores)
{
    if (nomes.size() != valores.size())
        throw std::invalid_argument("Quantidade de parametros e valores diferente.");
    orb::db::Params params;
    for (int i = 0; i < nomes.size(); ++i)
        params.push_back({nomes[i], valores[i]});
    FConexaoFD->execute(sql, params);
}

QString TLogDB::SessaoWeb(const QString &caminhoPrograma)
{
    // lastIndexOf answers -1 when a separator is absent, so a bare file name is taken from
    // position 0. For C:\app\mod.dll the last backslash is at 6, the name is mod.dll and the
    // answer is "S".
    const QString arquivo =
        caminhoPrograma.mid(std::max(caminhoPrograma.lastIndexOf(u'/'), caminhoPrograma.lastIndexOf(u'\\')) + 1);
    // Started as a library or from a network share.
    const bool web = arquivo.toUpper().contains(QStringLiteral(".DLL"))
                     || caminhoPrograma.contains(QStringLiteral("\\\\"))
                     || caminhoPrograma.startsWith(QStringLiteral("//"));
    return web ? QStringLiteral("S") : QStringLiteral("N");
}

QString TLogDB::NomeComputador()
{
    // The lookup blocks until the resolver answers. Without an IPv4 address the name goes alone,
    // and without a host name the result is empty, since no lookup is made.
    const QString nome = QSysInfo::machineHostName();
    QString endereco;
    if (!nome.isEmpty())
        for (const QHostAddress &a : QHostInfo::fromName(nome).addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                endereco = a.toString(); // the last one counts
    if (!nome.isEmpty() && !endereco.isEmpty())
        return nome + QStringLiteral(" (") + endereco + u')';
    return nome.isEmpty() ? endereco : nome;
}

// Asks for the effective user, the one whose rights the process runs with; the USER variable is
// only a fallback.
QString TLogDB::UsuarioSO()
{
    // The whole name, however long.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString env = qEnvironmentVariable("USER");
    return env.isEmpty() ? QStringLiteral("Unknown") : env;
}

TLogDB &TLogDB::iniciaLog()
{
    if (!ativa())
        return *this;
    const AmbientePrograma &amb = Ambiente();
    const QString caminho = amb.pastaPrograma + amb.arquivoPrograma;
    const IniFile ini(LocalizaDiretorioIni(QStringLiteral("NUVE.INI")) + QStringLiteral("NUVE.INI"));
    const QString tipo = ini.readString(QStringLiteral("NUVE"), QStringLiteral("Tipo"), QStringLiteral("TERMINAL"));

    QString versaoServidor;
    {
        // The version is read by a helper with a connection of its own, set up with the same
        // database and login. setParamsConfig must follow the assignments, as it is what passes
        // them to that connection. If it fails, the exception leaves before any session variable
        // is written.
        TFDScripts scripts;
        const orb::db::ConnectParams &p = FConexaoFD->params();
        scripts._paramsConfig.Server_Port_Database = p.database.trimmed();
        scripts._paramsConfig.User_Name = p.user;
        scripts._paramsConfig.Password = p.password;
        scripts.setParamsConfig();
        versaoServidor = scripts.getVrsFD();
    }

    defineContexto(QStringLiteral("SESSION_WEB"), SessaoWeb(caminho));
    defineContexto(QStringLiteral("SESSION_PROCESSO_CAM"), caminho);
    defineContexto(QStringLiteral("SESSION_PROCESSO_NOME"), amb.arquivoPrograma);
    defineContexto(QStringLiteral("SESSION_PROCESSO_VRS"), VersaoPrograma());
    defineContexto(QStringLiteral("SESSION_COMPUTADOR"), NomeComputador());
    defineContexto(QStringLiteral("SESSION_TIPOCNX"), tipo);
    defineContexto(QStringLiteral("SESSION_USER_SO"), UsuarioSO());
    defineContexto(QStringLiteral("SESSION_CONECTADO_FB"), versaoServidor);
    return *this;
}

TLogDB &TLogDB::logLigado()
{
    if (ativa())
        defineContexto(QStringLiteral("SESSION_LOG"), QStringLiteral("S"));
    return *this;
}

TLogDB &TLogDB::logDesligado()
{
    if (ativa())
        defineContexto(QStringLiteral("SESSION_LOG"), QStringLiteral("N"));
    return *this;
}

TLogDB &TLogDB::logNomeUsuarioNUVE(const QString &ANomeUsuarioNUVE)
{
    if (ativa())
        defineContexto(QStringLiteral("SESSION_USER"), ANomeUsuarioNUVE);
    return *this;
}

TLogDB &TLogDB::logCpfUsuarioNUVE(const QString &ACpfUsuarioNUVE)
{
    if (ativa())
        defineContexto(QStringLiteral("SESSION_CPF"), ACpfUsuarioNUVE);
    return *this;
}

TLogDB &TLogDB::logAddHeaderLog(const QString &ATexto)
{
    if (ativa())
        defineContexto(QStringLiteral("SESSION_ADD_HEADER_LOG"), ATexto);
    return *this;
}

TLogDB &TLogDB::addTabelaIgnoraLog(const QString &ATabelaIgnoraLog)
{
    if (!ativa())
        return *this;
    // The list is read back from the session each time, not cached, so names added through another
    // log object on this connection are kept.
    const QString atual =
        FConexaoFD
            ->scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_EXCEPT_TABLES') AS "
                                    "SESSION_EXCEPT_TABLES FROM RDB$DATABASE"))
            .toString()
            .trimmed();
    const QString argumento = ATabelaIgnoraLog.trimmed();
    const QString nome = QString(argumento).remove(u'-').trimmed().toUpper();
    const QStringList itens = atual.split(u';');
    QString lista;
    if (argumento.isEmpty()) {
        lista.clear();
    } else if (argumento.startsWith(u'-')) {
        // With CLIENTE;PEDIDO;ITEM in the session, "-pedido" compares as PEDIDO and leaves
        // CLIENTE;ITEM. Blank items are dropped along the way.
        QStringList resto;
        for (const QString &i : itens)
            if (!i.trimmed().isEmpty() && i.trimmed().toUpper() != nome)
                resto << i.trimmed();
        lista = resto.join(u';');
    } else {
        // A name already in the list, in upper or lower case, returns without writing. A new one
        // is appended in the case it was given.
        for (const QString &i : itens)
            if (i.trimmed().toUpper() == nome)
                return *this;
        lista = atual + (atual.isEmpty() ? QString() : QStringLiteral(";")) + argumento;
    }
    defineContexto(QStringLiteral("SESSION_EXCEPT_TABLES"), lista);
    return *this;
}

// Blank text writes no line. The text is bound as a parameter, so quotes and line breaks in it
// need no escaping.
TLogDB &TLogDB::addTextoLog(const QString &ATexto, int ADB)
{
    if (ativa() && !ATexto.trimmed().isEmpty())
        executaParametros(QStringLiteral("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, 'MSG', NULL, %1);").arg(ADB),
                          {QStringLiteral("TEXTOLOG")}, {orb::Value(ATexto)});
    return *this;
}

TLogDB &TLogDB::addTextoLog(const QString &ATexto, TAcaoLogDB AAcao, int ADB)
{
    return addTextoLog(ATexto, AAcao, QString(), ADB);
}

TLogDB &TLogDB::addTextoLog(const QString &ATexto, TAcaoLogDB AAcao, const QString &ATabela, int ADB)
{
    if (!ativa() || ATexto.trimmed().isEmpty())
        return *this;
    // Without a table the procedure must receive the bare word NULL, not a quoted text; " nota "
    // becomes 'NOTA'. The later arg(ADB) applies to the last literal alone, so a percent sign in
    // the table name is left untouched.
    const QString tabela =
        ATabela.trimmed().isEmpty() ? QStringLiteral("NULL") : QuotedStr(ATabela.trimmed().toUpper());
    executaParametros(QStringLiteral("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, ")
                          + QuotedStr(TEnumConverter::EnumToString(AAcao)) + QStringLiteral(", ") + tabela
                          + QStringLiteral(", %1);").arg(ADB),
                      {QStringLiteral("TEXTOLOG")}, {orb::Value(ATexto)});
    return *this;
}
