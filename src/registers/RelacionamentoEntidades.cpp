/*
 * Relates each entity and each budget unit in use to the court's codes and saves the edits. Both
 * classes follow one path: Mostra opens a client data set, an afterOpen handler leaves only the
 * court columns writable, a Define method edits and posts the current row, and Salva passes the
 * pending changes to GravaComTravasLiberadas. They differ in when they save: posting an entity row
 * runs Salva from afterPost, while posted unit rows stay pending until Salva is called. Mostra has
 * to come first, because the other methods do nothing on a closed data set.
 */
#include "registers/RelacionamentoEntidades.h"

#include "registers/ConflitoGravacao.h"

#include "core/Dialogs.h"
#include "registers/CondicoesSQL.h"
#include "registers/PesquisasCadastro.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orb::cadastros {

// A record is listed from the year in its "desde" onwards, so one with desde 2025 is left out for
// 2024 and present for 2025. A record without "desde" counts as 0 and is listed for all fiscal
// years. Text that does not parse as JSON gives an empty list, not an error.
QStringList ClassesUnidade(int exercicio)
{
    QStringList itens;
    for (const QJsonValue &v :
         QJsonDocument::fromJson(DadosRelacionamento(QStringLiteral("classes_unidade.json"))).array()) {
        const QJsonObject o = v.toObject();
        if (exercicio >= o.value(u"desde").toInt(0))
            itens << o.value(u"texto").toString();
    }
    return itens;
}

// Item texts have to begin with a code exactly one character long, since the rest is dropped. An
// empty item gives an empty string, which DefineClasse then stores as the class.
QString CodigoDoItem(const QString &item) { return item.left(1); }

namespace {

// Held as UTF-8 bytes because of the accented letters, so both Salva methods decode it with
// fromUtf8 before adding the error text.
const char *const kFalha = "Não Foi Possivel Salvar o Relacionamento:";

void finalizaSemGravar(orb::ds::DataSet &ds)
{
    // The rows can only be edited: nothing else reaches the change log.
    RecusaInclusao(ds);
    // Throwing from the before-event stops the delete. EAbort is the exception both Salva methods
    // catch without showing a message.
    ds.beforeDelete = [](orb::ds::DataSet &) { throw orb::ds::EAbort(); };
}

} // namespace

// --- Entities ---------------------------------------------------------------

TRelacionamentoEntidades::TRelacionamentoEntidades(orb::db::Connection &conexao, int exercicio)
    : cdsEntidade(orb::DataSetTrio::Kind{QStringLiteral("Empresa")}, &conexao), m_conexao(conexao),
      m_exercicio(exercicio)
{
    finalizaSemGravar(cdsEntidade.cds);
    // The rule names the two writable columns, not the locked ones. The query is a select *, so a
    // column added to the table later comes up read-only without a change here.
    cdsEntidade.cds.afterOpen = [](orb::ds::DataSet &ds) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const QString n = ds.field(i).fieldName();
            ds.field(i).setReadOnly(n != u"CODAUDESP" && n != u"CODLO_ORB");
        }
    };
    // Every post of an entity row is saved at once.
    cdsEntidade.cds.afterPost = [this](orb::ds::DataSet &) {
        // Salva itself posts a row still in edit through checkBrowseMode, which fires this handler
        // again. The flag keeps that inner post from starting a second save inside the first.
        if (!m_salvando)
            Salva();
    };
}

void TRelacionamentoEntidades::Mostra()
{
    // DoCliente gets "WHERE" as its leading word because this statement has no condition for it to
    // continue.
    cdsEntidade.Abre(QStringLiteral("select * from TABEMPRESA") + DoCliente("", "WHERE"));
    cdsEntidade.cds.first();
}

void TRelacionamentoEntidades::DefineUnidade(const std::optional<QString> &unidade)
{
    orb::ds::ClientDataSet &ds = cdsEntidade.cds;
    if (!ds.active() || ds.isEmpty())
        return;
    // A cancelled search changes nothing.
    if (!unidade)
        return;
    // The post fires afterPost, so Salva has already run and shown its outcome when this method
    // returns. An empty string is not a cancelled search: it clears the unit, and unidadeConhecida
    // accepts an empty unit.
    ds.edit();
    ds.fieldByName(QStringLiteral("CODLO_ORB")).setAsString(*unidade);
    ds.post();
}

bool TRelacionamentoEntidades::unidadeConhecida(const QString &unidade)
{
    // The tests run from cheapest to dearest and stop at the first that holds: an empty unit, a
    // unit registered for the client, then a unit in use in the fiscal year. Blanks are trimmed on
    // both sides of the comparison, so " 0201 " matches a stored "0201".
    const QString u = unidade.trimmed();
    return u.isEmpty()
           || m_conexao
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM TABUNIDADE WHERE TRIM(CODLO) = :C") + DoCliente(""),
                              {{QStringLiteral("C"), orb::Value(u)}})
                      .toInt()
                  > 0
           || UnidadeEmUso(m_conexao, m_exercicio, u);
}

bool TRelacionamentoEntidades::unidadesConhecidas()
{
    orb::ds::ClientDataSet &ds = cdsEntidade.cds;
    // With nothing pending there is nothing to check, and the scan and its queries are skipped.
    if (ds.changeCount() == 0)
        return true;
    // The scan below moves the cursor, and Salva reads the current entity afterwards, so the
    // position is kept to be put back.
    const orb::ds::Bookmark marca = ds.bookmark();
    std::optional<QString> recusa;
    ds.disableControls();
    for (ds.first(); !ds.eof() && !recusa; ds.next()) {
        const orb::ds::Field &u = ds.fieldByName(QStringLiteral("CODLO_ORB"));
        // Only changed rows are checked. An unknown unit that was already stored and has not been
        // touched does not hold up the saving of other rows.
        if (ds.updateStatus() == orb::ds::UpdateStatus::Unmodified || unidadeConhecida(u.asString()))
            continue;
        // Named with its entity and column: a code typed in another column
        // is not what is wrong.
        recusa =
            QStringLiteral("A Unidade Orçamentária %1 da Entidade %2 (coluna \"%3\") não Existe no Orçamento nem "
                           "entre as Unidades Orçamentárias em uso!\rInforme o Código de uma Unidade (F2 ou [...] "
                           "Pesquisa a Unidade).\r\rNada foi gravado: o que foi digitado continua na linha.")
                .arg(u.asString().trimmed(), ds.fieldByName(QStringLiteral("EMPRESA")).asString(), u.displayLabel());
        // Leaving here skips the ds.next() of the loop, so the cursor stays on the refused row,
        // the one the message names.
        break;
    }
    // The position goes back only when all changed rows passed. After a refusal the user is left
    // on the row to correct.
    if (!recusa && ds.bookmarkValid(marca))
        ds.gotoBookmark(marca);
    ds.enableControls();
    if (!recusa)
        return true;
    // Shown after the controls are enabled again, so the grid can already stand on the refused row
    // behind the dialog.
    MessageDlg(*recusa, mtWarning, mbOK);
    return false;
}

bool TRelacionamentoEntidades::Salva()
{
    orb::ds::ClientDataSet &ds = cdsEntidade.cds;
    if (!ds.active() || m_salvando)
        return false;
    // Set before checkBrowseMode, whose post would otherwise enter this method again through
    // afterPost.
    m_salvando = true;
    // Clears the flag on every way out, the returns inside the try block included. A flag left set
    // after a refused save would make each later call return false at the first test.
    struct Fim {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_salvando};
    try {
        // Posts a row still in edit, so that the unit check and the save below see what was typed
        // in it.
        ds.checkBrowseMode();
        if (!unidadesConhecidas())
            return false;
        // The entity whose lock dates are lifted is that of the current row, read after
        // unidadesConhecidas has put the cursor back. An empty list gives no entity.
        const std::optional<int> empresa =
            ds.isEmpty() ? std::nullopt : std::optional<int>(ds.fieldByName(QStringLiteral("EMPRESA")).asInteger());
        // The columns written are the two the constructor leaves writable, and EMPRESA is the key.
        // A column opened for editing has to be added in both places, or its edits are not listed
        // for the save.
        GravaComTravasLiberadas(m_conexao, empresa,
                                {{&ds,
                                  {QStringLiteral("TABEMPRESA"),
                                   {QStringLiteral("EMPRESA")},
                                   {QStringLiteral("CODAUDESP"), QStringLiteral("CODLO_ORB")},
                                   {},
                                   NomeDoRegistro({{QStringLiteral("Entidade"), QStringLiteral("EMPRESA")},
                                                   {QStringLiteral("Nome"), QStringLiteral("NOME")}})}}});
    } catch (const orb::ds::EAbort &) {
        return false;
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(kFalha) + u'\r' + MensagemDe(e), mtError, mbOK);
        return false;
    }
    MessageDlg(QStringLiteral("Informações Salvas com Sucesso!"), mtInformation, mbOK);
    return true;
}

// --- Budget units -----------------------------------------------------------

TRelacionamentoUnidades::TRelacionamentoUnidades(orb::db::Connection &conexao, int exercicio)
    : cdsUnidade(orb::DataSetTrio::Kind{QStringLiteral("Unidade")}, &conexao), m_conexao(conexao),
      m_exercicio(exercicio)
{
    // No afterPost is set here, unlike for the entities: a posted class waits in the change log
    // for Salva.
    finalizaSemGravar(cdsUnidade.cds);
    cdsUnidade.cds.afterOpen = [](orb::ds::DataSet &ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.field(i).setReadOnly(ds.field(i).fieldName() != u"CODORB");
    };
}

// The COALESCE tests drop null and empty unit codes alike. IS NOT DISTINCT FROM also matches two
// null DB values, where a plain = would lose the row. The year is written into the date text, so
// 2024 gives '01.01.2024'.
void TRelacionamentoUnidades::Mostra()
{
    // The units in use: of budget expense records, previous units of
    // commitments, units of what was payable on the first day of the year,
    // and the entities' own units.
    // All of the client's (the left joins keep to it on their ON clause).
    const QString emUso[] = {
        QStringLiteral("SELECT DISTINCT U.CODLO FROM DESDIS D INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA")
            + DoCliente("E") + QStringLiteral(" INNER JOIN TABUNIDADE U ON U.CODLO = D.CODLO") + DoCliente("U")
            + QStringLiteral(" WHERE D.EXTRA = 'N' AND COALESCE(D.CODLO, '') <> ''") + DoCliente("D"),
        QStringLiteral("SELECT DISTINCT A.CODLO_ANT FROM DESPES A INNER JOIN TABUNIDADE U ON U.CODLO = A.CODLO_ANT")
            + DoCliente("U") + QStringLiteral(" LEFT JOIN DESDIS B ON B.FICHA = A.FICHA") + DoCliente("B")
            + QStringLiteral(" LEFT JOIN TABEMPRESA E ON E.EMPRESA = B.EMPRESA") + DoCliente("E")
            + QStringLiteral(" WHERE E.EMPRESA IS NOT NULL AND COALESCE(A.CODLO_ANT, '') <> ''") + DoCliente("A"),
        QStringLiteral("SELECT DISTINCT A.CODLO_ANT FROM CALCULA_APAGAR('01.01.%1') Z "
                       "INNER JOIN DESDIS B ON B.FICHA = Z.FICHA AND B.DB IS NOT DISTINCT FROM Z.DB")
                .arg(m_exercicio)
            + DoCliente("B") + QStringLiteral(" INNER JOIN DESPES A ON A.PKEMP = Z.PKEMP") + DoCliente("A")
            + QStringLiteral(" WHERE B.BALCO LIKE '3211%' AND Z.VADEM > 0 AND COALESCE(A.CODLO_ANT, '') <> ''"),
        QStringLiteral("SELECT CODLO_ORB FROM TABEMPRESA WHERE COALESCE(CODLO_ORB, '') <> ''") + DoCliente(""),
    };
    QStringList uniao, condicoes;
    // Each select serves twice: as a branch of the UNION that tells whether there is a unit at
    // all, and inside an IN that picks the rows to show. It therefore has to return the unit code
    // as its single column.
    for (const QString &s : emUso) {
        uniao << s;
        condicoes << QStringLiteral("CODLO IN (") + s + u')';
    }
    // Closed before the test, so that when no unit is found the grid is empty and does not keep
    // the rows of an earlier call.
    cdsUnidade.cds.close();
    if (m_conexao.query(uniao.join(QStringLiteral(" UNION "))).isEmpty()) {
        ShowMessage(QStringLiteral("Nenhuma Unidade Orçamentária foi Encontrada Nessa Base de Dados!"));
        return;
    }
    // The parentheses keep the client's condition over all the ORed parts; without them AND would
    // bind to the last IN alone. PODER, ORGAO and UNIDADE must stay in the select, as they are the
    // key of the save and the parameters of EntidadeDaUnidade.
    cdsUnidade.Abre(QStringLiteral("SELECT PODER, ORGAO, UNIDADE, CODLO, NOME, CODORB FROM TABUNIDADE WHERE (")
                    + condicoes.join(QStringLiteral(" OR ")) + QStringLiteral(")") + DoCliente("")
                    + QStringLiteral(" ORDER BY CODLO"));
}

void TRelacionamentoUnidades::DefineClasse(const QString &item)
{
    orb::ds::ClientDataSet &ds = cdsUnidade.cds;
    if (!ds.active() || ds.isEmpty())
        return;
    ds.edit();
    ds.fieldByName(QStringLiteral("CODORB")).setAsString(CodigoDoItem(item));
    ds.post();
}

std::optional<int> TRelacionamentoUnidades::EntidadeDaUnidade()
{
    orb::ds::ClientDataSet &ds = cdsUnidade.cds;
    if (!ds.active() || ds.isEmpty())
        return std::nullopt;
    // Hands the field values over as they are, not as text, so the parameters keep the type of the
    // columns.
    auto v = [&](const char *n) { return ds.fieldByName(QString::fromLatin1(n)).value(); };
    const orb::Value e = m_conexao.scalar(
        QStringLiteral("SELECT FIRST 1 D.EMPRESA FROM DESDIS D INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA")
            + DoCliente("E") + QStringLiteral(" WHERE D.PODER = :PODER AND D.ORGAO = :ORGAO AND D.UNIDADE = :UNIDADE")
            + DoCliente("D"),
        {{QStringLiteral("PODER"), v("PODER")},
         {QStringLiteral("ORGAO"), v("ORGAO")},
         {QStringLiteral("UNIDADE"), v("UNIDADE")}});
    // A null result means no expense record for the unit, and is kept apart from an entity number
    // by returning nullopt.
    return e.isNull() ? std::nullopt : std::optional<int>(e.toInt());
}

bool TRelacionamentoUnidades::Salva()
{
    orb::ds::ClientDataSet &ds = cdsUnidade.cds;
    if (!ds.active())
        return false;
    try {
        ds.checkBrowseMode();
        // The entity is looked up from the row that is current now, after checkBrowseMode has
        // posted it. CODORB is the one column written, the same one the constructor leaves
        // writable.
        GravaComTravasLiberadas(m_conexao, EntidadeDaUnidade(),
                                {{&ds,
                                  {QStringLiteral("TABUNIDADE"),
                                   {QStringLiteral("PODER"), QStringLiteral("ORGAO"), QStringLiteral("UNIDADE")},
                                   {QStringLiteral("CODORB")},
                                   {},
                                   NomeDoRegistro({{QStringLiteral("Unidade"), QStringLiteral("CODLO")},
                                                   {QStringLiteral("Nome"), QStringLiteral("NOME")}})}}});
    } catch (const orb::ds::EAbort &) {
        return false;
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(kFalha) + u'\r' + MensagemDe(e));
        return false;
    }
    ShowMessage(QStringLiteral("Alteração Salva Com Sucesso!"));
    return true;
}

} // namespace orb::cadastros
