/*
 * Keeps a register of which agent answers for which budget unit over a period with an optional
 * end, in one of two tables picked by the TipoRegistroUnidade given at construction. Look-ups and
 * search choices go through DefineAgente and DefineUnidade, which set the dataset fields and the
 * display texts CPF, NOME and NOME_UNIDADE together; registroAberto refills those texts from the
 * stored codes. Valida checks what was typed and names the field at fault, while antesDeGravar
 * refuses a duplicate by throwing. CadastraTodas saves unit by unit through Grava, whereas
 * ExcluiTodos and Importa send their own SQL inside EmTransacao.
 */
#include "registers/CadastroGestores.h"

#include "core/ClasseCadcli.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "core/PerguntaSalvar.h"
#include "platform/dataset/DataSetError.h"
#include "registers/PesquisasCadastro.h"

#include <QHash>

namespace orb::cadastros {

// The braces fill TextosRegistroUnidade by position, and every member is a QString, so two texts
// swapped here still compile. The first one, tabela, is pasted into SQL as the table name and must
// stay a plain identifier.
TextosRegistroUnidade TextosDe(TipoRegistroUnidade tipo)
{
    if (tipo == TipoRegistroUnidade::Gestor)
        return {QStringLiteral("ORBQZ_GESTOR"),
                QStringLiteral("cdsGESTOR"),
                QStringLiteral("  Cadastro de Gestores por Unidade Orçamentária "),
                QStringLiteral("Atenção! não cadastre o mesmo gestor "),
                QStringLiteral("para a mesma unidade no mesmo período!"),
                QStringLiteral("Cadastrar Gestores para todas as Unidade Orçamentárias"),
                QStringLiteral("Deseja Cadastrar o Mesmo Gestor para Todas a Unidades Orçamentárias?"),
                QStringLiteral("Gestores Cadastrados Com Sucesso!"),
                QStringLiteral("Deseja Realmente Excluir Toda a Lista de Gestores?"),
                QStringLiteral("Deseja realmente importar todos os Gestores por Unidadeo do exercicio anterior?")};
    // Any type other than Gestor gets these texts, so a new enum value would silently work on the
    // ORBQZ_ORDENADOR table until it has its own branch.
    return {
        QStringLiteral("ORBQZ_ORDENADOR"),
        QStringLiteral("cdsORDENADOR"),
        QStringLiteral("  Cadastro de Ordenadores de Despesa"),
        QStringLiteral("Atenção! não cadastre o mesmo ordenador "),
        QStringLiteral("para a mesma unidade no mesmo período!"),
        QStringLiteral("Cadastrar Ordenador para todas as Unidade Orçamentárias"),
        QStringLiteral("Deseja Cadastrar o Mesmo Ordenador de Despesa para Todas a Unidades Orçamentárias?"),
        QStringLiteral("Ordenadores de Despesa Cadastrados Com Sucesso!"),
        QStringLiteral("Deseja Realmente Excluir Toda a Lista de Ordenadores?"),
        QStringLiteral("Deseja realmente importar todos os Ordenadores de Despesa por Unidade do exercicio anterior?")};
}

// The base class is built before the members, so m_textos cannot be used in its arguments and
// TextosDe(tipo) is called anew for each. Without a given previous-year connection the one in dm
// is taken; with no dm either, m_anterior stays null and Importa answers -1.
TCadastroGestores::TCadastroGestores(TipoRegistroUnidade tipo, orb::db::Connection *conexao,
                                     orb::db::Connection *anterior)
    : TCadastroBase(TextosDe(tipo).registro,
                    QStringLiteral("SELECT * FROM ") + TextosDe(tipo).tabela
                        + QStringLiteral(" WHERE CODIGO = :CODIGO"),
                    TextosDe(tipo).tabela, conexao),
      m_tipo(tipo), m_textos(TextosDe(tipo)), m_anterior(anterior ? anterior : (dm ? &dm->ConexaoAnt : nullptr))
{
    Registro.dsp.nameRow = NomeDoRegistro({{QStringLiteral("Código"), QStringLiteral("CODIGO")},
                                           {QStringLiteral("Agente"), QStringLiteral("CODIGO_AG")},
                                           {QStringLiteral("Unidade"), QStringLiteral("UNIDADE")},
                                           {QStringLiteral("Início"), QStringLiteral("DTINI")},
                                           {QStringLiteral("Fim"), QStringLiteral("DTFIM")}});
}

// A year set in Exercicio wins over the client context. With neither, the answer is 0, and that is
// the year the unit searches then receive.
int TCadastroGestores::ano() const
{
    if (Exercicio > 0)
        return Exercicio;
    return dm && dm->Cadcli ? dm->Cadcli->Exercicio().toInt() : 0;
}

QString TCadastroGestores::SqlLista(const QString &condicao, bool ordenaCodigo) const
{
    // The unit's name comes from a subselect rather than a join, so a row whose unit is not found
    // still appears, under the fixed label from COALESCE. The agent is an INNER JOIN, so a row
    // whose agent is not found drops out of the list.
    QString sql =
        QStringLiteral("SELECT G.CODIGO, G.CODIGO_AG, A.CPF, A.NOME, G.UNIDADE, CAST(SUBSTRING(COALESCE((SELECT "
                       "FIRST 1 U.NOME FROM TABUNIDADE U WHERE U.CODLO = G.UNIDADE")
        + FiltroClienteDB(Cliente(), QStringLiteral("U"), QStringLiteral("AND"))
        + QStringLiteral("), 'UNIDADE ORÇAMENTARIA') FROM 1 FOR 60) AS VARCHAR(60)) AS NOME_UNIDADE, G.DTINI, "
                         "G.DTFIM FROM ")
        + m_textos.tabela + QStringLiteral(" G INNER JOIN ORBQZ_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG")
        + FiltroClienteDB(Cliente(), QStringLiteral("A"), QStringLiteral("AND"));
    // The parentheses keep an OR inside condicao from escaping the client filter, which is joined
    // after it with AND.
    if (!condicao.isEmpty())
        sql += QStringLiteral(" WHERE (") + condicao + u')';
    // The client filter opens the WHERE clause itself when there is no condition before it; a
    // fixed AND would then follow the join and not restrict the rows as a WHERE does.
    sql += FiltroClienteDB(Cliente(), QStringLiteral("G"),
                           condicao.isEmpty() ? QStringLiteral("WHERE") : QStringLiteral("AND"));
    // Ordering by code takes precedence for both registers. Otherwise managers are grouped by unit
    // and then by start date, and authorizers come in whatever order the database returns.
    if (ordenaCodigo)
        sql += QStringLiteral(" ORDER BY G.CODIGO");
    else if (m_tipo == TipoRegistroUnidade::Gestor)
        sql += QStringLiteral(" ORDER BY G.UNIDADE, G.DTINI");
    return sql;
}

void TCadastroGestores::registroAberto()
{
    // Cleared before the early return, so an empty record, or one whose agent is not found, does
    // not go on showing the names of the record opened before it.
    CPF.clear();
    NOME.clear();
    NOME_UNIDADE.clear();
    if (!Carregado())
        return;
    const orb::Value ag = cdsRegistro.fieldByName(QStringLiteral("CODIGO_AG")).value();
    if (!ag.isNull()) {
        const auto r = Conexao()->query(QStringLiteral("SELECT CPF, NOME FROM ORBQZ_AGENTEPOLITICO WHERE CODIGO = :C")
                                            + DoCliente(""),
                                        {{QStringLiteral("C"), ag}});
        if (!r.isEmpty()) {
            CPF = r.rows[0][0].toString();
            NOME = r.rows[0][1].toString();
        }
    }
    // UNIDADE holds the unit's code (CODLO), as the list and the searches do.
    NOME_UNIDADE = Conexao()
                       ->scalar(QStringLiteral("SELECT FIRST 1 NOME FROM TABUNIDADE WHERE CODLO = :U") + DoCliente(""),
                                {{QStringLiteral("U"), cdsRegistro.fieldByName(QStringLiteral("UNIDADE")).value()}})
                       .toString();
}

QStringList TCadastroGestores::descricaoRegistro() const
{
    const orb::TClientDataSet &r = cdsRegistro;
    // A missing date comes out as an empty text, and the test on fim below relies on that to write
    // "sem Data Final" instead of an end date.
    const auto data = [&](const char *campo) {
        return r.fieldByName(QString::fromLatin1(campo)).value().toDate().toString(QStringLiteral("dd/MM/yyyy"));
    };
    const QString unidade = TextoCampo(r, QStringLiteral("UNIDADE")).trimmed();
    const QString fim = data("DTFIM");
    return TCadastroBase::descricaoRegistro()
           << QStringLiteral("Agente Político: ") + TextoCampo(r, QStringLiteral("CODIGO_AG")) + QStringLiteral(" - ")
                  + NOME
           << QStringLiteral("Unidade Orçamentária: ") + unidade
                  + (NOME_UNIDADE.isEmpty() ? QString() : QStringLiteral(" - ") + NOME_UNIDADE)
           << QStringLiteral("Período: ") + data("DTINI")
                  + (fim.isEmpty() ? QStringLiteral(", sem Data Final") : QStringLiteral(" a ") + fim);
}

namespace {
// Puts the row in edit state before a field is set. A row already being inserted is left alone, so
// it is still saved as a new one.
void editando(orb::TClientDataSet &r)
{
    if (r.state() != orb::ds::DataSetState::Edit && r.state() != orb::ds::DataSetState::Insert)
        r.edit();
}
} // namespace

// The single place where an agent enters the record: code, key and display texts change together.
// A blank code clears them all, whatever cpf and nome hold.
void TCadastroGestores::DefineAgente(const QString &codigo, const QString &cpf, const QString &nome)
{
    orb::TClientDataSet &r = cdsRegistro;
    editando(r);
    const QString c = codigo.trimmed();
    // The code is typed text but is stored as a number, so " 007 " is written as 7 and a blank
    // becomes null rather than 0.
    r.fieldByName(QStringLiteral("CODIGO_AG"))
        .setValue(c.isEmpty() ? orb::Value() : orb::Value(int(orb::Value(c).toInt64())));
    // The key field is written only where the dataset has it. Its value is looked up from the
    // CODIGO_AG just set above, so the two assignments must keep this order or the key would
    // belong to the previous agent.
    if (orb::ds::Field *fk = r.findField(QStringLiteral("FK_ORBQZ_AGENTEPOLITICO"))) {
        // The 2025 layout reaches the manager's agent through this key.
        fk->setValue(c.isEmpty() ? orb::Value()
                                 : Conexao()->scalar(
                                     QStringLiteral("SELECT PK_ORBQZ_AGENTEPOLITICO FROM "
                                                    "ORBQZ_AGENTEPOLITICO WHERE CODIGO = :C")
                                         + DoCliente(""),
                                     {{QStringLiteral("C"), r.fieldByName(QStringLiteral("CODIGO_AG")).value()}}));
    }
    CPF = c.isEmpty() ? QString() : cpf;
    NOME = c.isEmpty() ? QString() : nome;
}

// Gives three outcomes that callers tell apart: not found (both flags false), found but of a
// refused type (existe only), and accepted (both true). A null code counts as not found, without a
// query.
TCadastroGestores::AgenteDoCampo TCadastroGestores::procuraAgente(const orb::Value &codigo) const
{
    AgenteDoCampo a;
    if (codigo.isNull())
        return a;
    const auto r = Conexao()->query(QStringLiteral("SELECT CPF, NOME, TIPO FROM ORBQZ_AGENTEPOLITICO WHERE CODIGO = :C")
                                        + DoCliente(""),
                                    {{QStringLiteral("C"), codigo}});
    if (r.isEmpty())
        return a;
    a.existe = true;
    a.cpf = r.rows[0][0].toString();
    a.nome = r.rows[0][1].toString();
    // Text that is not a number also converts to 0: "3" is accepted, while "0", "" and "X" are
    // not.
    a.tipo = r.rows[0][2].toString().trimmed();
    // Managers and authorizers are agents of a type above 0 (an empty type is 0).
    a.aceito = a.tipo.toInt() > 0;
    return a;
}

QString TCadastroGestores::papel() const
{
    return m_tipo == TipoRegistroUnidade::Gestor ? QStringLiteral("Gestor") : QStringLiteral("Ordenador de Despesa");
}

QString TCadastroGestores::textoOutroTipo(const orb::Value &codigo, const AgenteDoCampo &a) const
{
    const QString rotulo = RotuloTipoAgente(a.tipo);
    // Falls back in steps: the type's label when there is one, then a wording for an empty type,
    // and last the raw type code, so the message explains the refusal in each case.
    const QString tipo = !rotulo.isEmpty()  ? QStringLiteral("é ") + rotulo
                         : a.tipo.isEmpty() ? QStringLiteral("está sem tipo")
                                            : QStringLiteral("é do tipo ") + a.tipo;
    // The three values go in one arg call, so a percent sign inside one of them is not taken for a
    // placeholder of the next.
    return QStringLiteral("O Agente Político %1 não é do tipo aceito como %2 (%3). Escolha um Agente Político de "
                          "tipo PREFEITO a SUPERINTENDENTE (1 a 8).")
        .arg(codigo.toString(), papel(), tipo);
}

bool TCadastroGestores::LocalizaAgente(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return false;
    // Searching by the number and passing n.toString() on means that a code typed as "007" is both
    // found and stored as 7.
    const orb::Value n(int(orb::Value(c).toInt64()));
    const AgenteDoCampo a = procuraAgente(n);
    if (!a.aceito) {
        // The three empty texts make DefineAgente write null, so after a refusal the old agent
        // does not linger and Valida stops the save at the agent field.
        DefineAgente({}, {}, {});
        ShowMessage(a.existe ? textoOutroTipo(n, a) : QStringLiteral("Código do Agente Político não Encontrada!"));
        return false;
    }
    DefineAgente(n.toString(), a.cpf, a.nome);
    return true;
}

// An empty unit writes null and drops the name too, even if nome was given, so that a name is not
// shown without its code.
void TCadastroGestores::DefineUnidade(const QString &unidade, const QString &nome)
{
    editando(cdsRegistro);
    cdsRegistro.fieldByName(QStringLiteral("UNIDADE")).setValue(unidade.isEmpty() ? orb::Value() : orb::Value(unidade));
    NOME_UNIDADE = unidade.isEmpty() ? QString() : nome;
}

bool TCadastroGestores::LocalizaUnidade(const QString &unidade)
{
    // Unlike the agent's code, the unit stays text: only outer blanks go, and "01" remains "01",
    // which is how it is compared with the stored codes.
    const QString u = unidade.trimmed();
    if (u.isEmpty())
        return false;
    QString nome;
    if (UnidadeEmUso(u, &nome)) {
        DefineUnidade(u, nome);
        return true;
    }
    DefineUnidade({}, {});
    ShowMessage(QStringLiteral("Unidade Orçamentária não Encontrada!"));
    return false;
}

// Stops at the first fault, shows its message and returns the field to go back to; Campo::Nenhum
// means that the row may be saved. The cheap checks for empty fields come first, so the queries
// below run with an agent and a unit present.
TCadastroGestores::Campo TCadastroGestores::Valida()
{
    const orb::TClientDataSet &r = cdsRegistro;
    // The order here is the order in which missing fields are reported. DTFIM is left out on
    // purpose of the rule that a period may stay open.
    const struct {
        const char *campo, *rotulo;
        Campo volta;
    } obrigatorios[] = {{"CODIGO_AG", "Agente Político", Campo::Agente},
                        {"UNIDADE", "Unidade Orçamentária", Campo::Unidade},
                        {"DTINI", "Data Início", Campo::Inicio}};
    for (const auto &o : obrigatorios)
        if (TextoCampo(r, QString::fromLatin1(o.campo)).trimmed().isEmpty()) {
            // The labels hold accented letters and need fromUtf8, while the field names above are
            // plain ASCII and pass through fromLatin1.
            MessageBox(QStringLiteral("É Obrigatorio Preencher o Campo ") + QString::fromUtf8(o.rotulo) + u'!',
                       QStringLiteral("Erro"), MB_ICONERROR | MB_OK);
            return o.volta;
        }
    // What the look-ups would refuse is refused here too, whatever filled it.
    const orb::Value agente = r.fieldByName(QStringLiteral("CODIGO_AG")).value();
    if (const AgenteDoCampo a = procuraAgente(agente); !a.aceito) {
        MessageBox(a.existe ? textoOutroTipo(agente, a)
                            : QStringLiteral("O Agente Político %1 não Existe! Escolha um Agente Político cadastrado.")
                                  .arg(agente.toString()),
                   QStringLiteral("Erro"), MB_ICONERROR | MB_OK);
        return Campo::Agente;
    }
    const QString unidade = TextoCampo(r, QStringLiteral("UNIDADE")).trimmed();
    if (!UnidadeEmUso(unidade)) {
        MessageBox(QStringLiteral("A Unidade Orçamentária %1 não Existe! Escolha uma Unidade Orçamentária em uso.")
                       .arg(unidade),
                   QStringLiteral("Erro"), MB_ICONERROR | MB_OK);
        return Campo::Unidade;
    }
    const orb::Value fim = r.fieldByName(QStringLiteral("DTFIM")).value();
    // Equal dates are accepted as a period of one day: starting on 10/03, an end on 10/03 passes
    // and one on 09/03 is refused. A null end skips the comparison.
    if (!fim.isNull() && fim.toDate() < r.fieldByName(QStringLiteral("DTINI")).value().toDate()) {
        MessageBox(QStringLiteral("A Data Final não pode ser anterior à Data Início!"), QStringLiteral("Erro"),
                   MB_ICONERROR | MB_OK);
        return Campo::Fim;
    }
    return Campo::Nenhum;
}

void TCadastroGestores::antesDeGravar()
{
    const orb::TClientDataSet &r = cdsRegistro;
    const orb::Value agente = r.fieldByName(QStringLiteral("CODIGO_AG")).value();
    const orb::Value inicio = r.fieldByName(QStringLiteral("DTINI")).value();
    const orb::Value fim = r.fieldByName(QStringLiteral("DTFIM")).value();
    const QString unidade = TextoCampo(r, QStringLiteral("UNIDADE")).trimmed();
    // A row lacking one of these cannot equal a stored one, so there is nothing to compare;
    // reporting the gap is Valida's task.
    if (agente.isNull() || inicio.isNull() || unidade.isEmpty())
        return;
    // Held until this save ends: another user's save of the same agent
    // waits, then finds this row.
    Conexao()->query(QStringLiteral("SELECT CODIGO FROM ORBQZ_AGENTEPOLITICO WHERE CODIGO = :C") + DoCliente("")
                         + QStringLiteral(" WITH LOCK"),
                     {{QStringLiteral("C"), agente}});
    // IS NOT DISTINCT FROM makes two open periods equal, which a plain = would not do with nulls,
    // and the CAST gives a null parameter its type. The row's own code is excluded so that
    // altering it does not clash with itself. Only exact dates match: 01/01 to 30/06 and 01/01 to
    // 31/12 count as different periods.
    const orb::db::ResultSet igual = Conexao()->query(
        QStringLiteral("SELECT FIRST 1 CODIGO FROM ") + m_textos.tabela
            + QStringLiteral(
                " WHERE CODIGO_AG = :A AND TRIM(UNIDADE) = :U AND DTINI = :I AND DTFIM IS NOT DISTINCT FROM "
                "CAST(:F AS DATE) AND CODIGO <> :C")
            + DoCliente(""),
        {{QStringLiteral("A"), agente},
         {QStringLiteral("U"), orb::Value(unidade)},
         {QStringLiteral("I"), inicio},
         {QStringLiteral("F"), fim},
         {QStringLiteral("C"), r.fieldByName(QStringLiteral("CODIGO")).value()}});
    if (igual.rows.empty())
        return;
    const QString periodo =
        inicio.toDate().toString(QStringLiteral("dd/MM/yyyy"))
        + (fim.isNull() ? QStringLiteral(", sem Data Final")
                        : QStringLiteral(" a ") + fim.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The hook returns nothing, so the exception is its way to stop the save. The text carries the
    // code of the row already stored, so the user can find it.
    throw RecusaGravacao(
        QStringLiteral(
            "O Agente Político %1 já está cadastrado como %2 da Unidade Orçamentária %3 no mesmo período (%4), "
            "no registro %5.\r\rNão cadastre o mesmo %6 para a mesma unidade no mesmo período: nada foi gravado, "
            "e o que foi digitado continua na janela.")
            .arg(agente.toString(),
                 m_tipo == TipoRegistroUnidade::Gestor ? QStringLiteral("Gestor")
                                                       : QStringLiteral("Ordenador de Despesa"),
                 unidade, periodo, igual.rows[0][0].toString(),
                 m_tipo == TipoRegistroUnidade::Gestor ? QStringLiteral("gestor") : QStringLiteral("ordenador")));
}

bool TCadastroGestores::UnidadeEmUso(const QString &unidade, QString *nome)
{
    // The qualified name is needed: inside the class, a bare UnidadeEmUso would mean this method
    // itself.
    return orb::cadastros::UnidadeEmUso(*Conexao(), ano(), unidade, nome);
}

// Only the agent and the start date are required here, because the unit comes from the list of
// units in use. False is returned for a missing value, a declined question, an empty unit list or
// a save that fails.
bool TCadastroGestores::CadastraTodas()
{
    orb::TClientDataSet &r = cdsRegistro;
    if (TextoCampo(r, QStringLiteral("CODIGO_AG")).trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Selecione um Agente Político Antes de Continuar!, Operação Cancelada."));
        return false;
    }
    if (r.fieldByName(QStringLiteral("DTINI")).isNull()) {
        ShowMessage(QStringLiteral("Data Inicial não pode Ser Vázia!, Operação Cancelada."));
        return false;
    }
    if (MessageBox(m_textos.perguntaTodas, QStringLiteral("ORB-QZ"), MB_ICONQUESTION | MB_YESNO | MB_TASKMODAL)
        != IDYES)
        return false;
    const ComandoPesquisa c = SqlUnidadesEmUso(ano(), OpcaoPesquisa::ComecaCom, {}, true);
    const auto unidades = Conexao()->query(c.sql, c.params);
    if (unidades.isEmpty()) {
        ShowMessage(QStringLiteral("Nenhuma Unidade Orçamentária Encontrada, Operação Cancelada!"));
        return false;
    }
    // Copied before the row is closed: the cancels and AbreRegistro below change what the dataset
    // holds, and the copies are then the only source for the new rows.
    const orb::Value agente = r.fieldByName(QStringLiteral("CODIGO_AG")).value();
    const orb::Value inicio = r.fieldByName(QStringLiteral("DTINI")).value();
    const orb::Value fim = r.fieldByName(QStringLiteral("DTFIM")).value();
    // registroAberto clears CPF and NOME, so both are kept for the rows appended later.
    const QString cpf = CPF, nome = NOME;
    // A row being altered keeps its own unit: it is saved or dropped first,
    // as the user says; a new row typed only carries the values to register.
    if (r.state() == orb::ds::DataSetState::Edit) {
        // The saving choice counts as done only if Valida finds no fault and Grava succeeds. When
        // the answer is false, nothing has been registered yet and the run ends.
        if (!PodeFecharComAlteracoes(
                r.modified() || r.changeCount() > 0, [this] { return Valida() == Campo::Nenhum && Grava(); },
                [this] { Cancela(); }))
            return false;
        // The row can still be in edit state at this point, for instance with no change made, and
        // it is cancelled so that the loop starts from a closed row.
        if (r.state() == orb::ds::DataSetState::Edit)
            Cancela();
    } else if (r.state() == orb::ds::DataSetState::Insert) {
        r.cancel();
    }
    // Units where the same agent already holds the same period are left as
    // they are: the court would receive the same manager twice.
    const QString mesmo = QStringLiteral("SELECT COUNT(*) FROM ") + m_textos.tabela
                          + QStringLiteral(" WHERE CODIGO_AG = :AG AND UNIDADE = :U AND DTINI = :DTINI AND ")
                          + (fim.isNull() ? QStringLiteral("DTFIM IS NULL") : QStringLiteral("DTFIM = :DTFIM"))
                          + DoCliente("");
    int incluidas = 0, ignoradas = 0;
    for (const auto &u : unidades.rows) {
        const orb::Value unidade(u[0].toString().trimmed());
        orb::db::Params p{
            {QStringLiteral("AG"), agente}, {QStringLiteral("U"), unidade}, {QStringLiteral("DTINI"), inicio}};
        // DTFIM is bound only when the text of mesmo names it; for an open period that text says
        // IS NULL and has no such parameter.
        if (!fim.isNull())
            p.push_back({QStringLiteral("DTFIM"), fim});
        if (Conexao()->scalar(mesmo, p).toInt() > 0) {
            ++ignoradas;
            continue;
        }
        // Each unit starts from a dataset reopened on code 0, then gets its own appended row, so
        // the row saved in the round before is not touched.
        AbreRegistro(0);
        r.append();
        r.fieldByName(QStringLiteral("CODIGO")).setAsInteger(0);
        DefineAgente(agente.toString(), cpf, nome);
        r.fieldByName(QStringLiteral("UNIDADE")).setValue(unidade);
        r.fieldByName(QStringLiteral("DTINI")).setValue(inicio);
        r.fieldByName(QStringLiteral("DTFIM")).setValue(fim);
        // A failed save ends the loop at once: the remaining units are not tried, and neither the
        // list refresh nor the totals below are reached.
        if (!Grava())
            return false;
        ++incluidas;
    }
    AbreLista();
    const QString jaHaviam =
        QStringLiteral("Unidades já cadastradas com o mesmo agente e período (não incluídas): %1").arg(ignoradas);
    // With 12 units in use, 3 of them already holding this agent and period, 9 are reported as
    // included and 3 as skipped. If all 12 hold it, the first message appears and the method still
    // returns true.
    if (incluidas == 0)
        ShowMessage(QStringLiteral("Nenhuma Unidade Orçamentária incluída.\r") + jaHaviam);
    else
        ShowMessage(m_textos.sucessoTodas + QStringLiteral("\r\rUnidades incluídas: %1\r").arg(incluidas) + jaHaviam);
    return true;
}

bool TCadastroGestores::ExcluiTodos()
{
    // MB_DEFBUTTON2 puts the focus on No, so pressing Enter by habit does not delete the register.
    if (MessageBox(m_textos.perguntaExcluir, QStringLiteral("ORB-QZ"),
                   MB_ICONQUESTION | MB_YESNO | MB_TASKMODAL | MB_DEFBUTTON2)
        != IDYES)
        return false;
    // A negative number means that no client applies; the statement then has no DB condition and
    // empties the whole table.
    const int db = Cliente();
    EmTransacao(*Conexao(), [&] {
        // Only the current client's rows go.
        if (db >= 0)
            Conexao()->execute(QStringLiteral("DELETE FROM ") + m_textos.tabela + QStringLiteral(" WHERE DB = :DB"),
                               {{QStringLiteral("DB"), orb::Value(db)}});
        else
            Conexao()->execute(QStringLiteral("DELETE FROM ") + m_textos.tabela);
    });
    AbreLista();
    ShowMessage(QStringLiteral("Operação Realizada com Sucesso!"));
    return true;
}

// Agents are matched between the two years by CPF and not by CODIGO, and the new rows take the
// code and key this year's database gives the agent. An answer of 0 means that it ran and inserted
// nothing, unlike -1.
int TCadastroGestores::Importa()
{
    // The previous year's database is opened (and brought up to date) only
    // once the user wants the import.
    if (!m_anterior)
        return -1;
    if (MessageBox(m_textos.perguntaImportar, QStringLiteral("Atenção"), MB_ICONINFORMATION | MB_YESNO) != IDYES)
        return -1;
    if (!conectaAnterior(m_anterior))
        return -1;
    const int db = Cliente();
    orb::db::Params cliente;
    // The parameter is supplied only when the statements name :DB, which they do under this same
    // test.
    if (db >= 0)
        cliente.push_back({QStringLiteral("DB"), orb::Value(db)});
    const QString &t = m_textos.tabela;
    const auto anteriores = m_anterior->query(
        QStringLiteral("SELECT A.CPF, G.DTINI, G.DTFIM, G.UNIDADE FROM ") + t
            + QStringLiteral(" G INNER JOIN ORBQZ_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG")
            + MesmoClienteDB(db, QStringLiteral("A"), QStringLiteral("G"))
            + (db >= 0 ? QStringLiteral(" WHERE G.DB = :DB") : QString()) + QStringLiteral(" ORDER BY G.CODIGO"),
        cliente);
    struct Agente {
        orb::Value codigo, pk;
    };
    QHash<QString, Agente> agentes;
    for (const auto &l :
         Conexao()
             ->query(QStringLiteral("SELECT CODIGO, CPF, PK_ORBQZ_AGENTEPOLITICO FROM ORBQZ_AGENTEPOLITICO")
                         + (db >= 0 ? QStringLiteral(" WHERE DB = :DB") : QString())
                         + QStringLiteral(" ORDER BY CODIGO"),
                     cliente)
             .rows) {
        const QString d = ApenasDigitos(l[1].toString());
        // Rows come ordered by CODIGO, so when several agents share a CPF the lowest code is the
        // one used.
        if (!agentes.contains(d))
            agentes.insert(d, {l[0], l[2]});
    }
    const bool gestor = m_tipo == TipoRegistroUnidade::Gestor;
    const QString doCliente = db >= 0 ? QStringLiteral(" AND DB = :DB") : QString();
    int inseridos = 0;
    Omitidos semAgente{QStringLiteral("sem agente com o mesmo CPF neste exercício"), {}};
    Omitidos semInicio{QStringLiteral("sem data de início"), {}};
    Omitidos existentes{QStringLiteral("já cadastrados neste exercício (mesmo agente, unidade e início)"), {}};
    // The existence check runs on the connection that inserts, so it also sees rows added earlier
    // in this run: two old rows with the same agent, unit and start give one new row, and the
    // second is listed in existentes.
    EmTransacao(*Conexao(), [&] {
        for (std::size_t i = 0; i < anteriores.rows.size(); ++i) {
            const QString cpf = anteriores.value(i, QStringLiteral("CPF")).toString();
            const orb::Value unidade(anteriores.value(i, QStringLiteral("UNIDADE")).toString());
            const QString linha = cpf + QStringLiteral(" - ") + unidade.toString();
            const auto ag = agentes.constFind(ApenasDigitos(cpf));
            if (ag == agentes.constEnd()) {
                semAgente.linhas << linha;
                continue;
            }
            const orb::Value inicio = anteriores.value(i, QStringLiteral("DTINI"));
            // A null start would stay null after DATEADD and match nothing in the check below, so
            // such a row would be inserted again on each import.
            if (inicio.isNull()) {
                semInicio.linhas << linha;
                continue;
            }
            // An open term (no end date) stays open a year later.
            orb::db::Params p{{QStringLiteral("AG"), ag->codigo},
                              {QStringLiteral("U"), unidade},
                              {QStringLiteral("DTINI"), inicio},
                              {QStringLiteral("DTFIM"), anteriores.value(i, QStringLiteral("DTFIM"))}};
            if (db >= 0)
                p.push_back({QStringLiteral("DB"), orb::Value(db)});
            // Takes the first three entries of p by position, so AG, U and DTINI must stay at its
            // head. The end date is not part of the key: for an old start of 01/01/2024 the check
            // looks for 01/01/2025, whatever end that row has now.
            orb::db::Params chave{p[0], p[1], p[2]};
            if (db >= 0)
                chave.push_back({QStringLiteral("DB"), orb::Value(db)});
            // A row already carried over is not carried again.
            if (Conexao()
                    ->scalar(
                        QStringLiteral("SELECT COUNT(*) FROM ") + t
                            + QStringLiteral(" WHERE CODIGO_AG = :AG AND UNIDADE = :U AND DTINI = DATEADD(1 YEAR TO "
                                             "CAST(:DTINI AS DATE))")
                            + doCliente,
                        chave)
                    .toInt()
                > 0) {
                existentes.linhas << linha;
                continue;
            }
            // The INSERT names :DB even when no client applies, so it needs a null there. The
            // check above has no such condition in that case, which is why this is added only now.
            if (db < 0)
                p.push_back({QStringLiteral("DB"), orb::Value()});
            // FK is bound only for managers, in step with the extra columns that the INSERT below
            // gets under the same test.
            if (gestor)
                p.push_back({QStringLiteral("FK"), ag->pk});
            Conexao()->execute(
                QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (CODIGO, DB, CODIGO_AG, UNIDADE, DTINI, DTFIM")
                    + (gestor ? QStringLiteral(", FK_ORBQZ_AGENTEPOLITICO, TIPO") : QString())
                    + QStringLiteral(") VALUES (0, :DB, :AG, :U, DATEADD(1 YEAR TO CAST(:DTINI AS DATE)), "
                                     "DATEADD(1 YEAR TO CAST(:DTFIM AS DATE))")
                    + (gestor ? QStringLiteral(", :FK, ''") : QString()) + u')',
                p);
            ++inseridos;
        }
    });
    // Reported after the transaction has ended, so the count and the lists of omitted rows
    // describe finished work.
    concluiImportacao(inseridos, {existentes, semAgente, semInicio});
    return inseridos;
}

} // namespace orb::cadastros
