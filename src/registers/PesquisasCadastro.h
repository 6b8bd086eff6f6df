#pragma once
// The agent and budget-unit searches of the registers, and the list of the
// budget units in use in a fiscal year, which the managers' and authorizers'
// registers run too. Typed texts reach the database bound.

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/Connection.h"

#include <QString>

namespace orb::cadastros {

// The search options of the two dialogs.
enum class OpcaoPesquisa { Codigo = 0, ComecaCom = 1, Contem = 2 };

// The budget units in use in fiscal year `ano`: UNIDADE (text 8) and NOME
// (text 60), ordered by the unit code, one row each. With a search text the
// units of the budget records, of the commitments and of the unpaid
// commitments are kept only when their TABUNIDADE row matches (name by the
// option; code: the unit code begins with it); the entities' court units are
// always listed (with tribunalSoComGestor, those that already have a
// manager row whose agent exists).
struct ComandoPesquisa {
    QString sql;
    orb::db::Params params;
};
ComandoPesquisa SqlUnidadesEmUso(int ano, OpcaoPesquisa opcao = OpcaoPesquisa::ComecaCom, const QString &texto = {},
                                 bool tribunalSoComGestor = false);
// Whether the trimmed code is one of the units in use of fiscal year `ano`
// (the list the searches offer), with its name.
bool UnidadeEmUso(orb::db::Connection &conexao, int ano, const QString &unidade, QString *nome = nullptr);
// The agents of types 1 to 8: CODIGO, CPF, NOME and TIPO as its label,
// ordered by CODIGO; by code (a whole number, else ConversionError) or by
// name. An empty text lists every one.
ComandoPesquisa SqlPesquisaAgentes(OpcaoPesquisa opcao = OpcaoPesquisa::ComecaCom, const QString &texto = {});

// The name condition of the searches: "Começa com" gives the text to the
// shared filter as it is, "Contém" with ";" in front.
QString FiltroNome(const QString &campo, OpcaoPesquisa opcao, const QString &texto, orb::db::Params &params);

// The label of an agent type code ("0" .. "8"; empty for any other).
QString RotuloTipoAgente(const QString &codigo);
// The SQL CASE that turns column TIPO of that alias into its label.
QString CasoTipoAgente(const QString &coluna);

// Closes the dataset, gives it the statement and its values, and opens it.
void AbreComando(orb::ds::ClientDataSet &cds, const ComandoPesquisa &comando);
// A field's text on the current row; empty when the dataset is closed,
// empty or has no such field.
QString TextoCampo(const orb::ds::DataSet &cds, const QString &campo);

} // namespace orb::cadastros
