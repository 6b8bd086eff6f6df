#include "registers/Relacionamentos.h"

#include "core/BaseDados.h"
#include "core/FuncoesGerais.h"
#include "core/Processos.h"
#include "core/uAppException.h"
#include "core/ConexaoPerdida.h"
#include "platform/dataset/Resolver.h"
#include "platform/db/Transacoes.h"

#include <QFile>
#include <QFileInfo>

// The data files of this folder live in a static library: their resource
// is registered on first use.
static void registraRecursos() { Q_INIT_RESOURCE(relacionamentos); }

namespace orb::cadastros {

QByteArray DadosRelacionamento(const QString &nome)
{
    static const bool registrado = (registraRecursos(), true);
    (void)registrado;
    QFile f(QStringLiteral(":/relacionamentos/data/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("recurso ausente: " + nome.toStdString());
    return f.readAll();
}

TabelaTribunal::TabelaTribunal(const QString &nome, const QString &indice) : m_dados(nome), m_indice(indice) {}

bool TabelaTribunal::Carrega(const QString &arquivo)
{
    m_carregada = false;
    m_dados.close();
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return false;
    m_dados.loadFromFile(arquivo);
    m_dados.setIndexFieldNames(m_indice);
    m_carregada = true;
    return true;
}

std::optional<QString> TabelaTribunal::Descricao(const std::vector<orb::Value> &chave)
{
    if (!m_carregada || !m_dados.active())
        return std::nullopt;
    const orb::Value v = m_dados.lookup(m_indice, chave, QStringLiteral("DESCRICAO"));
    // A row with an empty description is still a row.
    if (v.isNull() && !m_dados.locate(m_indice, chave))
        return std::nullopt;
    return v.toString();
}

SituacaoCodigo SituacaoDoCodigo(TabelaTribunal &tabela, const QString &codigo)
{
    if (codigo.trimmed().isEmpty())
        return SituacaoCodigo::Vazio;
    if (!tabela.Carregada())
        return SituacaoCodigo::SemTabela;
    return tabela.Descricao(ApenasDigitos(codigo)) ? SituacaoCodigo::Encontrado : SituacaoCodigo::NaoEncontrado;
}

namespace {

QString filtroCliente() { return FiltroEntidade(QString(), QStringLiteral("AND")); }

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
        throw orb::db::FbError(erro.message() + campo, erro.gdscodes(), erro.sqlcode(), erro.kind());
    }
}

// Writes the edited rows of one dataset; raises at the first refused row.
void escreve(orb::db::Connection &conexao, orb::ds::DataSet &ds, const EscritaPorChave &e)
{
    ds.checkBrowseMode();
    if (ds.changeCount() == 0)
        return;
    const orb::ds::Bookmark marca = ds.bookmark();
    ds.disableControls();
    struct Libera {
        orb::ds::DataSet &ds;
        ~Libera() { ds.enableControls(); }
    } libera{ds};
    for (ds.first(); !ds.eof(); ds.next()) {
        if (ds.updateStatus() != orb::ds::UpdateStatus::Modified)
            continue;
        QStringList sets, conds;
        orb::db::Params p;
        for (const QString &c : e.colunas) {
            const orb::ds::Field &f = ds.fieldByName(c);
            if (f.value() == f.oldValue())
                continue;
            sets << c + QStringLiteral(" = :N_") + c;
            p.push_back({QStringLiteral("N_") + c, f.value()});
        }
        if (sets.isEmpty())
            continue;
        for (const QString &k : e.chaves) {
            const orb::Value v = ds.fieldByName(k).oldValue();
            if (v.isNull())
                conds << k + QStringLiteral(" IS NULL");
            else {
                conds << k + QStringLiteral(" = :K_") + k;
                p.push_back({QStringLiteral("K_") + k, v});
            }
        }
        const QString sql = QStringLiteral("UPDATE ") + e.tabela + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                            + QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND ")) + filtroCliente();
        std::vector<std::pair<QString, orb::Value>> textos;
        for (const QString &c : e.colunas)
            textos.push_back({ds.fieldByName(c).displayLabel(), ds.fieldByName(c).value()});
        const int escritas = executaEscrita(conexao, sql, p, textos);
        if (escritas == 0)
            throw orb::ds::DataSetError(orb::ds::msg::recordChanged());
    }
    if (ds.bookmarkValid(marca))
        ds.gotoBookmark(marca);
}

} // namespace

void GravaEmUmaTransacao(orb::db::Connection &conexao, const std::vector<Gravacao> &gravacoes,
                         const std::function<void()> &dentro, const std::function<void()> &depois)
{
    for (const Gravacao &g : gravacoes)
        g.dados->checkBrowseMode();
    try {
        // Inside: a lost connection is met here first.
        orb::db::Transacao t(conexao, orb::db::SeAberta::Conclui);
        if (dentro)
            dentro();
        for (const Gravacao &g : gravacoes)
            escreve(conexao, *g.dados, g.escrita);
        if (depois)
            depois();
        t.Confirma();
    } catch (...) {
        // Undone by now; the edits stay pending, to be written once the
        // connection is back.
        if (ConexaoPerdidaNaGravacao(conexao))
            throw orb::ds::EAbort();
        throw;
    }
    for (const Gravacao &g : gravacoes)
        g.dados->mergeChangeLog();
}

TravasEntidade LeTravas(orb::db::Connection &conexao, int empresa)
{
    const orb::db::ResultSet rs =
        conexao.query(QStringLiteral("SELECT TRAVA, TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = :EMPRESA") + filtroCliente(),
                      {{QStringLiteral("EMPRESA"), orb::Value(empresa)}});
    if (rs.rows.empty())
        return {};
    return {rs.rows[0][0], rs.rows[0][1]};
}

void GravaComTravasLiberadas(orb::db::Connection &conexao, std::optional<int> empresa,
                             const std::vector<Gravacao> &gravacoes)
{
    if (!empresa) {
        GravaEmUmaTransacao(conexao, gravacoes);
        return;
    }
    const orb::db::Params chave = {{QStringLiteral("EMPRESA"), orb::Value(*empresa)}};
    TravasEntidade travas;
    auto libera = [&] {
        travas = LeTravas(conexao, *empresa);
        conexao.execute(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = NULL, TRAVADIARIO = NULL WHERE EMPRESA = :EMPRESA")
                            + filtroCliente(),
                        chave);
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
    dados.beforeInsert = [](orb::ds::DataSet &) { throw orb::ds::EAbort(); };
}

QString MensagemDe(const std::exception &e)
{
    const QString texto = TextoExcecao(e);
    const QString recusado = TextoCaractereRecusado(texto);
    return recusado.isEmpty() ? texto : recusado;
}

} // namespace orb::cadastros
