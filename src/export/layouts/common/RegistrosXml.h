#pragma once
// Small writers of the register files' elements, shared by every year.

#include "export/Formatacao.h"
#include "platform/base/Value.h"
#include "platform/xml/Document.h"

namespace orb::exporta {

// A last child holding a text.
inline orb::xml::Element Filho(orb::xml::Element pai, const char *nome, const QString &texto)
{
    orb::xml::Element e = pai.addChild(QString::fromLatin1(nome));
    e.setText(texto);
    return e;
}

// A law or act number: the element with gen:numero then gen:ano.
inline orb::xml::Element NumeroAno(orb::xml::Element pai, const char *nome, const QString &numero, const QString &ano)
{
    orb::xml::Element e = pai.addChild(QString::fromLatin1(nome));
    Filho(e, "gen:numero", numero);
    Filho(e, "gen:ano", ano);
    return e;
}

// An amount of the files: two decimals, point, no sign, to 16 places.
inline QString Valor16(const orb::Decimal &v) { return FormataValorZeros(FormataValor(2, v), 16); }

// The last n characters.
inline QString Direita(const QString &texto, int n) { return texto.size() <= n ? texto : texto.right(n); }

} // namespace orb::exporta
