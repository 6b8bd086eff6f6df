// The row writers of the funding-source code tables, and what the
// maintenance methods share: the failure list, the client condition and
// the work dataset.

#include "core/BaseDados.h"
#include "platform/db/ClientScope.h"
#include "validation/Conversao.h"
#include "validation/ManutencaoFontes.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QRegularExpression>

using orb::validation::StrToInt;
using orb::validation::StrToInt64;

namespace orb::validation {

// A number wider than the width is kept whole: at width 3, 7 gives 007 and 1234 stays 1234.
QString ZerosEsquerda(int valor, int largura) { return QStringLiteral("%1").arg(valor, largura, 10, QChar(u'0')); }

} // namespace orb::validation

using orb::validation::ZerosEsquerda;

// Marks one public write. Scopes nest: only the outermost clears the failure list, so a writer
// called within another's scope adds to the failures already gathered instead of wiping them.
TVerificacoesCadastro::EscopoErros::EscopoErros(TVerificacoesCadastro &o) : m_o(o)
{
    if (m_o.m_escopos++ == 0) {
        m_o.VErros.clear();
        m_o.m_erros.clear();
    }
}

TVerificacoesCadastro::EscopoErros::~EscopoErros() { --m_o.m_escopos; }

// VErros holds just the latest text, while m_erros keeps them in order until an outermost scope
// opens. The m_falhasPorta count is raised on request and is not reset by EscopoErros.
void TVerificacoesCadastro::registraErro(const QString &texto, bool contaNaPorta)
{
    VErros = texto;
    m_erros << texto;
    if (contaNaPorta)
        ++m_falhasPorta;
}

QString TVerificacoesCadastro::comCliente(const QString &sql, const QString &alias) const
{
    return orb::validation::ComCliente(sql, FDB, alias);
}

// With alias F the added condition reads F.DB = :DB_CLIENTE, without one DB = :DB_CLIENTE. The
// client number itself is not put in the text, so whoever runs the result must also bind the
// parameter.
QString orb::validation::ComCliente(const QString &sql, int db, const QString &alias)
{
    if (db < 0)
        return sql;
    const QString coluna = alias.isEmpty() ? QStringLiteral("DB") : alias + QStringLiteral(".DB");
    // Each query's own condition is bracketed: an OR in it stays within the client.
    return orb::db::conditionInEachQuery(sql, coluna + QStringLiteral(" = :DB_CLIENTE "));
}

// Pass the text as comCliente returned it, since the parameter is created only when its marker is
// there. Clearing first drops what the previous statement bound, so a caller's own parameters have
// to be added after this call.
void TVerificacoesCadastro::ligaCliente(orb::ds::ParamList &params, const QString &sql) const
{
    params.clear();
    if (sql.contains(QStringLiteral(":DB_CLIENTE")))
        params.createParam(orb::ds::FieldType::Integer, QStringLiteral("DB_CLIENTE")).value = orb::Value(FDB);
}

// Uses the same test as ComCliente, so the parameter is given exactly when the condition was
// added.
orb::db::Params TVerificacoesCadastro::parametrosCliente() const
{
    if (FDB < 0)
        return {};
    return {{QStringLiteral("DB_CLIENTE"), orb::Value(FDB)}};
}

// The old index goes before the new statement opens, because its fields belong to the previous
// result. The new one is set only once the dataset is open.
void TVerificacoesCadastro::abreAux(const QString &sql, const QString &indice)
{
    CDSAUX.close();
    CDSAUX.setIndexFieldNames(QString());
    const QString texto = comCliente(sql);
    CDSAUX.setCommandText(texto);
    ligaCliente(CDSAUX.params(), texto);
    CDSAUX.open();
    if (!indice.isEmpty())
        CDSAUX.setIndexFieldNames(indice);
}

void TVerificacoesCadastro::fechaAux()
{
    CDSAUX.close();
    CDSAUX.setIndexFieldNames(QString());
}

// Updates or creates one row in CDSAUX, which the caller must have opened on the right table, and
// sends it to the database at once. Failures are recorded through registraErro and not thrown, so
// a run of writes goes on after a refused row.
void TVerificacoesCadastro::gravaAux(const QString &campos, const std::vector<orb::Value> &chave, bool insere,
                                     const std::function<void(bool)> &preenche)
{
    try {
        // No fields: the row the caller's lookup found, if any.
        const bool achou = campos.isEmpty() ? !CDSAUX.isEmpty() : CDSAUX.locate(campos, chave);
        if (achou && campos.isEmpty())
            CDSAUX.first();
        if (achou) {
            CDSAUX.edit();
        } else {
            // The wrapper gives the new row a negative key no held row has;
            // the database numbers it.
            insere ? CDSAUX.insert() : CDSAUX.append();
            // Without the client number, the new row would be missed by the statements that
            // comCliente limits.
            if (FDB >= 0)
                CDSAUX.fieldByName(QStringLiteral("DB")).setAsInteger(FDB);
        }
        // The flag is true for a new row, which lets PoeTexto tell a missing text on a stored row
        // from one on a new row.
        preenche(!achou);
        CDSAUX.post();
        // With -1 no number of errors stops the run, and the result is the count of refused rows.
        // Cancelling then takes the refused row out of the change log, so the next write on this
        // dataset does not send it again.
        if (CDSAUX.applyUpdates(-1) > 0) {
            const QString motivo = CDSAUX.rowError();
            CDSAUX.cancelUpdates();
            registraErro(QStringLiteral("Erro :")
                         + (motivo.isEmpty() ? QStringLiteral("o banco de dados recusou a linha") : motivo));
        }
    } catch (const std::exception &e) {
        // A failure while filling or posting leaves the row half edited. Cancelling it returns the
        // dataset to browsing before the next write.
        if (CDSAUX.active()
            && (CDSAUX.state() == orb::ds::DataSetState::Edit || CDSAUX.state() == orb::ds::DataSetState::Insert))
            CDSAUX.cancel();
        registraErro(QStringLiteral("Erro :") + TextoExcecao(e));
    }
}

namespace orb::validation {

// A text that is given but empty does overwrite the stored one; only an absent text leaves it
// alone.
void PoeTexto(orb::ds::Field &f, const std::optional<QString> &t, bool novo)
{
    if (t)
        f.setAsString(*t);
    else if (novo)
        f.setAsString(QString());
}

} // namespace orb::validation

using orb::validation::PoeTexto;

void TVerificacoesCadastro::GravaFonGrupo(const QString &grupo, const QString &tipo, const Texto &descricao)
{
    EscopoErros escopo(*this);
    gravaAux(QStringLiteral("FONGRUPO"), {orb::Value(grupo)}, false, [&](bool novo) {
        CDSAUX.fieldByName(QStringLiteral("FONGRUPO")).setAsString(grupo);
        PoeTexto(CDSAUX.fieldByName(QStringLiteral("FONGRUPODESC")), descricao, novo);
        orb::ds::Field &t = CDSAUX.fieldByName(QStringLiteral("FONTIPO"));
        // A blank type is stored as null, while any other is written as given, without trimming.
        if (tipo.trimmed().isEmpty())
            t.clear();
        else
            t.setAsString(tipo);
    });
}

void TVerificacoesCadastro::GravaFonIduso(const QString &codigo, const Texto &descricao)
{
    EscopoErros escopo(*this);
    gravaAux(QStringLiteral("FONINDUSO"), {orb::Value(codigo)}, false, [&](bool novo) {
        CDSAUX.fieldByName(QStringLiteral("FONINDUSO")).setAsString(codigo);
        PoeTexto(CDSAUX.fieldByName(QStringLiteral("DESCRICAO")), descricao, novo);
    });
}

// Type and link are overwritten on a stored row too; only the description can be left as it was.
void TVerificacoesCadastro::GravaFonCodigo(const QString &codigo, const QString &tipo, const Texto &descricao,
                                           const QString &vinculado)
{
    EscopoErros escopo(*this);
    gravaAux(QStringLiteral("FONCODIGO"), {orb::Value(codigo)}, false, [&](bool novo) {
        CDSAUX.fieldByName(QStringLiteral("FONCODIGO")).setAsString(codigo);
        CDSAUX.fieldByName(QStringLiteral("TIPO")).setValue(orb::Value(tipo));
        PoeTexto(CDSAUX.fieldByName(QStringLiteral("FONCODIGODESC")), descricao, novo);
        CDSAUX.fieldByName(QStringLiteral("VINCULADO")).setValue(orb::Value(vinculado));
    });
}

void TVerificacoesCadastro::GravaFonRo(const QString &codigo, const Texto &descricao)
{
    EscopoErros escopo(*this);
    // The key is looked up as a 64-bit number, so the conversion comes first. A text that is no
    // number is recorded as a failure and nothing is written.
    std::int64_t valor = 0;
    try {
        valor = StrToInt64(codigo);
    } catch (const std::exception &e) {
        registraErro(QStringLiteral("Erro :") + TextoExcecao(e));
        return;
    }
    gravaAux(QStringLiteral("FONRO"), {orb::Value(valor)}, false, [&](bool novo) {
        CDSAUX.fieldByName(QStringLiteral("FONRO")).setAsLargeInt(valor);
        PoeTexto(CDSAUX.fieldByName(QStringLiteral("DESCRICAO")), descricao, novo);
    });
}

void TVerificacoesCadastro::GravaVinCodigoNome(const QString &grupo, const QString &codigo, const Texto &nome)
{
    EscopoErros escopo(*this);
    // The lookup needs both fields, as one code may stand under several groups. A new row is
    // inserted at the cursor instead of appended at the end.
    gravaAux(QStringLiteral("VINGRUPO;VINCODIGO"), {orb::Value(grupo), orb::Value(codigo)}, true, [&](bool novo) {
        CDSAUX.fieldByName(QStringLiteral("VINGRUPO")).setAsString(grupo);
        CDSAUX.fieldByName(QStringLiteral("VINCODIGO")).setAsString(codigo);
        PoeTexto(CDSAUX.fieldByName(QStringLiteral("VINCODIGONOME")), nome, novo);
    });
}

// Writes the group's row and then the code's row, opening CDSAUX itself for each. Each step has
// its own try, so a refused group does not stop the code from being written.
void TVerificacoesCadastro::GravaVinGrupoCodigo(const QString &grupo, const Texto &nomeGrupo, const Texto &nomeCodigo,
                                                const QString &codigo, const Texto &detalhe)
{
    EscopoErros escopo(*this);
    const auto formata = [](const QString &t) { return ZerosEsquerda(StrToInt(t), 3); };
    // The lookups bind group and code; each row is a step of its own.
    const auto localiza = [&](const QString &sql, const orb::db::Params &valores) {
        CDSAUX.close();
        const QString texto = comCliente(sql);
        CDSAUX.setCommandText(texto);
        ligaCliente(CDSAUX.params(), texto);
        // These follow ligaCliente because it empties the parameter list.
        for (const auto &p : valores)
            CDSAUX.params().createParam(orb::ds::FieldType::String, p.name).value = p.value;
        CDSAUX.open();
        CDSAUX.first();
    };
    QString g;
    try {
        g = formata(grupo);
        localiza(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = :GRUPO"), {{QStringLiteral("GRUPO"), g}});
        // The empty field list makes gravaAux take the row that localiza has just found, or add
        // one when the result is empty.
        gravaAux(QString(), {}, false, [&](bool novo) {
            CDSAUX.fieldByName(QStringLiteral("VINGRUPO")).setAsString(g);
            PoeTexto(CDSAUX.fieldByName(QStringLiteral("VINGRUPONOME")), nomeGrupo, novo);
        });
    } catch (const std::exception &e) {
        registraErro(QStringLiteral("Erro :") + TextoExcecao(e));
    }
    try {
        // The group is still empty here only if its conversion failed above. Converting it again
        // throws again, so a group that is no number records two failures and writes no row.
        if (g.isEmpty())
            g = formata(grupo);
        // A blank code becomes 000, and 5 becomes 005.
        const QString c = codigo.trimmed().isEmpty() ? QStringLiteral("000") : formata(codigo);
        localiza(QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO = :GRUPO AND VINCODIGO = :CODIGO"),
                 {{QStringLiteral("GRUPO"), g}, {QStringLiteral("CODIGO"), c}});
        // The texts fall back in a chain: a blank code name takes the group's name, and a blank
        // detail takes the name so chosen. With group name A and both others blank, the row gets A
        // twice.
        const Texto nome = nomeCodigo && !nomeCodigo->trimmed().isEmpty() ? nomeCodigo : nomeGrupo;
        const Texto det = detalhe && !detalhe->trimmed().isEmpty() ? detalhe : nome;
        gravaAux(QString(), {}, false, [&](bool novo) {
            CDSAUX.fieldByName(QStringLiteral("VINGRUPO")).setAsString(g);
            CDSAUX.fieldByName(QStringLiteral("VINCODIGO")).setAsString(c);
            PoeTexto(CDSAUX.fieldByName(QStringLiteral("VINCODIGONOME")), nome, novo);
            PoeTexto(CDSAUX.fieldByName(QStringLiteral("DETALHAMENTO")), det, novo);
            CDSAUX.fieldByName(QStringLiteral("PADRAO")).setAsString(QStringLiteral("S"));
        });
    } catch (const std::exception &e) {
        registraErro(QStringLiteral("Erro :") + TextoExcecao(e));
    }
}
