/*
 * Brings a Firebird database up to the definitions the program carries, and keeps an account of
 * what was changed. AtualizaBanco compares step numbers, clears leftovers, makes the steps table,
 * then applies the scripts' statements under a lock on that table's row 0. Steps that write rows
 * follow in a second transaction, which takes the lock again. A Resultado collects the lines of
 * what was done, and from it come the log row and the texts for the user. RelatoAtualizacoes
 * gathers several results; RegistraAtualizacoes logs them and ConfirmaAvisos clears the marks of
 * updates not yet told.
 */
#include "core/AtualizacaoDefinicoes.h"
#include "core/AtualizacaoDefinicoesTeste.h"
#include "core/LogDBClasse.h"
#include "platform/db/Transacoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stands at global scope for
// doPrograma to call.
static void carregaDefinicoes() { Q_INIT_RESOURCE(Definicoes); }

namespace orb::definicoes {

using orb::db::Connection;
using orb::db::FbError;
using orb::db::OpcoesTransacao;
using orb::db::SeAberta;
using orb::db::Transacao;

namespace {

// Its rows have three meanings by PASSO: 0 is the row that serves as lock, positive numbers are
// the steps applied, and negative ones mark updates the user has not been told of.
const QString kTabelaPassos = QStringLiteral("VIDUDE_DEFINICOES");
// The update's row of the session log is the database's, not a client's:
// written with DB null on an attachment of no client and found by its key.
const QString kLinhaDaBase =
    QStringLiteral(" /* todos os clientes: o registro da atualização é da própria base (DB nulo) */");

// Overwrites the whole TEXTO of the row, so a caller that wants to add to it must pass the old
// text too.
void gravaTextoDaLinha(Connection &c, qint64 linha, const QString &texto)
{
    // kLinhaDaBase starts with a space, so it can be joined straight to the end of a statement.
    c.execute(QStringLiteral("UPDATE LOG_NUVE SET TEXTO = :T WHERE PK_LOG_NUVE = :PK") + kLinhaDaBase,
              {{QStringLiteral("PK"), Value(std::int64_t(linha))}, {QStringLiteral("T"), Value(texto)}});
}

QRegularExpression re(const char *padrao)
{
    // Multiline matching is not switched on, so a pattern that begins with ^ matches only at the
    // start of the statement, not at the start of some later line of a routine's body.
    return QRegularExpression(QString::fromLatin1(padrao), QRegularExpression::CaseInsensitiveOption
                                                               | QRegularExpression::DotMatchesEverythingOption);
}

// The items of a CREATE TABLE between its outer parentheses, split at the
// commas outside parentheses and quotes.
QStringList itensTabela(const QString &sql)
{
    // The first opening and the last closing parenthesis of the text bound the items, so types and
    // keys with parentheses of their own stay inside.
    const qsizetype abre = sql.indexOf(u'(');
    const qsizetype fecha = sql.lastIndexOf(u')');
    QStringList itens;
    if (abre < 0 || fecha <= abre)
        return itens;
    QString atual;
    int nivel = 0;
    bool aspas = false;
    for (qsizetype i = abre + 1; i < fecha; ++i) {
        const QChar ch = sql[i];
        // A quote doubled inside a literal toggles twice and leaves the state as it was, so commas
        // in a text default do not split the item.
        if (ch == u'\'')
            aspas = !aspas;
        if (!aspas) {
            if (ch == u'(')
                ++nivel;
            else if (ch == u')')
                --nivel;
            else if (ch == u',' && nivel == 0) {
                // With "A NUMERIC(15,2), B INTEGER" the comma in (15,2) is met at level 1 and
                // kept, and the next one at level 0 ends the item, giving two items.
                itens << atual.trimmed();
                atual.clear();
                continue;
            }
        }
        atual += ch;
    }
    // The last item has no comma after it and is added here; a blank tail adds nothing.
    if (!atual.trimmed().isEmpty())
        itens << atual.trimmed();
    // A comment among the columns is no part of them.
    static const QRegularExpression comentario(QStringLiteral("/\\*.*?\\*/"),
                                               QRegularExpression::DotMatchesEverythingOption);
    // An item that held just a comment ends up empty and stays in the list; tabela() passes over
    // it because primeiraPalavra finds no name in it.
    for (QString &i : itens)
        i = i.remove(comentario).trimmed();
    return itens;
}

// Gives the name a column item begins with, without its opening quote and upper-cased to compare
// with Catalogo; empty when the item does not start with a name.
QString primeiraPalavra(const QString &s)
{
    static const QRegularExpression palavra(QStringLiteral("^\\s*\"?([A-Za-z0-9_$]+)"));
    return palavra.match(s).captured(1).toUpper();
}

// The columns between the first parentheses after a key's words
// ("PRIMARY KEY (DB, ID)", "ON T (A, B)"), upper-cased; empty when the text
// names none (a CHECK, an expression index).
QStringList colunasDaChave(const QString &sql, const QRegularExpression &antes)
{
    const QRegularExpressionMatch m = antes.match(sql);
    if (!m.hasMatch())
        return {};
    // The patterns passed in end with the opening parenthesis, so the last character matched is
    // where the column list begins. "CONSTRAINT X PRIMARY KEY (DB, ID)" gives DB and ID.
    const qsizetype abre = sql.indexOf(u'(', m.capturedEnd(0) - 1);
    const qsizetype fecha = abre < 0 ? -1 : sql.indexOf(u')', abre);
    if (fecha < 0)
        return {};
    QStringList out;
    for (QString c : sql.mid(abre + 1, fecha - abre - 1).split(u','))
        out << c.remove(u'"').trimmed().toUpper();
    return out;
}

// What the database has, by kind, names upper-cased.
struct Catalogo {
    // indices and restricoes are filled without the system-flag filter of the other queries; they
    // serve just to tell whether a name is taken.
    QSet<QString> tabelas, views, indices, restricoes, sequencias;
    QHash<QString, QSet<QString>> colunas;
    // A fingerprint is text compared for equality between two snapshots to tell whether a routine
    // or view changed; it is not meant to be parsed or shown.
    QHash<QString, QString> procedimentos, gatilhos, fontesViews; // name -> fingerprint
    QHash<QString, QStringList> segmentos;                        // index -> its columns, in order
    QHash<QString, QString> formaIndice;                          // index -> "unique|descending"
    QHash<QString, QString> indiceDaRestricao;                    // constraint -> its index

    // Reads the catalogue once and does not follow later changes. Aplicacao relies on that: it
    // decides from the state before the update and builds a second Catalogo to see what came of
    // it.
    explicit Catalogo(Connection &c)
    {
        auto nomes = [&c](const char *sql, QSet<QString> &alvo) {
            for (const auto &l : c.query(QString::fromLatin1(sql)).rows)
                alvo.insert(l[0].toString().trimmed().toUpper());
        };
        for (const auto &l :
             c.query(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), IIF(RDB$VIEW_BLR IS NULL, 0, 1), "
                                    "RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
                 .rows) {
            const QString n = l[0].toString().trimmed().toUpper();
            // A relation without compiled view code is a table.
            if (l[1].toInt64() == 0) {
                tabelas.insert(n);
            } else {
                views.insert(n);
                // Runs of white space are reduced to one space, so a view that differs just in its
                // layout does not count as replaced.
                fontesViews.insert(n, l[2].toString().simplified());
            }
        }
        for (const auto &l : c.query(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) FROM "
                                                    "RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
                                 .rows)
            colunas[l[0].toString().toUpper()].insert(l[1].toString().toUpper());
        nomes("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES", indices);
        nomes("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS", restricoes);
        // The left join keeps indexes without segments, such as those over an expression. They get
        // a form but no entry in segmentos, and chaveMudou therefore leaves them as they are.
        for (const auto &l :
             c.query(QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), "
                                    "COALESCE(I.RDB$INDEX_TYPE, 0), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                                    "LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                    "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
                                    "ORDER BY 1, S.RDB$FIELD_POSITION"))
                 .rows) {
            const QString n = l[0].toString().toUpper();
            // An index of several columns comes in several rows and the same form is written again
            // for each. A unique ascending index reads "1|0".
            formaIndice.insert(n, l[1].toString() + u'|' + l[2].toString());
            if (!l[3].isNull())
                segmentos[n] << l[3].toString().toUpper();
        }
        // A constraint without an index, such as a CHECK, gets no entry; looking it up gives an
        // empty name, which chaveMudou takes as unchanged.
        for (const auto &l : c.query(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$INDEX_NAME) FROM "
                                                    "RDB$RELATION_CONSTRAINTS WHERE RDB$INDEX_NAME IS NOT NULL"))
                                 .rows)
            indiceDaRestricao.insert(l[0].toString().toUpper(), l[1].toString().toUpper());
        nomes("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", sequencias);
        // A procedure is its body and its parameters' names, kinds and types.
        for (const auto &l : c.query(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE FROM "
                                                    "RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
                                 .rows)
            procedimentos.insert(l[0].toString().toUpper(), l[1].toString());
        for (const auto &l :
             c.query(QStringLiteral("SELECT TRIM(A.RDB$PROCEDURE_NAME), TRIM(A.RDB$PARAMETER_NAME), "
                                    "A.RDB$PARAMETER_TYPE, F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
                                    "F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE FROM RDB$PROCEDURE_PARAMETERS A "
                                    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE "
                                    "WHERE COALESCE(A.RDB$SYSTEM_FLAG, 0) = 0 "
                                    "ORDER BY 1, A.RDB$PARAMETER_TYPE, A.RDB$PARAMETER_NUMBER"))
                 .rows) {
            // Adds to the body stored by the query before, so the two queries must keep this
            // order: insert() would replace what the parameters had added. A parameter whose type
            // changes then shows even where the body is the same.
            QString &f = procedimentos[l[0].toString().toUpper()];
            f += u'|';
            for (std::size_t k = 1; k < l.size(); ++k)
                f += l[k].toString() + u':';
        }
        // The table, the type, the sequence and the inactive flag are part of the fingerprint, so
        // a trigger moved to another event or switched off counts as changed although its source
        // is equal.
        for (const auto &l : c.query(QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_SOURCE, "
                                                    "TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                                                    "RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS "
                                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
                                 .rows)
            gatilhos.insert(l[0].toString().toUpper(), l[1].toString() + u'|' + l[2].toString() + u'|' + l[3].toString()
                                                           + u'|' + l[4].toString() + u'|' + l[5].toString());
    }
};

// What aplica() does with a statement depends on this alone. Ignorar is passed over in silence,
// while Outro stops the update.
enum class Tipo { Tabela, Indice, Sequencia, Procedimento, Gatilho, View, Restricao, Dados, Bloco, Ignorar, Outro };

// One statement of the scripts with the kind and names classifica found in it. Names are
// upper-cased to match Catalogo; data blocks and ignored commands may have none.
struct Instrucao {
    // Stays Outro when no pattern matches, so an unknown statement is reported by aplica() and not
    // skipped.
    Tipo tipo = Tipo::Outro;
    QString nome;  // the object's (the table's for data and constraints)
    QString nome2; // the constraint's
    QString sql;
};

// Tries the patterns in turn and takes the first that matches. The static expressions are built
// once and shared by later calls.
Instrucao classifica(const QString &sql)
{
    static const QRegularExpression tabela = re("^CREATE\\s+TABLE\\s+\"?(\\w+)");
    // The name is the fourth group, after the optional UNIQUE and the two groups of the direction;
    // a group added here shifts the captures read below.
    static const QRegularExpression indice = re("^CREATE\\s+(UNIQUE\\s+)?((ASC|DESC)\\w*\\s+)?INDEX\\s+\"?(\\w+)");
    static const QRegularExpression sequencia = re("^CREATE\\s+(SEQUENCE|GENERATOR)\\s+\"?(\\w+)");
    static const QRegularExpression rotina =
        re("^(CREATE\\s+OR\\s+ALTER|CREATE|RECREATE)\\s+(PROCEDURE|TRIGGER|VIEW)\\s+\"?(\\w+)");
    static const QRegularExpression restricao = re("^ALTER\\s+TABLE\\s+\"?(\\w+)\"?\\s+ADD\\s+CONSTRAINT\\s+\"?(\\w+)");
    static const QRegularExpression dados =
        re("^(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|UPDATE\\s+OR\\s+INSERT\\s+INTO|MERGE\\s+INTO)\\s+\"?(\\w+)");
    static const QRegularExpression bloco = re("^EXECUTE\\s+BLOCK\\b");
    // The update runs the scripts inside a transaction of its own, so their COMMIT and ROLLBACK
    // must not reach the database, nor the SET commands meant for a script tool.
    static const QRegularExpression ignorar =
        re("^(COMMIT|ROLLBACK|SET\\s+(AUTODDL|NAMES|SQL\\s+DIALECT|ECHO|BAIL|LIST|HEADING))\\b");
    Instrucao i;
    i.sql = sql;
    QRegularExpressionMatch m;
    if ((m = tabela.match(sql)).hasMatch()) {
        i.tipo = Tipo::Tabela;
        i.nome = m.captured(1).toUpper();
    } else if ((m = indice.match(sql)).hasMatch()) {
        i.tipo = Tipo::Indice;
        i.nome = m.captured(4).toUpper();
    } else if ((m = sequencia.match(sql)).hasMatch()) {
        i.tipo = Tipo::Sequencia;
        i.nome = m.captured(2).toUpper();
    } else if ((m = rotina.match(sql)).hasMatch()) {
        const QString k = m.captured(2).toUpper();
        // The text from the routine's name onwards is kept and just the verb changes: "RECREATE
        // VIEW V ..." becomes "CREATE OR ALTER VIEW V ...".
        i.tipo = k == u"PROCEDURE" ? Tipo::Procedimento : k == u"TRIGGER" ? Tipo::Gatilho : Tipo::View;
        i.nome = m.captured(3).toUpper();
        // Replaced in place, so the objects that use it keep it.
        i.sql = QStringLiteral("CREATE OR ALTER ") + k + sql.mid(m.capturedEnd(2));
    } else if ((m = restricao.match(sql)).hasMatch()) {
        i.tipo = Tipo::Restricao;
        i.nome = m.captured(1).toUpper();
        i.nome2 = m.captured(2).toUpper();
    } else if ((m = dados.match(sql)).hasMatch()) {
        i.tipo = Tipo::Dados;
        i.nome = m.captured(2).toUpper();
    } else if (bloco.match(sql).hasMatch()) {
        i.tipo = Tipo::Bloco;
    } else if (ignorar.match(sql).hasMatch()) {
        i.tipo = Tipo::Ignorar;
    }
    return i;
}

// Keeps the order of the scripts and of the statements within them, which is the order of
// execution: an object must come after those it needs.
QList<Instrucao> instrucoes(const Definicoes &d)
{
    QList<Instrucao> out;
    for (const QString &s : d.scripts)
        for (const QString &t : Connection::splitScript(s))
            out << classifica(t);
    return out;
}

// Shortens a statement to its first line to name it in messages and step names.
QString primeiraLinha(const QString &s)
{
    const QString t = s.trimmed();
    const qsizetype n = t.indexOf(u'\n');
    return (n < 0 ? t : t.left(n)).trimmed();
}

// Shared by the whole process and set through teste::PontosAtualizacao. While it is empty, ponto()
// does nothing.
std::function<void(const QString &)> s_pontos;

// A point of the update where a test may stop the program.
void ponto(const QString &nome)
{
    if (s_pontos)
        s_pontos(nome);
}

// Runs one statement of the update; a failure names the step.
void executa(Connection &c, const QString &sql, const QString &etapa)
{
    try {
        // Runs in whatever transaction the caller has open on the connection; nothing is committed
        // here.
        c.execute(sql);
    } catch (const FbError &e) {
        // Just database errors are given the step's name; another exception passes through
        // unchanged.
        throw ErroAtualizacao(etapa, e.message());
    }
    ponto(etapa);
}

// The steps table and its row 0 exist on their own commits before the update
// takes its lock: two programs may meet here, and the one that loses finds
// them made.
bool preparaTrava(Connection &c, const QList<Instrucao> &todas)
{
    // Becomes true only after this program's own commit of the table, so the report does not claim
    // a table that another program made.
    bool criada = false;
    // Asks the database at each call, because the answer may change between the first check and
    // the failure handled below.
    auto existe = [&c] {
        return c.scalar(
                    QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VIDUDE_DEFINICOES'"))
                   .toInt64()
               > 0;
    };
    if (!existe()) {
        // The CREATE TABLE is taken from the definitions themselves, so the steps table has one
        // description and not a second copy here.
        const auto it = std::find_if(todas.begin(), todas.end(), [](const Instrucao &i) {
            return i.tipo == Tipo::Tabela && i.nome == kTabelaPassos;
        });
        if (it == todas.end())
            throw ErroAtualizacao(QStringLiteral("criação da tabela ") + kTabelaPassos,
                                  QStringLiteral("as definições do programa não trazem a tabela dos passos."));
        try {
            Transacao tabela(c);
            c.execute(it->sql);
            ponto(QStringLiteral("criação da tabela ") + kTabelaPassos);
            tabela.Confirma();
            criada = true;
            ponto(QStringLiteral("tabela dos passos gravada"));
        } catch (const FbError &e) {
            // If the table is there after the failure, another program made it meanwhile and the
            // work can go on; otherwise the error is a real one.
            if (!existe())
                throw ErroAtualizacao(QStringLiteral("criação da tabela ") + kTabelaPassos, e.message());
        }
    }
    try {
        // RDB$DATABASE has exactly one row, so the SELECT yields one row to insert, or none when
        // step 0 is already recorded.
        c.execute(
            QStringLiteral("INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) SELECT 0, :D, CURRENT_TIMESTAMP "
                           "FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM VIDUDE_DEFINICOES WHERE PASSO = 0)"),
            {{QStringLiteral("D"), Value(QStringLiteral("Base de dados anterior ao registro das definições"))}});
    } catch (const FbError &e) {
        // Either error means another program is writing the same row 0 at this moment, which
        // serves this one as well.
        if (e.kind() != FbError::Kind::DuplicateKey && e.kind() != FbError::Kind::LockConflict)
            throw ErroAtualizacao(QStringLiteral("registro da tabela ") + kTabelaPassos, e.message());
    }
    ponto(QStringLiteral("passo 0 gravado"));
    return criada;
}

// Relation numbers whose pages the catalogue lists with no table of that
// number: what a table's creation killed in its commit left. The engine
// gives the next table created that same number and then cannot make its
// key over the pages left ("cannot create index"). A table made and
// dropped under each number takes those pages with it; the tables of the
// database are not touched.
void desfaz(Connection &c);

// Firebird completes a table's creation or removal at the commit, so each statement is committed
// before the next one builds on it.
void executaSozinha(Connection &c, const QString &sql)
{
    Transacao sozinha(c);
    c.execute(sql);
    sozinha.Confirma();
}

// Returns how many of the abandoned numbers were taken up by a spare table. Must run before the
// update creates tables, and outside its transaction, since it commits several times.
int limpaTabelasInterrompidas(Connection &c)
{
    const QString etapa = QStringLiteral("remoção do que uma atualização interrompida deixou");
    // A table of this kind that a kill left between its creation and its drop.
    try {
        // The prefix belongs to this routine: a table whose name starts with it is dropped here,
        // so no table of the definitions may use it.
        for (const auto &l : c.query(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                                    "RDB$RELATION_NAME STARTING WITH 'VIDUDE_VAGA_'"))
                                 .rows)
            executaSozinha(c, QStringLiteral("DROP TABLE ") + l[0].toString());
    } catch (const FbError &e) {
        // The failed statement may have left a transaction open; it is ended before the error goes
        // up.
        desfaz(c);
        throw ErroAtualizacao(etapa, e.message());
    }
    // Lists the numbers in ascending order, which the comparison with ids.last() below depends on.
    auto orfas = [&c] {
        QList<qint64> ids;
        for (const auto &l : c.query(QStringLiteral("SELECT DISTINCT P.RDB$RELATION_ID FROM RDB$PAGES P WHERE "
                                                    "P.RDB$RELATION_ID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                                                    "RDB$RELATIONS R WHERE R.RDB$RELATION_ID = P.RDB$RELATION_ID) "
                                                    "ORDER BY 1"))
                                 .rows)
            ids << l[0].toInt64();
        return ids;
    };
    QList<qint64> ids = orfas();
    int limpas = 0;
    for (int vez = 0; !ids.isEmpty() && vez <= ids.size() + 1; ++vez) {
        // The process id and a random number keep the names of two programs, or of two turns, from
        // meeting.
        const QString nome = QStringLiteral("VIDUDE_VAGA_%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->bounded(1000000));
        qint64 numero = 0;
        try {
            executaSozinha(c, QStringLiteral("CREATE TABLE %1 (VAGA INTEGER)").arg(nome));
            ponto(QStringLiteral("tabela vaga criada"));
            // The number must be read between the creation and the drop, because the drop takes
            // the table's catalogue row with it.
            numero = c.scalar(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'")
                                  .arg(nome))
                         .toInt64();
            executaSozinha(c, QStringLiteral("DROP TABLE ") + nome);
        } catch (const FbError &e) {
            desfaz(c);
            throw ErroAtualizacao(etapa, e.message());
        }
        // A spare table may get a number that was not abandoned; it is dropped all the same but
        // not counted.
        if (ids.contains(numero))
            ++limpas;
        // The engine numbers new tables upwards: past the last, none is reused.
        if (numero >= ids.last())
            break;
        // The list is read again because the drop just made may have removed an entry from it.
        ids = orfas();
    }
    return limpas;
}

// The structure's part of the update. AtualizaBanco calls aplica() for each statement in script
// order, then comparaRotinas() and medeIndices(), which use what those calls left behind. It holds
// the connection and the result by reference, so both must outlive it.
struct Aplicacao {
    Connection &c;
    // The database as it was before the first statement. It is not refreshed, so "missing" here
    // means missing when the update began.
    Catalogo antes;
    Resultado &r;
    // Tables created by this run; only these receive the initial rows of the scripts.
    QSet<QString> tabelasNovas;
    // Tables the scripts create, whether they were there or not; medeIndices measures the indexes
    // of these alone.
    QSet<QString> tabelasDefinidas;
    // Tables that gained a column in this transaction; AtualizaBanco checks it before it writes to
    // the log table.
    QSet<QString> tabelasComColunasNovas;

    // A key of the definitions whose columns the database's differs in:
    // dropped and made again under its name (the engine keeps no other way
    // to change them). Its rows are not touched.
    bool chaveMudou(const QString &indice, const QStringList &colunas, const QString &forma = QString()) const
    {
        // With no columns read from the definition, or none known for the index, there is nothing
        // to compare and it stays.
        if (colunas.isEmpty() || !antes.segmentos.contains(indice))
            return false;
        // The order counts: (DB, ID) against (ID, DB) is a change. The form is compared only when
        // the caller gives one.
        return antes.segmentos.value(indice) != colunas
               || (!forma.isEmpty() && antes.formaIndice.value(indice) != forma);
    }

    // item is the text searched for the key's columns and sqlCria the full statement to run. From
    // a CREATE TABLE they differ, the item being only the CONSTRAINT clause; from an ALTER TABLE
    // both are the whole statement.
    void restricao(const QString &tabela, const QString &nome, const QString &item, const QString &sqlCria)
    {
        static const QRegularExpression chave = re("(PRIMARY\\s+KEY|UNIQUE|FOREIGN\\s+KEY)\\s*\\(");
        if (!antes.restricoes.contains(nome)) {
            executa(c, sqlCria, QStringLiteral("restrição %1 da tabela %2").arg(nome, tabela));
            r.feitos << QStringLiteral("restrição %1 da tabela %2 criada").arg(nome, tabela);
            return;
        }
        // For a foreign key these are its own columns, found in the first parentheses after the
        // words; the table and columns it refers to are not compared. A CHECK gives none, so an
        // existing one is left alone.
        const QStringList colunas = colunasDaChave(item, chave);
        if (!chaveMudou(antes.indiceDaRestricao.value(nome), colunas))
            return;
        const QString etapa = QStringLiteral("troca das colunas da restrição %1 da tabela %2").arg(nome, tabela);
        // The name must be free before the constraint can be made again; both statements carry the
        // same step name, so a failure in either points to the exchange.
        executa(c, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(tabela, nome), etapa);
        executa(c, sqlCria, etapa);
        r.feitos << QStringLiteral("restrição %1 da tabela %2 refeita com as colunas %3")
                        .arg(nome, tabela, colunas.join(QStringLiteral(", ")));
    }

    // Creates the index when its name is missing, and otherwise remakes it if its columns,
    // uniqueness or direction differ from the definition.
    void indice(const Instrucao &i)
    {
        static const QRegularExpression sobre = re("\\sON\\s+\"?\\w+\"?\\s*\\(");
        static const QRegularExpression forma = re("^CREATE\\s+(UNIQUE\\s+)?(DESC)?");
        if (!antes.indices.contains(i.nome)) {
            executa(c, i.sql, QStringLiteral("criação do índice ") + i.nome);
            r.feitos << QStringLiteral("índice %1 criado").arg(i.nome);
            return;
        }
        const QRegularExpressionMatch f = forma.match(i.sql);
        // Built to compare with Catalogo::formaIndice: "CREATE UNIQUE DESC INDEX" gives "1|1" and
        // "CREATE INDEX" gives "0|0". ASC matches neither group and counts as the default
        // direction, 0.
        const QString desejada =
            QStringLiteral("%1|%2").arg(f.capturedLength(1) > 0 ? 1 : 0).arg(f.capturedLength(2) > 0 ? 1 : 0);
        const QStringList colunas = colunasDaChave(i.sql, sobre);
        if (!chaveMudou(i.nome, colunas, desejada))
            return;
        const QString etapa = QStringLiteral("troca das colunas do índice ") + i.nome;
        executa(c, QStringLiteral("DROP INDEX ") + i.nome, etapa);
        executa(c, i.sql, etapa);
        r.feitos
            << QStringLiteral("índice %1 refeito com as colunas %2").arg(i.nome, colunas.join(QStringLiteral(", ")));
    }

    // Creates a missing table whole. In one that exists it adds the missing columns and named
    // constraints, item by item in the definition's order, so a constraint listed after its
    // columns finds them there.
    void tabela(const Instrucao &i)
    {
        tabelasDefinidas.insert(i.nome);
        if (!antes.tabelas.contains(i.nome)) {
            executa(c, i.sql, QStringLiteral("criação da tabela ") + i.nome);
            tabelasNovas.insert(i.nome);
            r.feitos << QStringLiteral("tabela %1 criada").arg(i.nome);
            return;
        }
        // Tells a constraint from a column by how the item begins. The second group is the name
        // and is empty for a constraint written without CONSTRAINT.
        static const QRegularExpression eRestricao =
            re("^(CONSTRAINT\\s+\"?(\\w+)\"?\\s+|PRIMARY\\s|UNIQUE\\s*\\(|FOREIGN\\s|CHECK\\s*\\()");
        const QSet<QString> &tem = antes.colunas[i.nome];
        QStringList definidas;
        bool incluiu = false;
        for (const QString &item : itensTabela(i.sql)) {
            const auto m = eRestricao.match(item);
            if (m.hasMatch()) {
                const QString nome = m.captured(2).toUpper();
                // An unnamed constraint cannot be told apart from the one there.
                if (!nome.isEmpty())
                    restricao(i.nome, nome, item, QStringLiteral("ALTER TABLE %1 ADD %2").arg(i.nome, item));
                continue;
            }
            const QString coluna = primeiraPalavra(item);
            if (coluna.isEmpty())
                continue;
            // Columns already there are listed too, since the positions are set again for the
            // whole table. With A, B, C defined and B missing, B is added last and then the three
            // get positions 1, 2 and 3.
            definidas << coluna;
            // Presence is judged by name alone; an existing column keeps its type and default
            // whatever the definition says.
            if (tem.contains(coluna))
                continue;
            executa(c, QStringLiteral("ALTER TABLE %1 ADD %2").arg(i.nome, item),
                    QStringLiteral("inclusão da coluna %1 na tabela %2").arg(coluna, i.nome));
            r.feitos << QStringLiteral("coluna %1 incluída na tabela %2").arg(coluna, i.nome);
            tabelasComColunasNovas.insert(i.nome);
            incluiu = true;
        }
        // A column added goes to the end: the definitions' order is put back,
        // so that SELECT * and the catalogue read as on a new database.
        if (incluiu)
            for (int k = 0; k < definidas.size(); ++k)
                executa(
                    c,
                    QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3").arg(i.nome, definidas[k]).arg(k + 1),
                    QStringLiteral("ordem das colunas da tabela ") + i.nome);
    }

    // Sends a statement to the treatment of its kind. Objects that hold data are made only when
    // missing, routines are replaced each time, and an unknown statement ends the update with an
    // error.
    void aplica(const Instrucao &i)
    {
        switch (i.tipo) {
        case Tipo::Tabela: tabela(i); break;
        case Tipo::Indice: indice(i); break;
        case Tipo::Sequencia:
            // A generator that exists is not touched, since its value is in use.
            if (!antes.sequencias.contains(i.nome)) {
                executa(c, i.sql, QStringLiteral("criação do gerador ") + i.nome);
                r.feitos << QStringLiteral("gerador %1 criado").arg(i.nome);
            }
            break;
        // Procedures, triggers and views are replaced without a look at the old ones and add no
        // line to the report here; comparaRotinas finds out later which really changed.
        case Tipo::Procedimento: executa(c, i.sql, QStringLiteral("substituição do procedimento ") + i.nome); break;
        case Tipo::Gatilho: executa(c, i.sql, QStringLiteral("substituição do gatilho ") + i.nome); break;
        case Tipo::View: executa(c, i.sql, QStringLiteral("substituição da visão ") + i.nome); break;
        case Tipo::Restricao: restricao(i.nome, i.nome2, i.sql, i.sql); break;
        // Rows of the steps table are left out even when it is new: registraPassos writes them, at
        // the point where each step is done.
        case Tipo::Dados:
            // The definitions' own rows go only into a table made now: the
            // rows of a table that was there are the user's.
            if (tabelasNovas.contains(i.nome) && i.nome != kTabelaPassos)
                executa(c, i.sql, QStringLiteral("registros iniciais da tabela ") + i.nome);
            break;
        case Tipo::Bloco:
            // The definitions' blocks make what is missing and may run again.
            executa(c, i.sql, QStringLiteral("bloco das definições: ") + primeiraLinha(i.sql));
            break;
        case Tipo::Ignorar: break;
        case Tipo::Outro:
            throw ErroAtualizacao(QStringLiteral("instrução das definições: ") + primeiraLinha(i.sql),
                                  QStringLiteral("a atualização não sabe aplicar esta instrução."));
        }
    }

    // What the replaced routines changed, read back from the database.
    void comparaRotinas()
    {
        // Read on the same connection before the commit, so it already sees the routines just
        // replaced.
        const Catalogo depois(c);
        // a is the state before and b the state after. A name found only in a, an object no longer
        // there, is not reported.
        auto compara = [this](const QHash<QString, QString> &a, const QHash<QString, QString> &b, const char *novo,
                              const char *trocado) {
            QStringList novos, trocados;
            for (auto it = b.begin(); it != b.end(); ++it) {
                if (!a.contains(it.key()))
                    novos << it.key();
                else if (a.value(it.key()) != it.value())
                    trocados << it.key();
            }
            // The hash gives its keys in no fixed order; sorting keeps the report the same from
            // run to run.
            novos.sort();
            trocados.sort();
            if (!novos.isEmpty())
                r.feitos << QString::fromUtf8(novo) + novos.join(QStringLiteral(", "));
            if (!trocados.isEmpty())
                r.feitos << QString::fromUtf8(trocado) + trocados.join(QStringLiteral(", "));
        };
        compara(antes.procedimentos, depois.procedimentos,
                "procedimentos criados: ", "procedimentos substituídos pelo corpo atual: ");
        compara(antes.gatilhos, depois.gatilhos, "gatilhos criados: ", "gatilhos substituídos pelo corpo atual: ");
        compara(antes.fontesViews, depois.fontesViews, "visões criadas: ", "visões substituídas pela atual: ");
    }

    // The optimizer plans from each index's measured selectivity; indexes
    // made on empty tables and filled later would mislead it.
    void medeIndices()
    {
        int n = 0;
        for (const auto &l :
             c.query(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME) FROM RDB$INDICES "
                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"))
                 .rows) {
            // Depends on tabelasDefinidas, so it has to run after the statements were applied;
            // indexes of tables the definitions do not know are passed over.
            if (!tabelasDefinidas.contains(l[1].toString().toUpper()))
                continue;
            executa(c, QStringLiteral("SET STATISTICS INDEX ") + l[0].toString(),
                    QStringLiteral("medida do índice ") + l[0].toString());
            ++n;
        }
        if (n > 0)
            r.feitos << QStringLiteral("estatísticas de %1 índices medidas").arg(n);
    }
};

// A step that also writes rows of the program's own tables. The engine
// does not let the transaction that added a column write it, so these run
// in a transaction of their own once the structure is committed; the step
// is recorded with them, and a failure leaves it for the next opening.
struct PassoDeDados {
    // The number of the step in the definitions; it decides which of the two transactions records
    // that step and those after it.
    int numero;
    // Runs in the second transaction, which the caller commits, and adds its own lines to the
    // result.
    void (*aplica)(Connection &, Resultado &);
};

// The export's staging took the client's number: rows staged before it
// carry -1 and would be staged and numbered again by the client's next run,
// sending the court new numbers for items it has. With one client they are
// that client's; with several nobody can tell whose, and they stay.
QString registrosPreparados(qint64 n)
{
    return n == 1 ? QStringLiteral("1 registro preparado") : QStringLiteral("%1 registros preparados").arg(n);
}

// The data step of the staging tables: gives the rows marked -1 to the only client, or counts them
// and warns when there are several clients.
void clienteDasTabelasPreparadas(Connection &c, Resultado &r)
{
    const QStringList tabelas = {QStringLiteral("VIDUDE_CONCILIA"), QStringLiteral("VIDUDE_FORNECEDOR")};
    const QList<Value> clientes = [&c] {
        QList<Value> v;
        for (const auto &l : c.query(QStringLiteral("SELECT DB FROM CADCLI")).rows)
            v << l[0];
        return v;
    }();
    // The number must be present and not negative: a client numbered -1 would leave the rows just
    // as they were.
    const bool umCliente = clientes.size() == 1 && !clientes[0].isNull() && clientes[0].toInt64() >= 0;
    // Compared at the end with the new size to tell whether either table produced a line.
    const qsizetype antes = r.feitos.size();
    for (const QString &t : tabelas) {
        const QString etapa = QStringLiteral("atribuição do cliente aos registros preparados da tabela ") + t;
        if (umCliente) {
            int n = 0;
            try {
                // The number of rows changed comes back from execute and goes into the report.
                n = c.execute(QStringLiteral("UPDATE %1 SET DB = :DB WHERE DB = -1").arg(t),
                              {{QStringLiteral("DB"), clientes[0]}});
            } catch (const FbError &e) {
                throw ErroAtualizacao(etapa, e.message());
            }
            if (n > 0) {
                r.feitos << QStringLiteral("%1 pelas exportações na tabela %2: do cliente %3")
                                .arg(registrosPreparados(n), t)
                                .arg(clientes[0].toInt64());
                // Makes ultimaLinha say that the staged rows were changed, in place of saying that
                // no row was.
                r.preparadosAtribuidos += n;
            }
            continue;
        }
        const qint64 n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DB = -1").arg(t)).toInt64();
        if (n > 0 && clientes.size() > 1) {
            r.feitos << QStringLiteral(
                            "%1 pelas exportações na tabela %2 sem cliente: a base tem %3 clientes e não se "
                            "sabe de qual são; a próxima exportação de cada cliente prepara e numera os seus "
                            "de novo")
                            .arg(registrosPreparados(n), t)
                            .arg(clientes.size());
            // Repeated among the warnings because the short summary shows these and leaves out the
            // full list of what was done.
            r.avisos << r.feitos.back();
        }
    }
    // The step says what it did, nothing included.
    if (r.feitos.size() == antes)
        r.feitos << QStringLiteral(
            "nenhum registro preparado pelas exportações estava sem cliente: não havia número de cliente a dar");
}

// The list must be in ascending order of step: AtualizaBanco takes the first entry as the limit of
// what the structure's transaction may record.
QList<PassoDeDados> passosDeDados(const QString &esquema)
{
    if (esquema == u"nuve")
        return {{3, &clienteDasTabelasPreparadas}};
    return {};
}

// Row 0 held by this transaction, or another program holds it.
void reserva(Connection &c)
{
    try {
        // Sets the column to its own value: nothing changes, but the row stays locked until the
        // transaction ends. Row 0 must exist, or no row would be locked; preparaTrava sees to
        // that.
        c.execute(QStringLiteral("UPDATE VIDUDE_DEFINICOES SET APLICADO = APLICADO WHERE PASSO = 0"));
    } catch (const FbError &e) {
        // A conflict is the expected sign of another update at work and gets its own exception
        // type, apart from real failures.
        if (e.kind() == FbError::Kind::LockConflict)
            throw AtualizacaoEmAndamento();
        throw ErroAtualizacao(QStringLiteral("reserva da atualização"), e.message());
    }
}

// Records the steps above depoisDe and up to ate, both transactions sharing the work: with 1 and 2
// just step 2 is written, and the later call with 2 and 4 writes 3 and 4.
void registraPassos(Connection &c, const Definicoes &d, int depoisDe, int ate, Resultado &r)
{
    for (const Passo &p : d.passos) {
        if (p.numero <= depoisDe || p.numero > ate)
            continue;
        // executa takes no parameters, so the description goes into the text of the statement with
        // its quotes doubled. MATCHING makes a step already recorded be rewritten and not fail on
        // its key.
        executa(c,
                QStringLiteral("UPDATE OR INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (%1, '%2', "
                               "CURRENT_TIMESTAMP) MATCHING (PASSO)")
                    .arg(p.numero)
                    .arg(QString(p.descricao).replace(u'\'', QStringLiteral("''"))),
                QStringLiteral("registro do passo %1").arg(p.numero));
        // Added only after the row was written, so the report lists no step that failed to be
        // recorded.
        r.passosAplicados << p;
    }
}

// Used on the way to reporting another error, so a failure of the rollback itself must not take
// that error's place.
void desfaz(Connection &c)
{
    if (c.inTransaction()) {
        try {
            c.rollback();
        } catch (const std::exception &) {
            // The attachment is gone: the engine drops its transaction.
        }
    }
}

// The commit with a test point on each side, to stop the program just before it or just after it.
void grava(Transacao &t)
{
    ponto(QStringLiteral("gravação da atualização"));
    try {
        t.Confirma();
    } catch (const FbError &e) {
        throw ErroAtualizacao(QStringLiteral("gravação da atualização"), e.message());
    }
    ponto(QStringLiteral("atualização gravada"));
}

// The steps of the update as one line of what was done: each applied step
// is accounted for, the structure's lines under it.
QString linhaDosPassos(const Resultado &r)
{
    // Steps 1, 2 and 3 read "passos 1, 2 e 3", and step 3 alone "passo 3"; with no step the result
    // is empty.
    QStringList n;
    for (const Passo &p : r.passosAplicados)
        n << QString::number(p.numero);
    if (n.isEmpty())
        return {};
    const QString ultimo = n.takeLast();
    const QString lista = n.isEmpty() ? ultimo : n.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
    return (r.passosAplicados.size() == 1 ? QStringLiteral("passo ") : QStringLiteral("passos ")) + lista
           + QStringLiteral(": o que a base não tinha das definições foi criado e os procedimentos, gatilhos e visões "
                            "tomaram o corpo atual");
}

// The name goes as a parameter and is not converted, so it must be given in upper case, as the
// catalogue keeps it.
bool temTabela(Connection &c, const QString &tabela)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"),
                    {{QStringLiteral("T"), Value(tabela)}})
               .toInt64()
           > 0;
}

// The update told in the database itself, in the transaction that records
// its steps, so that a kill after the commit leaves it logged and marked as
// not yet told: its row of the session log where the database keeps one
// (comLog), and the mark, a step below 0: -1 - the row's number, or -1
// holding the update's first line where there is no log.
void anotaAtualizacao(Connection &c, Resultado &r, bool comLog)
{
    const QString etapa = QStringLiteral("registro da atualização no registro de atividades");
    // Built from the result as it stands, so the lines of what was done must be complete before
    // this call.
    const QString texto = TextoDoLog(TextoAtualizacao(r.arquivo, r));
    QString descricao;
    try {
        if (comLog) {
            // A second call for the same result, from the transaction of the rows' steps, rewrites
            // the row made by the first and adds no other.
            if (r.registroLog == 0) {
                r.registroLog = c.scalar(QStringLiteral("SELECT GEN_ID(GEN_LOG_NUVE, 1) FROM RDB$DATABASE")).toInt64();
                c.execute(
                    QStringLiteral("INSERT INTO LOG_NUVE (PK_LOG_NUVE, DB, USUARIO, ACAO, TABELA, EMPRESA, "
                                   "TEXTO) VALUES (:PK, NULL, RDB$GET_CONTEXT('USER_SESSION', 'SESSION_USER'), "
                                   "'DUREDE', NULL, -1, :T)")
                        + kLinhaDaBase,
                    {{QStringLiteral("PK"), Value(std::int64_t(r.registroLog))}, {QStringLiteral("T"), Value(texto)}});
            } else {
                gravaTextoDaLinha(c, r.registroLog, texto);
            }
            // Row 41 gives the mark -42, and AdicionaNaoAvisadas gets 41 back as 42 - 1. Row
            // numbers from 1 upwards give -2 or lower, which leaves -1 free for the case without a
            // log.
            r.marcaAviso = int(-r.registroLog - 1);
            descricao =
                QStringLiteral("Atualização ainda não avisada ao usuário: registro %1 do LOG_NUVE").arg(r.registroLog);
        } else {
            r.marcaAviso = -1;
            // Without a log row the description is what the next opening can tell, so it takes the
            // update's first line, cut to 250 characters. The text has \n between lines here, as
            // TextoDoLog left it.
            descricao = texto.section(u'\n', 0, 0).left(250);
        }
        c.execute(QStringLiteral("UPDATE OR INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (:P, :D, "
                                 "CURRENT_TIMESTAMP) MATCHING (PASSO)"),
                  {{QStringLiteral("P"), Value(r.marcaAviso)}, {QStringLiteral("D"), Value(descricao)}});
    } catch (const FbError &e) {
        throw ErroAtualizacao(etapa, e.message());
    }
    ponto(etapa);
}

} // namespace

// what() has both parts ready to show, while etapa and motivo keep them apart for a caller that
// needs one.
ErroAtualizacao::ErroAtualizacao(const QString &e, const QString &m)
    : std::runtime_error((QStringLiteral("Etapa: ") + e + QStringLiteral("\nMotivo: ") + m).toStdString()), etapa(e),
      motivo(m)
{
}

// A type of its own, so that a caller can tell a database that is busy being updated from an
// update that failed.
AtualizacaoEmAndamento::AtualizacaoEmAndamento()
    : std::runtime_error("a atualização desta base de dados está em andamento em outro programa")
{
}

// The highest step number, in whatever order the scripts list the steps; 0 when they have none.
int Definicoes::versao() const
{
    int v = 0;
    for (const Passo &p : passos)
        v = std::max(v, p.numero);
    return v;
}

// Builds the definitions from script texts. The steps are read out of the scripts' own INSERTs
// into the steps table, so a new step is declared there and nowhere in the code.
Definicoes Definicoes::deTextos(const QString &esquema, const QStringList &scripts)
{
    Definicoes d;
    d.esquema = esquema;
    d.scripts = scripts;
    // Expects the number first and the description second, both as literals. The description may
    // contain doubled quotes, which are turned back into single ones below.
    static const QRegularExpression passo =
        re("^INSERT\\s+INTO\\s+VIDUDE_DEFINICOES\\s*\\([^)]*\\)\\s*VALUES\\s*\\(\\s*(\\d+)\\s*,\\s*'((?:[^']|'')*)'");
    for (const QString &s : scripts)
        for (const QString &t : Connection::splitScript(s)) {
            const auto m = passo.match(t);
            // Step 0 is the row of the lock and not a step to apply, so just positive numbers
            // count.
            if (m.hasMatch() && m.captured(1).toInt() > 0)
                d.passos << Passo{m.captured(1).toInt(),
                                  m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"))};
        }
    return d;
}

namespace {

QStringList textosDaPasta(const QDir &dir)
{
    QStringList textos;
    // The order of the file names is the order in which the scripts run.
    for (const QString &f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read " + file.fileName()).toStdString());
        textos << QString::fromUtf8(file.readAll());
    }
    return textos;
}

} // namespace

// The resource has to be registered before its folder is read. An unknown schema gives definitions
// without scripts, hence version 0, and no error; daPasta throws in that case.
Definicoes Definicoes::doPrograma(const QString &esquema)
{
    carregaDefinicoes();
    return deTextos(esquema, textosDaPasta(QDir(QStringLiteral(":/definicoes/") + esquema)));
}

Definicoes Definicoes::daPasta(const QString &pasta, const QString &esquema)
{
    const QDir dir(QDir(pasta).filePath(esquema));
    const QStringList textos = textosDaPasta(dir);
    // A wrong folder would otherwise pass for definitions of version 0 and look like nothing to
    // do.
    if (textos.isEmpty())
        throw std::runtime_error(("no definition scripts in " + dir.path()).toStdString());
    return deTextos(esquema, textos);
}

// Gives 0 for a database without the steps table, and also for one whose table is still empty.
// Once row 0 is there, the negative marks cannot be the maximum.
int PassoDoBanco(Connection &c)
{
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VIDUDE_DEFINICOES'"))
            .toInt64()
        == 0)
        return 0;
    return int(c.scalar(QStringLiteral("SELECT COALESCE(MAX(PASSO), 0) FROM VIDUDE_DEFINICOES")).toInt64());
}

// Updates one database and returns what was done. Failures come out as ErroAtualizacao, or
// AtualizacaoEmAndamento when another program holds the lock. The structure is committed first, so
// a failure in the rows' steps leaves it in place and their numbers unrecorded.
Resultado AtualizaBanco(const orb::db::ConnectParams &banco, const Definicoes &d,
                        const std::function<void()> &antesDeGravar)
{
    Resultado r;
    r.banco = banco;
    r.arquivo = QFileInfo(banco.database).fileName();
    r.passoPrograma = d.versao();
    Connection c(banco);
    c.connect();
    r.passoBanco = PassoDoBanco(c);
    // Decided without a lock and before any change, so a database that is current or newer than
    // the program is only read.
    if (r.passoBanco >= r.passoPrograma) {
        r.situacao = r.passoBanco > r.passoPrograma ? Situacao::MaisNovo : Situacao::EmDia;
        c.disconnect();
        return r;
    }
    const QList<Instrucao> todas = instrucoes(d);
    // First what a kill in an earlier update's commit left, which would
    // make its tables fail again.
    const int limpas = limpaTabelasInterrompidas(c);
    // Must come before the transaction below, which locks the row that this call makes.
    const bool tabelaPassos = preparaTrava(c, todas);
    // With the database at step 1, the program at 4 and a data step 3, this list holds step 3. The
    // structure's transaction then records step 2 alone, and the second one records 3 and 4.
    QList<PassoDeDados> dados;
    for (const PassoDeDados &p : passosDeDados(d.esquema))
        if (p.numero > r.passoBanco && p.numero <= r.passoPrograma)
            dados << p;
    // The steps the structure's transaction records: those before the first
    // step that writes rows.
    const int ateEstrutura = dados.isEmpty() ? r.passoPrograma : dados.first().numero - 1;
    // Where the line that accounts for the applied steps goes.
    qsizetype linhaPassos = 0;
    {
        Transacao estrutura(c, SeAberta::Salva, OpcoesTransacao{.espera = 0});
        // First act of the transaction: what is read after it cannot be changed by another update.
        reserva(c);
        // Another program may have finished it while this one waited.
        r.passoBanco = PassoDoBanco(c);
        if (r.passoBanco >= r.passoPrograma) {
            r.situacao = r.passoBanco > r.passoPrograma ? Situacao::MaisNovo : Situacao::EmDia;
            return r;
        }
        if (limpas > 0)
            r.feitos << QStringLiteral("removidas as páginas de %1 que uma atualização interrompida começou a criar")
                            .arg(limpas == 1 ? QStringLiteral("1 tabela") : QStringLiteral("%1 tabelas").arg(limpas));
        if (tabelaPassos)
            r.feitos << QStringLiteral("tabela %1 criada (os passos das definições)").arg(kTabelaPassos);
        // The catalogue is read here, under the lock, and not before, so it includes what another
        // program may have just finished.
        Aplicacao a{c, Catalogo(c), r, {}, {}, {}};
        // Remembers the place ahead of the lines the statements add, so that the line of the steps
        // can be put above them afterwards.
        linhaPassos = r.feitos.size();
        for (const Instrucao &i : todas)
            a.aplica(i);
        // Needs the statements applied, and has to add its lines before anotaAtualizacao turns the
        // result into the log's text.
        a.comparaRotinas();
        a.medeIndices();
        registraPassos(c, d, r.passoBanco, ateEstrutura, r);
        if (!r.passosAplicados.isEmpty())
            r.feitos.insert(linhaPassos, linhaDosPassos(r));
        // Logged with its commit where the log was there before and keeps
        // its columns (the engine does not let this transaction write a
        // table it changed); otherwise with the rows' steps.
        const QString log = QStringLiteral("LOG_NUVE");
        if (!r.passosAplicados.isEmpty())
            anotaAtualizacao(c, r,
                             a.antes.tabelas.contains(log) && !a.tabelasComColunasNovas.contains(log)
                                 && a.antes.sequencias.contains(QStringLiteral("GEN_LOG_NUVE")));
        // The caller's last word before the commit: an exception thrown from it keeps the commit
        // from being reached.
        if (antesDeGravar)
            antesDeGravar();
        grava(estrutura);
    }
    if (!dados.isEmpty()) {
        // The structure is in place and usable; the rows' steps follow.
        Transacao linhas(c, SeAberta::Salva, OpcoesTransacao{.espera = 0});
        // The commit above released row 0, so it has to be taken again.
        reserva(c);
        // Between the two transactions another program may have done these steps; what it recorded
        // is neither applied nor recorded a second time.
        const int feito = PassoDoBanco(c);
        if (feito < r.passoPrograma) {
            for (const PassoDeDados &p : dados)
                if (p.numero > feito)
                    p.aplica(c, r);
            const qsizetype antes = r.passosAplicados.size();
            // Starts after the steps the structure recorded or after those found now, whichever is
            // higher.
            registraPassos(c, d, std::max(feito, ateEstrutura), r.passoPrograma, r);
            if (r.passosAplicados.size() > antes) {
                // If the structure recorded steps, their line is already at this place and is
                // replaced by one that names them together with the new ones; otherwise it is
                // inserted there.
                if (antes > 0)
                    r.feitos.replace(linhaPassos, linhaDosPassos(r));
                else
                    r.feitos.insert(linhaPassos, linhaDosPassos(r));
                // Asks the database and not the first snapshot, because a log table made by the
                // structure is committed by now and can be written.
                anotaAtualizacao(c, r, temTabela(c, QStringLiteral("LOG_NUVE")));
            }
        }
        grava(linhas);
    }
    c.disconnect();
    r.situacao = Situacao::Atualizado;
    return r;
}

namespace {

// Overload of the one that cuts a statement to its first line: this one writes the opening
// sentence of the account, with the step the database was at and the step of the program.
QString primeiraLinha(const QString &arquivo, const Resultado &r)
{
    return QStringLiteral("A Base de Dados %1 foi atualizada para as definições desta versão do sistema (passo %2 "
                          "para o passo %3).")
        .arg(arquivo)
        .arg(r.passoBanco)
        .arg(r.passoPrograma);
}

// The closing sentence depends on preparadosAtribuidos, so that the text does not deny a change
// the data step made.
QString ultimaLinha(const Resultado &r)
{
    if (r.preparadosAtribuidos > 0)
        return QStringLiteral("Nenhum registro dos dados foi alterado: só os registros preparados pelas exportações "
                              "receberam o número do seu cliente.");
    return QStringLiteral("Nenhum registro dos dados foi alterado.");
}

} // namespace

// The short form: opening sentence, warnings and closing sentence. Lines are separated by \r, as
// in the other texts for the user.
QString ResumoAtualizacao(const QString &arquivo, const Resultado &r)
{
    QString t = primeiraLinha(arquivo, r);
    for (const QString &a : r.avisos)
        t += QStringLiteral("\r- ") + a;
    return t + u'\r' + ultimaLinha(r);
}

// The three lists run in parallel: the same index in resumos, textos and origens is the same
// update, and RegistraAtualizacoes depends on that.
void RelatoAtualizacoes::Adiciona(const QString &arquivo, const Resultado &r)
{
    resumos << ResumoAtualizacao(arquivo, r);
    textos << TextoAtualizacao(arquivo, r);
    origens << Origem{r.banco, r.registroLog, r.marcaAviso, false};
}

// Takes into the report the updates whose marks are still in the database: committed, but never
// confirmed as told.
void RelatoAtualizacoes::AdicionaNaoAvisadas(const orb::db::ConnectParams &banco)
{
    Connection c(banco);
    c.connect();
    if (!temTabela(c, kTabelaPassos)) {
        c.disconnect();
        return;
    }
    const bool comLog = temTabela(c, QStringLiteral("LOG_NUVE"));
    const QString antes =
        QStringLiteral("Esta atualização foi feita numa abertura anterior do sistema, que terminou antes de avisá-la.");
    // Descending order brings -1 first and then the marks of lower log rows before those of higher
    // ones.
    for (const auto &l : c.query(QStringLiteral("SELECT PASSO, DESCRICAO FROM VIDUDE_DEFINICOES WHERE PASSO < 0 "
                                                "ORDER BY PASSO DESC"))
                             .rows) {
        const int marca = int(l[0].toInt64());
        QString texto = l[1].toString();
        qint64 registro = 0;
        // A mark of -1 refers to no log row; its description is itself the text to tell.
        if (comLog && marca < -1) {
            const orb::db::ResultSet t = c.query(
                QStringLiteral("SELECT TEXTO FROM LOG_NUVE WHERE PK_LOG_NUVE = :PK AND ACAO = 'DUREDE'") + kLinhaDaBase,
                {{QStringLiteral("PK"), Value(std::int64_t(-marca - 1))}});
            // If the log row is gone, the mark's description stays as the text and the origin
            // keeps registro at 0, so the update counts as not logged.
            if (!t.isEmpty()) {
                texto = t.rows[0][0].toString();
                registro = -marca - 1;
            }
        }
        // The log keeps \n between lines and the report uses \r; the first line is cut below at
        // the \r.
        texto.replace(u'\n', u'\r');
        resumos << antes + u'\r' + texto.section(u'\r', 0, 0);
        textos << antes + u'\r' + texto;
        // The mark goes along so that ConfirmaAvisos can delete it; the last field says it comes
        // from an earlier opening.
        origens << Origem{banco, registro, marca, true};
    }
    c.disconnect();
}

QString RelatoAtualizacoes::Resumo() const
{
    return resumos.join(QStringLiteral("\r\r"))
           + QStringLiteral(
               "\r\rO que foi feito em cada uma está abaixo e no registro de atividades da Base de Dados.");
}

QString RelatoAtualizacoes::Texto() const { return textos.join(QStringLiteral("\r\r")); }

QString TextoDoLog(const QString &texto)
{
    QString t = texto;
    // Pairs go first: with single \r replaced before them, "\r\n" would turn into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// Sees that the database given has in its log the updates of the whole report, including those
// made in other databases.
void RegistraAtualizacoes(const orb::db::ConnectParams &ano, const RelatoAtualizacoes &relato)
{
    if (relato.vazio())
        return;
    // What the year's database logged itself stays; the rest joins this
    // opening's row, or makes one.
    qsizetype alvo = -1;
    QStringList faltam;
    for (qsizetype i = 0; i < relato.textos.size(); ++i) {
        const RelatoAtualizacoes::Origem o = relato.origens.value(i);
        // Counts as logged here only when the update has a log row and its database is this same
        // one.
        const bool noAno = o.registroLog > 0 && o.banco.database == ano.database;
        // Only a row written in this opening may take in more text; a row of an earlier opening is
        // left as it is.
        if (noAno && !o.anterior)
            alvo = i;
        if (!noAno)
            faltam << relato.textos[i];
    }
    if (faltam.isEmpty())
        return;
    Connection c(ano);
    c.connect();
    if (alvo >= 0) {
        orb::db::EscritaAtomica junta(c);
        // The row is rewritten from the report's own text followed by the missing ones, in one
        // write, without reading back what the log holds.
        gravaTextoDaLinha(
            c, relato.origens[alvo].registroLog,
            TextoDoLog(relato.textos[alvo] + QStringLiteral("\r\r") + faltam.join(QStringLiteral("\r\r"))));
        junta.Confirma();
    } else {
        // No row of this opening exists in the database, so the missing texts get a new one.
        TLogDB::GetInstance(&c)->addTextoLog(TextoDoLog(faltam.join(QStringLiteral("\r\r"))), TAcaoLogDB::DUREDE, -1);
    }
    c.disconnect();
}

// To be called once the user has seen the report, since it deletes the marks that would make the
// next opening tell it again.
void ConfirmaAvisos(const RelatoAtualizacoes &relato)
{
    for (const RelatoAtualizacoes::Origem &o : relato.origens) {
        // Marks are negative; another value means the update left none to delete.
        if (o.marca >= 0)
            continue;
        // Each database has its own attempt, so one that cannot be opened does not keep the others
        // from being confirmed.
        try {
            Connection c(o.banco);
            c.connect();
            orb::db::EscritaAtomica avisada(c);
            c.execute(QStringLiteral("DELETE FROM VIDUDE_DEFINICOES WHERE PASSO = :P"),
                      {{QStringLiteral("P"), Value(o.marca)}});
            avisada.Confirma();
            c.disconnect();
        } catch (const std::exception &) {
            // Told now; the next opening tells it again rather than never.
        }
    }
}

namespace teste {

// Replaces the hook for the whole process; an empty function takes it away.
void PontosAtualizacao(std::function<void(const QString &)> gancho) { s_pontos = std::move(gancho); }

} // namespace teste

// The full form: opening sentence, the steps with their descriptions, the lines of what was done
// and the closing sentence. A part with nothing to list is left out with its heading.
QString TextoAtualizacao(const QString &arquivo, const Resultado &r)
{
    QString t = primeiraLinha(arquivo, r);
    if (!r.passosAplicados.isEmpty()) {
        t += QStringLiteral("\r\rPassos aplicados:");
        for (const Passo &p : r.passosAplicados)
            t += QStringLiteral("\r%1. %2").arg(p.numero).arg(p.descricao);
    }
    if (!r.feitos.isEmpty()) {
        t += QStringLiteral("\r\rO que foi feito:");
        for (const QString &f : r.feitos)
            t += QStringLiteral("\r- ") + f;
    }
    return t + QStringLiteral("\r\r") + ultimaLinha(r);
}

} // namespace orb::definicoes
