#pragma once
// Transaction scopes and a whole-SELECT read: the one place that decides
// whether a piece of work opens a transaction of its own, takes over the one
// its caller opened, or works in a savepoint of it, and how it sees the
// others' work (OpcoesTransacao: the isolation and the lock timeout).

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

namespace orb::db {

// A whole SELECT read at once, with its rows read by column name: a null
// text is empty, a null number 0, a null date invalid.
class Consulta {
public:
    Consulta(Connection &c, const QString &sql, const Params &params = {});
    int linhas() const { return int(m_r.rows.size()); }
    bool vazia() const { return m_r.rows.empty(); }
    const Value &valor(int linha, const QString &coluna) const;
    QString texto(int linha, const QString &coluna) const { return valor(linha, coluna).toString(); }
    QDate data(int linha, const QString &coluna) const { return valor(linha, coluna).toDate(); }

private:
    ResultSet m_r;
};

// Reads in one transaction of their own, committed when the scope ends,
// unless the caller has one open: that one is left alone.
class LeituraTransacao {
public:
    explicit LeituraTransacao(Connection &c, const OpcoesTransacao &opcoes = {});
    ~LeituraTransacao();
    LeituraTransacao(const LeituraTransacao &) = delete;
    LeituraTransacao &operator=(const LeituraTransacao &) = delete;
    // Ends the scope's own transaction now (once what it read is held).
    void Encerra() noexcept;

private:
    Connection &m_c;
    bool m_propria;
};

// What a print reads: the database as it stood when the scope began (one
// snapshot for every statement), so its pages are one moment even while a
// colleague saves. Its own writes are seen; committed when the scope ends.
class LeituraDeUmMomento : public LeituraTransacao {
public:
    explicit LeituraDeUmMomento(Connection &c)
        : LeituraTransacao(c, OpcoesTransacao{.isolamento = Isolamento::Instantaneo})
    {
    }
};

// What a write scope does with a transaction its caller already has open.
enum class SeAberta {
    Salva,   // works in a savepoint of it: released on Confirma, rolled back to otherwise
    Deixa,   // works in it and leaves it to its owner: neither committed nor undone here
    Conclui, // takes it over: committed on Confirma, rolled back otherwise
};

// Writes in a transaction of their own when none is open (as opcoes say:
// the isolation, and how long a held row is waited for), else as seAberta
// says. Not confirmed, they are undone when the scope ends.
class Transacao {
public:
    explicit Transacao(Connection &c, SeAberta seAberta = SeAberta::Salva, const OpcoesTransacao &opcoes = {});
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;
    void Confirma();
    // Undoes now, for a caller that must clean up before the scope ends;
    // a lost attachment took the work with it, so its errors are dropped.
    void Desfaz() noexcept;
    // True when the scope opened the transaction itself.
    bool propria() const { return m_propria; }

private:
    Connection &m_c;
    SeAberta m_seAberta;
    bool m_propria;
    bool m_feita = false;
    QString m_savepoint;
};

// Statements that stand or fall together: a transaction of their own when
// none is open, else a savepoint of the open one.
class EscritaAtomica : public Transacao {
public:
    explicit EscritaAtomica(Connection &c, const OpcoesTransacao &opcoes = {}) : Transacao(c, SeAberta::Salva, opcoes)
    {
    }
};

// A transaction beside the connection's own, on the same attachment: what
// it writes is held and committed apart from the work of the connection's
// transaction (a lock that other programs must see at once, while the work
// reads its own snapshot). Not confirmed, it is undone when the scope ends.
class TransacaoParalela {
public:
    explicit TransacaoParalela(Connection &c, const OpcoesTransacao &opcoes = {});
    ~TransacaoParalela();
    TransacaoParalela(const TransacaoParalela &) = delete;
    TransacaoParalela &operator=(const TransacaoParalela &) = delete;
    // Runs a statement in this transaction; answers the rows affected.
    int Executa(const QString &sql, const Params &params = {});
    void Confirma();
    void Desfaz() noexcept;

private:
    Connection &m_c;
    void *m_tra = nullptr; // the engine's transaction, apart from the connection's
};

} // namespace orb::db
