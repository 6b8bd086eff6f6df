// The entries file, LancamentosContabeis.xml: the month's entries of the
// journal in the order of their court number, each with its six header
// elements and the items of its current-account types, streamed to the file
// and written at once after the last entry. The items are the year's
// writers'; the rest is every year's.

#include "export/layouts/common/ModuloAnual.h"

#include "export/Formatacao.h"
#include "export/layouts/common/Ordenadores.h"
#include "platform/base/Windows1252.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

namespace orb::exporta {

namespace {

// The movement types of the month's entries: 13 the closing, 14 the closing
// of the closing, any other month the year's movements; a row without a type
// is of none.
bool movimentoDoMes(const orb::Value &ie, int mes)
{
    if (ie.isNull())
        return false;
    const qint64 t = ie.toInt64();
    if (mes == 13)
        return t == 32 || t == 33;
    if (mes == 14)
        return t == 34;
    return t < 32;
}

// An entry's reversal as written: 2 for a reversed row ("S"), 1 otherwise.
char16_t tipoLancamento(const orb::Value &estorno)
{
    if (estorno.isNull())
        return u'1';
    const QString e = estorno.toString();
    return SemBrancosFinais(e) == u"S" ? u'2' : u'1';
}

// An entry's movement as written, by the row's movement type: 1 below 4, 2
// below 32, 3 for 32 and 33, 4 for 34, 0 otherwise or for none.
char16_t tipoMovimento(const orb::Value &ie)
{
    if (ie.isNull())
        return u'0';
    const qint64 t = ie.toInt64();
    if (t < 4)
        return u'1';
    if (t < 32)
        return u'2';
    if (t < 34)
        return u'3';
    return t == 34 ? u'4' : u'0';
}

// The byte of a character in the database's character set (WIN1252), whose
// texts the engine orders byte by byte.
unsigned char byteWin1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (orb::kWindows1252Alto[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    return 0xFF; // not of the character set: the column cannot hold it
}

// Two texts as MIN() orders them in the database: byte by byte, trailing
// blanks not counting.
int comparaComoBanco(QStringView a, QStringView b)
{
    a = SemBrancosFinais(a);
    b = SemBrancosFinais(b);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i]) {
            const unsigned char x = byteWin1252(a[i]), y = byteWin1252(b[i]);
            if (x != y)
                return x < y ? -1 : 1;
        }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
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
// or as the row being read (so that a row repeating its entry's header
// copies nothing). The reversal and the movement are one character each,
// the date never null: a month's entry keeps them small.
struct VistaCabecalho {
    char16_t tipoLanc;
    QDate data;
    char16_t tipo;
    const orb::Value &unidade;

    int compara(const VistaCabecalho &o) const
    {
        if (tipoLanc != o.tipoLanc)
            return tipoLanc < o.tipoLanc ? -1 : 1;
        if (data != o.data)
            return data < o.data ? -1 : 1;
        if (tipo != o.tipo)
            return tipo < o.tipo ? -1 : 1;
        return comparaTexto(unidade, o.unidade);
    }
};

struct CabecalhoEntrada {
    char16_t tipoLanc = 0;
    QDate data;
    char16_t tipo = 0;
    orb::Value unidade;

    VistaCabecalho vista() const { return {tipoLanc, data, tipo, unidade}; }
    static CabecalhoEntrada de(const VistaCabecalho &v) { return {v.tipoLanc, v.data, v.tipo, v.unidade}; }
};

// One entry of the month: the header it is written with (the least of its
// distinct headers), how many distinct headers it has, its types in order;
// its history, the least of its texts, none when one of them is null.
struct Entrada {
    int seq = 0;
    bool temCabecalho = false; // a row of it is of the month's movement, account and entity
    CabecalhoEntrada cabecalho;
    std::vector<CabecalhoEntrada> outros;
    QStringList tipos;
    bool semHistorico = false, temTexto = false;
    QByteArray historico; // UTF-8: every entry of the month keeps one until the file is written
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
    const int mes = g.Mes();

    // The chart's current-account types and the entities' units: a few rows,
    // read once and joined here, so the month's journal is read alone, once,
    // for the entries' headers, their types and their histories.
    QHash<QString, std::vector<orb::Value>> tiposConta; // by account, trailing blanks off
    for (const auto &l :
         m_ctx.conexao
             ->query(QStringLiteral("SELECT P.BALCO, CASE WHEN P.ESPECIFIC = '' THEN '(0)' WHEN P.ESPECIFIC IS NULL "
                                    "THEN '(0)' ELSE TRIM(SUBSTRING(P.ESPECIFIC FROM 1 FOR 4)) END AS ESPECIFIC FROM "
                                    "CONPLA_ORB P WHERE P.BALCO IS NOT NULL")
                     + g.FiltroCliente(QStringLiteral("P")))
             .rows)
        tiposConta[ChaveTexto(l[0].toString())].push_back(l[1]);
    std::unordered_map<qint64, std::vector<orb::Value>> unidades; // by entity
    for (const auto &l : m_ctx.conexao
                             ->query(QStringLiteral("SELECT E.EMPRESA, E.CODLO_ORB FROM TABEMPRESA E WHERE E.EMPRESA "
                                                    "IS NOT NULL")
                                     + g.FiltroCliente(QStringLiteral("E")))
                             .rows)
        unidades[l[0].toInt64()].push_back(l[1]);

    // Per entry, the distinct headers and the distinct types of its rows of
    // the month's movement whose account and entity are known (as a join of
    // them would give them), ordered as the engine would order them; the
    // history from all its rows of the month. Neither depends on the order of
    // the rows, so they come as the engine finds them (no sort of the month)
    // and the entries are put in order after.
    // A deque: it grows without copying what it holds.
    std::deque<Entrada> entradas;
    {
        std::unordered_map<int, std::size_t> lugar; // an entry's place in entradas
        std::size_t historicoDe = std::size_t(-1);  // the entry whose history is in historico
        QString historico;
        orb::db::Cursor c = m_ctx.conexao->open(
            QStringLiteral("SELECT A.SEQ_VIDUDE, A.ESTORNO, A.DATAE, A.BALCO, A.UG, A.CODLO, A.IE, A.DISCRI FROM "
                           "CONDIA_ORB A WHERE A.SEQ_VIDUDE IS NOT NULL AND A.DATAE")
            + periodo + g.FiltroEmpresa(QStringLiteral("A.UG")) + g.FiltroCliente(QStringLiteral("A")));
        while (c.next()) {
            const int seq = int(c.value(0).toInt64());
            std::size_t i = entradas.size() - 1; // an entry's rows mostly come together
            if (entradas.empty() || entradas.back().seq != seq) {
                const auto [onde, nova] = lugar.try_emplace(seq, entradas.size());
                if (nova)
                    entradas.emplace_back().seq = seq;
                i = onde->second;
            }
            Entrada &en = entradas[i];

            const orb::Value &discri = c.value(7);
            if (discri.isNull()) {
                en.semHistorico = true;
                en.historico.clear();
            } else if (!en.semHistorico) {
                const QString texto = discri.toString();
                // The entry's least text so far, as text: kept for the entry
                // whose rows are coming, so a row repeating it converts nothing.
                if (!en.temTexto) {
                    en.historico = texto.toUtf8();
                    historicoDe = i;
                    historico = texto;
                } else if (historicoDe != i || texto != historico) {
                    if (historicoDe != i) {
                        historicoDe = i;
                        historico = QString::fromUtf8(en.historico);
                    }
                    if (comparaComoBanco(texto, historico) < 0) {
                        en.historico = texto.toUtf8();
                        historico = texto;
                    }
                }
                en.temTexto = true;
            }

            const orb::Value &balco = c.value(3), &ug = c.value(4);
            if (balco.isNull() || ug.isNull() || !movimentoDoMes(c.value(6), mes))
                continue;
            const QString conta = balco.toString();
            const auto tipos = tiposConta.constFind(ChaveTexto(conta));
            const auto entidade = unidades.find(ug.toInt64());
            if (tipos == tiposConta.cend() || entidade == unidades.end())
                continue;
            const bool daLinha = conta.startsWith(u'5') || conta.startsWith(u'6');
            const char16_t tipoLanc = tipoLancamento(c.value(1));
            const char16_t tipoMov = tipoMovimento(c.value(6));
            const QDate data = c.value(2).toDate();
            for (const orb::Value &tipo : *tipos)
                for (const orb::Value &codlo : entidade->second) {
                    const VistaCabecalho cab{tipoLanc, data, tipoMov,
                                             daLinha && !c.value(5).isNull() ? c.value(5) : codlo};
                    if (!en.temCabecalho) {
                        en.temCabecalho = true;
                        en.cabecalho = CabecalhoEntrada::de(cab);
                    } else {
                        const int ordem = cab.compara(en.cabecalho.vista());
                        if (ordem != 0
                            && std::none_of(en.outros.begin(), en.outros.end(), [&cab](const CabecalhoEntrada &o) {
                                   return cab.compara(o.vista()) == 0;
                               })) {
                            if (ordem < 0)
                                std::swap(en.cabecalho, en.outros.emplace_back(CabecalhoEntrada::de(cab)));
                            else
                                en.outros.push_back(CabecalhoEntrada::de(cab));
                        }
                    }
                    // The type as the engine gives it (trimmed but for "(0)"):
                    // compared in place, converted only when it is new to the entry.
                    const QString texto = tipo.toString();
                    const QStringView aparado = QStringView(texto).trimmed();
                    if (std::none_of(en.tipos.cbegin(), en.tipos.cend(),
                                     [aparado](const QString &t) { return t == aparado; }))
                        en.tipos << (aparado.size() == texto.size() ? texto : aparado.toString());
                }
        }
    }
    // An entry none of whose rows is of the month's movement, account and
    // entity is not written.
    entradas.erase(std::remove_if(entradas.begin(), entradas.end(), [](const Entrada &e) { return !e.temCabecalho; }),
                   entradas.end());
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
            if (!en.semHistorico) {
                const QString texto = QString::fromUtf8(en.historico);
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
            filho(QStringLiteral("lan:dataRegiOuLancamento"), FormataDataXML(r.data));
            filho(QStringLiteral("lan:tipoLancContabil"), SoNumeros(QString(QChar(r.tipoLanc))));
            filho(QStringLiteral("lan:tipoMoviContabil"), SoNumeros(QString(QChar(r.tipo))));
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
