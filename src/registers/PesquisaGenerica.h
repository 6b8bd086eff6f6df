#pragma once
// What the generic search dialog does, without its window: the statement it
// builds from the caller's table, column, select list and condition; for the
// funding-source tables the validity mark of every row (never written to the
// database) and the valid-only filter; the searches of its three modes with
// the typed texts bound; the title by table.

#include "platform/dataset/InterceptFireDAC.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class TCadCli;

namespace orb::cadastros {

class TPesquisaGenerica {
public:
    // Connection and client of the year (the central module's unless given).
    explicit TPesquisaGenerica(orb::db::Connection *conexao = nullptr, TCadCli *cadcli = nullptr);

    // Set by the caller. TABELA and CAMPO are names of the program's own
    // (plain identifiers); MostraCampos and Filtro are its SQL pieces.
    QString TABELA, CAMPO, MostraCampos, Filtro;
    int Tag = 0;
    bool FControleUser = false;
    bool FCampoDataAtribuido = false;
    // The client's state (the client context's unless set).
    QString Estado;
    // The validity check of a value of a funding-source table; the
    // validation object's unless set.
    std::function<bool(const QString &tabela, const QString &valor)> Valida;

    orb::TFDQuery query1;

    QStringList FTabelasComValidacaoArray;
    QString FComandoSQLBase;
    bool FConfigurouCampoVirtual = false;
    QString vSQL;
    bool FirstExec = true;

    // What "Somente Válidos" is after show.
    bool SomenteValidosVisivel = false;
    bool SomenteValidos = false;
    // The title panel's text.
    QString Titulo = TituloPadrao();
    static QString TituloPadrao() { return QStringLiteral("   PESQUISA..."); }

    // Show: the mode, the title and the valid-only option.
    void Mostra();
    // Building the mode: the base statement and, for a funding-source table,
    // the marked rows.
    void ConstroiModo();
    bool ModoValidacao() const;
    // "&Pesquisar" with the code and name edits' texts.
    void Pesquisa(const QString &codigo, const QString &nome);
    // "Somente Válidos" clicked or set.
    void AplicaSomenteValidos(bool marcado);
    // Whether the current row may be confirmed.
    bool PodeConfirmar() const;
    // The row's mark: "1", "0" or "" (unmarked).
    QString Marca() const;
    // Called whenever the current row changes (the form enables its button).
    std::function<void()> AoMover;
    // Closing: the caller's settings and the title go back to their defaults.
    void Fecha();

private:
    void marcaLinhas();
    void abre(const QString &sql, const orb::db::Params &params = {});
    QString campoNome() const;
    QString tituloDaTabela() const;
    orb::db::Connection *m_conexao;
    TCadCli *m_cadcli;
    QString m_alias = QStringLiteral("t");
    // "<alias.>DB = n" when the searched table holds the rows of several
    // clients (empty otherwise), and what holds that condition and filtro.
    QString condicaoCliente(const QString &alias) const;
    QString comCliente(const QString &filtro, const QString &alias) const;
    // The caller's Filtro and the client, on the validation mode's base.
    QString filtroDaBase() const;
    mutable QHash<QString, bool> m_tabelaDeCliente;
    bool m_construindo = false;
};

// The ";"-terms of a search text as bound LIKE conditions on a column: the
// first term begins the upper-cased column, every further term is inside it;
// the patterns go into params as P1, P2, ... under the prefix given.
QString FiltroLikeParametros(const QString &campo, const QString &texto, orb::db::Params &params,
                             const QString &prefixo = QStringLiteral("TERMO"));

// True for a plain SQL name (letters, digits, "_" and "$", not a digit first).
bool NomeSqlSimples(const QString &nome);

} // namespace orb::cadastros
