/*
 * Builds the statements of the unit and agent searches as text plus named values, and runs them on
 * a dataset. SqlUnidadesEmUso and SqlPesquisaAgentes fill a ComandoPesquisa and touch no database;
 * AbreComando then puts one into a client dataset, and TextoCampo reads its current row.
 * UnidadeEmUso skips that path and queries the connection directly with the same unit list. Typed
 * text travels in the params, so a change to a condition must keep its placeholder and its pushed
 * value in step.
 */
#include "registers/PesquisasCadastro.h"

#include "platform/base/Value.h"
#include "registers/CondicoesSQL.h"
#include "registers/PesquisaGenerica.h"

#include <QDate>
#include <QStringList>

namespace orb::cadastros {

namespace {

// The position is the type code: 0 is CONTADOR, 3 is VEREADOR. Both label functions hard-code the
// last index as 8, so a new entry means changing them too, and inserting one in the middle would
// relabel stored codes. The entries are read with fromLatin1, so they stay plain ASCII.
const char *const kTipos[] = {"CONTADOR",
                              "PREFEITO",
                              "VICE-PREFEITO",
                              "VEREADOR",
                              "VEREADOR-PRESIDENTE",
                              "SECRETARIO MUNICIPAL",
                              "GESTOR DE FUNDO",
                              "DIRETOR/PRESIDENTE",
                              "SUPERINTENDENTE"};

// A blank name, or the NULL of a LEFT JOIN that found no row, becomes the fixed label. The cut to
// 60 comes before the cast, so the cast is given at most 60 characters, and the branches of the
// UNION share one column type.
QString nomeUnidade(const QString &alias)
{
    return QStringLiteral("CAST(SUBSTRING(COALESCE(NULLIF(TRIM(%1.NOME), ''), 'UNIDADE ORÇAMENTARIA') FROM 1 FOR 60) "
                          "AS VARCHAR(60))")
        .arg(alias);
}

} // namespace

// The code is compared as a number, so " 3 " and "03" both give VEREADOR, while "9", "-1" and "x"
// give an empty text. CasoTipoAgente compares text instead, and there only "3" matches.
QString RotuloTipoAgente(const QString &codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 8 ? QString::fromLatin1(kTipos[n]) : QString();
}

QString CasoTipoAgente(const QString &coluna)
{
    QString s = QStringLiteral("CASE TRIM(") + coluna + u')';
    for (int i = 0; i <= 8; ++i)
        s += QStringLiteral(" WHEN '%1' THEN '%2'").arg(i).arg(QString::fromLatin1(kTipos[i]));
    return s + QStringLiteral(" ELSE '' END");
}

// The option Codigo is treated here like ComecaCom, so callers handle codes before coming here.
// The values are appended to params; the returned condition is of no use without them.
QString FiltroNome(const QString &campo, OpcaoPesquisa opcao, const QString &texto, orb::db::Params &params)
{
    return FiltroLikeParametros(campo, opcao == OpcaoPesquisa::Contem ? u';' + texto : texto, params);
}

// Four SELECTs joined by UNION, which also removes the repeats when a unit comes from several
// sources. Each must keep the same two columns in the same order, because ORDER BY 1 sorts by
// position.
ComandoPesquisa SqlUnidadesEmUso(int ano, OpcaoPesquisa opcao, const QString &texto, bool tribunalSoComGestor)
{
    ComandoPesquisa c;
    const QString termo = texto.trimmed();
    // The condition on the TABUNIDADE row T that sources 1 to 3 join.
    QString filtro;
    // The condition is written once and placed in three branches, while its value is pushed once
    // under one name. For a code, "02" becomes LIKE "02%". In the third branch TABUNIDADE is a
    // LEFT JOIN, so a unit without a row there is listed only when no text was typed.
    if (!termo.isEmpty()) {
        if (opcao == OpcaoPesquisa::Codigo) {
            filtro = QStringLiteral(" AND (T.CODLO LIKE :CODIGO)");
            c.params.push_back({QStringLiteral("CODIGO"), orb::Value(termo + u'%')});
        } else {
            filtro = QStringLiteral(" AND ") + FiltroNome(QStringLiteral("T.NOME"), opcao, termo, c.params);
        }
    }
    const QString unidade = QStringLiteral("CAST(%1 AS VARCHAR(8)) AS UNIDADE, ");
    c.sql =
        QStringLiteral("SELECT ") + unidade.arg(QStringLiteral("T.CODLO")) + nomeUnidade(QStringLiteral("T"))
        + QStringLiteral(" AS NOME FROM TABUNIDADE T WHERE COALESCE(T.CODLO, '') <> '' AND EXISTS (SELECT 1 FROM "
                         "DESDIS D INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA")
        + DoCliente("E") + QStringLiteral(" WHERE D.CODLO = T.CODLO AND D.EXTRA = 'N'") + DoCliente("D")
        + QStringLiteral(")") + DoCliente("T") + filtro + QStringLiteral(" UNION SELECT ")
        + unidade.arg(QStringLiteral("P.CODLO_ANT")) + nomeUnidade(QStringLiteral("T"))
        + QStringLiteral(" AS NOME FROM DESPES P INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT") + DoCliente("T")
        + QStringLiteral(" WHERE COALESCE(P.CODLO_ANT, '') <> ''") + DoCliente("P") + filtro
        + QStringLiteral(" UNION SELECT ") + unidade.arg(QStringLiteral("P.CODLO_ANT"))
        + nomeUnidade(QStringLiteral("T"))
        + QStringLiteral(" AS NOME FROM CALCULA_APAGAR(:INICIO) C INNER JOIN DESDIS D ON D.FICHA = C.FICHA AND D.DB IS "
                         "NOT DISTINCT FROM C.DB")
        + DoCliente("D") + QStringLiteral(" INNER JOIN DESPES P ON P.PKEMP = C.PKEMP") + DoCliente("P")
        + QStringLiteral(" LEFT JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT") + DoCliente("T")
        + QStringLiteral(" WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0 AND COALESCE(P.CODLO_ANT, '') <> ''") + filtro
        + QStringLiteral(" UNION SELECT ") + unidade.arg(QStringLiteral("E.CODLO_ORB"))
        + nomeUnidade(QStringLiteral("T"))
        + QStringLiteral(" AS NOME FROM TABEMPRESA E LEFT JOIN TABUNIDADE T ON T.CODLO = E.CODLO_ORB") + DoCliente("T")
        + QStringLiteral(" WHERE COALESCE(E.CODLO_ORB, '') <> ''") + DoCliente("E")
        + (tribunalSoComGestor ? QStringLiteral(" AND EXISTS (SELECT 1 FROM ORBQZ_GESTOR G INNER JOIN "
                                                "ORBQZ_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG")
                                     + DoCliente("A") + QStringLiteral(" WHERE G.UNIDADE = E.CODLO_ORB")
                                     + DoCliente("G") + QStringLiteral(")")
                               : QString())
        + QStringLiteral(" ORDER BY 1");
    // The third branch is part of the statement whatever the options, so this value is pushed
    // every time: 1 January of the year asked for.
    c.params.push_back({QStringLiteral("INICIO"), orb::Value(QDate(ano, 1, 1))});
    return c;
}

// Runs the whole unfiltered list and compares in memory with both sides trimmed, so the code must
// match entirely and not just by its beginning. A blank code is answered with false, and nome is
// left untouched whenever the answer is false.
bool UnidadeEmUso(orb::db::Connection &conexao, int ano, const QString &unidade, QString *nome)
{
    const QString u = unidade.trimmed();
    const ComandoPesquisa c = SqlUnidadesEmUso(ano);
    for (const auto &l : conexao.query(c.sql, c.params).rows)
        if (!u.isEmpty() && l[0].toString().trimmed() == u) {
            if (nome)
                *nome = l[1].toString();
            return true;
        }
    return false;
}

// Blank types count as 0 and are left out together with type 0. TIPO is cast to an integer for
// this, so the column has to hold a number or blanks.
ComandoPesquisa SqlPesquisaAgentes(OpcaoPesquisa opcao, const QString &texto)
{
    ComandoPesquisa c;
    c.sql = QStringLiteral("SELECT A.CODIGO, A.CPF, A.NOME, CAST(") + CasoTipoAgente(QStringLiteral("A.TIPO"))
            + QStringLiteral(" AS VARCHAR(20)) AS TIPO FROM ORBQZ_AGENTEPOLITICO A WHERE "
                             "CAST(COALESCE(NULLIF(TRIM(A.TIPO), ''), '0') AS INTEGER) > 0")
            + DoCliente("A");
    const QString termo = texto.trimmed();
    if (!termo.isEmpty()) {
        if (opcao == OpcaoPesquisa::Codigo) {
            c.sql += QStringLiteral(" AND A.CODIGO = :CODIGO");
            // Unlike the unit search, a code here is matched by equality: "1" finds agent 1 and
            // not agent 10.
            c.params.push_back({QStringLiteral("CODIGO"), orb::Value(int(orb::Value(termo).toInt64()))});
        } else {
            c.sql += QStringLiteral(" AND ") + FiltroNome(QStringLiteral("A.NOME"), opcao, termo, c.params);
        }
    }
    c.sql += QStringLiteral(" ORDER BY A.CODIGO");
    return c;
}

void AbreComando(orb::ds::ClientDataSet &cds, const ComandoPesquisa &comando)
{
    cds.close();
    cds.setCommandText(comando.sql);
    // The parameters are rebuilt from the command, so a value left by an earlier search, such as
    // CODIGO, does not stay behind when the new statement has no such placeholder.
    cds.params().clear();
    for (const auto &p : comando.params)
        cds.params().createParam(orb::ds::FieldType::Unknown, p.name).setValue(p.value);
    cds.open();
}

QString TextoCampo(const orb::ds::DataSet &cds, const QString &campo)
{
    if (!cds.active() || cds.isEmpty())
        return {};
    const orb::ds::Field *f = cds.findField(campo);
    return f ? f->asString() : QString();
}

} // namespace orb::cadastros
