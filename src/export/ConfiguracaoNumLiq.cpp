/*
 * Keeps one client's rows of year (ANO) and quantity (QNT) in an editable dataset and stores them
 * on confirmation. Abre loads the table and, when it comes back empty, has preenche add a row for
 * each year AnosDoDiario finds. Rows added there or through the dataset pass the same two
 * handlers: novaLinha gives the defaults, antesDeGravar refuses bad values. A refusal shows its
 * message and throws EAbort, which Confirmar turns into false.
 */
#include "export/ConfiguracaoNumLiq.h"

#include "core/ClasseCadcli.h"
#include "core/Dialogs.h"
#include "platform/dataset/DataSetError.h"

#include <set>

namespace orb::exporta {

namespace {

// Doesn't return: the EAbort thrown after the box is what stops the post, so a caller needs no
// return after it and only the first failed check is told.
void informa(const QString &texto)
{
    DialogMessage m;
    m.icon = MsgIcon::Information;
    m.text = texto;
    m.buttons = mbOK;
    dialogs().show(m);
    throw orb::ds::EAbort();
}

} // namespace

// m_cliente is declared before tabela in the class, so it is already set when the SELECT's client
// filter is built from it; keep that order. Client 0 counts as a client; only a negative number
// falls back to the current one.
ConfiguracaoNumLiq::ConfiguracaoNumLiq(orb::db::Connection &conexao)
    // The client the attachment works for; the program's when it names none.
    : m_cliente(conexao.client() >= 0 ? conexao.client() : orb::InterceptSettings::currentClient()),
      tabela(QStringLiteral("CDS"), &conexao,
             QStringLiteral("SELECT * FROM ORBQZ_NUM_LIQUIDACAO")
                 + FiltroClienteDB(m_cliente, QString(), QStringLiteral("WHERE")) + QStringLiteral("\r\nORDER BY ANO")),
      m_conexao(conexao)
{
    // Both handlers capture this, so the object must stay at its address while the dataset can
    // call them.
    tabela.cds.onNewRecord = [this](orb::ds::DataSet &d) { novaLinha(d); };
    tabela.cds.beforePost = [this](orb::ds::DataSet &d) { antesDeGravar(d); };
}

ConfiguracaoNumLiq::~ConfiguracaoNumLiq() { Fecha(); }

void ConfiguracaoNumLiq::Fecha()
{
    if (tabela.cds.active())
        tabela.cds.close();
}

void ConfiguracaoNumLiq::novaLinha(orb::ds::DataSet &d)
{
    // The default has to satisfy antesDeGravar, since preenche posts rows with only the year set:
    // 7 passes the minimum of 5.
    d.fieldByName(QStringLiteral("QNT")).setAsInteger(7);
    if (auto *db = d.findField(QStringLiteral("DB")))
        if (m_cliente >= 0)
            db->setAsInteger(m_cliente);
    if (auto *pk = d.findField(QStringLiteral("PK_ORBQZ_NUM_LIQUIDACAO")))
        pk->setAsInteger(-1);
}

void ConfiguracaoNumLiq::antesDeGravar(orb::ds::DataSet &d)
{
    const orb::ds::Field &ano = d.fieldByName(QStringLiteral("ANO"));
    const orb::ds::Field &qnt = d.fieldByName(QStringLiteral("QNT"));
    // Blank values are tested before the number, so an empty quantity gets its own message instead
    // of the one about the minimum. A quantity of 4 is refused, 5 is accepted.
    if (ano.isNull() || ano.asString().trimmed().isEmpty())
        informa(QStringLiteral("Ano é campo obrigatório!"));
    if (qnt.isNull() || qnt.asString().trimmed().isEmpty())
        informa(QStringLiteral("Quantidade é campo obrigatório!"));
    if (qnt.asInteger() < 5)
        informa(QStringLiteral("Quantidade mínima de caracter é 5!"));
}

QStringList ConfiguracaoNumLiq::AnosDoDiario()
{
    const auto db = [this](const char *alias) { return FiltroClienteEntre(m_cliente, QLatin1String(alias)); };
    const orb::db::ResultSet r = m_conexao.query(
        QStringLiteral("SELECT DISTINCT A.ANO_DOC FROM CONDIA_ORB A INNER JOIN CONPLA_ORB B ON B.BALCO = A.BALCO")
        + db("B") + QStringLiteral("INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG") + db("E")
        + QStringLiteral("WHERE TRIM(SUBSTRING(B.ESPECIFIC FROM 1 FOR 4)) = '(20)' AND A.SEQ_VIDUDE IS NOT NULL "
                         "AND A.IE < 32 AND A.ANO_DOC IS NOT NULL")
        + db("A") + QStringLiteral(" ORDER BY A.ANO_DOC"));
    QStringList anos;
    for (const auto &l : r.rows)
        anos << l[0].toString();
    return anos;
}

void ConfiguracaoNumLiq::preenche()
{
    orb::TClientDataSet &c = tabela.cds;
    // Compared as numbers, so two texts that trim to the same year add one row.
    std::set<int> existentes;
    for (c.first(); !c.eof(); c.next())
        existentes.insert(c.fieldByName(QStringLiteral("ANO")).asInteger());
    bool incluiu = false;
    for (const QString &texto : AnosDoDiario()) {
        bool ok = false;
        const int ano = texto.trimmed().toInt(&ok);
        // Skips text that isn't a number, as well as zero and negative years.
        if (!ok || ano <= 0 || existentes.count(ano))
            continue;
        c.append();
        c.fieldByName(QStringLiteral("ANO")).setAsInteger(ano);
        c.post();
        existentes.insert(ano);
        incluiu = true;
    }
    // Sent once, after the loop, so a failure while adding rows leaves them all pending for Abre
    // to discard.
    if (incluiu)
        c.applyUpdates(0);
}

void ConfiguracaoNumLiq::Abre()
{
    orb::TClientDataSet &c = tabela.cds;
    c.close();
    c.open();
    if (c.isEmpty()) {
        try {
            preenche();
        } catch (...) {
            // Nothing half-stored: the rows added stay out of the table.
            if (c.state() != orb::ds::DataSetState::Browse)
                c.cancel();
            // Comes after cancel: that drops the row still being inserted, this the ones already
            // posted.
            c.cancelUpdates();
            throw;
        }
    }
    // Filling leaves the cursor on the last row added.
    c.first();
}

bool ConfiguracaoNumLiq::Confirmar()
{
    orb::TClientDataSet &c = tabela.cds;
    try {
        // The row in edit is posted first so that changeCount includes it. With nothing pending,
        // the success message still appears.
        if (c.state() == orb::ds::DataSetState::Edit || c.state() == orb::ds::DataSetState::Insert)
            c.post();
        if (c.changeCount() > 0)
            c.applyUpdates(0);
    } catch (const orb::ds::EAbort &) {
        return false; // the refusal was shown; the row stays in edit
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("As configurações não foram salvas:\r") + TextoExcecao(e), mtError, mbOK);
        return false;
    }
    MessageDlg(QStringLiteral("Configurações salvas com sucesso!"), mtInformation, mbOK);
    return true;
}

} // namespace orb::exporta
