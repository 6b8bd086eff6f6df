// The entries file, LancamentosContabeis.xml: the month's entries of the
// journal in the order of their court number, each with its six header
// elements and the items of its current-account types, streamed to the file
// and written at once after the last entry. The items are the year's
// writers'; the rest is every year's.

#include "export/layouts/common/ModuloAnual.h"

#include "export/Formatacao.h"
#include "export/layouts/common/Ordenadores.h"

#include <QFile>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace orb::exporta {

namespace {

QString condicaoMovimento(int mes)
{
    if (mes == 13)
        return QStringLiteral(" AND (A.IE IN(32,33)) ");
    if (mes == 14)
        return QStringLiteral(" AND (A.IE = 34) ");
    // Nearly every row of the year passes: "+ 0" keeps the movement type's
    // index out of the month's reading.
    return QStringLiteral(" AND (A.IE + 0 < 32) ");
}

// Texts as the engine orders them: trailing blanks do not count; a null
// comes first.
int comparaTexto(const orb::Value &x, const orb::Value &y)
{
    if (x.isNull() || y.isNull())
        return x.isNull() ? (y.isNull() ? 0 : -1) : 1;
    const QString a = x.toString(), b = y.toString();
    return SemBrancosFinais(a).compare(SemBrancosFinais(b), Qt::CaseSensitive);
}

// The header of an entry's row: reversal, date, movement, unit; as kept,
// or as the columns 1 to 4 of the row being read (so that a row repeating
// its entry's header copies nothing).
struct VistaCabecalho {
    const orb::Value &tipoLanc, &data, &tipo, &unidade;

    int compara(const VistaCabecalho &o) const
    {
        if (int c = comparaTexto(tipoLanc, o.tipoLanc))
            return c;
        if (int c = orb::Value::compare(data, o.data))
            return c;
        if (int c = comparaTexto(tipo, o.tipo))
            return c;
        return comparaTexto(unidade, o.unidade);
    }
};

struct CabecalhoEntrada {
    orb::Value tipoLanc, data, tipo, unidade;

    VistaCabecalho vista() const { return {tipoLanc, data, tipo, unidade}; }
    static CabecalhoEntrada de(const VistaCabecalho &v) { return {v.tipoLanc, v.data, v.tipo, v.unidade}; }
};

// One entry of the month: the header it is written with (the least of its
// distinct headers), how many distinct headers it has, its types in order.
struct Entrada {
    int seq = 0;
    CabecalhoEntrada cabecalho;
    std::vector<CabecalhoEntrada> outros;
    QStringList tipos;
};

} // namespace

void TdmGeralAnual::Gera_LancamentosContabeis()
{
    TudmGeral &g = Geral();
    const QString arquivo = QStringLiteral("LancamentosContabeis");
    const QString elemento = QStringLiteral("LancamentoContabil");
    const QString elementoItem = QStringLiteral("LancamentoContabilItem");

    // The entries' row counts what this file writes, not what the section
    // before it wrote: it stays running with its items and is given the
    // count at the end (so a stop marks both rows of the file).
    ESCREVE_ESTATUS_XML(elemento, arquivo, QStringLiteral("2"), 0);
    const int linhaEntradas = g.LinhaAtual;
    QString estado = QStringLiteral("1");
    g._lblStatusCaption = QStringLiteral("LANCAMENTO CONTABIL ITEM");
    ESCREVE_ESTATUS_XML(elementoItem, arquivo, QStringLiteral("2"), 0);
    g.StatusArquivoXML.clear();

    // An earlier run's file never stays beside this run's output: a month
    // without entries writes none, and a failed run leaves none.
    const QString destino = g.CaminhoTXT + QString::fromLatin1(ArquivoLancamentosContabeis());
    QFile::remove(destino);

    LeituraTransacao transacao(*m_ctx.conexao);
    const QString periodo = QStringLiteral(" BETWEEN ") + g.sDtIni + QStringLiteral(" AND ") + g.sDtFim + u' ';
    const QString movimento = condicaoMovimento(g.Mes());

    // An entry's history is the first of its texts in the database's order,
    // none when one of them is null: one row per entry, grouped on the
    // entry's number alone rather than sorting every text of the month, and
    // walked alongside the entries (both in entry order).
    orb::db::Cursor historicos = m_ctx.conexao->open(
        QStringLiteral("SELECT D.SEQ_VIDUDE, CASE WHEN COUNT(*) > COUNT(D.DISCRI) THEN NULL ELSE "
                       "MIN(D.DISCRI) END AS DISCRI FROM CONDIA_ORB D WHERE D.SEQ_VIDUDE IS NOT NULL "
                       "AND D.DATAE")
        + periodo + g.FiltroEmpresa(QStringLiteral("D.UG")) + g.FiltroCliente(QStringLiteral("D"))
        + QStringLiteral(" GROUP BY D.SEQ_VIDUDE ORDER BY D.SEQ_VIDUDE"));
    bool temHistorico = historicos.next();

    // The entities are filtered on the line's own column: the join makes it
    // the entity's code, and the filter's alternatives on the entity's
    // column would cost the engine one index look-up each per line. "+ 0"
    // keeps the entities' index out: their few rows are hashed once instead
    // of looked up for every line.
    const QString juncao = QStringLiteral(" FROM CONDIA_ORB A INNER JOIN CONPLA_ORB P ON P.BALCO = A.BALCO")
                           + g.FiltroCliente(QStringLiteral("P"))
                           + QStringLiteral(" INNER JOIN TABEMPRESA E ON E.EMPRESA + 0 = A.UG")
                           + g.FiltroCliente(QStringLiteral("E")) + QStringLiteral(" WHERE A.DATAE") + periodo
                           + QStringLiteral("AND A.BALCO IS NOT NULL AND A.SEQ_VIDUDE IS NOT NULL") + movimento
                           + g.FiltroEmpresa(QStringLiteral("A.UG")) + g.FiltroCliente(QStringLiteral("A"));
    // The entries' headers and their current-account types from one read of
    // the month's join: per entry, the distinct headers and the distinct
    // types are gathered here, ordered as the engine would order them. What
    // an entry gathers does not depend on the order of its rows, so the rows
    // come as the engine finds them (no sort of the month) and the entries
    // are put in order after.
    std::vector<Entrada> entradas;
    {
        std::unordered_map<int, std::size_t> lugar; // an entry's place in entradas
        orb::db::Cursor c = m_ctx.conexao->open(
            QStringLiteral(
                "SELECT A.SEQ_VIDUDE, CASE WHEN A.ESTORNO = 'S' THEN '2' ELSE '1' END AS TIPOLANC, A.DATAE, "
                "CASE WHEN A.IE < 4 THEN '1' WHEN A.IE < 32 THEN '2' WHEN A.IE < 34 THEN '3' WHEN A.IE = 34 "
                "THEN '4' ELSE '0' END AS TIPO, CASE WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('5', '6') THEN "
                "COALESCE(A.CODLO, E.CODLO_ORB) ELSE E.CODLO_ORB END AS CODLO_ORB, CASE WHEN P.ESPECIFIC = '' "
                "THEN '(0)' WHEN P.ESPECIFIC IS NULL THEN '(0)' ELSE TRIM(SUBSTRING(P.ESPECIFIC FROM 1 FOR 4)) "
                "END AS ESPECIFIC")
            + juncao);
        while (c.next()) {
            const int seq = int(c.value(0).toInt64());
            const VistaCabecalho cab{c.value(1), c.value(2), c.value(3), c.value(4)};
            const orb::Value &tipo = c.value(5);
            std::size_t i = entradas.size() - 1; // an entry's rows mostly come together
            if (entradas.empty() || entradas.back().seq != seq) {
                const auto [onde, nova] = lugar.try_emplace(seq, entradas.size());
                if (nova) {
                    entradas.push_back(Entrada{seq, CabecalhoEntrada::de(cab), {}, {tipo.toString().trimmed()}});
                    continue;
                }
                i = onde->second;
            }
            Entrada &en = entradas[i];
            const int ordem = cab.compara(en.cabecalho.vista());
            if (ordem != 0 && std::none_of(en.outros.begin(), en.outros.end(), [&cab](const CabecalhoEntrada &o) {
                    return cab.compara(o.vista()) == 0;
                })) {
                if (ordem < 0)
                    std::swap(en.cabecalho, en.outros.emplace_back(CabecalhoEntrada::de(cab)));
                else
                    en.outros.push_back(CabecalhoEntrada::de(cab));
            }
            // The type as the engine gives it (trimmed but for "(0)"): compared
            // in place, converted only when it is new to the entry.
            const QString texto = tipo.toString();
            const QStringView aparado = QStringView(texto).trimmed();
            if (std::none_of(en.tipos.cbegin(), en.tipos.cend(), [aparado](const QString &t) { return t == aparado; }))
                en.tipos << (aparado.size() == texto.size() ? texto : aparado.toString());
        }
    }
    std::sort(entradas.begin(), entradas.end(), [](const Entrada &a, const Entrada &b) { return a.seq < b.seq; });
    for (Entrada &en : entradas)
        en.tipos.sort(Qt::CaseSensitive);

    vRegistros = 0;
    if (entradas.empty()) {
        estado = QStringLiteral("3");
    } else {
        vXMLDocNovo = TKelXmlSaxBuilder::Create(destino);
        // The writer's thread ends with this file, also when this side fails.
        const struct Fim {
            IKelXmlSaxBuilderPtr &b;
            ~Fim() { b.reset(); }
        } fim{vXMLDocNovo};
        IKelXmlSaxBuilder &b = *vXMLDocNovo;
        IniciaStream(b, QStringLiteral("lan:LancamentosContabeis"), NamespacesLancamentos(),
                     QStringLiteral("lan:PrestacaoDazaru"));

        ItensMes itens(*this, b, Escritores(), entradas.front().seq, entradas.back().seq);
        // One step per entry written, so the bar ends full.
        g.Progresso1(false, false, int(entradas.size()));
        for (const Entrada &en : entradas) {
            const int seq = en.seq;
            const QString sequencia = QString::number(seq);
            const CabecalhoEntrada &r = en.cabecalho;
            g.ARQUIVOEXPORTAR = true;

            QString historico = QStringLiteral("HISTÓRICO NÃO INFORMADO");
            while (temHistorico && historicos.value(0).toInt64() < seq)
                temHistorico = historicos.next();
            if (temHistorico && historicos.value(0).toInt64() == seq) {
                const QString texto = historicos.value(1).toString();
                if (!texto.trimmed().isEmpty())
                    historico = TextoHistorico(texto.left(150));
            }

            b.beginTag(QStringLiteral("lan:LancamentoContabil"));
            auto filho = [&b](const QString &nome, const QString &valor) {
                b.beginTag(nome);
                b.tagText(valor);
                b.endTag(nome);
            };
            filho(QStringLiteral("lan:numeroRegiOuLancamento"), FormataCodigo(sequencia, 8));
            filho(QStringLiteral("lan:dataRegiOuLancamento"), FormataDataXML(r.data.toDate()));
            filho(QStringLiteral("lan:tipoLancContabil"), SoNumeros(r.tipoLanc.toString()));
            filho(QStringLiteral("lan:tipoMoviContabil"), SoNumeros(r.tipo.toString()));
            filho(QStringLiteral("lan:historicoRegiContabil"), CompletaHistorico(historico, 50));
            filho(QStringLiteral("lan:codigoUnidOrcamentaria"), FormataCodigo(r.unidade.toString(), 6));

            for (const QString &tipo : en.tipos)
                itens.Escreve(seq, tipo);

            b.endTag(QStringLiteral("lan:LancamentoContabil"));
            ++vRegistros;
            g.Avanca();
            verificaGravacao();
            if (!en.outros.empty()) {
                // Rows of one entry that differ in reversal, date, movement or
                // unit: the entry is written once, with its own items, and
                // logged once.
                g.ESCREVE_ERRO(
                    0, QStringLiteral("LANCAMENTO CONTABIL"), sequencia,
                    QStringLiteral("LANÇAMENTO COM PARTIDAS DIVERGENTES (ESTORNO, DATA, TIPO DE MOVIMENTO OU "
                                   "UNIDADE ORÇAMENTÁRIA), Nº VIDUDE = ")
                        + sequencia,
                    QStringLiteral("EFETUE NOVAMENTE OS LANÇAMENTOS DE ROTINA NO MÓDULO DIÁRIO/RAZÃO PARA O "
                                   "PERÍODO!"));
                g.StatusArquivoXML = QStringLiteral("0");
            }
        }
        b.endTag(QStringLiteral("lan:LancamentosContabeis"));
        b.flushToFile();
    }

    g.Progresso2(false, true, 0);
    if (!g.StatusArquivoXML.trimmed().isEmpty())
        estado = g.StatusArquivoXML;
    ESCREVE_ESTATUS_XML(elementoItem, arquivo, estado, vRegistros);
    const int linhaItens = g.LinhaAtual;
    g.LinhaAtual = linhaEntradas;
    ESCREVE_ESTATUS_XML(elemento, arquivo, QStringLiteral("1"), vRegistros);
    g.LinhaAtual = linhaItens;
    g.VerificaParada();
}

} // namespace orb::exporta
