// The rules object's classification and revenue lookups: the accounting
// consequences of an expense classification or a revenue code, and the
// checks against the year's national classification table.

#include "pcasp/uTPCASP.h"

#include <QStringList>

namespace orb::pcasp {

namespace {

// Placeholder that the filter templates stored in the tables carry where an account column
// belongs; comConta swaps it before a filter leaves this class.
const QString kMarcaConta = QStringLiteral("/*CONTA*/");

// Gives empty text when the dataset is closed or has no row, so a lookup that finds nothing ends
// in empty results instead of a read with no current record.
QString campo(const orb::ds::ClientDataSet &cds, const char *nome)
{
    return cds.active() && !cds.isEmpty() ? cds.fieldByName(QLatin1String(nome)).asString() : QString();
}

// A filter template with the account column in place of the marker.
QString comConta(const QString &modelo) { return QString(modelo).replace(kMarcaConta, QStringLiteral("BALCO")); }

struct Partes {
    QString C, G, M, E, D;
};

// Cuts by position once the points are gone: "3.3.90.30.01" gives C=3, G=3, M=90, E=30, D=01.
// Digits from the ninth on are dropped, and a short code leaves its last parts empty.
Partes partes(const QString &classificacao)
{
    const QString s = QString(classificacao).remove(u'.');
    return {s.mid(0, 1), s.mid(1, 1), s.mid(2, 2), s.mid(4, 2), s.mid(6, 2)};
}

} // namespace

// The result is never null: when no row matches, all four of its texts are empty, so callers must
// test the texts and not the pointer.
IPCASPDespesaResultPtr TPCASP::RetornaDazaruDespesa(const QString &classificacao)
{
    const TCatec catec(classificacao);
    const int uf = StrToPCASPUF(FEstado);
    // A state outside the list has no default sub-breakdown: the parts alone.
    const QString codigo = uf < 0 ? QString(catec.Categoria + catec.Grupo + catec.Modalidade + catec.Elemento
                                            + catec.Desdobro + catec.Subdesdobro)
                                  : catec.ToString(TPCASPUF(uf), FExercicio);
    auto cds = DadosPCASP(
        QStringLiteral("select * from TABCATEC where CATEC = :CATEC and uf = :UF and ano = :ANO"),
        {{QStringLiteral("CATEC"), codigo}, {QStringLiteral("UF"), F_UF_DESPESA}, {QStringLiteral("ANO"), FExercicio}});
    // Second chance for RS only, tried when the chart table has no row. The key here is the
    // classification as the caller wrote it, points included, not the assembled codigo. The fields
    // read below must exist under the same names in this table too.
    if (FEstado == u"RS" && cds->isEmpty())
        cds = Dados(QStringLiteral("select * from tabcatec_sub where catecsub = :CATECSUB and valido = 'S' "
                                   "and importado = 'N'")
                        + RetornaFiltroDB(QString(), QStringLiteral("AND")),
                    {{QStringLiteral("CATECSUB"), classificacao}});
    auto r = std::make_shared<TPCASPDespesaResult>();
    r->SetFiltroDebito(comConta(campo(*cds, "EMPENHO_DEBITO")));
    r->SetFiltroCredito(comConta(campo(*cds, "EMPENHO_CREDITO")));
    r->SetContaDebito(campo(*cds, "CONTA_VARIACAO"));
    r->SetContaCredito(campo(*cds, "CONTA_COMPETEN"));
    return r;
}

IPCASPReceitaResultPtr TPCASP::RetornaDazaruReceita(const QString &receita)
{
    const TCodre codre(receita);
    const int uf = StrToPCASPUF(FEstado);
    // A state outside the list has no known code length, so its digits are all kept; for the
    // others ToString does the cutting. Points are removed either way before the comparison with
    // CODRE.
    const QString codigo =
        uf < 0 ? QString(receita).remove(u'.') : codre.ToString(TPCASPUF(uf), FExercicio).remove(u'.');
    auto cds = DadosPCASP(
        QStringLiteral("select * from tabreceita where codre = :CODRE and uf = :UF and ano = :ANO"),
        {{QStringLiteral("CODRE"), codigo}, {QStringLiteral("UF"), F_UF_RECEITA}, {QStringLiteral("ANO"), FExercicio}});
    auto r = std::make_shared<TPCASPReceitaResult>();
    r->SetFILTRO_BALCO_PATRIM_V(comConta(campo(*cds, "FILTRO_VARIACAO")));
    r->SetFILTRO_BALCO_PATRIM_C(comConta(campo(*cds, "FILTRO_COMPETEN")));
    r->SetCONTA_BALCO_PATRIM_V(campo(*cds, "CONTA_VARIACAO"));
    r->SetCONTA_BALCO_PATRIM_C(campo(*cds, "CONTA_COMPETEN"));
    return r;
}

// Must run before any use of _CdsNMSC in the two lookups below. The one-letter column aliases are
// the names their index and field reads rely on.
void TPCASP::CarregaClassificacoesNacionais()
{
    // An open dataset means the table was read already, so later calls cost no query.
    if (_CdsNMSC->active())
        return;
    _CdsNMSC->setData(FDataAccess->RetornaDadosPCASP(
        QStringLiteral("select categoria c, grupo g, modalidade m, elemento e, desdobro d, tipo from tabcatec "
                       "where uf = 'ZZ' and ano = :ANO"),
        {{QStringLiteral("ANO"), FExercicio}}));
}

// With exata only a row of TIPO "A" counts; without it a row of TIPO "S" is accepted as well. All
// five parts must match, so a part missing from a short code is searched as empty text. An empty
// national table gives false.
bool TPCASP::ExisteClassificacao(const QString &classificacao, bool exata)
{
    CarregaClassificacoesNacionais();
    if (!_CdsNMSC->active() || _CdsNMSC->isEmpty())
        return false;
    const Partes p = partes(classificacao);
    // The index order must stay the same as the order of the values handed to findKey.
    _CdsNMSC->setIndexFieldNames(QStringLiteral("C;G;M;E;D;TIPO;"));
    auto existe = [&](const char *tipo) {
        return _CdsNMSC->findKey({p.C, p.G, p.M, p.E, p.D, QString::fromLatin1(tipo)});
    };
    if (exata)
        return existe("A");
    return existe("S") || existe("A");
}

// Builds an SQL condition on TABCATEC.CATEC from the longest leading part of the code that the
// national table knows. If 3, 3, 90, 30 is there, "3.3.90.30.01" gives LIKE '339030%'; if only 3,
// 3, 90 is, it gives '3390%'. With no national rows the text is empty, meaning no condition at
// all.
QString TPCASP::FiltroClassificacao(const QString &classificacao, const QString &desdobro)
{
    CarregaClassificacoesNacionais();
    if (!_CdsNMSC->active() || _CdsNMSC->isEmpty())
        return QString();
    Partes p = partes(classificacao);
    const QString K =
        desdobro.trimmed().isEmpty() ? QString(classificacao).remove(u'.') : p.C + p.G + p.M + p.E + desdobro;
    _CdsNMSC->setIndexFieldNames(QStringLiteral("C;G;M;E;D;TIPO;"));
    // GO searches some codes under another group: 339094 is looked up as 319094, and 319034 as
    // 339034.
    if (FEstado == u"GO") {
        const QString cgme = p.C + p.G + p.M + p.E;
        if (cgme == u"339094" || cgme == u"339001" || cgme == u"339003")
            p.G = QStringLiteral("1");
        else if (cgme == u"319034")
            p.G = QStringLiteral("3");
    }

    // The parts are compared as values, row by row: no caller text goes into
    // a filter expression.
    auto temLinha = [&](const QStringList &valores) {
        // Same order as the values passed in, at most five. Fewer values compare only the leading
        // columns, which makes this a prefix search; it moves the cursor of the shared dataset.
        static const char *const campos[] = {"C", "G", "M", "E", "D"};
        for (_CdsNMSC->first(); !_CdsNMSC->eof(); _CdsNMSC->next()) {
            bool igual = true;
            for (int i = 0; i < valores.size() && igual; ++i)
                igual = _CdsNMSC->fieldByName(QLatin1String(campos[i])).asString() == valores[i];
            if (igual)
                return true;
        }
        return false;
    };
    // The prefix becomes part of the SQL text, so call this only with parts that temLinha has just
    // found in the national table.
    auto like = [](const QString &prefixo) {
        return QStringLiteral(" TABCATEC.CATEC LIKE '") + prefixo + QStringLiteral("%' ");
    };

    // Longest match first; testing a shorter prefix earlier would widen the filter. Category 7
    // falls back to the 99999999 row only when no row starts with 7. The final '-1%' fits no
    // numeric code, so the filter selects nothing, unlike the empty text returned above.
    QString R;
    if (temLinha({p.C, p.G, p.M, p.E}))
        R = like(p.C + p.G + p.M + p.E);
    else if (temLinha({p.C, p.G, p.M}))
        R = like(p.C + p.G + p.M);
    else if (temLinha({p.C, p.G}))
        R = like(p.C + p.G);
    else if (temLinha({p.C}))
        R = like(p.C);
    else if (p.C == u"7"
             && temLinha({QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("99"), QStringLiteral("99"),
                          QStringLiteral("99")}))
        R = QStringLiteral(" TABCATEC.CATEC LIKE '99999999%' ");
    else
        R = QStringLiteral(" TABCATEC.CATEC LIKE '-1%' ");

    // From 2021 on, certain states add 339098 (and mostly 339198) to the filter for particular
    // codes. W1 and W2 close the two parentheses opened in front of R, so the OR stays grouped
    // when the caller joins this text to other conditions.
    if (Ano() > 2020) {
        const QString W2 = QStringLiteral(") OR (TABCATEC.CATEC LIKE '339098%') OR (TABCATEC.CATEC LIKE '339198%')) ");
        const QString W1 = QStringLiteral(") OR (TABCATEC.CATEC LIKE '339098%')) ");
        const QString k8 = K.left(8), k6 = K.left(6);
        const QString &U = F_UF_DESPESA;
        QString W;
        if (QStringList{"AC", "AM", "CE", "PB", "RN", "RS", "RO"}.contains(U)
            && (k8 == u"33200101" || k8 == u"33200301"))
            W = W2;
        else if (U == u"AL" && (k6 == u"332001" || k6 == u"332003"))
            W = W2;
        else if (U == u"RR" && k8 == u"33200101")
            W = W2;
        else if (U == u"SP" && k8 == u"33909398")
            W = W1;
        if (!W.isEmpty())
            R = QStringLiteral(" ((") + R + W;
    }
    return R;
}

// Queries on each call and leaves _CdsNMSC alone, since that dataset holds the split parts and not
// the whole code or its description.
orb::ds::DataPacket TPCASP::RetornaClassificacoesNacionais()
{
    return FDataAccess->RetornaDadosPCASP(
        QStringLiteral("select CATEC,DESCRICAO,TIPO FROM TABCATEC WHERE UF = 'ZZ' AND ANO = :ANO"),
        {{QStringLiteral("ANO"), FExercicio}});
}

} // namespace orb::pcasp
