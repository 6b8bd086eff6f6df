/*
 * Stateless helpers that turn texts, dates and numbers into the forms that screens and SQL need.
 * The SQL pieces build on one another: FiltroCheckList quotes its values through QuotedStr, while
 * column names and expressions go in as given and must come from the program. The padding, version
 * and title helpers are likewise built from the smaller ones.
 */
#include "core/FuncoesGerais.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

bool DataVazia(const QString &data)
{
    // Compared after trimming, so an unfilled mask such as "  /  /    " is left as "/  /". The
    // 1899 entries are day zero of the TDateTime calendar, in both day and month orders.
    static const QStringList vazias = {
        QStringLiteral("/  /"),       QStringLiteral("30.12.1899"), QStringLiteral("12.30.1899"),
        QStringLiteral("30/12/1899"), QStringLiteral("12/30/1899"), QStringLiteral("30121899"),
        QStringLiteral("12301899"),   QStringLiteral("00/00/0000"), QStringLiteral("00.00.0000"),
        QStringLiteral("00000000"),   QStringLiteral("//")};
    const QString t = data.trimmed();
    return t.isEmpty() || vazias.contains(t);
}

orb::Value IIfVar(bool condicao, const orb::Value &seVerdadeiro, const orb::Value &seFalso)
{
    return condicao ? seVerdadeiro : seFalso;
}

void MostraMensagem(const QString &texto, TMsgDlgType tipo) { MessageDlg(texto, tipo, mbOK); }

void MostraMensagemBotoes(const QString &texto, TMsgDlgType tipo, MsgButtons botoes)
{
    MessageDlg(texto, tipo, botoes);
}

QString QuebraLinha() { return QStringLiteral("\r"); }

bool SoEspacos(const QString &texto)
{
    // An empty text answers true; a tab or line break answers false.
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c == u' '; });
}

QString UltimosCaracteres(const QString &texto, int quantidade)
{
    // QString::right gives the whole text for a negative count, hence the floor of 0.
    return texto.size() <= quantidade ? texto : texto.right(std::max(quantidade, 0));
}

QString RepeteCaractere(int quantidade, QChar caractere)
{
    return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

bool EhDigito(const QString &texto) { return !texto.isEmpty() && QStringLiteral("0123456789").contains(texto); }

QString NumeroComZeros(const QString &texto, int largura)
{
    QString digitos;
    for (QChar c : texto)
        if (EhDigito(QString(c)))
            digitos += c;
    // With width 5, "12-3" gives "00123"; with width 2 it gives "23", losing the leading digit.
    return UltimosCaracteres(RepeteCaractere(largura - int(digitos.size()), u'0') + digitos, largura);
}

QString TrocaEspacos(const QString &texto) { return QString(texto).replace(u' ', u'_'); }

QString ApenasDigitos(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString DigitosSql(const QString &expressao)
{
    QString e = expressao;
    // Each turn wraps the previous expression, giving four nested REPLACE calls with the blank
    // removed outermost. The expression is inserted unquoted.
    for (const char *marca : {".", "-", "/", " "})
        e = QStringLiteral("REPLACE(%1, '%2', '')").arg(e, QLatin1String(marca));
    return e;
}

QString QuotedStr(const QString &texto)
{
    return u'\'' + QString(texto).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
}

QString FiltroCheckList(const QList<ItemMarcado> &itens, const QString &campo)
{
    // Every checked item counts: a cap would narrow the filter behind the user's back.
    QStringList condicoes;
    for (const auto &item : itens) {
        if (!item.marcado)
            continue;
        // An empty item stands for rows without a value, which "= ''" would not find where the
        // column is NULL.
        const QString c = item.texto.isEmpty()
                              ? QStringLiteral(" ") + campo + QStringLiteral(" IS NULL")
                              : QStringLiteral(" ") + campo + QStringLiteral(" = ") + QuotedStr(item.texto);
        condicoes << QStringLiteral(" ") + c;
    }
    // The brackets keep the "or" list together when the caller joins it to other conditions with
    // AND.
    return condicoes.isEmpty() ? QString() : u'(' + condicoes.join(QStringLiteral(" or ")) + u')';
}

QString FiltroLike(const QString &campo, const QString &texto)
{
    QStringList partes;
    const QStringList termos = texto.split(u';');
    for (qsizetype i = 0; i < termos.size(); ++i) {
        const QString t = termos[i].trimmed().toUpper().replace(QStringLiteral("'"), QStringLiteral("''"));
        // The first term must start the column, later ones may be anywhere: "ana;silva" asks for
        // 'ANA%' and '%SILVA%'. An empty text still gives one condition, with the pattern '%'.
        const QString padrao = i == 0 ? t + u'%' : u'%' + t + u'%';
        partes << QStringLiteral(" (Upper(") + campo + QStringLiteral(") like '") + padrao + QStringLiteral("')");
    }
    return partes.join(QStringLiteral(" AND "));
}

QString VersaoPrograma()
{
    QStringList partes = QCoreApplication::applicationVersion().split(u'.', Qt::SkipEmptyParts);
    while (partes.size() < 4)
        partes << QStringLiteral("0");
    return partes.mid(0, 4).join(u'.');
}

QString TituloComVersao(const QString &texto)
{
    const QString versao = VersaoPrograma();
    return texto.trimmed().isEmpty() ? versao : texto + QStringLiteral(" (") + versao + u')';
}

// Rounds on the decimal digits, not by multiplying, which would add a binary error of its own. For
// 0.125 and 2 decimals the exponent is -1, so k is 2: the digits "12" are kept, the next is 5, and
// 13e-2 is read back as 0.13. The stored 1.005 is written 1.00499999999999989, so 2 decimals give
// 1.00.
double ArredondaDecimais(int decimais, double valor)
{
    if (!std::isfinite(valor) || valor == 0)
        return valor;
    decimais = std::clamp(decimais, 0, 18);
    // 18 significant digits, written without the machine's locale.
    char buf[64];
    const auto fim = std::to_chars(buf, buf + sizeof buf, std::abs(valor), std::chars_format::scientific, 17).ptr;
    const std::string s(buf, fim); // d.ddddddddddddddddde±XX
    const std::string digitos = s.substr(0, 1) + s.substr(2, 17);
    const int expoente = std::stoi(s.substr(s.find('e') + 1));
    // Significant digits that stay with the given decimals.
    const int k = expoente + 1 + decimais;
    double r = 0;
    // The 18 digits hold no place beyond the wanted decimals, so there is nothing to round; below
    // this, n has at most 17 digits and fits 64 bits.
    if (k >= 18) {
        std::from_chars(s.data(), s.data() + s.size(), r);
        return valor < 0 ? -r : r;
    }
    std::uint64_t n = 0;
    for (int i = 0; i < k; ++i)
        n = n * 10 + std::uint64_t(digitos[i] - '0');
    // At k = 0 the first digit alone decides: 0.006 with 2 decimals gives 0.01. A negative k means
    // the value is under a tenth of the last place, and the result is zero.
    if (k >= 0 && digitos[k] >= '5')
        ++n;
    const std::string lido = std::to_string(n) + "e-" + std::to_string(decimais);
    std::from_chars(lido.data(), lido.data() + lido.size(), r);
    return valor < 0 ? -r : r;
}

int DiasNoMes(int mes, int ano)
{
    // Checked first because QDate would answer 0 days for an invalid date instead of failing.
    if (mes < 1 || mes > 12 || ano < 1 || ano > 9999)
        throw orb::ConversionError("Invalid argument to date encode");
    return QDate(ano, mes, 1).daysInMonth();
}
