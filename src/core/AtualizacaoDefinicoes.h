#pragma once
// The database's definitions carry numbered steps (table VIDUDE_DEFINICOES,
// made by the last definition script). A database of an older step is
// brought up to the program's definitions in one transaction: what it lacks
// is created (tables, columns, named constraints, indexes, sequences; a key
// whose columns changed is made again), the
// program's procedures, triggers and views take their current bodies, the
// definitions' indexes are measured and the steps recorded; no row of the
// user's data is written. A step that fills the program's own rows (the
// export's staging) runs in a second transaction after that commit and is
// recorded with it: if it fails, the database is usable and the next
// opening does it. A second program finds the database's row 0
// locked and is refused; a database of a later step is left as it is.

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace orb::definicoes {

struct Passo {
    int numero = 0;
    QString descricao;
};

// One schema's definitions: the scripts' texts in order and the steps they
// record.
struct Definicoes {
    QString esquema; // "nuve" (a year's database) or "pcasp" (the chart database)
    QStringList scripts;
    QList<Passo> passos;
    // The last step; 0 without steps.
    int versao() const;

    static Definicoes deTextos(const QString &esquema, const QStringList &scripts);
    // The definitions built into the program.
    static Definicoes doPrograma(const QString &esquema);
    // The definitions of <pasta>/<esquema>/*.sql (the database tool's).
    static Definicoes daPasta(const QString &pasta, const QString &esquema);
};

// The last step the database records; 0 when it has no steps table (made
// before the steps were recorded).
int PassoDoBanco(orb::db::Connection &c);

enum class Situacao { EmDia, Atualizado, MaisNovo };

struct Resultado {
    Situacao situacao = Situacao::EmDia;
    int passoBanco = 0;    // before
    int passoPrograma = 0; // the definitions' last step
    // What was done, one Portuguese line each ("tabela X criada", ...).
    QStringList feitos;
    // The steps recorded by this update.
    QList<Passo> passosAplicados;
    // Rows of the export's staging given their client (the program's own
    // rows; none of the user's data).
    int preparadosAtribuidos = 0;
    // Of feitos, what the user must know without reading them all.
    QStringList avisos;
    // The database and its file name as told.
    orb::db::ConnectParams banco;
    QString arquivo;
    // The update's row of the session log, written in the update's own
    // transaction in a database that keeps the log (0 in one that does not:
    // the year's database logs it), and the mark of an update not yet told
    // (a step below 0 in VIDUDE_DEFINICOES), also written with the update.
    qint64 registroLog = 0;
    int marcaAviso = 0;
};

// A step that failed: everything was rolled back.
class ErroAtualizacao : public std::runtime_error {
public:
    ErroAtualizacao(const QString &etapa, const QString &motivo);
    QString etapa;  // "criação do índice IX_..." and the like
    QString motivo; // the engine's message
};

// Another program holds the update of this database.
class AtualizacaoEmAndamento : public std::runtime_error {
public:
    AtualizacaoEmAndamento();
};

// Brings the database of these parameters up to the definitions on an
// attachment of its own. antesDeGravar runs once everything is applied and
// before the commit (where a test holds the update open).
Resultado AtualizaBanco(const orb::db::ConnectParams &banco, const Definicoes &d,
                        const std::function<void()> &antesDeGravar = {});

// The user's and the log's text of an update: the database, the steps and
// what was done.
QString TextoAtualizacao(const QString &arquivo, const Resultado &r);
// What the user must read of it at once: its first line, the warnings, and
// that no row of the data was changed.
QString ResumoAtualizacao(const QString &arquivo, const Resultado &r);

// The updates of one opening, told once: a short summary with the whole
// account under it, and one row of the session log with the whole account,
// one line each. Both the program and the database tool write it.
struct RelatoAtualizacoes {
    QStringList resumos, textos; // one per database brought up to date
    // Of each text: its database, its own log row there, its mark, and
    // whether an earlier opening made it.
    struct Origem {
        orb::db::ConnectParams banco;
        qint64 registroLog = 0;
        int marca = 0;
        bool anterior = false;
    };
    QList<Origem> origens;
    void Adiciona(const QString &arquivo, const Resultado &r);
    // The updates of that database that an earlier opening made and did not
    // tell (it ended first): told with this opening's.
    void AdicionaNaoAvisadas(const orb::db::ConnectParams &banco);
    bool vazio() const { return textos.isEmpty(); }
    QString Resumo() const;
    QString Texto() const;
};
// The session log's row (action DUREDE) in the year's database of those
// parameters, on an attachment of its own: an update is the database's, of
// no client (DB null, EMPRESA -1), whoever ran it, the program or the tool.
// The whole account of the opening is one row: the year's update wrote its
// own with its commit, and the others are added to it.
void RegistraAtualizacoes(const orb::db::ConnectParams &ano, const RelatoAtualizacoes &relato);
// Once told, the updates' marks go.
void ConfirmaAvisos(const RelatoAtualizacoes &relato);
// The text as the log keeps it: lines broken as files are on this system.
QString TextoDoLog(const QString &texto);

} // namespace orb::definicoes
