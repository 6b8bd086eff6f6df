#pragma once
// SQL pieces of the current-account types: per chart variant, the key fields
// ("A"), the SELECT items ("S") and the grouping items ("G") over CONDIA_ORB
// joined to CONPLA_ORB. Each variant's table is a data file among the
// resources; one routine renders its rows and answers the requests.

#include "pcasp/PCASPVariant.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orb::pcasp {

class ContaCorrenteTable {
public:
    struct Row {
        QList<int> types;
        bool anyType = false;    // holds for every type number
        std::optional<int> from; // fiscal years, inclusive; open when absent
        std::optional<int> to;
        QString exercicio;                    // the fiscal-year text exactly, when set
        QString notExercicio;                 // any fiscal-year text but this one, when set
        QHash<QString, PCASPVariant> answers; // by kind, rendered
        bool holdsYear(int year) const;
        bool holdsExercicio(const QString &text) const;
        bool holdsType(int type) const { return anyType || types.contains(type); }
        bool hasYearBand() const { return from.has_value() || to.has_value(); }
    };

    // Raises std::invalid_argument on a table that does not follow the format.
    static ContaCorrenteTable fromJson(const QByteArray &json);
    // The compiled-in table of a variant ("qz", "mg", "padrao", ...), read
    // once; null when the program has no table for it.
    static const ContaCorrenteTable *resource(const QString &name);

    // Assigns the answer for the type, kind and fiscal-year text to result, or
    // leaves result untouched when there is none. A type with year-banded rows
    // (every type, in a table that reads the year always) reads the year on
    // every request of the kinds that the table reads it for (all, unless the
    // table names them): a text that is not a whole number raises
    // orb::ConversionError. Banded rows answer no request of another
    // kind. In a table that answers for the earliest years first, the
    // answer of the type's earliest band is assigned before the year is read,
    // so the result holds it when the year is refused. The first row that
    // holds the type and the year decides. filtroFonte stands in for "{FONTE}"
    // in the answer, and client db's filter for "{DB:alias:connective}" (empty
    // for db below 0).
    void answer(int type, const QString &kind, const QString &exercicio, PCASPVariant &result,
                const QString &filtroFonte = QString(), int db = -1) const;
    bool readsYear(int type) const;
    bool readsYear(int type, const QString &kind) const;
    const std::vector<Row> &rows() const { return m_rows; }

private:
    void assign(const PCASPVariant &answer, PCASPVariant &result, const QString &filtroFonte, int db) const;

    std::vector<Row> m_rows;
    bool m_readsYearAlways = false;
    QStringList m_yearKinds;          // the kinds that read the year; empty: every kind
    bool m_earliestBandFirst = false; // the open-ended earliest band answers before the year is read
    std::optional<int> m_emptyFrom;   // from this year a request without answer gets the empty text
};

// The comma-separated items of a SELECT or GROUP BY text, split at the commas
// outside parentheses and quotes, each trimmed.
QStringList sqlListItems(const QString &text);
// The text with the alias clause (" AS NAME" at the end of an item) of every
// item taken off; the rest of the text is kept as it is. A CAST's own
// "AS INTEGER" sits inside parentheses and stays.
QString removeSqlAliases(const QString &text);

// The rules object's operation: the answer of the builder that the chart
// variant in force (F_UF_PLANO) selects, or the default answer for a variant
// without a builder of its own.
// filtroFonte is the rules object's funding-source expression (state MG);
// db the client whose rows the answer's sub-selects keep to.
void RetornaCamposContaCorrente(const QString &ufPlano, const QString &exercicio, int tipo, const QString &tipoCampo,
                                PCASPVariant &result, const QString &filtroFonte = QString(), int db = -1);
PCASPVariant RetornaCamposContaCorrente(const QString &ufPlano, const QString &exercicio, int tipo,
                                        const QString &tipoCampo, const QString &filtroFonte = QString(), int db = -1);

// The builders, each over its own table.
void RetornaCamposContaCorrenteQZ(const QString &exercicio, int tipo, const QString &tipoCampo, PCASPVariant &result);
void RetornaCamposContaCorrenteSPGO(const QString &exercicio, int tipo, const QString &tipoCampo, PCASPVariant &result);
void RetornaCamposContaCorrentePR(const QString &exercicio, int tipo, const QString &tipoCampo, PCASPVariant &result);

} // namespace orb::pcasp
