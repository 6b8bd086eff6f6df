#pragma once
// The fixed code lists of the checks, by state and fiscal year, read from
// the data file beside the code. A table is a list of rows; a row names its
// state (none: any state) and its years (inclusive bounds; none: every
// year), and holds its codes, or every code, or the codes of another row
// plus and minus some.

#include "validation/Conversao.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace orb::validation {

struct LinhaLista {
    QString uf;
    bool temDe = false, temAte = false;
    int de = 0, ate = 0;
    bool qualquer = false;
    ConjuntoCodigos codigos; // added to the base's
    ConjuntoCodigos sem;     // taken out of the whole
    ConjuntoCodigos chave;   // rows found by a code rather than a year
    const LinhaLista *base = nullptr;
    QStringList textos;
    // Answer for an empty text: "true", "false" or "erro" (read it anyway).
    QString vazio;
    bool vazioApara = false; // blanks only count as empty
    QJsonObject dados;       // the row as written, for the fields of one check

    bool contem(qint64 codigo) const;
    bool temAnos() const { return temDe || temAte; }
};

// The first row of the table for the state whose years hold the year; the
// year is asked for only when a row of the state has bounds, so a state
// without year rules never converts it. Null when no row applies.
const LinhaLista *LinhaDoAno(const QString &tabela, const QString &uf, const std::function<int()> &ano);
// The first row whose key set holds the code.
const LinhaLista *LinhaPorChave(const QString &tabela, qint64 codigo);

// A data file of the checks ("listas.json", ...), read from the resources.
QJsonObject LeDadosValidacao(const QString &arquivo);

} // namespace orb::validation
