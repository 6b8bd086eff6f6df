// The funding-source consistency report: extra-budget fichas take the source
// parts their revenue or expense fichas carry, then the fichas with empty or
// divergent parts, the records without STN source and the bank details with
// the surplus identifier "P" are listed, each divergence with guidance.

#include "core/FuncoesGerais.h"
#include "validation/Conversao.h"
#include "validation/Verificacoes_Cadastro.h"

#include <functional>

using orb::validation::StrToInt;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString texto(const orb::ds::DataSet &d, const QString &campo)
{
    return d.fieldByName(campo).asString();
}

QString linhaFicha(const orb::ds::DataSet &d)
{
    return QStringLiteral("Ficha n.º ") + texto(d, QStringLiteral("FICHA")) + QStringLiteral(" --- Entidade: ")
           + texto(d, QStringLiteral("EMPRESA"));
}

// A ficha number read from its own column, as a number for a parameter.
orb::Value numero(const QString &t)
{
    return orb::Value(StrToInt(t.trimmed()));
}

} // namespace

QString TVerificacoesCadastro::RetornaSolucaoFichaExtra(const QString &ficha, const QString &fichaExtra, bool receita)
{
    const QString tabela = receita ? QStringLiteral("RECDIS") : QStringLiteral("DESDIS");
    QString r;
    // Its own query: the report reads its divergence rows meanwhile.
    orb::TFDQuery q(QStringLiteral("Q_SOLUCAO_TEMP"));
    q.setConnection(&Conexao);
    for (const QString &p : {QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("FONINDUSO"),
                             QStringLiteral("FONGRUPO"), QStringLiteral("FONCODIGO"), QStringLiteral("FONTE_STN"),
                             QStringLiteral("FONRO")}) {
        const bool grupo = p == u"VINGRUPO";
        const QString juncao = grupo ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ");
        const QString codigo = p == u"VINCODIGO" ? QStringLiteral("V.VINGRUPO = A.VINGRUPO AND V.VINCODIGO = A.VINCODIGO")
                                                 : QStringLiteral("V.%1 = A.%1").arg(p);
        q.close();
        q.setSQL(QStringLiteral("SELECT ") + (grupo ? QString() : QStringLiteral("DISTINCT "))
                    + QStringLiteral("A.%1 AS A, B.%1 AS B, V.%1 AS C FROM ").arg(p) + tabela + QStringLiteral(" A")
                    + juncao + QStringLiteral("EXTRA B ON B.EMPRESA = A.EMPRESA AND B.EXTRA = A.FICHA_EXTRA AND B.DB = A.DB")
                    + juncao + p + QStringLiteral(" V ON ") + codigo
                    + QStringLiteral(" AND V.DB = A.DB WHERE (A.FICHA = :FICHA OR B.EXTRA = :EXTRA)")
                    + RetornaFiltroDB(QStringLiteral("A"), QStringLiteral("AND")));
        q.paramByName(QStringLiteral("FICHA")).value = numero(ficha);
        q.paramByName(QStringLiteral("EXTRA")).value = numero(fichaExtra);
        q.open();
        if (q.isEmpty())
            continue;
        q.first();
        if (r.isEmpty())
            r = (receita ? QStringLiteral("Solução Ficha Rec. n° ") : QStringLiteral("Solução Ficha Desp. n° ")) + ficha
                + QStringLiteral(" - ");
        const QString a = texto(q, QStringLiteral("A")), b = texto(q, QStringLiteral("B")),
                      c = texto(q, QStringLiteral("C"));
        if (a.isEmpty())
            r += QStringLiteral("Informe o ") + p
                 + (receita ? QStringLiteral(" nos dados da Ficha de Receita ")
                            : QStringLiteral(" nos dados da Ficha, em: menu Despesa -> 5 - Fichas de Despesa -> 1 - "
                                             "Manutenção de Ficha "))
                 + kCrLf;
        else if (b.isEmpty())
            r += QStringLiteral("Informe o ") + p
                 + QStringLiteral(" nos dados da Ficha Extra, em: menu Despesa -> 5 - Fichas de Despesa -> 3 - Ficha "
                                  "Extra - Manutenção")
                 + kCrLf;
        else if (c.isEmpty())
            r += QStringLiteral("O ") + p
                 + QStringLiteral(" informado nas Ficha não existe em: menu Cadastros Auxiliares -> 6 - Vínculos "
                                  "(Código de Aplicação)")
                 + kCrLf;
        else if (a != b)
            r += QStringLiteral("Verrifique, os dados do ") + p
                 + QStringLiteral(" da Ficha e da Ficha Extra, os mesmo estão em desacordo. ") + p
                 + QStringLiteral(" Ficha: ") + a + QStringLiteral(", Ficha Extra: ") + b + kCrLf;
    }
    return r;
}

QStringList TVerificacoesCadastro::VERIFICACOES_DESCON_DETALHE()
{
    const FechaAoSair fecha(*this);
    PreparaConexao();
    Qrx.close();
    Qrx.setConnection(&Conexao);
    QStringList lista;
    const QString filtroA = RetornaFiltroDB(QStringLiteral("A"), QStringLiteral("AND"));
    const QString filtro = RetornaFiltroDB(QString(), QStringLiteral("AND"));

    const QString habil = RetornaParametroConfig(QStringLiteral("DAZARU"), QStringLiteral("HABIL_FONRO"));

    const auto abre = [&](const QString &sql) -> orb::TFDQuery & {
        Qrx.close();
        Qrx.setSQL(sql);
        Qrx.open();
        Qrx.first();
        return Qrx;
    };
    // A repair writes all its rows or none.
    const auto emTransacao = [&](const std::function<void()> &trabalho) {
        if (Conexao.inTransaction()) {
            trabalho();
            return;
        }
        Conexao.startTransaction();
        try {
            trabalho();
            Conexao.commit();
        } catch (...) {
            try {
                Conexao.rollback();
            } catch (const std::exception &) {
            }
            throw;
        }
    };
    const auto grava = [&](const QString &tabela, const QString &coluna, const QString &chave, const orb::Value &v,
                           const orb::ds::DataSet &linha) {
        Conexao.execute(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + coluna
                            + QStringLiteral(" = :VALOR WHERE EMPRESA = :EMPRESA AND ") + chave
                            + QStringLiteral(" = :EXTRA") + filtro,
                        {{QStringLiteral("VALOR"), v},
                         {QStringLiteral("EMPRESA"), linha.fieldByName(QStringLiteral("EMPRESA")).value()},
                         {QStringLiteral("EXTRA"), linha.fieldByName(QStringLiteral("EXTRA")).value()}});
    };
    const auto listagem = [&](const QString &sql, const QStringList &cabecalho,
                              const std::function<QString(orb::ds::DataSet &)> &linha) {
        auto &d = abre(sql);
        if (d.isEmpty())
            return;
        lista << cabecalho;
        for (d.first(); !d.eof(); d.next())
            lista << linha(d);
    };

    // 2 and 3. Empty parts of extra-budget fichas from their revenue, then
    // their expense fichas (each on its own).
    const QStringList partes = {QStringLiteral("FONINDUSO"), QStringLiteral("FONGRUPO"), QStringLiteral("FONCODIGO"),
                                QStringLiteral("FONRO")};
    for (const auto &[tabela, alias, prefixo] : {std::tuple{QStringLiteral("RECDIS"), QStringLiteral("B"), QStringLiteral("REC_")},
                                                 std::tuple{QStringLiteral("DESDIS"), QStringLiteral("C"), QStringLiteral("DES_")}}) {
        QStringList origem;
        for (const QString &p : partes)
            origem << QStringLiteral("%1.%2 AS %3%2").arg(alias, p, prefixo);
        const QString sql =
            QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONINDUSO, A.FONGRUPO, A.FONCODIGO, A.FONRO, ") + origem.join(u", ")
            + QStringLiteral(" FROM EXTRA A LEFT JOIN %1 %2 ON %2.EMPRESA = A.EMPRESA AND %2.FICHA_EXTRA = A.EXTRA AND "
                             "%2.DB = A.DB WHERE ((A.FONINDUSO IS NULL) OR (TRIM(A.FONGRUPO) = '' OR A.FONGRUPO IS NULL) "
                             "OR (TRIM(A.FONCODIGO) = '' OR A.FONCODIGO IS NULL))  AND ((%2.FONINDUSO IS NOT NULL) OR "
                             "(TRIM(%2.FONGRUPO) <> '' AND %2.FONGRUPO IS NOT NULL) OR (TRIM(%2.FONCODIGO) <> '' AND "
                             "%2.FONCODIGO IS NOT NULL)) ")
                  .arg(tabela, alias)
            + filtroA;
        const QString de = prefixo;
        emTransacao([&] {
            auto &d = abre(sql);
            for (d.first(); !d.eof(); d.next())
                for (const QString &p : partes) {
                    const QString origemP = texto(d, de + p);
                    if (texto(d, p).isEmpty() && !origemP.isEmpty())
                        grava(QStringLiteral("EXTRA"), p, QStringLiteral("EXTRA"), orb::Value(origemP), d);
                }
        });
    }

    const bool sincroniza = UF == u"RO" || habil == u"S";
    const QString cobertas = QStringLiteral(" AND (A.EXTRA = 'N' OR A.FICHA >= 9000) ");
    const QString vazioGrupo = QStringLiteral("(TRIM(A.%1) = '' OR A.%1 IS NULL)");

    // 4 to 9 over the revenue fichas, 10 to 15 over the expense fichas.
    for (const bool receita : {true, false}) {
        const QString tabela = receita ? QStringLiteral("RECDIS") : QStringLiteral("DESDIS");
        const QString tipo = receita ? QStringLiteral("receita") : QStringLiteral("despesa");
        const auto cobertasCom = [&](const QString &condicao, const QString &cabecalho) {
            listagem(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM ") + tabela + QStringLiteral(" A WHERE ") + condicao
                         + cobertas + filtroA,
                     {cabecalho}, linhaFicha);
        };
        const QString inicio = QStringLiteral("As seguintes fichas de ") + tipo + QStringLiteral(" estão com a ");
        cobertasCom(QStringLiteral("A.FONINDUSO IS NULL"), inicio + QStringLiteral("fonte iduso vazio !!!"));
        cobertasCom(vazioGrupo.arg(u"FONGRUPO"), inicio + QStringLiteral("fonte grupo vazio !!!"));
        cobertasCom(vazioGrupo.arg(u"FONCODIGO"), inicio + QStringLiteral("fonte código vazio !!!"));

        if (sincroniza) {
            const QString coluna = receita ? QStringLiteral("REC_FONRO") : QStringLiteral("DES_FONRO");
            emTransacao([&] {
                auto &d = abre(QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONRO, B.FONRO AS ") + coluna
                               + QStringLiteral(" FROM EXTRA A LEFT JOIN ") + tabela
                               + QStringLiteral(" B ON B.EMPRESA = A.EMPRESA AND B.FICHA_EXTRA = A.EXTRA AND B.DB=A.DB "
                                                "WHERE ((A.FONRO IS NULL AND B.FONRO IS NOT NULL) OR (A.FONRO IS NOT "
                                                "NULL AND B.FONRO IS NULL))  AND (B.EXTRA = 'N' OR B.FICHA >= 9000) ")
                               + filtroA);
                for (d.first(); !d.eof(); d.next()) {
                    const QString fonro = texto(d, QStringLiteral("FONRO")), outro = texto(d, coluna);
                    if (fonro.isEmpty() && !outro.isEmpty())
                        grava(QStringLiteral("EXTRA"), QStringLiteral("FONRO"), QStringLiteral("EXTRA"),
                              orb::Value(outro), d);
                    else if (!fonro.isEmpty() && outro.isEmpty())
                        grava(tabela, QStringLiteral("FONRO"), QStringLiteral("FICHA_EXTRA"), orb::Value(fonro), d);
                }
            });
        }
        if (UF == u"RO")
            cobertasCom(QStringLiteral("A.FONRO IS NULL"), inicio + QStringLiteral("fonte detalhada vazia !!!"));
        cobertasCom(vazioGrupo.arg(u"VINGRUPO"), inicio + QStringLiteral("vínculo grupo vazio !!!"));
        cobertasCom(vazioGrupo.arg(u"VINCODIGO"), inicio + QStringLiteral("vínculo código vazio !!!"));
        if (UF == u"SP")
            listagem(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM ") + tabela
                         + QStringLiteral(" A WHERE TRIM(A.VINGRUPO) = '001' AND TRIM(A.VINCODIGO) = '001' ") + filtroA,
                     {inicio + QStringLiteral("vínculo 001 001. Este vínculo é inválido para o AUDESP !!!")}, linhaFicha);

        // Divergences from the extra-budget ficha, with guidance. The
        // guidance runs on its own query, so this one's rows stay.
        listagem(QStringLiteral("SELECT A.EMPRESA, A.FICHA, A.FICHA_EXTRA FROM ") + tabela
                     + QStringLiteral(" A INNER JOIN EXTRA B ON B.EMPRESA = A.EMPRESA AND B.EXTRA = A.FICHA_EXTRA AND "
                                      "B.DB=A.DB WHERE (A.VINGRUPO <> B.VINGRUPO OR A.VINCODIGO <> B.VINCODIGO OR "
                                      "COALESCE(A.FONINDUSO,-1) <> COALESCE(B.FONINDUSO,-1) OR A.FONGRUPO <> B.FONGRUPO "
                                      "OR A.FONCODIGO <> B.FONCODIGO OR A.FONTE_STN <> B.FONTE_STN OR "
                                      "COALESCE(A.FONRO,-1) <> COALESCE(B.FONRO,-1)) AND (A.FICHA >= 9000) ")
                     + filtroA,
                 {QStringLiteral("Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes fichas "
                                 "de ")
                  + tipo + QStringLiteral(" !!!")},
                 [&](orb::ds::DataSet &d) {
                     const QString ficha = texto(d, QStringLiteral("FICHA")), extra = texto(d, QStringLiteral("FICHA_EXTRA"));
                     return (receita ? QStringLiteral("Ficha Rec. n.º ") : QStringLiteral("Ficha Desp. n.º ")) + ficha
                            + QStringLiteral(" --- Ficha Extra: ") + extra + QStringLiteral(" --- Entidade: ")
                            + texto(d, QStringLiteral("EMPRESA")) + QStringLiteral("  ") + kCrLf
                            + RetornaSolucaoFichaExtra(ficha, extra, receita);
                 });
    }

    // 16. Empty STN sources.
    if (ano() > 2018) {
        const QString vazia = QStringLiteral("(TRIM(A.FONTE_STN) = '' OR A.FONTE_STN IS NULL)");
        listagem(QStringLiteral("SELECT A.EMPRESA, A.EXTRA FROM EXTRA A WHERE ") + vazia
                     + QStringLiteral(" AND (SUBSTRING(A.BALCO FROM 1 FOR 4) NOT IN ('3211')) ") + filtroA,
                 {QStringLiteral("As seguintes Fichas Extras estão com a Fonte STN vazia!!! ")}, [](orb::ds::DataSet &d) {
                     return QStringLiteral("Extra n.º ") + texto(d, QStringLiteral("EXTRA"))
                            + QStringLiteral(" --- Entidade: ") + texto(d, QStringLiteral("EMPRESA"));
                 });
        listagem(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM RECDIS A WHERE ") + vazia + u' ' + filtroA,
                 {QStringLiteral("As seguintes Fichas Extras de Receitas estão com a Fonte STN vazia!!! ")}, linhaFicha);
        listagem(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM DESDIS A WHERE ") + vazia
                     + QStringLiteral(" AND (A.EXTRA = 'S' AND SUBSTRING(A.BALCO FROM 1 FOR 4) NOT IN ('3211')) ")
                     + filtroA,
                 {QStringLiteral("As seguintes Fichas Extras de Despesas estão com a Fonte STN vazia!!! ")}, linhaFicha);
        listagem(QStringLiteral("SELECT DISTINCT B.EMPRESA, A.CONTA FROM DESCON_DETALHE A INNER JOIN DESCON B ON "
                                "B.PK_DESCON = A.FK_DESCON WHERE ")
                     + vazia + filtroA,
                 {QStringLiteral("Detalhamentos de Dazaru Bancárias estão com a Fonte STN vazia!!! "),
                  QStringLiteral("Solução: Informe a Fonte STN para o Detalhamento da Conta através do cadastro de "
                                 "Conta Bancária.")},
                 [](orb::ds::DataSet &d) {
                     return QStringLiteral("Conta n.º ") + texto(d, QStringLiteral("CONTA"))
                            + QStringLiteral(" --- Entidade: ") + texto(d, QStringLiteral("EMPRESA"));
                 });
    }

    // 17. No surplus identifier "P" on investment details from 2023.
    if (UF != u"MT" && UF != u"MG" && ano() > 2022)
        listagem(QStringLiteral("SELECT DD.*,CASE WHEN (CT.IDENTIFICADOR_SUP_FINAN = 'P') THEN 'PLANO' ELSE 'DET' END "
                                "AS ERRADO FROM DESCON_DETALHE DD INNER JOIN DESCON D ON D.PK_DESCON = DD.FK_DESCON "
                                "INNER JOIN CONPLA_ORB CT ON CT.BALCO = DD.BALCO_ORB AND CT.DB = DD.DB WHERE "
                                "((DD.ISF = 'P') OR (CT.IDENTIFICADOR_SUP_FINAN = 'P')) AND DD.BALCO_NUVE LIKE '3114%' "),
                 {QStringLiteral("ERRO: Existe Detalhamento de Aplicação Financeira (Conta Bancária) ou sua Conta "
                                 "Contábil com \"Identificador Superávit Financeiro\" igual a \"P\" "),
                  QStringLiteral("A partir de 2023 não é mais permitido!")},
                 [](orb::ds::DataSet &d) {
                     return QStringLiteral("Conta Bancária n.º ") + texto(d, QStringLiteral("CONTA"))
                            + QStringLiteral(" --- Detalhamento Número: ") + texto(d, QStringLiteral("CONTADNUM"));
                 });
    return lista;
}
