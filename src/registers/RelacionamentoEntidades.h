#pragma once
// The logic of the entity and budget-unit relationship forms: the court's
// entity code and unit of each entity, the court's class of each budget
// unit in use, and their saves around the entity's lock dates.

#include "export/UdmGeral.h"
#include "registers/Relacionamentos.h"

#include <QStringList>

namespace orb::cadastros {

// The pick-list items of a unit's class in a fiscal year (class 8 only
// after 2024); the value stored is the item's first character.
QStringList ClassesUnidade(int exercicio);
QString CodigoDoItem(const QString &item);

class TRelacionamentoEntidades {
public:
    TRelacionamentoEntidades(orb::db::Connection &conexao, int exercicio);
    // (Re)opens the entity list at its first row.
    void Mostra();
    // The unit search's answer: the unit picked (posted and saved), or
    // nullopt when cancelled (nothing changes).
    void DefineUnidade(const std::optional<QString> &unidade);
    // Posts and saves the current entity with its lock dates lifted and put
    // back in the same transaction; shows the outcome. True when saved. An
    // entity whose unit is none of the units in use (the list the unit
    // searches offer) is not saved: the message names the unit and its
    // column, and what was typed stays pending in the row.
    bool Salva();
    orb::DataSetTrio cdsEntidade;

private:
    bool unidadeConhecida(const QString &unidade);
    // The first pending entity whose unit is unknown, said; false then.
    bool unidadesConhecidas();
    orb::db::Connection &m_conexao;
    int m_exercicio;
    bool m_salvando = false;
};

class TRelacionamentoUnidades {
public:
    TRelacionamentoUnidades(orb::db::Connection &conexao, int exercicio);
    // Opens the units in use; none: a message and an empty grid.
    void Mostra();
    QStringList Classes() const { return ClassesUnidade(m_exercicio); }
    // Sets the current unit's class from a pick-list item and posts it.
    void DefineClasse(const QString &item);
    // The entity of the first expense record of the current unit, if any.
    std::optional<int> EntidadeDaUnidade();
    bool Salva();
    orb::DataSetTrio cdsUnidade;

private:
    orb::db::Connection &m_conexao;
    int m_exercicio;
};

} // namespace orb::cadastros
