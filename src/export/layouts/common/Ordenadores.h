#pragma once
// The expenditure authorizers' terms (ORBQZ_ORDENADOR with their agents),
// read once and kept in memory: the writers ask who authorized on a date for
// every commitment, and the table holds a handful of rows.

#include "platform/db/Connection.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

namespace orb::exporta {

class OrdenadoresUnidade {
public:
    // cliente: the DB number whose terms are read (-1: a database of one client).
    OrdenadoresUnidade(orb::db::Connection &c, int cliente);

    struct Vigente {
        QString cpf;    // of the term that began last (the greater code on the same day); empty: none
        int cpfs = 0;   // distinct CPFs of the terms in force
        int termos = 0; // the terms in force
    };
    // The terms of the unit in force on the date (DTINI <= date <= DTFIM).
    Vigente Em(const QString &unidade, const QDate &data) const;

private:
    struct Termo {
        QDate inicio, fim;
        qint64 codigo = 0;
        QString cpf;
        bool temCpf = false;
    };
    QHash<QString, std::vector<Termo>> m_termos; // by unit, trailing blanks off
};

// A text key compared as the database compares it: trailing blanks do not count.
QString ChaveTexto(const QString &texto);
// The same without a copy: the text up to its trailing blanks.
QStringView SemBrancosFinais(QStringView texto);

} // namespace orb::exporta
