// The national treasury's (STN) funding-source codes of each fiscal year and
// its source complements, from the code lists beside the code.

#include "core/FuncoesGerais.h"
#include "validation/ListasPorAno.h"
#include "validation/Verificacoes_Cadastro.h"

using namespace orb::validation;

namespace {

// "1.001.0000" ... from the year's row: each base entry with each prefix.
QStringList codigosStn(const LinhaLista &l)
{
    const QString detalhe = l.dados.value(u"detalhe").toString();
    const auto completa = [&](const QString &fonte) {
        return fonte.contains(u'.') || detalhe.isEmpty() ? fonte : fonte + u'.' + detalhe;
    };
    QStringList base;
    for (const QString &item : l.dados.value(u"fontes").toString().split(u',', Qt::SkipEmptyParts)) {
        const QString t = item.trimmed();
        const qsizetype faixa = t.indexOf(QStringLiteral(".."));
        if (faixa < 0) {
            base << completa(t);
            continue;
        }
        for (int n = StrToInt(t.left(faixa)); n <= StrToInt(t.mid(faixa + 2)); ++n)
            base << completa(QStringLiteral("%1").arg(n, 3, 10, QChar(u'0')));
    }
    const QStringList prefixos = l.dados.value(u"prefixos").toString().split(u',', Qt::SkipEmptyParts);
    QStringList r;
    for (const QString &b : base)
        for (const QString &p : prefixos)
            r << p.trimmed() + u'.' + b;
    return r;
}

// The digits of the text as a whole number; nothing left counts as 0.
int valorDigitos(const QString &F)
{
    const QString d = ApenasDigitos(F).trimmed();
    return d.isEmpty() ? 0 : StrToInt(d);
}

} // namespace

QString TVerificacoesCadastro::RETORNA_LISTA_FONTE_STN()
{
    const LinhaLista *l = LinhaDoAno(QStringLiteral("fonte_stn"), UF, [this] { return ano(); });
    if (!l)
        return QString();
    QStringList aspas;
    for (const QString &c : codigosStn(*l))
        aspas << QuotedStr(c);
    return aspas.join(QStringLiteral(", "));
}

bool TVerificacoesCadastro::VALIDA_FONTESTN(const QString &F)
{
    const LinhaLista *l = LinhaDoAno(QStringLiteral("fonte_stn"), UF, [this] { return ano(); });
    if (!l)
        return true; // no list before 2019
    const int v = valorDigitos(F);
    for (const QString &c : codigosStn(*l))
        if (StrToInt(QString(c).remove(u'.')) == v)
            return true;
    return false;
}

bool TVerificacoesCadastro::VALIDA_COMPL_FONTESTN(const QString &F)
{
    const LinhaLista *l = LinhaDoAno(QStringLiteral("complemento_fonte_stn"), UF, [this] { return ano(); });
    const int v = valorDigitos(F);
    return l && l->contem(v);
}
