// The source compositions of MA, 2018 to 2020: use identifier, group, code
// and detailing joined by points, from the lists beside the code.

#include "validation/ListasPorAno.h"
#include "validation/Verificacoes_Cadastro.h"

#include <algorithm>

using namespace orb::validation;

namespace {

const LinhaLista *linhaComposicoes(const QString &uf, const std::function<int()> &ano)
{
    return LinhaDoAno(QStringLiteral("composicoes_ma"), uf, ano);
}

} // namespace

// Pads the caller's own string as well as returning it: "5" at width 2 becomes "05". A text
// already as wide or wider is left alone, never cut.
QString TVerificacoesCadastro::CompletaZerosEsquerda(QString &valor, int largura)
{
    while (valor.size() < largura)
        valor.prepend(u'0');
    return valor;
}

// Null means there is no row for the state and year, which is different from an empty list. The
// caller owns the result, built anew on each call.
std::unique_ptr<QStringList> TVerificacoesCadastro::Composicoes(const QString &uf)
{
    const LinhaLista *l = linhaComposicoes(uf, [this] { return ano(); });
    if (!l)
        return nullptr;
    auto lista = std::make_unique<QStringList>();
    // "0.1.05: 000015, 000016" and "0.1.14: 000008..000014", widths kept.
    for (const QString &grupo : l->textos) {
        const qsizetype dois = grupo.indexOf(u':');
        // The prefix before the colon is shared by every item after it: "0.1.14: 000008..000010"
        // gives 0.1.14.000008, 0.1.14.000009 and 0.1.14.000010.
        const QString prefixo = grupo.left(dois).trimmed();
        for (const QString &item : grupo.mid(dois + 1).split(u',', Qt::SkipEmptyParts)) {
            const QString t = item.trimmed();
            const qsizetype faixa = t.indexOf(QStringLiteral(".."));
            if (faixa < 0) {
                *lista << prefixo + u'.' + t;
                continue;
            }
            // The width of the lower bound sets the zero padding of the whole range. A blank just
            // before the two points would make StrToInt64 raise, as it refuses trailing blanks.
            const QString de = t.left(faixa);
            for (qint64 n = StrToInt64(de); n <= StrToInt64(t.mid(faixa + 2)); ++n)
                *lista << prefixo + u'.' + QStringLiteral("%1").arg(n, int(de.size()), 10, QChar(u'0'));
        }
    }
    std::sort(lista->begin(), lista->end());
    return lista;
}

bool TVerificacoesCadastro::Composicao_valida(QString &Foniduso, QString &FONGRUPO, QString &Foncodigo, QString &FONRO)
{
    if (UF != u"MA")
        return true;
    const int a = ano();
    // Outside these years any composition passes and the four arguments stay as given; inside them
    // the padding below changes the caller's strings.
    if (a < 2018 || a > 2020)
        return true;
    const LinhaLista *l = linhaComposicoes(UF, [a] { return a; });
    CompletaZerosEsquerda(Foniduso, 1);
    CompletaZerosEsquerda(FONGRUPO, 1);
    CompletaZerosEsquerda(Foncodigo, 2);
    // The width of the last part comes from the row, so it must agree with the widths written in
    // the lists, because the comparison is on text.
    CompletaZerosEsquerda(FONRO, l->dados.value(u"largura").toInt());
    const QString composicao = Foniduso + u'.' + FONGRUPO + u'.' + Foncodigo + u'.' + FONRO;
    return Composicoes(UF)->contains(composicao, Qt::CaseInsensitive);
}

QString TVerificacoesCadastro::Composicao_valida_string(const QString &Desdobro)
{
    const std::unique_ptr<QStringList> lista = Composicoes(UF);
    if (!lista || lista->isEmpty())
        return QString();
    // Five entries examined make a line.
    QString r;
    int n = 0;
    for (const QString &c : *lista) {
        if (Desdobro.isEmpty() || c.contains(Desdobro)) {
            // n also counts entries that did not match, so a filtered line may hold fewer than
            // five. The break waits for the next match, which leaves no empty lines.
            if (n > 4) {
                r += u'\r';
                n = 0;
            }
            r += c + QStringLiteral("  ");
        }
        ++n;
    }
    return r;
}
