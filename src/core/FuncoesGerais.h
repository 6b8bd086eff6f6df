#pragma once
// Small routines every subsystem shares: tests on texts and dates, padding
// and digits, messages, SQL filter pieces, the version text, rounding and
// month lengths. None keeps state.

#include "core/Dialogs.h"
#include "platform/base/Value.h"

#include <QList>
#include <QString>

bool DataVazia(const QString &data);
orb::Value IIfVar(bool condicao, const orb::Value &seVerdadeiro, const orb::Value &seFalso);
void MostraMensagem(const QString &texto, TMsgDlgType tipo);
void MostraMensagemBotoes(const QString &texto, TMsgDlgType tipo, MsgButtons botoes);
QString QuebraLinha();
bool SoEspacos(const QString &texto);
// The digits of the text, left-filled with "0" to the width and cut to their
// last width characters.
QString NumeroComZeros(const QString &texto, int largura);
QString UltimosCaracteres(const QString &texto, int quantidade);
QString RepeteCaractere(int quantidade, QChar caractere);
// True when the text occurs in "0123456789" (used on single characters).
bool EhDigito(const QString &texto);
QString TrocaEspacos(const QString &texto);
// The characters "0" to "9" of the text, in order; empty when there are none.
QString ApenasDigitos(const QString &texto);

// An SQL expression of the text of a column without the marks that CPFs,
// CNPJs and codes are written with (dots, hyphens, slashes, blanks), so
// its digits compare with digits.
QString DigitosSql(const QString &expressao);

// A text as an SQL string literal, its single quotes doubled.
QString QuotedStr(const QString &texto);

struct ItemMarcado {
    QString texto;
    bool marcado = false;
};
// "( [ F = 'a'] or [ F IS NULL] ...)" over the checked items; empty when none.
QString FiltroCheckList(const QList<ItemMarcado> &itens, const QString &campo);
// " (Upper(F) like 'T1%') AND  (Upper(F) like '%T2%') ..." over the ";"-terms.
QString FiltroLike(const QString &campo, const QString &texto);

// The program's version as a.b.c.d ("0.0.0.0" when the build gave none).
QString VersaoPrograma();
// text + " (" + version + ")", or the version alone for a blank text.
QString TituloComVersao(const QString &texto);
// The value written with 18 significant digits and the given decimals,
// rounded half away from zero, and read back.
double ArredondaDecimais(int decimais, double valor);
// The last day of the month; a month outside 1..12 or a year outside 1..9999
// raises orb::ConversionError.
int DiasNoMes(int mes, int ano);
