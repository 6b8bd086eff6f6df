// The funding-source complement lists: which four-digit complement codes fit
// a funding source, by kind of row, nature, function, company type, year and
// state, put into a picker. Captions and code groups are in
// pcasp_complemento.json.

#include "pcasp/DadosPCASP.h"
#include "pcasp/uTPCASP.h"

#include <QJsonArray>
#include <algorithm>

namespace orb::pcasp {

namespace {

const QJsonObject &dados() { return DocumentoDeDados(QStringLiteral("pcasp_complemento.json")); }

// A name absent from the document gives an empty list, not an error.
QStringList textos(const char *nome)
{
    QStringList l;
    for (const QJsonValue &v : dados().value(QLatin1String(nome)).toArray())
        l << v.toString();
    return l;
}

QList<int> numeros(const char *nome)
{
    QList<int> l;
    for (const QJsonValue &v : dados().value(QLatin1String(nome)).toArray())
        l << v.toInt();
    return l;
}

// The caption of a code in a year; 'R' for revenue rows, 'D' otherwise.
QString legenda(const QString &codigo, int ano, QChar tipo)
{
    // The first entry that fits wins, so the order of entries in the document matters. Both year
    // limits are inclusive, and an entry without "de", "ate" or "tipo" is not restricted on that
    // point.
    for (const QJsonValue &v : dados().value(u"legendas").toArray()) {
        const QJsonObject e = v.toObject();
        if (e.value(u"codigo").toString() != codigo)
            continue;
        if (e.contains(u"de") && ano < e.value(u"de").toInt())
            continue;
        if (e.contains(u"ate") && ano > e.value(u"ate").toInt())
            continue;
        if (e.contains(u"tipo") && e.value(u"tipo").toString() != QString(tipo))
            continue;
        return e.value(u"legenda").toString();
    }
    // A code offered by the rules but lacking a caption for that year and kind stops the load. It
    // surfaces only for pickers that ask for captions.
    throw std::runtime_error(("pcasp_complemento.json: no caption for " + codigo).toStdString());
}

// numero is -1 when the source has no readable number, which matches none of the lists given to
// umDe.
struct Fonte {
    QString digitos;
    int numero = -1;
    QString prefixo;
    bool umDe(std::initializer_list<int> l) const { return std::find(l.begin(), l.end(), numero) != l.end(); }
};

// The first digit is skipped: "1.545.0000" becomes digitos "15450000", numero 545 and prefixo
// "54".
Fonte fonteDe(const QString &codigo)
{
    Fonte f;
    f.digitos = QString(codigo).remove(u'.').trimmed();
    f.prefixo = f.digitos.mid(1, 2);
    bool ok = false;
    const int n = f.digitos.mid(1, 3).toInt(&ok);
    f.numero = ok ? n : -1;
    return f;
}

// Expects the nature without points, as the groups are plain digits; an empty nature matches no
// group.
bool comecaCom(const QString &natureza, std::initializer_list<const char *> grupos)
{
    for (const char *g : grupos)
        if (natureza.startsWith(QLatin1String(g)))
            return true;
    return false;
}

// Keeps codes in the order they were added, which is the order the picker shows. Duplicates are
// not removed, so a new rule must not repeat a code that another rule may have added. legendas and
// valores run in parallel, index by index.
class Lista {
public:
    Lista(int ano, QChar tipo) : m_ano(ano), m_tipo(tipo) {}
    void add(std::initializer_list<const char *> codigos)
    {
        for (const char *c : codigos)
            m_codigos << QString::fromLatin1(c);
    }
    void add(const QStringList &codigos) { m_codigos << codigos; }
    const QStringList &codigos() const { return m_codigos; }
    QStringList legendas() const
    {
        QStringList l;
        for (const QString &c : m_codigos)
            l << legenda(c, m_ano, m_tipo);
        return l;
    }
    // The values the pickers carry: "0000" is "0".
    QStringList valores() const
    {
        QStringList v;
        for (const QString &c : m_codigos)
            v << (c == u"0000" ? QStringLiteral("0") : c);
        return v;
    }
    // The answer both loading methods return: a list holding only "0000" counts as no complement.
    bool algumAlemDeZero() const
    {
        for (const QString &c : m_codigos)
            if (c != u"0000")
                return true;
        return false;
    }

private:
    int m_ano;
    QChar m_tipo;
    QStringList m_codigos;
};

// Four codes up to 2024, six from 2025 on.
QStringList emendasUniao(int ano)
{
    QStringList l = {QStringLiteral("3110"), QStringLiteral("3111"), QStringLiteral("3120"), QStringLiteral("3121")};
    if (ano >= 2025)
        l << QStringLiteral("3130") << QStringLiteral("3140");
    return l;
}

// Used only for years from 2023 on; the callers make that test.
const QStringList kEmendasEstado = {QStringLiteral("3210"), QStringLiteral("3211"), QStringLiteral("3220"),
                                    QStringLiteral("3221")};

// The rules that open every list from 2025 on.
void regrasDe2025(Lista &l, const Fonte &f, int ano, bool fonte545)
{
    if (ano < 2025)
        return;
    // Sources 800 to 809 get 2211, except 804, which takes the four codes of the next rule
    // instead.
    if (f.prefixo == u"80" && f.numero != 804)
        l.add({"2211"});
    if (f.numero == 804)
        l.add({"1111", "1121", "2111", "2121"});
    // The caller decides this flag: revenue rows also require certain natures, while the other
    // lists look at source 545 alone.
    if (fonte545)
        l.add({"5001"});
}

// The 2024 transfer identifications, in their order.
void transferencias2024(Lista &l, const Fonte &f, bool com503)
{
    // The caller checks the year. The tests are independent, so one source can collect several
    // codes: 749 and 759 get 3101, 3201 and 3202, and 501 gets 1010 and 3202.
    if (f.umDe({500, 501, 880}))
        l.add({"1010"});
    // Source 503 counts only for expense rows; the RPPS list passes false.
    if ((com503 && f.numero == 503) || f.umDe({551, 552, 600, 601, 602, 603, 660, 700, 706, 711, 747, 749, 759}))
        l.add({"3101"});
    if (f.umDe({576, 621, 632, 661, 701, 710, 748, 749, 759}))
        l.add({"3201"});
    if (f.umDe({501, 622, 633, 662, 702, 703, 749, 759}))
        l.add({"3202"});
}

// Without a host nothing is filled, yet the callers still return their answer, so a null host
// serves to ask whether a source has complements.
void preenche(IHospedeComplemento *host, const Lista &l, bool rpps)
{
    if (!host)
        return;
    using T = IHospedeComplemento::Tipo;
    switch (host->tipo()) {
    case T::ComboDados:
    case T::Combo: host->DefinirItens(l.legendas(), l.valores()); break;
    // This kind is filled only by the RPPS list, with captions and no values.
    case T::ComboPadrao:
        if (rpps)
            host->DefinirItens(l.legendas(), QStringList());
        break;
    case T::Grade: {
        // Only the first matching column gets the list, and it holds captions, not codes. The
        // description column is accepted outside RPPS only.
        const QStringList campos = host->CamposDasColunas();
        for (int i = 0; i < campos.size(); ++i) {
            const QString c = campos[i].toUpper();
            if (c == u"COMPFR_STN" || (!rpps && c == u"DESC_COMPFR_STN")) {
                host->DefinirPickList(i, l.legendas());
                break;
            }
        }
        break;
    }
    case T::ListaTextos:
        if (!rpps)
            host->DefinirTextos(l.valores());
        break;
    case T::Outro: break;
    }
}

} // namespace

// Collects the codes rule by rule, then hands them to the host in one go. The return value tells
// whether any code besides "0000" applies, so false can come with a filled picker.
bool TPCASP::CarregaComplementoFonte(IHospedeComplemento *host, const QString &fonte, const QString &tipo,
                                     const QString &funcao, const QString &natureza, int tipoEmpresa) const
{
    const Fonte f = fonteDe(fonte);
    // Leaves before the host is touched: a blank source keeps whatever the picker showed before.
    if (f.digitos.isEmpty())
        return false;
    const int ano = Ano();
    const QString nat = QString(natureza).remove(u'.');
    Lista l(ano, tipo == u"R" ? u'R' : u'D');
    // These work by exclusion: a source gets the amendment codes unless its number is listed.
    const QList<int> exclUniao = numeros("exclusoesEmendasUniao");
    const QList<int> exclEstado = numeros("exclusoesEmendasEstado");
    // Lets sources 500, 501 and 502 take the codes otherwise tied to 800 and 801.
    const bool tipo8 = tipoEmpresa == 8;

    // Before 2022 the source alone decides; nature, function and company type are ignored. Source
    // 410, for instance, gives 1111, 1121, 1123 and then 0000. A 97x source passes an empty list
    // to the host and returns false.
    if (ano < 2022) {
        if (f.numero == 410)
            l.add({"1111", "1121", "1123", "0000"});
        else if (f.numero == 420)
            l.add({"2111", "2121", "2123", "0000"});
        else if (f.numero == 550)
            l.add({"3110"});
        else if (f.prefixo != u"97") // sources 97x get no list
            l.add({"0000", "3110", "3120"});
    } else if (tipo == u"R") {
        l.add({"0000"});
        regrasDe2025(l, f, ano, f.numero == 545 && comecaCom(nat, {"1715", "1751", "171956"}));
        // Natures under 132104 are left out for 3101 only; the 1321 tests for 3201 and 3202 below
        // still accept them.
        const bool nat1321Nao132104 = nat.startsWith(u"1321") && !nat.startsWith(u"132104");
        if (ano >= 2024 && (comecaCom(nat, {"171", "241", "249"}) || nat1321Nao132104)
            && f.umDe({503, 551, 552, 600, 601, 602, 603, 631, 660, 700, 706, 711, 747, 749, 759}))
            l.add({"3101"});
        // Kept in a variable because it also opens the amendment codes further down. Its nature
        // lies outside the groups of the previous rule, so 3101 is not added twice.
        const bool ms19220111 = ano >= 2025 && FEstado == u"MS" && nat.startsWith(u"19220111") && f.umDe({602, 660});
        if (ms19220111)
            l.add({"3101"});
        if (ano >= 2024 && comecaCom(nat, {"172", "242", "1321"})
            && f.umDe({576, 621, 632, 661, 701, 710, 748, 749, 759}))
            l.add({"3201"});
        if (ano >= 2024 && comecaCom(nat, {"173", "243", "1321"}) && f.umDe({501, 622, 633, 662, 702, 703, 749, 759}))
            l.add({"3202"});
        if (comecaCom(nat, {"1715", "1751", "1321"}) && f.umDe({540, 541, 542}))
            l.add({"1070"});
        // One condition with a single add, so the codes come once even if several alternatives
        // hold. The first alternative respects the exclusion list; the others name source and
        // nature pairs that qualify despite it. Nature 2411519 already falls under 241, so its
        // line matters only if source 621 is excluded.
        if ((comecaCom(nat, {"171", "241", "249", "1321"}) && !exclUniao.contains(f.numero))
            || (nat.startsWith(u"132") && f.numero == 700)
            || (ano >= 2023 && nat.startsWith(u"2411519") && f.numero == 621)
            || (ano >= 2023 && comecaCom(nat, {"1321020", "1321010"}) && f.numero == 706)
            || (ano >= 2023 && nat.startsWith(u"1321010") && f.numero == 660) || ms19220111)
            l.add(emendasUniao(ano));
        // Built like the previous rule. Each extra nature lies within 172, 242 or 1321, so these
        // pairs count only for excluded sources.
        if (ano >= 2023
            && ((comecaCom(nat, {"172", "242", "1321"}) && !exclEstado.contains(f.numero))
                || (ano >= 2024 && nat.startsWith(u"172350") && f.numero == 621)
                || (nat.startsWith(u"2421500") && f.numero == 621)
                || (comecaCom(nat, {"1321020", "1321010"}) && f.umDe({706, 621}))
                || (nat.startsWith(u"1321020") && f.numero == 710)))
            l.add(kEmendasEstado);
        // Only one branch is taken. Source 718 with nature 171961 gets 1001 alone, while 500 with
        // the same nature gets 1001 and 1002.
        if (f.numero == 711
            || (f.umDe({500, 502})
                && comecaCom(nat, {"111", "95", "171151", "171152", "172953", "172150", "172151", "172152", "132101"})))
            l.add({"1001", "1002"});
        else if (comecaCom(nat, {"171961", "171962"}) && f.umDe({500, 502, 718})) {
            l.add({"1001"});
            if (f.umDe({500, 502}))
                l.add({"1002"});
        } else if (f.numero == 800 || (f.umDe({500, 501, 502}) && tipo8))
            l.add({"1111", "1121"});
        if (ano >= 2024 && FEstado == u"MS" && f.numero == 500 && nat.startsWith(u"19229901"))
            l.add({"1002"});
        if (ano >= 2024 && f.umDe({500, 501, 880}))
            l.add({"1010"});
        if (f.numero == 801 || (f.umDe({500, 501, 502}) && tipo8))
            l.add({"2111", "2121"});
        // Holds for 2024 alone; from 2025 on source 660 in MS follows the narrower nature 19220111
        // and receives the full set of amendment codes.
        if (ano == 2024 && FEstado == u"MS" && f.numero == 660 && nat.startsWith(u"1922"))
            l.add({"3110"});
    } else if (tipo == u"D") {
        l.add({"0000"});
        regrasDe2025(l, f, ano, f.numero == 545);
        // Here the function takes the place of the nature, which expense rows do not use: source
        // 500 with function "12" gives 1001, with "10" gives 1002, with another neither.
        if (f.umDe({500, 502})) {
            if (funcao.startsWith(u"12"))
                l.add({"1001"});
            else if (funcao.startsWith(u"10"))
                l.add({"1002"});
        }
        if (f.numero == 718 && funcao.startsWith(u"12"))
            l.add({"1001"});
        if (f.numero == 711)
            l.add({"1001", "1002"});
        if (f.umDe({540, 541, 542, 543}))
            l.add({"1070"});
        if (ano >= 2024)
            transferencias2024(l, f, true);
        if (f.numero == 800 || (f.umDe({500, 501, 502}) && tipo8))
            l.add({"1111", "1121"});
        if (f.numero == 801 || (f.umDe({500, 501, 502}) && tipo8))
            l.add({"2111", "2121"});
        if (!exclUniao.contains(f.numero))
            l.add(emendasUniao(ano));
        if (ano >= 2023 && !exclEstado.contains(f.numero))
            l.add(kEmendasEstado);
    } else {
        // A kind other than "R" or "D" gets the zero entry only, so the method returns false.
        l.add({"0000"});
    }
    preenche(host, l, false);
    return l.algumAlemDeZero();
}

// Variant without row kind, nature or function: where those would choose between codes it offers
// them all, so source 500 gets both 1001 and 1002. Captions are the expense ones.
bool TPCASP::CarregaComplementoFonteRPPS(IHospedeComplemento *host, const QString &fonte, int tipoEmpresa) const
{
    const Fonte f = fonteDe(fonte);
    if (f.digitos.isEmpty())
        return false;
    const int ano = Ano();
    Lista l(ano, u'D');
    // Earlier years leave the list empty; the host still receives it and the answer is false.
    if (ano >= 2022) {
        const bool tipo8 = tipoEmpresa == 8;
        l.add({"0000"});
        regrasDe2025(l, f, ano, f.numero == 545);
        if (ano >= 2024)
            transferencias2024(l, f, false);
        if (f.umDe({500, 502, 711}))
            l.add({"1001", "1002"});
        if (f.numero == 718)
            l.add({"1001"});
        if (f.umDe({540, 541, 542, 543}))
            l.add({"1070"});
        // These two groups come from the data document, unlike the fixed codes used for the same
        // sources in the general list.
        if (f.numero == 800 || (f.umDe({500, 501, 502}) && tipo8))
            l.add(textos("previdencia1"));
        if (f.numero == 801 || (f.umDe({500, 501, 502}) && tipo8))
            l.add(textos("previdencia2"));
        if (!numeros("exclusoesEmendasUniao").contains(f.numero))
            l.add(emendasUniao(ano));
        if (ano >= 2023 && !numeros("exclusoesEmendasEstado").contains(f.numero))
            l.add(kEmendasEstado);
    }
    preenche(host, l, true);
    return l.algumAlemDeZero();
}

} // namespace orb::pcasp
