/*
 * Supplies the agent-specific parts of the register: the list's SQL, the checks before a save, the
 * uses that block a deletion and the import from the previous year. Opening, saving and deleting
 * run in TCadastroBase, which calls back into SqlLista, descricaoRegistro and usosDoRegistro.
 * Valida works on the record being edited in cdsAGENTE, and nothing here makes the inherited Grava
 * call it, so the form has to do so first. Importa reads through m_anterior and writes through
 * Conexao(), bypassing the record dataset.
 */
#include "registers/CadastroAgentes.h"

#include "core/ClasseCadcli.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "platform/dataset/DataSetError.h"
#include "registers/PesquisasCadastro.h"

#include <QSet>

namespace orb::cadastros {

namespace {

void mostraErroCampo(const QString &texto) { MessageBox(texto, QStringLiteral("Erro"), MB_ICONERROR | MB_OK); }

} // namespace

// Blanks around the code are ignored, so " 3 " passes; "0", "9", "2a" and an empty text do not,
// the last two because toInt fails.
bool TipoAgenteEscolhido(const QString &tipo)
{
    bool ok = false;
    const int n = tipo.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 8;
}

// m_anterior may end up null when no connection is given and dm is not there; Importa then answers
// -1.
TCadastroAgentes::TCadastroAgentes(orb::db::Connection *conexao, orb::db::Connection *anterior)
    : TCadastroBase(QStringLiteral("cdsAGENTE"),
                    QStringLiteral("SELECT * FROM ORBQZ_AGENTEPOLITICO WHERE CODIGO = :CODIGO"),
                    QStringLiteral("ORBQZ_AGENTEPOLITICO"), conexao),
      m_anterior(anterior ? anterior : (dm ? &dm->ConexaoAnt : nullptr))
{
    EvCheckCPF1.setCPF(QString());
    Registro.dsp.nameRow = NomeDoRegistro(
        {{QStringLiteral("Código"), QStringLiteral("CODIGO")}, {QStringLiteral("Nome"), QStringLiteral("NOME")}});
}

// The client filter has to open the WHERE clause itself when there is no condition and continue it
// with AND otherwise. The parentheses around the condition keep an OR inside it from reaching past
// the client filter.
QString TCadastroAgentes::SqlLista(const QString &condicao, bool ordenaCodigo) const
{
    return QStringLiteral("SELECT CODIGO, CPF, NOME, CAST(") + CasoTipoAgente(QStringLiteral("TIPO"))
           + QStringLiteral(" AS VARCHAR(20)) AS TIPO FROM ORBQZ_AGENTEPOLITICO")
           + (condicao.isEmpty() ? QString() : QStringLiteral(" WHERE (") + condicao + u')')
           + FiltroClienteDB(Cliente(), QString(), condicao.isEmpty() ? QStringLiteral("WHERE") : QStringLiteral("AND"))
           + (ordenaCodigo ? QStringLiteral(" ORDER BY CODIGO") : QString());
}

bool TCadastroAgentes::Pesquisa(bool porCodigo, const QString &texto)
{
    if (porCodigo) {
        if (texto.trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Preencher o campo para realizar a pesquisa por código!"));
            return false;
        }
        AbreLista(QStringLiteral("CODIGO = :CODIGO"),
                  {{QStringLiteral("CODIGO"), orb::Value(int(orb::Value(texto.trimmed()).toInt64()))}}, true);
        return true;
    }
    // An empty name lists every agent of the client. The name is not trimmed, so blanks typed
    // around it take part in the LIKE.
    if (texto.isEmpty())
        AbreLista({}, {}, true);
    else
        AbreLista(QStringLiteral("NOME LIKE :NOME"), {{QStringLiteral("NOME"), orb::Value(u'%' + texto + u'%')}}, true);
    return true;
}

bool TCadastroAgentes::VerificaCPF(const QString &cpf)
{
    EvCheckCPF1.setCPF(cpf.trimmed());
    if (EvCheckCPF1.Valid())
        return true;
    ShowMessage(QStringLiteral("CPF do Agente Político Inválido!"));
    return false;
}

// Stops at the first failing check and returns its field, so the user sees one message at a time.
// The order is date, CPF, name, type; Campo::Nenhum means that all passed.
TCadastroAgentes::Campo TCadastroAgentes::Valida()
{
    const orb::TClientDataSet &r = cdsAGENTE;
    auto texto = [&](const char *campo) { return TextoCampo(r, QString::fromLatin1(campo)).trimmed(); };
    // The date decides the month whose export sends the agent: without it
    // the agent is never sent.
    if (r.fieldByName(QStringLiteral("DATA")).isNull()) {
        mostraErroCampo(QStringLiteral("É Obrigatorio Preencher o Campo Data Cadastro!"));
        return Campo::DATA;
    }
    if (texto("CPF").isEmpty()) {
        mostraErroCampo(QStringLiteral("É Obrigatorio Preencher o Campo CPF!"));
        return Campo::CPF;
    }
    // No box of its own here: VerificaCPF has already shown the message.
    if (!VerificaCPF(texto("CPF")))
        return Campo::CPF;
    if (texto("NOME").isEmpty()) {
        mostraErroCampo(QStringLiteral("É Obrigatorio Preencher o Campo NOME!"));
        return Campo::NOME;
    }
    if (!TipoAgenteEscolhido(texto("TIPO"))) {
        mostraErroCampo(QStringLiteral("É Obrigatorio Preencher o Campo TIPO!"));
        return Campo::TIPO;
    }
    return Campo::Nenhum;
}

QStringList TCadastroAgentes::descricaoRegistro() const
{
    const auto texto = [this](const char *campo) {
        return TextoCampo(cdsAGENTE, QString::fromLatin1(campo)).trimmed();
    };
    return TCadastroBase::descricaoRegistro()
           << QStringLiteral("Agente Político: ") + texto("NOME") << QStringLiteral("CPF: ") + texto("CPF")
           << QStringLiteral("Tipo: ") + RotuloTipoAgente(texto("TIPO"));
}

// Exclui calls this before asking anything, and a single line returned is enough to refuse the
// deletion. The constants 1 and 2 tag each unit with its role, so one query serves both tables;
// DISTINCT and UNION leave each unit once per role, and the ORDER BY lists them sorted.
QStringList TCadastroAgentes::usosDoRegistro()
{
    // The client's managers and authorizers name its own agents (their
    // lists join the agent of the same client).
    const orb::db::ResultSet r = Conexao()->query(
        QStringLiteral("SELECT DISTINCT 1, TRIM(UNIDADE) FROM ORBQZ_GESTOR WHERE CODIGO_AG = :C") + DoCliente("")
            + QStringLiteral(" UNION SELECT DISTINCT 2, TRIM(UNIDADE) FROM ORBQZ_ORDENADOR WHERE CODIGO_AG = :C")
            + DoCliente("") + QStringLiteral(" ORDER BY 1, 2"),
        {{QStringLiteral("C"), orb::Value(CodigoCarregado())}});
    QStringList gestor, ordenador;
    for (const auto &l : r.rows)
        (l[0].toInt() == 1 ? gestor : ordenador) << l[1].toString();
    QStringList usos;
    // One unit 01 gives "O agente é gestor da unidade 01."; units 01 and 02 give "das unidades 01,
    // 02". A role without units adds no line.
    const auto linha = [&](const QString &papel, const QStringList &unidades) {
        if (!unidades.isEmpty())
            usos << QStringLiteral("O agente é ") + papel
                        + (unidades.size() == 1 ? QStringLiteral(" da unidade ") : QStringLiteral(" das unidades "))
                        + unidades.join(QStringLiteral(", ")) + u'.';
    };
    linha(QStringLiteral("gestor"), gestor);
    linha(QStringLiteral("ordenador de despesa"), ordenador);
    return usos;
}

// Loads last year's agents and the CPFs already registered this year, then inserts the missing
// ones in one transaction and reports the result. A return of 0 means it ran and found nothing to
// add, unlike -1.
int TCadastroAgentes::Importa()
{
    // The previous year's database is opened (and brought up to date) only
    // once the user wants the import.
    if (!m_anterior)
        return -1;
    if (MessageBox(QStringLiteral("Deseja realmente importar todos os agentes do exercicio anterior?"),
                   QStringLiteral("Atenção"), MB_ICONINFORMATION | MB_YESNO)
        != IDYES)
        return -1;
    if (!conectaAnterior(m_anterior))
        return -1;
    // Without a client number both reads cover the whole table and the new rows get a null DB. The
    // same condition serves both years, so people are compared within one client.
    const int db = Cliente();
    const QString doCliente = db >= 0 ? QStringLiteral(" WHERE DB = :DB") : QString();
    orb::db::Params cliente;
    if (db >= 0)
        cliente.push_back({QStringLiteral("DB"), orb::Value(db)});
    const orb::db::ResultSet anteriores = m_anterior->query(
        QStringLiteral("SELECT CPF, RG, ORGAO, NOME, MUNICIPIO, UF, EMAIL, TIPO, DATA FROM ORBQZ_AGENTEPOLITICO")
            + doCliente,
        cliente);
    // Keyed by digits alone, so "123.456.789-09" and "12345678909" count as the same person
    // whatever the punctuation stored.
    QSet<QString> cpfs;
    for (const auto &l :
         Conexao()->query(QStringLiteral("SELECT CPF FROM ORBQZ_AGENTEPOLITICO") + doCliente, cliente).rows)
        cpfs.insert(ApenasDigitos(l[0].toString()));

    int inseridos = 0;
    QStringList ignorados;
    EmTransacao(*Conexao(), [&] {
        for (std::size_t i = 0; i < anteriores.rows.size(); ++i) {
            auto valor = [&](const char *c) { return anteriores.value(i, QString::fromLatin1(c)); };
            const QString cpf = valor("CPF").toString();
            const QString digitos = ApenasDigitos(cpf);
            // Tested before the date, so a person already registered is passed over silently, not
            // reported as missing a date.
            if (cpfs.contains(digitos))
                continue;
            // The CPF is not added to the set here: a later row of the same person that has a date
            // can still be imported.
            if (valor("DATA").isNull()) {
                ignorados << cpf + QStringLiteral(" - ") + valor("NOME").toString();
                continue;
            }
            orb::db::Params p{{QStringLiteral("DB"), db >= 0 ? orb::Value(db) : orb::Value()},
                              {QStringLiteral("DATA"), valor("DATA")}};
            for (const char *c : {"CPF", "RG", "ORGAO", "NOME", "MUNICIPIO", "UF", "EMAIL", "TIPO"})
                p.push_back({QString::fromLatin1(c), orb::Value(valor(c).toString())});
            // The date moves one year on, 15 March to 15 March of the next year. The CAST gives
            // the bare parameter a type that DATEADD can work with.
            Conexao()->execute(QStringLiteral("INSERT INTO ORBQZ_AGENTEPOLITICO (CODIGO, DB, CPF, RG, ORGAO, NOME, "
                                              "MUNICIPIO, UF, EMAIL, TIPO, DATA) VALUES (0, :DB, :CPF, :RG, :ORGAO, "
                                              ":NOME, :MUNICIPIO, :UF, :EMAIL, :TIPO, DATEADD(1 YEAR TO CAST(:DATA AS "
                                              "DATE)))"),
                               p);
            // Makes a second row with this CPF in last year's data count as already present.
            cpfs.insert(digitos);
            ++inseridos;
        }
    });
    // Called once the transaction has ended, so the boxes do not hold it open and the reopened
    // list reads the committed rows.
    concluiImportacao(inseridos, {{QStringLiteral("sem data de cadastro"), ignorados}});
    return inseridos;
}

} // namespace orb::cadastros
