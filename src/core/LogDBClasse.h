#pragma once
// The program's side of the database's own audit log: on one connection it
// fills the session context with the facts about the running program, the
// workstation and the user, switches the log on and off for the session,
// keeps the list of tables the log skips, and writes free texts into it.
// The procedures SET_CONTEXTO and ADDLOG belong to the database.

#include "platform/base/Value.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// The action of a log line; the log receives the value's name.
enum class TAcaoLogDB {
    INCLUIU,
    ALTEROU,
    EXCLUIU,
    EXECUTOU,
    ENTROU,
    SAIU,
    SQL,
    ERRO,
    MSG,
    BACKUP,
    IMPLANTA,
    REIMPL,
    ACESSO,
    TERMO,
    AUTORIZA,
    LAYOUT,
    INCORPDE,
    DESINCDE,
    DESINCLE,
    DUREDE,
};

struct TEnumConverter {
    static QString EnumToString(TAcaoLogDB acao);
    static int EnumToInt(TAcaoLogDB acao) { return int(acao); }
};

class TLogDB;
// A new log object per GetInstance; it lives while a reference is held.
using ILogDB = std::shared_ptr<TLogDB>;

class TLogDB {
public:
    // Direct construction is refused: use GetInstance.
    TLogDB();
    // Raises "Obrigado informar a conexão!!!" without a connection. A
    // connection that is not connected yet (and names a database) is
    // connected and gets the session facts.
    static ILogDB GetInstance(orb::db::Connection *conexao);

    // Each does nothing unless the connection is connected; each answers
    // this log, so calls chain.
    TLogDB &iniciaLog();
    TLogDB &logLigado();
    TLogDB &logDesligado();
    TLogDB &logNomeUsuarioNUVE(const QString &ANomeUsuarioNUVE);
    TLogDB &logCpfUsuarioNUVE(const QString &ACpfUsuarioNUVE);
    TLogDB &logAddHeaderLog(const QString &ATexto);
    // A name adds a table to the skip list (once); "-" + name removes it; an
    // empty text clears the list.
    TLogDB &addTabelaIgnoraLog(const QString &ATabelaIgnoraLog);
    TLogDB &addTextoLog(const QString &ATexto, int ADB);
    TLogDB &addTextoLog(const QString &ATexto, TAcaoLogDB AAcao, int ADB);
    TLogDB &addTextoLog(const QString &ATexto, TAcaoLogDB AAcao, const QString &ATabela, int ADB);

    // The session facts (also what iniciaLog writes).
    static QString SessaoWeb(const QString &caminhoPrograma);
    static QString NomeComputador();
    static QString UsuarioSO();

private:
    // Only GetInstance can name it.
    struct Chave {
        explicit Chave() = default;
    };

public:
    TLogDB(Chave, orb::db::Connection *conexao);

private:
    bool ativa() const;
    void defineContexto(const QString &nome, const QString &valor);
    void executaParametros(const QString &sql, const QStringList &nomes, const QList<orb::Value> &valores);

    orb::db::Connection *FConexaoFD = nullptr;
};
