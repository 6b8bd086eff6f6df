/*
 * Builds the SQL of the searches for bank accounts, links, destinations and funds, and keeps the
 * chosen destination option in an INI file. Conditions travel as a CondicoesSQL, whose text holds
 * the placeholders and whose parameters hold the typed values; the two must stay together until
 * the statement runs. The condition functions produce it and the matching Sql functions only place
 * its text, so the account text begins with WHERE and the destination text with AND. DoCliente
 * adds the client's restriction to the statements.
 */
#include "registers/PesquisasAnexos.h"

#include "core/Caminhos.h"
#include "core/IniFile.h"
#include "export/Formatacao.h"
#include "platform/db/Connection.h"

using orb::Value;
using orb::exporta::CompletaCaractere;
using orb::exporta::UltimoDiaMes;

namespace {

// Joins the parts after " WHERE ".
void junta(CondicoesSQL &c, const QStringList &partes)
{
    // With no parts the text is not touched, so no lone WHERE appears.
    if (!partes.isEmpty())
        c.texto = QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
}

// The typed text as the start of a LIKE pattern: its own wildcards kept
// literal, blanks the one-character wildcard.
QString inicioComCuringas(const QString &texto)
{
    // Escaping comes before TrocaEspacos; the other way round, the wildcards put in for blanks
    // would be escaped as well. "A_1 B" becomes "A\_1_B%".
    QString r;
    for (QChar ch : texto) {
        // The backslash is escaped too, as it is the escape character itself; the LIKE that uses
        // this pattern must therefore declare ESCAPE '\'.
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            r += u'\\';
        r += ch;
    }
    return TrocaEspacos(r) + u'%';
}

} // namespace

// Each restriction is added only when it has a value. Entity 3 with a blank fund gives the
// client's condition and "DESCON.EMPRESA = :EMPRESA", with one parameter.
CondicoesSQL CondicaoContaInicial(const QString &codemp, const QString &fundo)
{
    CondicoesSQL c;
    QStringList partes;
    // The client's accounts only, in the first list and in every search.
    if (const QString cliente = DoCliente("DESCON", "").trimmed(); !cliente.isEmpty())
        partes << cliente;
    // Zero stands for the consolidated view, which takes in all the client's entities.
    if (NumeroEmpresa(codemp) != 0) {
        partes << QStringLiteral("DESCON.EMPRESA = :EMPRESA");
        c.parametros.push_back({QStringLiteral("EMPRESA"), Value(NumeroEmpresa(codemp))});
    }
    if (!fundo.trimmed().isEmpty()) {
        partes << QStringLiteral("DESCON.FUNDO = :FUNDO");
        c.parametros.push_back({QStringLiteral("FUNDO"), Value(fundo.trimmed())});
    }
    junta(c, partes);
    return c;
}

// Uses the same zero test as CondicaoContaInicial, so the caption agrees with the rows listed.
QString LegendaPesquisaConta(const QString &codemp)
{
    return NumeroEmpresa(codemp) == 0 ? QStringLiteral("    Conta Bancária - (Consolidado)")
                                      : QStringLiteral("    Conta Bancária - (Empresa: ") + codemp + u')';
}

CondicoesSQL CondicaoProcuraConta(const QString &codemp, const QString &fundo, const FiltrosConta &f)
{
    // The entity and fund of the caller first: a search never leaves them.
    CondicoesSQL c = CondicaoContaInicial(codemp, fundo);
    // The starting text is taken apart and joined again with the new parts, while its parameters
    // remain in c and go on serving the same placeholders.
    QStringList partes;
    if (!c.texto.isEmpty())
        partes << c.texto.mid(7); // after " WHERE "
    if (!f.conta.trimmed().isEmpty())
        partes << FiltroLikeParametros(c, QStringLiteral("DESCON.CONTA"), f.conta);
    if (!f.recurso.trimmed().isEmpty())
        partes << FiltroLikeParametros(c, QStringLiteral("DESCON.RECUR"), f.recurso);
    if (!f.banco.trimmed().isEmpty()) {
        partes << QStringLiteral("DESCON.BANCO = :BANCO");
        c.parametros.push_back({QStringLiteral("BANCO"), Value(f.banco.trimmed())});
    }
    // The checked types go in as text alone and add no parameter here.
    const QString tipos = FiltroCheckList(f.tipos, QStringLiteral("DESCON.TIPO"));
    if (!tipos.isEmpty())
        partes << tipos;
    if (!f.grupo.trimmed().isEmpty()) {
        partes << QStringLiteral("DESCON.VINGRUPO LIKE :VINGRUPO ESCAPE '\\'");
        c.parametros.push_back({QStringLiteral("VINGRUPO"), Value(inicioComCuringas(f.grupo))});
    }
    if (!f.codigo.trimmed().isEmpty()) {
        partes << QStringLiteral("DESCON.VINCODIGO LIKE :VINCODIGO ESCAPE '\\'");
        c.parametros.push_back({QStringLiteral("VINCODIGO"), Value(inicioComCuringas(f.codigo))});
    }
    // STARTING WITH knows no wildcards, so the typed text is bound without the escaping that the
    // group and code patterns need.
    if (!f.balco.trimmed().isEmpty()) {
        partes << QStringLiteral("DESCON.BALCO STARTING WITH :BALCO");
        c.parametros.push_back({QStringLiteral("BALCO"), Value(f.balco.trimmed())});
    }
    c.texto.clear();
    junta(c, partes);
    return c;
}

// Takes the text alone: the parameters of the same c must be bound when the statement runs.
QString SqlContas(const CondicoesSQL &c)
{
    return QStringLiteral("SELECT * FROM DESCON") + c.texto + QStringLiteral(" ORDER BY DESCON.RECUR");
}

QString SqlTiposConta(const CondicoesSQL &c)
{
    return QStringLiteral("SELECT DISTINCT DESCON.TIPO FROM DESCON") + c.texto + QStringLiteral(" ORDER BY 1");
}

// One value for the whole program, empty at first; the caller reads and writes it through the
// reference.
QString &ContaLembrada()
{
    static QString conta;
    return conta;
}

// Tests a prefix, not a whole code: "1" is accepted when only group "10" exists. A blank group
// matches any row with a group.
bool ExisteGrupoVinculo(orb::db::Connection &c, const QString &grupo)
{
    return !c.query(QStringLiteral("SELECT FIRST 1 VINGRUPO FROM VINGRUPO WHERE VINGRUPO STARTING WITH :G")
                        + DoCliente(""),
                    {{QStringLiteral("G"), Value(grupo.trimmed())}})
                .rows.empty();
}

bool ExisteCodigoVinculo(orb::db::Connection &c, const QString &grupo, const QString &codigo)
{
    // Both prefixes must meet in the same row: group "1" and code "2" need a code starting with 2
    // inside a group starting with 1.
    return !c.query(QStringLiteral("SELECT FIRST 1 VINCODIGO FROM VINCODIGO WHERE VINGRUPO STARTING WITH :G "
                                   "AND VINCODIGO STARTING WITH :C")
                        + DoCliente(""),
                    {{QStringLiteral("G"), Value(grupo.trimmed())}, {QStringLiteral("C"), Value(codigo.trimmed())}})
                .rows.empty();
}

QString MensagemGrupoInexistente(const QString &grupo)
{
    return QStringLiteral("Não existem vinculos iniciando com ") + grupo;
}

QString MensagemCodigoInexistente(const QString &grupo, const QString &codigo)
{
    return QStringLiteral("Não existem vinculos iniciando com grupo \"") + grupo
           + QStringLiteral("\" and subgrupo iniciando com \"") + codigo + u'"';
}

QString SqlVinculos(bool soUsados)
{
    // The LEFT JOIN keeps codes whose group has no row, with a null group name. The client
    // condition on G belongs to the ON part; in the WHERE it would drop those codes.
    if (!soUsados)
        return QStringLiteral("SELECT V.VINGRUPO, V.VINCODIGO, V.VINCODIGONOME, G.VINGRUPONOME, V.DETALHAMENTO, "
                              "V.FILTROPADRAO FROM VINCODIGO V LEFT JOIN VINGRUPO G ON G.VINGRUPO = V.VINGRUPO")
               + DoCliente("G") + DoCliente("V", "WHERE") + QStringLiteral(" ORDER BY V.VINGRUPO, V.VINCODIGO");
    // EXISTS only asks whether a use is there, so a link used by many rows still appears once,
    // which a join would not ensure.
    auto usa = [](const char *tabela) {
        return QStringLiteral("EXISTS (SELECT 1 FROM %1 U WHERE U.VINGRUPO = V.VINGRUPO AND U.VINCODIGO = V.VINCODIGO")
                   .arg(QLatin1String(tabela))
               + DoCliente("U") + QStringLiteral(")");
    };
    // The three uses are alternatives inside one pair of parentheses; without them the client
    // condition on V would apply to the last one only.
    return QStringLiteral("SELECT V.VINGRUPO, V.VINCODIGO, V.VINCODIGONOME, G.VINGRUPONOME, V.DETALHAMENTO, "
                          "V.FILTROPADRAO FROM VINCODIGO V INNER JOIN VINGRUPO G ON G.VINGRUPO = V.VINGRUPO")
           + DoCliente("G") + QStringLiteral(" WHERE (") + usa("RECDIS") + QStringLiteral(" OR ") + usa("DESDIS")
           + QStringLiteral(" OR ") + usa("DESCON") + QStringLiteral(")") + DoCliente("V")
           + QStringLiteral(" ORDER BY V.VINGRUPO, V.VINCODIGO");
}

// Expects rows in the column order of SqlVinculos, sorted by group: each row is compared with the
// last group only, so an unsorted list would repeat groups. Rows 1/10, 1/20 and 2/10 give two
// groups, with two codes and one.
QList<GrupoVinculo> ArvoreVinculos(const QList<QStringList> &linhas)
{
    QList<GrupoVinculo> r;
    for (const QStringList &l : linhas) {
        // value() gives an empty text for a missing column, so a short row does no harm.
        const QString grupo = l.value(0), codigo = l.value(1), nomeCodigo = l.value(2), nomeGrupo = l.value(3);
        if (r.isEmpty() || r.last().no.grupo != grupo) {
            GrupoVinculo g;
            g.no.texto = grupo + QStringLiteral("   ") + nomeGrupo;
            g.no.grupo = grupo;
            g.no.nomeGrupo = nomeGrupo;
            r << g;
        }
        NoVinculo n;
        n.texto = grupo + u' ' + codigo + QStringLiteral("   ") + nomeCodigo;
        n.grupo = grupo;
        n.codigo = codigo;
        n.nomeGrupo = nomeGrupo;
        n.nomeCodigo = nomeCodigo;
        r.last().codigos << n;
    }
    return r;
}

CondicoesSQL CondicaoDestino(int opcao, const QString &texto, QString *textoEscrito)
{
    CondicoesSQL c;
    const QString t = texto.trimmed();
    if (opcao == PorCodigo) {
        // A blank code adds no condition, so the whole list shows.
        if (t.isEmpty())
            return c;
        // The completed code is both searched and handed back through textoEscrito, so the caller
        // can show what was looked for. The description searches leave textoEscrito untouched.
        const QString codigo = CompletaCaractere(t, 9, u'0', u'-');
        if (textoEscrito)
            *textoEscrito = codigo;
        c.adiciona(QStringLiteral(" AND DESTINO.COD STARTING WITH :COD"), QStringLiteral("COD"), Value(codigo));
        return c;
    }
    // The first ";" term is tied to the start of the column. A leading ";" leaves it empty and
    // makes the typed text a further term: "ana" goes in as ";ana" and is found anywhere.
    const QString termos = opcao == Contem ? u';' + texto : texto;
    c.texto = QStringLiteral(" AND ") + FiltroLikeParametros(c, QStringLiteral("DESTINO.DESTI"), termos);
    return c;
}

QString SqlDestinos(const CondicoesSQL &c)
{
    // COD IS NOT NULL ensures there is a WHERE, so whatever follows can begin with AND, including
    // an empty c.
    return QStringLiteral("SELECT DESTINO.COD AS CODIGO, DESTINO.DESTI AS DESCRICAO, DESTINO.RESP, DESTINO.EMPRESA, "
                          "TABEMPRESA.NOME FROM DESTINO INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = "
                          "DESTINO.EMPRESA")
           + DoCliente("TABEMPRESA") + QStringLiteral(" WHERE DESTINO.COD IS NOT NULL") + DoCliente("DESTINO") + c.texto
           + QStringLiteral(" ORDER BY DESTINO.COD");
}

QString ArquivoOpcoesDestino() { return RetornaCaminho(QStringLiteral("D")) + QStringLiteral("NUVECOMPRAS.INI"); }

int LeOpcaoDestino()
{
    const int o =
        IniFile(ArquivoOpcoesDestino()).readInteger(QStringLiteral("FrmPesqDestino"), QStringLiteral("OPC"), ComecaCom);
    // A stored number outside the known options falls back to ComecaCom, the same default as for a
    // missing entry.
    return o >= PorCodigo && o <= Contem ? o : ComecaCom;
}

void GravaOpcaoDestino(int opcao)
{
    IniFile(ArquivoOpcoesDestino()).writeInteger(QStringLiteral("FrmPesqDestino"), QStringLiteral("OPC"), opcao);
}

QString SqlFundos() { return QStringLiteral("SELECT * FROM CADFUNDO") + DoCliente("", "WHERE"); }
