#include "export/Formatacao.h"

#include "core/FuncoesGerais.h"
#include "platform/base/Value.h"

#include <array>

namespace orb::exporta {

namespace {

const QDate kDiaZero(1899, 12, 30);

QChar upperAscii(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - (u'a' - u'A')) : c; }

// Leading and trailing blanks and control characters out.
QString trimControl(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// Accented letter -> plain letter, for the Latin-1 range.
constexpr std::array<char16_t, 256> semAcento()
{
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = char16_t(i);
    const char16_t *de = u"áâãàäåÁÂÃÀÄÅéêèëÉÊÈËíîìïÍÎÌÏóôõòöÓÔÕÒÖúûùüÚÛÙÜçÇñÑýÿÝ";
    const char16_t *para = u"aaaaaaAAAAAAeeeeEEEEiiiiIIIIoooooOOOOOuuuuUUUUcCnNyyY";
    for (; *de; ++de, ++para)
        t[*de] = *para;
    return t;
}
constexpr std::array<char16_t, 256> kSemAcento = semAcento();

// Printable ASCII that LimpaTexto keeps as it is: no lower-case letter and
// none of the characters it replaces or removes.
bool asciiLimpo(char16_t c)
{
    if (c < 0x21 || c > 0x7E || (c >= u'a' && c <= u'z'))
        return false;
    return c != u'\'' && c != u'"' && c != u'\\' && c != u'/' && c != u'`';
}

// Most texts come clean already; this tells them apart in one scan: such
// characters, blanks only inside, never two together nor around a "-".
bool jaLimpo(QStringView s)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c == u' ') {
            if (i == 0 || i + 1 == n || s[i + 1] == u' ' || (s[i + 1] == u'-' && i + 2 < n && s[i + 2] == u' '))
                return false;
        } else if (!asciiLimpo(c)) {
            return false;
        }
    }
    return true;
}

// Remove ".", clean, trim, remove "-" if asked, remove blanks: the common
// start of the code and amount routines.
QString limpaParaNumero(const QString &texto, bool semHifen)
{
    // A code or amount already in its final form goes through unchanged.
    bool pronto = true;
    for (QChar ch : texto) {
        const char16_t c = ch.unicode();
        if (!asciiLimpo(c) || c == u'.' || (semHifen && c == u'-')) {
            pronto = false;
            break;
        }
    }
    if (pronto)
        return texto;
    QString s = trimControl(LimpaTexto(RemovePontos(texto)));
    if (semHifen)
        s.remove(u'-');
    s.remove(u' ');
    return s;
}

} // namespace

QString ZerosEsquerdaFixo(const QString &texto, int tamanho)
{
    if (texto.size() >= tamanho)
        return texto.left(std::max(tamanho, 0));
    return texto.rightJustified(tamanho, u'0');
}

QString ZerosEsquerda(const QString &texto, int tamanho) { return texto.rightJustified(tamanho, u'0'); }

QString ZerosEsquerdaSinal(const QString &texto, int tamanho)
{
    if (!texto.contains(u'-'))
        return ZerosEsquerda(texto, tamanho);
    const QString resto = texto.mid(1);
    return u'-' + ZerosEsquerda(resto, tamanho);
}

QString EspacosDireita(int tamanho, const QString &texto)
{
    if (tamanho <= 0)
        return QString();
    return texto.left(tamanho).leftJustified(tamanho, u' ');
}

QString CompletaCaractere(const QString &texto, int tamanho, QChar caractere, QChar lado)
{
    if (texto.size() >= tamanho)
        return texto;
    const QString fill(tamanho - texto.size(), caractere);
    if (lado == u'-')
        return fill + texto;
    if (lado == u'+')
        return texto + fill;
    return texto;
}

QString UltimoCaractere(const QString &texto)
{
    return texto.isEmpty() ? QString() : QString(upperAscii(texto.back()));
}

QString SoNumeros(const QString &texto) { return ApenasDigitos(texto); }

QString RemovePontos(const QString &texto) { return QString(texto).remove(u'.'); }

QString RemoveQuebraLinha(const QString &texto) { return QString(texto).remove(u'\n').remove(u'\r'); }

QString RemoveAcentos(const QString &texto)
{
    QString out = texto;
    for (QChar &c : out)
        if (c.unicode() < 256)
            c = QChar(kSemAcento[c.unicode()]);
    return out;
}

QString LimpaTexto(const QString &texto)
{
    if (jaLimpo(texto))
        return texto;
    QString s = texto;
    s.replace(QChar(31), u'-');
    s.replace(u'\'', u' ');
    s.replace(u'"', u' ');
    s.replace(u'\\', u' ');
    s.replace(u'/', u' ');
    // The court's fields are one line each: a line break, CR LF or either
    // alone, becomes one blank.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    s.remove(u'`');
    s.remove(QChar(0xB4));
    // One pass: three blanks become two.
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    s.replace(QStringLiteral(" - "), QStringLiteral("-"));
    s = RemoveAcentos(s);
    for (QChar &c : s)
        c = upperAscii(c);
    return trimControl(s);
}

QString CompletaHistorico(const QString &historico, int minimo)
{
    if (historico.size() <= minimo)
        return historico
               + QStringLiteral(" COMPLEMENTO DE HISTORICO - COMPLEMENTO DE HISTORICO - "
                                "COMPLEMENTO DE HISTORICO ");
    return historico;
}

QString TextoCadastro(const QString &texto, qsizetype tamanho)
{
    // As the registers always were: a CR leaves a blank, a line feed nothing.
    const QString limpo = LimpaTexto(QString(texto).remove(u'\n'));
    return tamanho < 0 ? limpo : limpo.left(tamanho);
}

QString TextoHistorico(const QString &texto) { return LimpaTexto(RemoveQuebraLinha(texto)); }

QString RetornaContaDigito(const QString &conta)
{
    if (conta.isEmpty())
        return QString();
    const QChar digito = upperAscii(conta.back());
    if (digito.unicode() <= 0x20)
        return QString();
    return SoNumeros(conta.chopped(1)) + digito;
}

QString RetornaAgencia(const QString &agencia) { return ZerosEsquerdaFixo(SoNumeros(agencia).left(4), 5); }

QString FormataCodigo(const QString &texto, int tamanho)
{
    return ZerosEsquerda(limpaParaNumero(texto, false), tamanho);
}

QString FormataInteiroZeros(const QString &texto, int tamanho)
{
    // The digits as a number without leading zeros. Done on the text, so a
    // number beyond 32 bits comes out whole instead of failing the export.
    QString digitos = SoNumeros(texto);
    qsizetype z = 0;
    while (z + 1 < digitos.size() && digitos[z] == u'0')
        ++z;
    digitos.remove(0, z);
    if (digitos.isEmpty())
        digitos = QStringLiteral("0");
    return FormataCodigo(digitos, tamanho);
}

QString FormataValor(int casas, const orb::Decimal &valor) { return valor.toString(u',', casas); }

QString FormataValor(int casas, double valor) { return FormataValor(casas, orb::Decimal::fromDouble(valor, casas)); }

orb::Decimal Arredonda(int casas, const orb::Decimal &valor) { return valor.rounded(casas); }

double Arredonda(int casas, double valor) { return orb::Decimal::fromDouble(valor, casas).toDouble(); }

QString FormataValorZeros(const QString &valor, int tamanho)
{
    return ZerosEsquerda(limpaParaNumero(valor, true).replace(u',', u'.'), tamanho);
}

QString FormataValorSinal(const QString &valor, int tamanho)
{
    return ZerosEsquerdaSinal(limpaParaNumero(valor, false).replace(u',', u'.'), tamanho);
}

int UltimoDiaMes(int mes, int ano)
{
    const QDate primeiro(ano, mes, 1);
    if (!primeiro.isValid())
        throw orb::ConversionError(QStringLiteral("Mês inválido: %1/%2").arg(mes).arg(ano).toStdString());
    return primeiro.addMonths(1).addDays(-1).day();
}

bool DataValida(const QDate &data) { return data.isValid() && data != kDiaZero; }

bool DataValida(const QDateTime &data) { return DataValida(data.date()); }

QString FormataDataXML(const QDate &data)
{
    const QDate d = data.isValid() ? data : kDiaZero;
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    if (ano < 0 || ano > 9999)
        return QString::asprintf("%04d-%02d-%02d", ano, mes, dia);
    // Written by hand: one per entry and item of the large files.
    const char16_t texto[10] = {char16_t(u'0' + ano / 1000),
                                char16_t(u'0' + ano / 100 % 10),
                                char16_t(u'0' + ano / 10 % 10),
                                char16_t(u'0' + ano % 10),
                                u'-',
                                char16_t(u'0' + mes / 10),
                                char16_t(u'0' + mes % 10),
                                u'-',
                                char16_t(u'0' + dia / 10),
                                char16_t(u'0' + dia % 10)};
    return QString(reinterpret_cast<const QChar *>(texto), 10);
}

QString FormataDataXML(const QDateTime &data) { return FormataDataXML(data.date()); }

} // namespace orb::exporta
