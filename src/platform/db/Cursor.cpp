/*
 * Walks the rows of an opened statement and hands out their values by position or by name. Each
 * next() fetches into the statement's buffer and decodes into the cursor's one row, so a reference
 * from value() or row() holds its value only until the next step. The end of the rows or a failed
 * fetch closes the cursor.
 */
#include "platform/db/ConnectionImpl.h"

namespace orb::db {

// The loop ends only because close() takes the cursor out of the set. ownsTx is cleared first, so
// that the closing cursor does not act as the transaction's owner.
void ConnectionImpl::closeCursors()
{
    while (!cursors.empty()) {
        Cursor::Impl *c = *cursors.begin();
        c->ownsTx = false;
        c->close();
    }
}

Cursor::Cursor(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Cursor::Cursor(Cursor &&) noexcept = default;
Cursor &Cursor::operator=(Cursor &&o) noexcept
{
    if (this != &o) {
        if (d)
            d->close();
        d = std::move(o.d);
    }
    return *this;
}
Cursor::~Cursor()
{
    if (d) {
        try {
            d->close();
        } catch (...) {
        }
    }
}

bool Cursor::next()
{
    if (!d || !d->stmt)
        return false;
    // A procedure's one row was already read by execute(): the first call hands it out, the second
    // closes the cursor.
    if (d->single) {
        if (d->singleDone) {
            close();
            return false;
        }
        d->singleDone = true;
        d->row = d->stmt->outputRow;
        return true;
    }
    StatementImpl *s = d->stmt;
    ThrowStatusWrapper st(FbClient::instance().status());
    int r;
    try {
        r = s->conn->call([&] { return d->rs->fetchNext(&st, s->outBuf.data()); });
    } catch (...) {
        // Copied before close(), since s may not outlive it.
        const QString sql = s->sql;
        close();
        relancaNomeandoTabela(sql); // a row locked as it is fetched
    }
    if (r != IStatus::RESULT_OK) {
        close();
        return false;
    }
    s->decodeRow(d->row);
    return true;
}

bool Cursor::isOpen() const { return d && d->stmt; }

const std::vector<Column> &Cursor::columns() const
{
    static const std::vector<Column> none;
    return d && d->stmt ? d->stmt->columns : (d && d->keep ? d->keep->columns() : none);
}

int Cursor::columnIndex(const QString &name) const
{
    const auto &cols = columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].alias.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const Value &Cursor::value(int i) const
{
    if (!d || i < 0 || size_t(i) >= d->row.size())
        return nullValue();
    return d->row[size_t(i)];
}

const Value &Cursor::value(const QString &name) const
{
    const int i = columnIndex(name);
    // An unknown name raises an error, while value(int) answers a bad position with a null value.
    if (i < 0)
        throw FbError(QStringLiteral("Coluna '%1' não encontrada").arg(name), {}, 0, FbError::Kind::Usage);
    return value(i);
}

const std::vector<Value> &Cursor::row() const
{
    static const std::vector<Value> none;
    return d ? d->row : none;
}

void Cursor::close()
{
    if (d)
        d->close();
}

//

} // namespace orb::db
