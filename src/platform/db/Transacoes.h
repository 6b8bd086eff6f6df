#pragma once
// Transaction scopes and a whole-SELECT read: the one place that decides
// whether a piece of work opens a transaction of its own, takes over the one
// its caller opened, or works in a savepoint of it.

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
    explicit LeituraTransacao(Connection &c);
    ~LeituraTransacao();
    LeituraTransacao(const LeituraTransacao &) = delete;
    LeituraTransacao &operator=(const LeituraTransacao &) = delete;

private:
    Connection &m_c;
    bool m_propria;
};

// What a write scope does with a transaction its caller already has open.
enum class SeAberta {
    Salva,   // works in a savepoint of it: released on Confirma, rolled back to otherwise
    Deixa,   // works in it and leaves it to its owner: neither committed nor undone here
    Conclui, // takes it over: committed on Confirma, rolled back otherwise
};

// Writes in a transaction of their own when none is open (wait false: one
// that fails at once on a row another holds, as startTransaction), else as
// seAberta says. Not confirmed, they are undone when the scope ends.
class Transacao {
public:
    explicit Transacao(Connection &c, SeAberta seAberta = SeAberta::Salva, bool wait = true);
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
    explicit EscritaAtomica(Connection &c, bool wait = true) : Transacao(c, SeAberta::Salva, wait) {}
};

} // namespace orb::db
