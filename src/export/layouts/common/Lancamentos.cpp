// The entries file, LancamentosContabeis.xml: the month's entries of the
// journal in the order of their court number, each with its six header
// elements and the items of its current-account types, streamed to the file
// and written at once after the last entry. The items are the year's
// writers'; the rest is every year's.

#include "export/layouts/common/ModuloAnual.h"

#include "export/Formatacao.h"

#include <QFile>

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

} // namespace

void TdmGeralAnual::Gera_LancamentosContabeis()
{
    TudmGeral &g = Geral();
    const QString arquivo = QStringLiteral("LancamentosContabeis");
    const QString elemento = QStringLiteral("LancamentoContabil");
    const QString elementoItem = QStringLiteral("LancamentoContabilItem");

    ESCREVE_ESTATUS_XML(elemento, arquivo, QStringLiteral("2"), 0);
    QString estado = QStringLiteral("1");
    g._lblStatusCaption = QStringLiteral("LANCAMENTO CONTABIL");
    ESCREVE_ESTATUS_XML(elemento, arquivo, QStringLiteral("1"), vRegistros);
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

    TrioDados &historicos = m_ctx.xml->cdsLANCdiscri;
    historicos.cds.setIndexFieldNames({});
    // An entry's history is the first of its texts in the database's order,
    // none when one of them is null: one row per entry, grouped on the
    // entry's number alone rather than sorting every text of the month.
    historicos.Abre(QStringLiteral("SELECT D.SEQ_VIDUDE, CASE WHEN COUNT(*) > COUNT(D.DISCRI) THEN NULL ELSE "
                                   "MIN(D.DISCRI) END AS DISCRI FROM CONDIA_ORB D WHERE D.SEQ_VIDUDE IS NOT NULL "
                                   "AND D.DATAE")
                    + periodo + g.FiltroEmpresa(QStringLiteral("D.UG"))
                    + QStringLiteral(" GROUP BY D.SEQ_VIDUDE ORDER BY D.SEQ_VIDUDE"));
    historicos.cds.setIndexFieldNames(QStringLiteral("SEQ_VIDUDE"));

    const QString juncao = QStringLiteral(" FROM CONDIA_ORB A INNER JOIN CONPLA_ORB P ON P.BALCO = A.BALCO "
                                          "INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG WHERE A.DATAE")
                           + periodo + QStringLiteral("AND A.BALCO IS NOT NULL AND A.SEQ_VIDUDE IS NOT NULL") + movimento
                           + g.FiltroEmpresa(QStringLiteral("E.EMPRESA"));
    TrioDados &lancamentos = m_ctx.xml->cdsAux;
    lancamentos.cds.setIndexFieldNames({});
    lancamentos.Abre(
        QStringLiteral("SELECT DISTINCT A.SEQ_VIDUDE, CASE WHEN A.ESTORNO = 'S' THEN '2' ELSE '1' END AS TIPOLANC, A.DATAE, "
                       "CASE WHEN A.IE < 4 THEN '1' WHEN A.IE < 32 THEN '2' WHEN A.IE < 34 THEN '3' WHEN A.IE = 34 THEN '4' "
                       "ELSE '0' END AS TIPO, CASE WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('5', '6') THEN "
                       "COALESCE(A.CODLO, E.CODLO_ORB) ELSE E.CODLO_ORB END AS CODLO_ORB")
        + juncao + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5"));

    TrioDados &tipos = m_ctx.lcontabil->cdsLANC_I;
    tipos.cds.setFiltered(false);
    tipos.Abre(QStringLiteral("SELECT DISTINCT A.SEQ_VIDUDE, CASE WHEN P.ESPECIFIC = '' THEN '(0)' WHEN P.ESPECIFIC IS NULL "
                              "THEN '(0)' ELSE TRIM(SUBSTRING(P.ESPECIFIC FROM 1 FOR 4)) END AS ESPECIFIC")
               + juncao + QStringLiteral(" ORDER BY 1, 2"));

    orb::ds::DataSet &ent = lancamentos.cds;
    if (ent.isEmpty()) {
        estado = QStringLiteral("3");
    } else {
        vXMLDocNovo = TKelXmlSaxBuilder::Create(destino);
        IKelXmlSaxBuilder &b = *vXMLDocNovo;
        IniciaStream(b, QStringLiteral("lan:LancamentosContabeis"), NamespacesLancamentos(),
                     QStringLiteral("lan:PrestacaoDazaru"));

        orb::ds::Field &fSeq = ent.fieldByName(QStringLiteral("SEQ_VIDUDE"));
        ent.last();
        const int seqFinal = fSeq.asInteger();
        ent.first();
        const int seqInicial = fSeq.asInteger();
        orb::ds::Field &fTipoLanc = ent.fieldByName(QStringLiteral("TIPOLANC"));
        orb::ds::Field &fData = ent.fieldByName(QStringLiteral("DATAE"));
        orb::ds::Field &fTipo = ent.fieldByName(QStringLiteral("TIPO"));
        orb::ds::Field &fUnidade = ent.fieldByName(QStringLiteral("CODLO_ORB"));
        orb::ds::DataSet &ti = tipos.cds;
        orb::ds::Field &fTiSeq = ti.fieldByName(QStringLiteral("SEQ_VIDUDE"));
        orb::ds::Field &fTiTipo = ti.fieldByName(QStringLiteral("ESPECIFIC"));
        orb::ds::Field &fHist = historicos.cds.fieldByName(QStringLiteral("DISCRI"));
        ti.first();

        ItensMes itens(*this, b, Escritores(), seqInicial, seqFinal);
        vRegistros = 0;
        g.Progresso1(false, false, ent.recordCount());
        int anterior = 0;
        bool primeiro = true;
        for (; !ent.eof(); ent.next()) {
            const int seq = fSeq.asInteger();
            const QString sequencia = QString::number(seq);
            if (!primeiro && seq == anterior) {
                // Rows of one entry that differ in reversal, date, movement or
                // unit: the entry is written once, with its own items.
                g.ESCREVE_ERRO(0, QStringLiteral("LANCAMENTO CONTABIL"), sequencia,
                               QStringLiteral("LANÇAMENTO COM PARTIDAS DIVERGENTES (ESTORNO, DATA, TIPO DE MOVIMENTO OU "
                                              "UNIDADE ORÇAMENTÁRIA), Nº VIDUDE = ")
                                   + sequencia,
                               QStringLiteral("EFETUE NOVAMENTE OS LANÇAMENTOS DE ROTINA NO MÓDULO DIÁRIO/RAZÃO PARA O "
                                              "PERÍODO!"));
                g.StatusArquivoXML = QStringLiteral("0");
                continue;
            }
            primeiro = false;
            anterior = seq;
            g.ARQUIVOEXPORTAR = true;

            QString historico = QStringLiteral("HISTÓRICO NÃO INFORMADO");
            if (historicos.cds.findKey({orb::Value(seq)}) && !fHist.asString().trimmed().isEmpty())
                historico = TextoHistorico(fHist.asString().left(150));

            b.beginTag(QStringLiteral("lan:LancamentoContabil"));
            auto filho = [&b](const QString &nome, const QString &valor) {
                b.beginTag(nome);
                b.tagText(valor);
                b.endTag(nome);
            };
            filho(QStringLiteral("lan:numeroRegiOuLancamento"), FormataCodigo(sequencia, 8));
            filho(QStringLiteral("lan:dataRegiOuLancamento"), FormataDataXML(fData.asDate()));
            filho(QStringLiteral("lan:tipoLancContabil"), SoNumeros(fTipoLanc.asString()));
            filho(QStringLiteral("lan:tipoMoviContabil"), SoNumeros(fTipo.asString()));
            filho(QStringLiteral("lan:historicoRegiContabil"), CompletaHistorico(historico, 50));
            filho(QStringLiteral("lan:codigoUnidOrcamentaria"), FormataCodigo(fUnidade.asString(), 6));

            while (!ti.eof() && fTiSeq.asInteger() < seq)
                ti.next();
            for (; !ti.eof() && fTiSeq.asInteger() == seq; ti.next())
                itens.Escreve(seq, fTiTipo.asString().trimmed());

            b.endTag(QStringLiteral("lan:LancamentoContabil"));
            ++vRegistros;
            g.Avanca();
        }
        b.endTag(QStringLiteral("lan:LancamentosContabeis"));
        b.flushToFile();
    }

    g.Progresso2(false, true, 0);
    if (!g.StatusArquivoXML.trimmed().isEmpty())
        estado = g.StatusArquivoXML;
    ESCREVE_ESTATUS_XML(elementoItem, arquivo, estado, vRegistros);
    g.VerificaParada();
}

} // namespace orb::exporta
