#pragma once
// Formatting routines of the court's files: every value of every record goes
// through them. Each rule is exact (widths, what is removed, in which order),
// since the court checks the files field by field. Nothing here reads the
// machine's locale: amounts use the Brazilian comma where a text is meant for
// the next routine, and a point in the file.

#include "platform/base/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace orb::exporta {

// Cut to width, or left-filled with "0" to width.
QString ZerosEsquerdaFixo(const QString &texto, int tamanho);
// Left-filled with "0" to width; a longer text stays whole.
QString ZerosEsquerda(const QString &texto, int tamanho);
// As ZerosEsquerda, but a "-" goes in front of the zeros and does not count.
QString ZerosEsquerdaSinal(const QString &texto, int tamanho);
// Cut to width, then right-filled with spaces to width.
QString EspacosDireita(int tamanho, const QString &texto);
// Adds the fill character in front (side "-") or at the end (side "+")
// until the text has width characters; any other side leaves it as it is.
QString CompletaCaractere(const QString &texto, int tamanho, QChar caractere, QChar lado);

QString UltimoCaractere(const QString &texto);
// The characters "0" to "9" of the text, in order: ApenasDigitos under the
// name the court's writers use.
QString SoNumeros(const QString &texto);
QString RemovePontos(const QString &texto);
QString RemoveQuebraLinha(const QString &texto);
QString RemoveAcentos(const QString &texto);
// Free texts for the court: no quotes, slashes, doubled blanks or accents,
// upper case, trimmed.
QString LimpaTexto(const QString &texto);
// Histories no longer than the minimum get the fixed complement.
QString CompletaHistorico(const QString &historico, int minimo);

// The two orders in which the files' texts go through both cleaners; the
// order changes the text, so every writer takes its order from here.
// Names and descriptions of the registers (programmes, actions): cleaned
// first, so a carriage return leaves a blank between the words, then the line
// feeds out, then cut to its first `tamanho` characters (negative: not cut).
QString TextoCadastro(const QString &texto, qsizetype tamanho = -1);
// Histories and descriptions of entries, commitments and reconciliations:
// line breaks out first, so the words of two lines join, then cleaned.
QString TextoHistorico(const QString &texto);

// Account with its check digit: "12.345-x" -> "12345X"; empty when the last
// character is blank.
QString RetornaContaDigito(const QString &conta);
// The agency's first four digits, zero-filled to 5.
QString RetornaAgencia(const QString &agencia);

// Codes: points and blanks out, cleaned, zero-filled (never cut).
QString FormataCodigo(const QString &texto, int tamanho);
// The digits as a number (leading zeros out, "0" when none), zero-filled.
QString FormataInteiroZeros(const QString &texto, int tamanho);

// Fixed decimals, decimal comma, no thousands mark, "-" when negative:
// the amount text that FormataValorZeros and FormataValorSinal take.
QString FormataValor(int casas, const orb::Decimal &valor);
QString FormataValor(int casas, double valor);
// Rounded half away from zero to that many decimals.
orb::Decimal Arredonda(int casas, const orb::Decimal &valor);
double Arredonda(int casas, double valor);
// "-1.234,50" -> "0000000001234.50" (width 16): point as separator, sign lost.
QString FormataValorZeros(const QString &valor, int tamanho);
// Same, keeping the sign in front: "-0000000001234.50".
QString FormataValorSinal(const QString &valor, int tamanho);

// Day number of the month's last day; ConversionError for a month that is not 1 to 12.
int UltimoDiaMes(int mes, int ano);
// False for a missing date (also day zero, 30/12/1899).
bool DataValida(const QDate &data);
bool DataValida(const QDateTime &data);
// "YYYY-MM-DD"; a missing date writes as day zero, "1899-12-30".
QString FormataDataXML(const QDate &data);
QString FormataDataXML(const QDateTime &data);

} // namespace orb::exporta
