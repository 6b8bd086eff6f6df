/*
 * Runs the life of one record beside a list of its table: Registro holds at most the row of one
 * CODIGO, cdsLista the rows to choose from. Edits and deletions first stay in Registro's change
 * log; Grava is what sends them to the database, and Exclui goes through it too. After a
 * successful save both datasets are reopened, the record before the list, because AbreLista looks
 * for the loaded code. m_conflitos is shared between the provider, which reports rows changed by
 * others, and Grava, which acts on the answers.
 */
#include "registers/CadastroBase.h"

#include "core/ClasseCadcli.h"
#include "core/ConexaoPerdida.h"
#include "core/Dialogs.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSetError.h"
#include "platform/db/Transacoes.h"

namespace orb::cadastros {

// The datasets and m_conexao fall back to dm's connection, or to null without dm. Nothing is
// opened here, so the virtual registroAberto first runs on a later open, when the derived class is
// complete.
TCadastroBase::TCadastroBase(const QString &nomeRegistro, const QString &sqlRegistro, const QString &tabela,
                             orb::db::Connection *conexao)
    : Registro(nomeRegistro, conexao ? conexao : (dm ? &dm->Conexao : nullptr), sqlRegistro),
      cdsLista(QStringLiteral("cdsLista"), conexao ? conexao : (dm ? &dm->Conexao : nullptr)),
      m_conexao(conexao ? conexao : (dm ? &dm->Conexao : nullptr)), m_tabela(tabela), m_sqlRegistro(sqlRegistro)
{
    Registro.dsp.setResolveToTable(tabela);
    // Set on each open, since AbreRegistro closes and reopens the dataset; CODIGO is marked as the
    // key by which the provider finds the row to write.
    Registro.cds.afterOpen = [this](orb::ds::DataSet &d) {
        if (orb::ds::Field *f = d.findField(QStringLiteral("CODIGO")))
            f->setProviderFlags(orb::ds::pfInUpdate | orb::ds::pfInWhere | orb::ds::pfInKey);
        registroAberto();
    };
    cdsLista.dsp.setOptions(orb::ds::poAllowCommandText | orb::ds::poReadOnly);
    Registro.dsp.onConflict = [this](const orb::ds::RowConflict &c) { return m_conflitos(c); };
    Registro.dsp.conflictDecisions = &m_conflitos.Decisoes();
}

// The handler captures this and calls a virtual method, so it is detached first. Closing here also
// ends the datasets' work while m_conflitos, to which the provider points, still exists: as a
// later member it is destroyed before Registro.
TCadastroBase::~TCadastroBase()
{
    Registro.cds.afterOpen = nullptr;
    Registro.cds.close();
    cdsLista.cds.close();
}

// Any connection other than dm's own gives -1, so a register built on one works without a client
// filter.
int TCadastroBase::Cliente() const { return dm && dm->Cadcli && m_conexao == &dm->Conexao ? dm->Cadcli->GetDB() : -1; }

orb::db::ClientCondition TCadastroBase::DoCliente(const char *alias, const char *conector) const
{
    return FiltroClienteDB(Cliente(), QLatin1String(alias), QLatin1String(conector));
}

void TCadastroBase::AbreRegistro(int codigo)
{
    orb::TClientDataSet &r = Registro.cds;
    r.close();
    // The code names a row of the client's list; the client keeps the read,
    // and the re-read after a save, to that client's rows.
    r.setCommandText(m_sqlRegistro + DoCliente(""));
    r.params().clear();
    r.params().createParam(orb::ds::FieldType::Integer, QStringLiteral("CODIGO")).setValue(orb::Value(codigo));
    r.open();
}

bool TCadastroBase::Carregado() const { return Registro.cds.active() && !Registro.cds.isEmpty(); }

// 0 stands both for no record and for a new row not yet numbered; AbreLista skips its search for
// either.
int TCadastroBase::CodigoCarregado() const
{
    return Carregado() ? Registro.cds.fieldByName(QStringLiteral("CODIGO")).asInteger() : 0;
}

// Opening code 0 first gives an active dataset to append to, with no earlier record left in it.
void TCadastroBase::Insere()
{
    AbreRegistro(0);
    Registro.cds.append();
    Registro.cds.fieldByName(QStringLiteral("CODIGO")).setAsInteger(0);
}

bool TCadastroBase::Altera()
{
    if (!Carregado())
        return false;
    Registro.cds.edit();
    return true;
}

void TCadastroBase::mostraErro(const QString &texto) const { TrataErroBanco(texto); }

// Posts the edit, applies the change log inside a transaction, then sorts the outcome: recusa is a
// refusal shown as a warning, erro a failure shown by mostraErro, and a stop at a conflict needs
// no further message. Failures reported here come back as false, not as exceptions.
bool TCadastroBase::Grava()
{
    orb::TClientDataSet &r = Registro.cds;
    // The answers and the reload flag belong to one attempt; left over, they would decide
    // conflicts of the next save.
    m_conflitos.Reinicia();
    m_recarregado = false;
    QString erro, recusa;
    try {
        if (r.state() == orb::ds::DataSetState::Edit || r.state() == orb::ds::DataSetState::Insert)
            r.post();
        // Another user's change is asked about between two runs of it.
        m_conflitos.Grava(*m_conexao, [&] {
            orb::db::Transacao gravacao(*m_conexao, orb::db::SeAberta::Conclui);
            if (r.changeCount() > 0) {
                // A pending deletion leaves the dataset empty while changeCount is still above 0,
                // so antesDeGravar is skipped for it.
                if (!r.isEmpty())
                    antesDeGravar();
                // With -1 there is no limit at which errors stop the run; the result is the number
                // of errors, so a refused row shows up here and not as an exception.
                if (r.applyUpdates(-1) > 0) {
                    erro = r.rowError();
                    if (erro.isEmpty())
                        erro = QStringLiteral("O registro não foi gravado.");
                }
            }
            if (erro.isEmpty())
                gravacao.Confirma();
        });
    } catch (const RecusaGravacao &e) {
        recusa = e.texto();
    } catch (const orb::ds::EAbort &) {
        // Stopped at the question about another user's change: the user knows.
        if (!m_conflitos.Parou())
            erro = QStringLiteral("O registro não foi gravado.");
    } catch (const std::exception &e) {
        // A row locked by another user fills both texts. That makes it a warning and also keeps it
        // out of the lost-connection check below, which requires recusa to be empty.
        erro = TextoRegistroPresoDe(e);
        if (erro.isEmpty())
            erro = TextoExcecao(e);
        else
            recusa = erro;
    }
    if (!erro.isEmpty() || !recusa.isEmpty() || m_conflitos.Parou()) {
        // The record stays in the window, to be saved once the connection is back.
        if (!erro.isEmpty() && recusa.isEmpty() && ConexaoPerdidaNaGravacao(*m_conexao))
            return false;
        // Rolled back before the boxes, so no transaction waits while the user reads.
        if (m_conexao->inTransaction())
            m_conexao->rollback();
        if (!recusa.isEmpty())
            MessageBox(recusa, QStringLiteral("Atenção"), MB_ICONWARNING | MB_OK);
        else if (!erro.isEmpty())
            mostraErro(erro);
        if (m_conflitos.Recarregar()) {
            // The code is read before cancel and cancelUpdates, which can change or remove the
            // current row.
            const int codigo = CodigoCarregado();
            r.cancel();
            r.cancelUpdates();
            AbreRegistro(codigo);
            m_recarregado = true;
        }
        return false;
    }
    // What the database holds now, another user's columns included.
    AbreRegistro(CodigoCarregado());
    // Called without a condition, so a search that was filtering the list is dropped.
    AbreLista();
    return true;
}

// The rollback stands outside the test for an active dataset: an open transaction is ended even
// when no record is open.
void TCadastroBase::Cancela()
{
    orb::TClientDataSet &r = Registro.cds;
    if (r.active()) {
        r.cancel();
        r.cancelUpdates();
    }
    if (m_conexao->inTransaction())
        m_conexao->rollback();
}

// Uses in other registers are checked before the question, so the user is not asked to confirm
// something that will be refused.
bool TCadastroBase::Exclui()
{
    if (!Carregado())
        return false;
    const QStringList usos = usosDoRegistro();
    if (!usos.isEmpty()) {
        MessageBox(usos.join(u'\r') + QStringLiteral("\r\rO registro não foi excluído."), QStringLiteral("Atenção"),
                   MB_ICONWARNING | MB_OK);
        return false;
    }
    // The record named: the user sees which row goes before answering.
    if (MessageDlg(QStringLiteral("Deseja realmente excluir este registro?\r\r") + descricaoRegistro().join(u'\r'),
                   mtConfirmation, mbYesNo, mbNo)
        != mrYes)
        return false;
    // Kept now because the row leaves the dataset on the next line and CodigoCarregado would then
    // answer 0.
    const int codigo = CodigoCarregado();
    // Removes the row from the dataset only; Grava applies the deletion to the table.
    Registro.cds.deleteRecord();
    if (Grava())
        return true;
    // Not deleted after the question about another user's change: the
    // record comes back as it is stored (whatever the answer reopened).
    if (m_conflitos.Parou()) {
        Registro.cds.cancelUpdates();
        AbreRegistro(codigo);
        m_recarregado = true;
    }
    return false;
}

QStringList TCadastroBase::descricaoRegistro() const
{
    return {QStringLiteral("Código: ") + QString::number(CodigoCarregado())};
}

// Each parameter name must match one in the condition SqlLista receives. Parameters are rebuilt on
// each call, so none remain from an earlier search.
void TCadastroBase::AbreLista(const QString &condicao, const orb::db::Params &params, bool ordenaCodigo)
{
    orb::TClientDataSet &l = cdsLista.cds;
    l.close();
    l.setCommandText(SqlLista(condicao, ordenaCodigo));
    l.params().clear();
    for (const auto &p : params)
        l.params().createParam(orb::ds::FieldType::Unknown, p.name).setValue(p.value);
    l.open();
    // The row chosen in the list is the record loaded, not the list's first.
    if (Carregado() && CodigoCarregado() != 0)
        l.locate(QStringLiteral("CODIGO"), orb::Value(CodigoCarregado()));
}

QString TCadastroBase::TextoContagem() const
{
    return QStringLiteral(".: ") + QString::number(cdsLista.cds.active() ? cdsLista.cds.recordCount() : 0)
           + QStringLiteral(" Registros encontrados.");
}

// First and last reopen the whole list by code, dropping any search. Next and previous keep an
// open list as it is, filter and order included, and step from the loaded record's row; if that
// record is not listed, the list's current row is opened instead.
bool TCadastroBase::Navega(Passo passo)
{
    try {
        orb::TClientDataSet &l = cdsLista.cds;
        if (passo == Passo::Primeiro || passo == Passo::Ultimo) {
            AbreLista({}, {}, true);
            passo == Passo::Primeiro ? l.first() : l.last();
        } else {
            if (!l.active())
                AbreLista({}, {}, true);
            if (l.locate(QStringLiteral("CODIGO"), orb::Value(CodigoCarregado())))
                passo == Passo::Proximo ? l.next() : l.prior();
        }
        if (l.isEmpty())
            return false;
        AbreRegistro(l.fieldByName(QStringLiteral("CODIGO")).asInteger());
        return true;
    } catch (const std::exception &) {
        MessageBox(QStringLiteral("Erro ao Abrir o Registro!"), QStringLiteral("Erro"), MB_ICONERROR | MB_OK);
        return false;
    }
}

// Confirma is reached only when f returns, so an exception from f passes to the caller with the
// work unconfirmed.
void EmTransacao(orb::db::Connection &conexao, const std::function<void()> &f)
{
    orb::db::Transacao t(conexao, orb::db::SeAberta::Conclui);
    f();
    t.Confirma();
}

// Only EAbort turns into false; other connection errors go on to the caller.
bool TCadastroBase::conectaAnterior(orb::db::Connection *anterior)
{
    if (!anterior)
        return false;
    if (anterior->isConnected())
        return true;
    try {
        anterior->connect();
        return true;
    } catch (const orb::ds::EAbort &) {
        return false;
    }
}

void TCadastroBase::concluiImportacao(int inseridos, const std::vector<Omitidos> &omitidos)
{
    if (inseridos > 0)
        ShowMessage(QStringLiteral("Foi importado ") + QString::number(inseridos) + QStringLiteral(" registros!"));
    else
        ShowMessage(QStringLiteral("Nenhum registro a ser importado!"));
    QStringList texto;
    // Caps the lines per reason so the box stays readable: 13 rows left out show the count 13, ten
    // lines and "... e mais 3".
    constexpr int kListados = 10;
    for (const Omitidos &o : omitidos) {
        if (o.linhas.isEmpty())
            continue;
        texto << QString::number(o.linhas.size()) + u' ' + o.motivo + u':';
        for (int i = 0; i < o.linhas.size() && i < kListados; ++i)
            texto << QStringLiteral("   ") + o.linhas[i];
        if (o.linhas.size() > kListados)
            texto << QStringLiteral("   ... e mais ") + QString::number(o.linhas.size() - kListados);
    }
    if (!texto.isEmpty())
        MessageBox(QStringLiteral("Registros do exercício anterior não importados:\r\r") + texto.join(u'\r'),
                   QStringLiteral("Atenção"), MB_ICONWARNING | MB_OK);
    // With nothing inserted the list keeps its present filter and position.
    if (inseridos > 0)
        AbreLista();
}

} // namespace orb::cadastros
