/*
 * Changes the dates and references under which register rows are sent. The two lists load rows
 * into a client dataset through abre, check each row in beforePost, keep the changes pending and
 * write them together in Salva. ExecutaAcerto and AcertaTodasContas use no dataset: they turn a
 * typed reference into a date and update the tables directly. ConsultaDoGrupo and MontaConsulta
 * build the look-up statement for the same groups, and DimensionaColunas shares a grid's width
 * among its columns.
 */
#include "registers/CorrecaoEnvio.h"

#include "core/ClasseCadcli.h"
#include "core/ConexaoPerdida.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "core/uAppException.h"
#include "export/Formatacao.h"
#include "platform/dataset/DataSetError.h"
#include "platform/db/Transacoes.h"
#include "registers/CondicoesSQL.h"
#include "registers/CorrecaoComum.h"

#include <algorithm>
#include <stdexcept>

using orb::Value;
using orb::db::Params;
using orb::ds::FieldType;

namespace orb::registros {

namespace {

const QString kErroAcerto = QStringLiteral("Ocorreram Alguns Erros, Operação Cancelada");
const QString kSemReferencia = QStringLiteral("Selecione um Referência Antes de Executar ...");

void Aviso(const QString &texto) { MessageBox(texto, QStringLiteral("ATENÇÃO"), MB_ICONINFORMATION | MB_OK); }

} // namespace

// --- Lists of references ------------------------------------------------------

ListaReferencias::ListaReferencias(const QString &nome, orb::db::Connection &conexao, TCadCli *cliente,
                                   const QString &campo)
    : m_conexao(conexao), m_cliente(cliente), m_lista(nome, &conexao), m_campo(campo)
{
    // The lambda holds this object and the provider gets the address of its decisions, so a list
    // must stay where it was built.
    m_lista.dsp.onConflict = [this](const orb::ds::RowConflict &c) { return m_conflitos(c); };
    m_lista.dsp.conflictDecisions = &m_conflitos.Decisoes();
}

// The one way both lists are opened: the statement and its parameters are replaced together, so
// none is left from an earlier filter. ajustaCampos comes after open because it reaches the fields
// of the result by name.
void ListaReferencias::abre(const QString &sql, const Params &params)
{
    Conectada(m_conexao, m_cliente);
    orb::TClientDataSet &c = m_lista.cds;
    c.close();
    c.setCommandText(sql);
    c.params().clear();
    for (const auto &p : params) {
        auto &q =
            c.params().createParam(p.value.type() == Value::Type::Int ? FieldType::Integer : FieldType::String, p.name);
        q.value = p.value;
    }
    c.open();
    ajustaCampos();
}

// Puts one value in the list's own field (m_campo) on each loaded row. Nothing reaches the
// database here; the changes wait for Salva. checkBrowseMode stands outside the try, so an
// exception from settling a row still in edit goes to the caller.
void ListaReferencias::AlteraTodas(const Value &valor)
{
    orb::TClientDataSet &c = m_lista.cds;
    c.checkBrowseMode();
    c.first();
    if (c.isEmpty())
        return;
    // Each way out from here must enable the controls again, which is why both handlers and the
    // normal end do it.
    c.disableControls();
    try {
        for (; !c.eof(); c.next()) {
            c.edit();
            c.fieldByName(m_campo).setValue(valor);
            c.post();
        }
    } catch (const orb::ds::EAbort &) {
        // The value was refused (and said so) at the first row: none took it.
        c.cancel();
        c.enableControls();
        return;
    } catch (...) {
        c.enableControls();
        throw;
    }
    c.enableControls();
    c.first();
}

// True only once the transaction is confirmed and the rows are read again. A failure is sorted in
// a fixed order: a stop chosen by the user, the text of TextoRegistroPresoDe, a lost connection,
// and then the other errors.
bool ListaReferencias::Salva()
{
    orb::TClientDataSet &c = m_lista.cds;
    c.checkBrowseMode();
    Conectada(m_conexao, m_cliente);
    // Reset before each save, because Parou is asked afterwards to tell a stop in this run from an
    // error.
    m_conflitos.Reinicia();
    try {
        // Another user's change is asked about between two runs of it.
        m_conflitos.Grava(m_conexao, [&] {
            // Inside: a lost connection is met here first.
            orb::db::Transacao gravacao(m_conexao, orb::db::SeAberta::Deixa);
            // Whole or not at all: one refused row undoes the apply and
            // leaves every change pending.
            if (c.changeCount() > 0)
                c.applyUpdates(0);
            // An exception from applyUpdates skips this, so the write stays unconfirmed. With no
            // change pending the transaction is confirmed empty and the save still reports
            // success.
            gravacao.Confirma();
        });
    } catch (const std::exception &e) {
        // Asked before the error's text is looked at, since the user's stop also arrives here as
        // an exception and must show no error message.
        if (m_conflitos.Parou()) {
            // The user answered: nothing written, nothing more to say.
            if (m_conexao.inTransaction())
                m_conexao.rollback();
            return false;
        }
        // When there is a text here the lost-connection test is not run, so such an error keeps
        // its own message and reaches the rollback below.
        const QString preso = TextoRegistroPresoDe(e);
        if (preso.isEmpty() && ConexaoPerdidaNaGravacao(m_conexao))
            return false;
        if (m_conexao.inTransaction())
            m_conexao.rollback();
        if (!preso.isEmpty()) {
            MessageBox(QStringLiteral("As Informações Não Foram Salvas!\r\r") + preso, QStringLiteral("Atenção"),
                       MB_ICONWARNING | MB_OK);
            return false;
        }
        // TrataErroBanco sees the text first; the general message appears only when it answers
        // false.
        const QString texto = TextoExcecao(e);
        if (!TrataErroBanco(texto))
            MessageBox(QStringLiteral("As Informações Não Foram Salvas!\r\r") + texto, QStringLiteral("Atenção"),
                       MB_ICONWARNING | MB_OK);
        return false;
    }
    // The rows as stored, the other users' changes to them included.
    c.reread();
    Atencao(QStringLiteral("Informações Salvas Com Sucesso!"));
    return true;
}

// Covers both a row still in edit and changes posted but not yet written. A closed list counts as
// unaltered.
bool ListaReferencias::Alterada() const
{
    const orb::TClientDataSet &c = m_lista.cds;
    return c.active() && (c.modified() || c.changeCount() > 0);
}

// Drops the row in edit, then the posted changes, then the open transaction, and leaves the list
// closed. The transaction belongs to the connection, so other uncommitted work on it is undone as
// well.
void ListaReferencias::Descarta()
{
    orb::TClientDataSet &c = m_lista.cds;
    if (c.active()) {
        c.cancel();
        c.cancelUpdates();
    }
    if (m_conexao.isConnected() && m_conexao.inTransaction())
        m_conexao.rollback();
    c.close();
}

// --- Bank accounts -------------------------------------------------------------

QList<ItemEmpresa> ItensEmpresas(orb::ds::DataSet &entidades)
{
    // Code 0 heads the list and matches Filtra, which narrows by entity only above 0. The other
    // codes are padded to two digits: 7 named ABC reads "07 - ABC". The dataset is left open after
    // the walk.
    QList<ItemEmpresa> itens{{0, QStringLiteral("00 - CONSOLIDADO")}};
    if (!entidades.active())
        entidades.open();
    for (entidades.first(); !entidades.eof(); entidades.next()) {
        const int codigo = entidades.fieldByName(QStringLiteral("EMPRESA")).asInteger();
        itens.append({codigo, QStringLiteral("%1 - %2")
                                  .arg(codigo, 2, 10, QLatin1Char('0'))
                                  .arg(entidades.fieldByName(QStringLiteral("NOME")).asString())});
    }
    return itens;
}

ListaContasCorrentes::ListaContasCorrentes(orb::db::Connection &conexao, TCadCli *cliente)
    : ListaReferencias(QStringLiteral("cdsContaCorrente"), conexao, cliente, QLatin1String(kColunaEnvioConta))
{
    // The rows come from a join of DESCON and TABEMPRESA, so the table that takes the updates has
    // to be named.
    m_lista.dsp.setResolveToTable(QStringLiteral("DESCON"));
    m_lista.dsp.nameRow = orb::cadastros::NomeDoRegistro(
        {{QStringLiteral("Conta"), QStringLiteral("CONTA")}, {QStringLiteral("Banco"), QStringLiteral("BANCO")}});
    // The date is checked before the entity. Each check shows its own message and refuses by
    // EAbort, so a row gets its entity name only after its date was accepted.
    m_lista.cds.beforePost = [this](orb::ds::DataSet &ds) {
        confereData(ds);
        confereEntidade(ds);
    };
}

void ListaContasCorrentes::confereData(orb::ds::DataSet &ds)
{
    // A date of another year leaves the account out of every export of
    // this database's year: refused as the suppliers' reference is.
    const QDate data = ds.fieldByName(m_campo).value().toDate();
    const int ano = m_cliente ? m_cliente->Exercicio().toInt() : 0;
    // An empty date passes, and so does any date when the year is unknown (no client gives 0). For
    // 2024, 01/01/2024 to 31/12/2024 pass and 01/01/2025 is refused.
    if (!data.isValid() || ano <= 0 || data.year() == ano)
        return;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    MessageBox(
        QStringLiteral("Data %1 Inválida! Informe uma Data de %2 a %3.")
            .arg(data.toString(formato), QDate(ano, 1, 1).toString(formato), QDate(ano, 12, 31).toString(formato)),
        QStringLiteral("Atenção"), MB_ICONWARNING | MB_OK);
    throw orb::ds::EAbort();
}

void ListaContasCorrentes::confereEntidade(orb::ds::DataSet &ds)
{
    // An account of an entity the client does not have leaves the list
    // (and the export) for good: refused, naming what was typed.
    orb::ds::Field &ep = ds.fieldByName(QStringLiteral("EMPRESA"));
    if (ep.isNull()) {
        MessageBox(QStringLiteral("É Obrigatorio Preencher o Campo EP (Entidade da Conta)!"), QStringLiteral("Atenção"),
                   MB_ICONWARNING | MB_OK);
        throw orb::ds::EAbort();
    }
    // The map is filled when the list opens, so an entity registered later is refused until the
    // list is opened again.
    const auto e = m_entidades.constFind(ep.asInteger());
    if (e == m_entidades.constEnd()) {
        MessageBox(QStringLiteral("Entidade %1 não Encontrada! Informe no Campo EP uma Entidade Cadastrada.")
                       .arg(ep.asString()),
                   QStringLiteral("Atenção"), MB_ICONWARNING | MB_OK);
        throw orb::ds::EAbort();
    }
    orb::ds::Field &nome = ds.fieldByName(QStringLiteral("NOME"));
    // A new entity code brings its name along. The field is locked against typing, so the lock is
    // lifted for this one write and put back; a name already right is left untouched.
    if (nome.asString() != *e) {
        nome.setReadOnly(false);
        nome.setAsString(*e);
        nome.setReadOnly(true);
    }
}

// Refills the entity map before opening the list, so that beforePost has something to check
// against from the first edit. condicao is placed after other conditions and must therefore start
// with its own AND, or be empty.
void ListaContasCorrentes::abreCom(const QString &condicao, const Params &params)
{
    Conectada(m_conexao, m_cliente);
    m_entidades.clear();
    for (const auto &l : m_conexao
                             .query(QStringLiteral("SELECT E.EMPRESA, E.NOME FROM TABEMPRESA E WHERE 1 = 1")
                                    + FiltroCliente(m_cliente, QStringLiteral("E")))
                             .rows)
        m_entidades.insert(l[0].toInt(), l[1].toString());
    // The inner join leaves out accounts whose entity is not found for this client. E's client
    // condition belongs to the ON and D's to the WHERE, where 1 = 1 gives each AND something to
    // follow, even when the client condition is empty.
    abre(QStringLiteral("SELECT D.PK_DESCON, D.DB, D.%1, D.CONTA, D.BANCO, D.AGENCIA, D.RECUR, D.BALCO, D.EMPRESA, "
                        "E.NOME FROM DESCON D INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA")
                 .arg(QLatin1String(kColunaEnvioConta))
             + FiltroCliente(m_cliente, QStringLiteral("E")) + QStringLiteral(" WHERE 1 = 1")
             + FiltroCliente(m_cliente, QStringLiteral("D")) + condicao + QStringLiteral(" ORDER BY D.CONTA"),
         params);
}

void ListaContasCorrentes::ajustaCampos()
{
    orb::TClientDataSet &c = m_lista.cds;
    const struct {
        const char *campo, *titulo;
    } titulos[] = {{kColunaEnvioConta, "Data"}, {"CONTA", "Conta"}, {"BANCO", "Banco"}, {"AGENCIA", "Agencia"},
                   {"RECUR", "Título"},         {"BALCO", "Plano"}, {"EMPRESA", "EP"},  {"NOME", "Entidade"}};
    for (const auto &t : titulos)
        c.fieldByName(QLatin1String(t.campo)).setDisplayLabel(QString::fromUtf8(t.titulo));
    for (const char *oculto : {"PK_DESCON", "DB"})
        c.fieldByName(QLatin1String(oculto)).setVisible(false);
    // The name is the entity's, and the account the row's own number.
    for (const char *fixo : {"NOME", "CONTA"}) {
        // Without pfInUpdate the field stays out of the UPDATE. NOME comes from TABEMPRESA, so
        // confereEntidade can change it on screen without it being written to DESCON.
        orb::ds::Field &f = c.fieldByName(QLatin1String(fixo));
        f.setReadOnly(true);
        f.setProviderFlags(f.providerFlags() & orb::ds::ProviderFlags(~orb::ds::pfInUpdate));
    }
}

void ListaContasCorrentes::Abre() { abreCom(QString(), {}); }

// Each filter counts only when given: an empty account or an entity of 0 or less adds no
// condition, and with neither the result is that of Abre.
void ListaContasCorrentes::Filtra(const QString &conta, int empresa)
{
    QString condicao;
    Params params;
    if (!conta.isEmpty()) {
        // "x" finds 23456-X: letters of an account number in either case.
        condicao += QStringLiteral(" AND ") + ContemTexto(QStringLiteral("D.CONTA"), QStringLiteral("CONTA"), conta);
        // The name bound here must be the one handed to ContemTexto above.
        params.push_back({QStringLiteral("CONTA"), Value(conta)});
    }
    if (empresa > 0) {
        condicao += QStringLiteral(" AND D.EMPRESA = :EMPRESA");
        params.push_back({QStringLiteral("EMPRESA"), Value(empresa)});
    }
    abreCom(condicao, params);
}

QString RetornaDazarUemDigito(const QString &conta)
{
    // The last character is taken as the check digit and dropped: 23456-X gives 23456. An account
    // ending in a space gives an empty text, since dropping the space would leave the digit in the
    // number.
    if (conta.isEmpty() || conta.back().toUpper().isSpace())
        return QString();
    return orb::exporta::SoNumeros(conta.chopped(1));
}

QString ListaContasCorrentes::TextoDiario()
{
    orb::TClientDataSet &c = m_lista.cds;
    QString conta, agencia;
    if (c.active() && !c.isEmpty()) {
        conta = c.fieldByName(QStringLiteral("CONTA")).asString();
        agencia = c.fieldByName(QStringLiteral("AGENCIA")).asString();
    }
    // A closed or empty list leaves both texts empty, and RetornaAgencia is then not called. An
    // account with a blank agency still goes through it.
    const bool vazio = conta.isEmpty() && agencia.isEmpty();
    return QStringLiteral("CONTA: ") + conta + QStringLiteral("\r\rAGENCIA: ")
           + (vazio ? QString() : orb::exporta::RetornaAgencia(agencia)) + QStringLiteral("\rCONTA_XML: ")
           + RetornaDazarUemDigito(conta)
           + QStringLiteral("\rDIGITO: ")
           // The check digit: the account's last character, upper-cased.
           + orb::exporta::UltimoCaractere(conta);
}

// --- Staged suppliers -------------------------------------------------------------

ListaFornecedores::ListaFornecedores(orb::db::Connection &conexao, TCadCli *cliente)
    : ListaReferencias(QStringLiteral("cdsFornecedor"), conexao, cliente, QStringLiteral("REF"))
{
    m_lista.dsp.setResolveToTable(QStringLiteral("VIDUDE_FORNECEDOR"));
    m_lista.dsp.nameRow = orb::cadastros::NomeDoRegistro(
        {{QStringLiteral("CPF/CNPJ"), QStringLiteral("CPFCNPJ")}, {QStringLiteral("Nome"), QStringLiteral("NOME")}});
    m_lista.cds.beforePost = [this](orb::ds::DataSet &ds) { confereReferencia(ds); };
}

void ListaFornecedores::confereReferencia(orb::ds::DataSet &ds)
{
    if (!m_cliente)
        return;
    const QString ref = ds.fieldByName(QStringLiteral("REF")).asString().trimmed();
    const QStringList refs = ReferenciasDoAno(m_cliente->Exercicio());
    // An empty reference passes, so the field can be cleared. Otherwise it must be one of the
    // year's twelve: for 2024, 03.2024 passes while 3.2024 and 03.2023 are refused.
    if (ref.isEmpty() || refs.contains(ref))
        return;
    MessageBox(QStringLiteral("Referência %1 Inválida! Informe uma Referência de %2 a %3.")
                   .arg(ref, refs.first(), refs.last()),
               QStringLiteral("Atenção"), MB_ICONWARNING | MB_OK);
    throw orb::ds::EAbort();
}

namespace {

void titulosFornecedores(orb::TClientDataSet &c)
{
    c.fieldByName(QStringLiteral("REF")).setDisplayLabel(QStringLiteral("Referência"));
    c.fieldByName(QStringLiteral("CPFCNPJ")).setDisplayLabel(QStringLiteral("CPF/CNPJ"));
    c.fieldByName(QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Nome"));
    c.fieldByName(QStringLiteral("CIDADE")).setDisplayLabel(QStringLiteral("Cidade"));
    c.fieldByName(QStringLiteral("EMPRESA")).setVisible(false);
    c.fieldByName(QStringLiteral("DB")).setVisible(false);
    // The key of the row is never rewritten; the client is part of it.
    for (const char *fixo : {"CPFCNPJ", "EMPRESA", "DB"}) {
        // With pfInKey on the three fields the row to update is found by them together; a change
        // to this set changes which rows an edit reaches.
        orb::ds::Field &f = c.fieldByName(QLatin1String(fixo));
        f.setReadOnly(true);
        f.setProviderFlags((f.providerFlags() | orb::ds::pfInKey) & orb::ds::ProviderFlags(~orb::ds::pfInUpdate));
    }
}

const char *const kSqlFornecedores =
    "SELECT F.REF, F.CPFCNPJ, F.NOME, F.CIDADE, F.EMPRESA, F.DB FROM VIDUDE_FORNECEDOR F";

} // namespace

void ListaFornecedores::Abre()
{
    // The statement has no condition yet, so the client filter is joined by WHERE here, where
    // Filtra uses AND. Without a client structure the filter is empty and the whole table is
    // listed.
    abre(QLatin1String(kSqlFornecedores)
             + (m_cliente ? m_cliente->FiltraDB(QStringLiteral("F"), QStringLiteral("WHERE"))
                          : orb::db::ClientCondition())
             + QStringLiteral(" ORDER BY F.REF, F.NOME"),
         {});
}

void ListaFornecedores::ajustaCampos() { titulosFornecedores(m_lista.cds); }

void ListaFornecedores::Filtra(const QString &nome, const QString &cpfcnpj)
{
    // Unlike Abre, this leaves out suppliers with a null or blank reference, even when both
    // filters are empty.
    QString sql =
        QLatin1String(kSqlFornecedores) + QStringLiteral(" WHERE TRIM(COALESCE(F.REF, '')) <> ''")
        + (m_cliente ? m_cliente->FiltraDB(QStringLiteral("F"), QStringLiteral("AND")) : orb::db::ClientCondition());
    Params params;
    if (!cpfcnpj.trimmed().isEmpty()) {
        // Digits with digits: the staged numbers keep their marks (516218700001-19).
        const QString digitos = ApenasDigitos(cpfcnpj);
        // A text with no digit is compared with the column as stored; reduced to digits it would
        // become %% and match every number. So 12.345 looks for %12345% among the column's digits,
        // and a lone hyphen looks for %-% in the raw text.
        sql += QStringLiteral(" AND ")
               + (digitos.isEmpty() ? QStringLiteral("F.CPFCNPJ") : DigitosSql(QStringLiteral("F.CPFCNPJ")))
               + QStringLiteral(" LIKE :CPFCNPJ");
        params.push_back({QStringLiteral("CPFCNPJ"), Value(u'%' + (digitos.isEmpty() ? cpfcnpj : digitos) + u'%')});
    }
    if (!nome.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + ContemTexto(QStringLiteral("F.NOME"), QStringLiteral("NOME"), nome);
        params.push_back({QStringLiteral("NOME"), Value(nome)});
    }
    abre(sql + QStringLiteral(" ORDER BY F.REF, F.NOME"), params);
}

// --- One register row ---------------------------------------------------------

namespace {

// What a group needs: its table, its key column, and the messages for an empty code and for one
// not found. Table and column are pasted into the SQL as text, so they must stay fixed literals
// and never come from what was typed.
struct TabelaAcerto {
    const char *tabela, *coluna, *pedido, *naoEncontrado;
};

TabelaAcerto tabelaDe(GrupoAcerto g)
{
    switch (g) {
    case GrupoAcerto::Programa:
        return {"TABPROGRAMA", "PROGRAMA", "Digite um Programa Antes de Executar ...",
                "Programa Não Encontrado, Verifique a Existencia desse Programa"};
    case GrupoAcerto::Acao:
        return {"TABPROJATIV", "PROJATIV", "Digite uma Ação Antes de Executar ...",
                "Ação Não Encontrada, Verifique a Existencia dessa Ação"};
    case GrupoAcerto::Unidade:
        return {"TABUNIDADE", "CODLO", "Digite uma Unidade Antes de Executar ...",
                "Unidade Não Encontrada, Verifique a Existencia dessa Unidade"};
    // Leaves the switch for the return below it, so the function has a result whatever value it is
    // given.
    case GrupoAcerto::Ficha: break;
    }
    return {"DESDIS", "FICHA", "Digite uma Ficha Antes de Executar ...",
            "Ficha Não Encontrada, Verifique a Existencia dessa Ficha"};
}

} // namespace

QDate DataDaReferencia(const QString &referencia)
{
    const QStringList partes = referencia.trimmed().split(u'.');
    // The lengths are checked before the numbers: 03.2024 gives 1 March 2024, while 3.2024 and
    // 03.24 give an invalid date. 13.2024 passes these tests but also makes an invalid QDate, so
    // callers have to test isValid.
    if (partes.size() != 2 || partes[0].size() != 2 || partes[1].size() != 4)
        return {};
    bool okMes = false, okAno = false;
    const int mes = partes[0].toInt(&okMes), ano = partes[1].toInt(&okAno);
    if (!okMes || !okAno)
        return {};
    return QDate(ano, mes, 1);
}

// Checks the reference, the code and the row's existence in that order, each with its own message
// and result. Only then is DT_INSERIR set to the first day of the reference's month. Whatever is
// thrown on the way, a malformed reference included, ends in one message and Erro.
ResultadoAcerto ExecutaAcerto(orb::db::Connection &conexao, TCadCli *cliente, GrupoAcerto grupo, const QString &codigo,
                              const QString &referencia)
{
    const TabelaAcerto t = tabelaDe(grupo);
    if (referencia.trimmed().isEmpty()) {
        ShowMessage(kSemReferencia);
        return ResultadoAcerto::SemReferencia;
    }
    if (codigo.isEmpty()) {
        ShowMessage(QString::fromUtf8(t.pedido));
        return ResultadoAcerto::SemCodigo;
    }
    try {
        Value chave(codigo);
        // Only FICHA is bound as a number; the other keys stay text, so leading zeros in them are
        // kept.
        if (grupo == GrupoAcerto::Ficha) {
            bool ok = false;
            const int ficha = codigo.trimmed().toInt(&ok);
            if (!ok)
                throw std::invalid_argument("ficha");
            chave = Value(ficha);
        }
        const QDate data = DataDaReferencia(referencia);
        if (!data.isValid())
            throw std::invalid_argument("referencia");
        orb::db::Connection &c = Conectada(conexao, cliente);
        // A typed code longer than the column is simply not found.
        const QString valor =
            grupo == GrupoAcerto::Ficha
                ? QStringLiteral(":CODIGO")
                : QStringLiteral("CAST(:CODIGO AS VARCHAR(%1))").arg(std::max<qsizetype>(1, codigo.size()));
        // One condition serves both the count and the update, so the update aims at the rows just
        // counted, and all rows of the client with that code take the date. A text code is cast to
        // its own length: 0012 becomes VARCHAR(4).
        const QString onde =
            QStringLiteral(" WHERE %1 = %2").arg(QLatin1String(t.coluna), valor) + FiltroCliente(cliente, QString());
        const Params p{{QStringLiteral("CODIGO"), chave}};
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t.tabela) + onde, p).toInt() == 0) {
            Aviso(QString::fromUtf8(t.naoEncontrado));
            return ResultadoAcerto::NaoEncontrado;
        }
        c.execute(QStringLiteral("UPDATE %1 SET DT_INSERIR = :DATA").arg(QLatin1String(t.tabela)) + onde,
                  {{QStringLiteral("DATA"), Value(data)}, {QStringLiteral("CODIGO"), chave}});
    } catch (const std::exception &) {
        MessageBox(kErroAcerto, QStringLiteral("ATENÇÃO"), MB_ICONWARNING | MB_OK);
        return ResultadoAcerto::Erro;
    }
    Aviso(QStringLiteral("Operação Efetuada Com Sucesso!"));
    return ResultadoAcerto::Feito;
}

ResultadoAcerto AcertaTodasContas(orb::db::Connection &conexao, TCadCli *cliente, const QString &referencia)
{
    if (referencia.trimmed().isEmpty()) {
        ShowMessage(kSemReferencia);
        return ResultadoAcerto::SemReferencia;
    }
    try {
        // The reference is read before the connection is touched, so a malformed one fails with
        // nothing begun.
        const QDate data = DataDaReferencia(referencia);
        if (!data.isValid())
            throw std::invalid_argument("referencia");
        orb::db::Connection &c = Conectada(conexao, cliente);
        const Params p{{QStringLiteral("DATA"), Value(data)}};
        // DESCON and CONPLA take the date together: an exception in either update skips Confirma.
        orb::db::EscritaAtomica escrita(c);
        // The client filter is the only condition, so dates already set are overwritten too.
        // Without a client structure there is no condition at all and the update covers the whole
        // table.
        c.execute(QStringLiteral("UPDATE DESCON SET %1 = :DATA").arg(QLatin1String(kColunaEnvioConta))
                      + FiltroCliente(cliente, QString(), QStringLiteral("WHERE")),
                  p);
        c.execute(QStringLiteral("UPDATE CONPLA SET DT_INSERIR = :DATA")
                      + FiltroCliente(cliente, QString(), QStringLiteral("WHERE")),
                  p);
        escrita.Confirma();
    } catch (const std::exception &) {
        MessageBox(kErroAcerto, QStringLiteral("ATENÇÃO"), MB_ICONWARNING | MB_OK);
        return ResultadoAcerto::Erro;
    }
    Aviso(QStringLiteral("Operação Efetuada Com Sucesso!"));
    return ResultadoAcerto::Feito;
}

// --- Look-up dialog ------------------------------------------------------------

ConsultaAcerto ConsultaDoGrupo(GrupoAcerto grupo, TCadCli *cliente)
{
    // Joins with AND, so each use has to follow an ON or a WHERE that already holds a condition.
    const auto f = [cliente](const QString &a) { return FiltroCliente(cliente, a); };
    switch (grupo) {
    case GrupoAcerto::Programa:
        // P's client condition sits in the ON: a programme without a match there is still listed,
        // with no name. In the WHERE it would drop those rows.
        return {QStringLiteral("SELECT DISTINCT T.PROGRAMA, P.NOME, P.OBJETIVOS, T.DT_INSERIR FROM TABPROGRAMA T "
                               "LEFT JOIN PPATABPROGRAMAS P ON P.PROGRAMA = T.PROGRAMA")
                    + f(QStringLiteral("P")) + QStringLiteral(" WHERE 1 = 1") + f(QStringLiteral("T")),
                QStringLiteral(" AND UPPER(CAST(T.PROGRAMA AS VARCHAR(40))) LIKE "), QStringLiteral("PROGRAMA"),
                QString()};
    case GrupoAcerto::Acao:
        return {QStringLiteral("SELECT DISTINCT T.PROJATIV, T.NOME, T.DT_INSERIR FROM TABPROJATIV T WHERE 1 = 1")
                    + f(QStringLiteral("T")),
                QStringLiteral(" AND UPPER(CAST(T.PROJATIV AS VARCHAR(40))) LIKE "), QStringLiteral("PROJATIV"),
                QString()};
    case GrupoAcerto::Unidade:
        // DISTINCT folds the repeats that the join brings when a unit has several rows in DESORC.
        return {QStringLiteral("SELECT DISTINCT T.CODLO, T.NOME, T.DT_INSERIR FROM TABUNIDADE T LEFT JOIN DESORC O "
                               "ON O.CODLO = T.CODLO")
                    + f(QStringLiteral("O")) + QStringLiteral(" WHERE 1 = 1") + f(QStringLiteral("T")),
                QStringLiteral(" AND UPPER(CAST(T.CODLO AS VARCHAR(40))) LIKE "), QStringLiteral("CODLO"), QString()};
    case GrupoAcerto::Ficha: break;
    }
    // Here the text is searched in CATEC while the field named is FICHA; in the other groups both
    // are the same column.
    return {QStringLiteral("SELECT DISTINCT DESDIS.FICHA, DESDIS.CATEC, DESDIS.DT_INSERIR FROM DESDIS WHERE "
                           "DESDIS.EXTRA = 'N'")
                + f(QStringLiteral("DESDIS")),
            QStringLiteral(" AND UPPER(CAST(DESDIS.CATEC AS VARCHAR(40))) LIKE "), QStringLiteral("FICHA"),
            QStringLiteral("Consulta - CATEC")};
}

ComandoConsulta MontaConsulta(const QString &filtro, const QString &campo, const QString &texto)
{
    if (texto.isEmpty())
        return {filtro, {}};
    // The pattern is bound as a text as long as itself: a code typed whole
    // never overflows the column's own width.
    const QString padrao = u'%' + texto.toUpper() + u'%';
    // campo has to end in LIKE, as the texts of ConsultaDoGrupo do, since the pattern follows it
    // directly. Typing ab1 binds %AB1% as VARCHAR(5); the upper case matches the UPPER around the
    // column.
    return {filtro + campo + QStringLiteral("CAST(:PADRAO AS VARCHAR(%1))").arg(padrao.size()),
            {{QStringLiteral("PADRAO"), Value(padrao)}}};
}

std::vector<int> DimensionaColunas(const std::vector<ColunaGrade> &colunas, int larguraCliente, int larguraGrade,
                                   int larguraSeisLetras, bool linhasColunas, bool indicador)
{
    std::vector<int> larguras;
    if (colunas.empty())
        return larguras;
    const int n = int(colunas.size());
    // Kept in long long so that resto times tamanho below is worked out wide and only the quotient
    // returns to int.
    long long total = 0, tamanhos = 0;
    for (const ColunaGrade &c : colunas) {
        larguras.push_back(c.larguraTitulo);
        total += c.larguraTitulo;
        tamanhos += c.tamanho;
    }
    // Lines and indicator count as used width, so that the columns do not share out the space
    // these occupy.
    if (linhasColunas)
        total += n;
    if (indicador)
        total += 11;
    // With no sizes to share by, the division below would be by zero. The columns then split the
    // grid evenly: 500 wide less 60, over 4 columns, gives 110 each.
    if (tamanhos == 0) {
        for (int &l : larguras)
            l = (larguraGrade - larguraSeisLetras) / n;
        return larguras;
    }
    // What the titles leave is shared in proportion to tamanho. In 400 with titles of 50 and 70,
    // sizes 10 and 30 and no extras, 280 remain: 70 and 210 are added, giving 120 and 280. When
    // the titles need more than there is, resto is negative and the columns shrink in the same
    // proportion. Division cuts fractions, so the sum can miss the width by a few pixels.
    const long long resto = larguraCliente - total;
    for (int i = 0; i < n; ++i)
        larguras[std::size_t(i)] += int(resto * colunas[std::size_t(i)].tamanho / tamanhos);
    return larguras;
}

} // namespace orb::registros
