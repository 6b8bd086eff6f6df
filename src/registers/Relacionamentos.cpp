/*
 * Loads the court's code tables, looks codes up in them, and writes the edited rows of several
 * datasets as one unit. A save posts the open edits, then runs in a transaction an optional first
 * step, each dataset's UPDATEs in the order given and an optional last step. Each row is locked
 * and compared with what was read. A column changed by someone else stops the run until the user
 * has answered, and the save then starts again from the top. Only after the commit are the change
 * logs merged and the rows brought in line with the database, so a failed save leaves the edits
 * pending.
 */
#include "registers/Relacionamentos.h"

#include "registers/ConflitoGravacao.h"

#include "core/BaseDados.h"
#include "core/ConexaoPerdida.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "core/Processos.h"
#include "core/uAppException.h"
#include "export/UdmXML.h"
#include "platform/dataset/Resolver.h"
#include "platform/db/Transacoes.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

// The data files of this folder live in a static library: their resource
// is registered on first use.
static void registraRecursos() { Q_INIT_RESOURCE(relacionamentos); }

namespace orb::cadastros {

// Gives the whole content of an embedded file and raises when the name is not among the resources,
// so a caller never takes a missing file for an empty one.
QByteArray DadosRelacionamento(const QString &nome)
{
    // The static's initializer runs once, on the first call; the comma expression is there only to
    // turn the void registration into a value. It has to come before the open, or the path below
    // would not be found.
    static const bool registrado = (registraRecursos(), true);
    (void)registrado;
    QFile f(QStringLiteral(":/relacionamentos/data/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("recurso ausente: " + nome.toStdString());
    return f.readAll();
}

bool CarregaTabelaTribunal(orb::ds::ClientDataSet &cds, const QString &arquivo, const QStringList &campos)
{
    // Closed before the file is checked, so a missing file cannot leave the rows of an earlier
    // table on show.
    cds.close();
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return false;
    try {
        // Only the table reader's own error becomes a message and false; other exceptions go on to
        // the caller.
        TdmXML::LeParametro(cds, arquivo, campos);
    } catch (const ErroParametroTribunal &e) {
        MessageBox(e.mensagem(), QStringLiteral("Atenção"), MB_ICONWARNING | MB_OK);
        return false;
    }
    return true;
}

TabelaTribunal::TabelaTribunal(const QString &nome, const QString &indice) : m_dados(nome), m_indice(indice) {}

bool TabelaTribunal::Carrega(const QString &arquivo)
{
    // Lowered first, so a failed reload does not go on answering as loaded.
    m_carregada = false;
    // The index fields are also the columns to read: an index "A;B" asks for A, B and DESCRICAO.
    if (!CarregaTabelaTribunal(m_dados, arquivo, m_indice.split(u';') << QStringLiteral("DESCRICAO")))
        return false;
    m_dados.setIndexFieldNames(m_indice);
    m_carregada = true;
    return true;
}

std::optional<QString> TabelaTribunal::Descricao(const std::vector<orb::Value> &chave)
{
    if (!m_carregada || !m_dados.active())
        return std::nullopt;
    // A null here may mean no row or a row with a null description; the locate below tells the two
    // apart.
    const orb::Value v = m_dados.lookup(m_indice, chave, QStringLiteral("DESCRICAO"));
    // A row with an empty description is still a row.
    if (v.isNull() && !m_dados.locate(m_indice, chave))
        return std::nullopt;
    return v.toString();
}

// The order of the tests matters: a blank code is Vazio even when no table is loaded, and
// SemTabela keeps a code from being called wrong when there was nothing to check it against.
SituacaoCodigo SituacaoDoCodigo(TabelaTribunal &tabela, const QString &codigo)
{
    if (codigo.trimmed().isEmpty())
        return SituacaoCodigo::Vazio;
    if (!tabela.Carregada())
        return SituacaoCodigo::SemTabela;
    return tabela.Descricao(ApenasDigitos(codigo)) ? SituacaoCodigo::Encontrado : SituacaoCodigo::NaoEncontrado;
}

namespace {

// Callers append this straight after their own conditions with no separator, so it has to bring
// its own AND.
orb::db::ClientCondition filtroCliente() { return FiltroEntidade(QString(), QStringLiteral("AND")); }

// A character the database cannot store is raised naming the field that
// holds it (textos: each written field's label and value).
int executaEscrita(orb::db::Connection &conexao, const QString &sql, const orb::db::Params &params,
                   const std::vector<std::pair<QString, orb::Value>> &textos)
{
    try {
        return conexao.execute(sql, params);
    } catch (const orb::db::FbError &erro) {
        const QString campo = orb::ds::untransliterable(erro, textos);
        if (campo.isEmpty())
            throw;
        // The error codes and the kind are carried over, so callers that tell errors apart by them
        // still can; only the text gains the field.
        throw orb::db::FbError(erro.message() + campo, erro.gdscodes(), erro.sqlcode(), erro.kind());
    }
}

// The other user's values a row takes once the save is committed.
struct Retomada {
    orb::ds::Bookmark linha;
    std::vector<std::pair<QString, orb::Value>> valores;
};

// Writes the edited rows of one dataset; raises at the first refused row.
// A column another user changed since it was read is compared first: one
// not answered yet raises ConflictPending, to be asked with the save undone.
void escreve(orb::db::Connection &conexao, orb::ds::DataSet &ds, const EscritaPorChave &e,
             const orb::ds::ConflictDecisions &decisoes, std::vector<Retomada> &retomadas)
{
    // Posts the row still being edited, which would otherwise be missing from the change count and
    // the loop.
    ds.checkBrowseMode();
    if (ds.changeCount() == 0)
        return;
    const orb::ds::Bookmark marca = ds.bookmark();
    const orb::ds::ControlsDisabled parado(ds);
    for (ds.first(); !ds.eof(); ds.next()) {
        // Only modified rows are written; inserted and deleted ones are passed over.
        if (ds.updateStatus() != orb::ds::UpdateStatus::Modified)
            continue;
        std::vector<orb::ds::ColumnWrite> escritas;
        QStringList colunas;
        for (const QString &c : e.colunas) {
            const orb::ds::Field &f = ds.fieldByName(c);
            // Both sides go through the same conversion to the stored form, so an edit that
            // changes only the way a value is shown is not written.
            const orb::Value lido = e.gravado ? e.gravado(f.oldValue()) : f.oldValue();
            const orb::Value digitado = e.gravado ? e.gravado(f.value()) : f.value();
            if (digitado == lido)
                continue;
            escritas.push_back({c, f.displayLabel(), lido, digitado});
            colunas << c;
        }
        if (escritas.empty())
            continue;
        QStringList conds, chave, rotulos;
        orb::db::Params p;
        for (const QString &k : e.chaves) {
            const orb::ds::Field &f = ds.fieldByName(k);
            // The key is taken as it was read, so the row is found even if a key field was edited.
            const orb::Value v = f.oldValue();
            chave << k + u'=' + v.toString();
            rotulos << f.displayLabel() + u' ' + v.toString().trimmed();
            // In SQL a comparison with NULL is never true, so a null key part needs its own test
            // and takes no parameter.
            if (v.isNull())
                conds << k + QStringLiteral(" IS NULL");
            else {
                // The K_ and N_ prefixes keep apart the old and new values of a column that is
                // both key and written.
                conds << k + QStringLiteral(" = :K_") + k;
                p.push_back({QStringLiteral("K_") + k, v});
            }
        }
        QString nome = e.nome ? e.nome([&](const QString &campo) {
            const orb::ds::Field *f = ds.findField(campo);
            return f ? f->oldValue() : orb::Value();
        })
                              : QString();
        // Without a name of its own the row is called by its keys: labels A and B holding 1 and 2
        // give "A 1, B 2".
        if (nome.isEmpty())
            nome = rotulos.join(QStringLiteral(", "));
        const QString onde = conds.join(QStringLiteral(" AND ")) + filtroCliente();
        // At this point p holds only the key parameters. The values come back in the order of
        // colunas, which is filled in step with escritas; the pairing by position below depends on
        // that.
        const std::vector<orb::Value> gravados = orb::ds::lockRow(conexao, e.tabela, onde, p, colunas, nome);
        const orb::ds::RowConflict conflito{e.tabela, nome, chave.join(u','), orb::ds::UpdateKind::Modify,
                                            orb::ds::conflictsWith(escritas, gravados)};
        Retomada mantidos{ds.bookmark(), {}};
        if (!conflito.columns.empty()) {
            const std::optional<orb::ds::ConflictAnswer> resposta = decisoes.answerFor(conflito);
            if (!resposta) {
                // This row as stored, when the user asks for it; the other
                // rows keep what was typed.
                std::vector<std::pair<QString, orb::Value>> linha;
                for (qsizetype i = 0; i < colunas.size(); ++i)
                    linha.push_back({colunas[i], gravados[std::size_t(i)]});
                // Thrown out of the transaction, so the rows already written in this run are
                // undone before the user is asked. The action holds its own copy of the bookmark
                // and values but only a reference to the dataset, which must outlive it.
                throw orb::ds::ConflictPending{conflito, [&ds, marca = ds.bookmark(), linha] {
                                                   if (!ds.bookmarkValid(marca))
                                                       return;
                                                   ds.gotoBookmark(marca);
                                                   ds.revertRecord();
                                                   ds.takeStoredValues(linha);
                                               }};
            }
            // Columns kept as the other user left them drop out of the UPDATE. If A and B were
            // typed and B is left to the other user, only A is set and B's stored value waits in
            // mantidos. With any other answer the typed value overwrites the stored one.
            if (*resposta == orb::ds::ConflictAnswer::KeepTheirs)
                for (const orb::ds::ColumnConflict &c : conflito.columns)
                    mantidos.valores.push_back({c.column, c.stored});
        }
        QStringList sets;
        std::vector<std::pair<QString, orb::Value>> textos;
        for (const orb::ds::ColumnWrite &w : escritas) {
            textos.push_back({w.label, w.typed});
            if (std::any_of(mantidos.valores.begin(), mantidos.valores.end(),
                            [&](const auto &m) { return m.first == w.column; }))
                continue;
            sets << w.column + QStringLiteral(" = :N_") + w.column;
            p.push_back({QStringLiteral("N_") + w.column, w.typed});
        }
        // Done before the test for an empty SET, since a row left wholly to the other user writes
        // nothing but must still show the stored values afterwards.
        if (!mantidos.valores.empty())
            retomadas.push_back(mantidos);
        if (sets.isEmpty())
            continue;
        const QString sql = QStringLiteral("UPDATE ") + e.tabela + QStringLiteral(" SET ")
                            + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + onde;
        const int escritasFeitas = executaEscrita(conexao, sql, p, textos);
        // No row matched the key and the client filter any more; raising here undoes the whole
        // save rather than losing one edit silently.
        if (escritasFeitas == 0)
            throw orb::ds::DataSetError(orb::ds::msg::recordChanged());
    }
    if (ds.bookmarkValid(marca))
        ds.gotoBookmark(marca);
}

} // namespace

void GravaEmUmaTransacao(orb::db::Connection &conexao, const std::vector<Gravacao> &gravacoes,
                         const std::function<void()> &dentro, const std::function<void()> &depois)
{
    // All datasets are posted before the transaction starts, so a row that refuses to post stops
    // the save with nothing written.
    for (const Gravacao &g : gravacoes)
        g.dados->checkBrowseMode();
    ConflitosGravacao conflitos;
    std::vector<std::vector<Retomada>> retomadas(gravacoes.size());
    try {
        // Another user's change is asked about between two runs of it.
        conflitos.Grava(conexao, [&] {
            // The block may run several times; what an undone run collected must not be applied
            // after the one that commits.
            for (auto &r : retomadas)
                r.clear();
            // Inside: a lost connection is met here first.
            orb::db::Transacao t(conexao, orb::db::SeAberta::Conclui);
            if (dentro)
                dentro();
            for (std::size_t i = 0; i < gravacoes.size(); ++i)
                escreve(conexao, *gravacoes[i].dados, gravacoes[i].escrita, conflitos.Decisoes(), retomadas[i]);
            if (depois)
                depois();
            // Last of all, after depois: an exception anywhere above skips it and nothing is kept.
            t.Confirma();
        });
    } catch (...) {
        // Undone by now; the edits stay pending, to be written once the
        // connection is back.
        if (!conflitos.Parou() && ConexaoPerdidaNaGravacao(conexao))
            throw orb::ds::EAbort();
        throw;
    }
    for (std::size_t i = 0; i < gravacoes.size(); ++i) {
        orb::ds::DataSet &ds = *gravacoes[i].dados;
        // Reached only after the commit. The typed values become the base for later comparisons
        // and the dataset has no pending changes left.
        ds.mergeChangeLog();
        // The rows as stored, the other users' changes to them included.
        if (auto *c = dynamic_cast<orb::ds::ClientDataSet *>(&ds); c && c->active() && gravacoes[i].escrita.relida) {
            c->reread();
            continue;
        }
        // What the user chose to keep of the other's shows in its row.
        if (retomadas[i].empty())
            continue;
        const orb::ds::Bookmark marca = ds.bookmark();
        for (const Retomada &r : retomadas[i])
            if (ds.bookmarkValid(r.linha)) {
                ds.gotoBookmark(r.linha);
                ds.takeStoredValues(r.valores);
            }
        if (ds.bookmarkValid(marca))
            ds.gotoBookmark(marca);
    }
}

// An entity with no row gives empty locks rather than an error.
TravasEntidade LeTravas(orb::db::Connection &conexao, int empresa)
{
    const orb::db::ResultSet rs = conexao.query(
        QStringLiteral("SELECT TRAVA, TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = :EMPRESA") + filtroCliente(),
        {{QStringLiteral("EMPRESA"), orb::Value(empresa)}});
    if (rs.rows.empty())
        return {};
    return {rs.rows[0][0], rs.rows[0][1]};
}

// Clears the entity's two locks, writes, and puts them back in the same transaction: a failure
// restores them with the rollback, and other connections never see them cleared. With no entity it
// is a plain save.
void GravaComTravasLiberadas(orb::db::Connection &conexao, std::optional<int> empresa,
                             const std::vector<Gravacao> &gravacoes)
{
    if (!empresa) {
        GravaEmUmaTransacao(conexao, gravacoes);
        return;
    }
    const orb::db::Params chave = {{QStringLiteral("EMPRESA"), orb::Value(*empresa)}};
    // Shared by the two steps below. It is read again on each run, so a repeated save puts back
    // the locks as they stand then.
    TravasEntidade travas;
    auto libera = [&] {
        travas = LeTravas(conexao, *empresa);
        try {
            conexao.execute(
                QStringLiteral("UPDATE TABEMPRESA SET TRAVA = NULL, TRAVADIARIO = NULL WHERE EMPRESA = :EMPRESA")
                    + filtroCliente(),
                chave);
        } catch (orb::db::FbError &e) {
            // The entity's row held by another: the message says which.
            if (e.kind() == orb::db::FbError::Kind::LockConflict)
                e.setRegistro(QStringLiteral("Entidade %1").arg(*empresa));
            // The exception was caught by reference, so the bare throw carries the record name
            // just added.
            throw;
        }
    };
    auto devolve = [&] {
        orb::db::Params p = chave;
        p.push_back({QStringLiteral("TRAVA"), travas.trava});
        p.push_back({QStringLiteral("TRAVADIARIO"), travas.travaDiario});
        conexao.execute(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = :TRAVA, TRAVADIARIO = :TRAVADIARIO "
                                       "WHERE EMPRESA = :EMPRESA")
                            + filtroCliente(),
                        p);
    };
    GravaEmUmaTransacao(conexao, gravacoes, libera, devolve);
}

void RecusaInclusao(orb::ds::DataSet &dados)
{
    // EAbort cancels the insert without an error message, and the row is never created. This
    // replaces a beforeInsert handler set earlier.
    dados.beforeInsert = [](orb::ds::DataSet &) { throw orb::ds::EAbort(); };
}

QString MensagemDe(const std::exception &e)
{
    // The held-record text comes first because it is drawn from the exception itself; the other
    // two work on its text alone. The first that is not empty wins, and the plain text is the
    // fallback.
    if (const QString preso = TextoRegistroPresoDe(e); !preso.isEmpty())
        return preso;
    const QString texto = TextoExcecao(e);
    for (const QString &proprio : {TextoCaractereRecusado(texto), TextoConcorrencia(texto)})
        if (!proprio.isEmpty())
            return proprio;
    return texto;
}

} // namespace orb::cadastros
