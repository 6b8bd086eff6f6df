#pragma once
// What the annex forms' search dialogs decide: the bank-account search
// (entity, fund and typed filters), the application-code tree, the
// destination search with its remembered option, and the special funds.
// The dialogs (LocalizaConta, LocalizaVinculo, PesqDestino, uPesqFundo) only
// show these.

#include "core/FuncoesGerais.h"
#include "registers/CondicoesSQL.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orb::db {
class Connection;
}

// --- Bank accounts -------------------------------------------------------

// The entity (unless "00") and the fund (when set) of the caller, bound.
CondicoesSQL CondicaoContaInicial(const QString &codemp, const QString &fundo);
// "    Conta Bancária - (Empresa: 01)" or "    Conta Bancária - (Consolidado)".
QString LegendaPesquisaConta(const QString &codemp);

struct FiltrosConta {
    QString conta, recurso, banco, balco, grupo, codigo;
    QList<ItemMarcado> tipos;
};
// "&Procurar": every filter that is not blank, joined with " AND " after
// " WHERE "; the caller's entity and fund stay part of it.
CondicoesSQL CondicaoProcuraConta(const QString &codemp, const QString &fundo, const FiltrosConta &f);
// The accounts under a condition (its text empty or starting " WHERE "/" AND ").
QString SqlContas(const CondicoesSQL &c);
QString SqlTiposConta(const CondicoesSQL &c);
// The account confirmed last in this run (one for the whole program).
QString &ContaLembrada();

// Application codes typed in the account search's fields.
bool ExisteGrupoVinculo(orb::db::Connection &c, const QString &grupo);
bool ExisteCodigoVinculo(orb::db::Connection &c, const QString &grupo, const QString &codigo);
QString MensagemGrupoInexistente(const QString &grupo);
QString MensagemCodigoInexistente(const QString &grupo, const QString &codigo);

// --- Application codes ---------------------------------------------------

// Checked: the codes of existing groups used by a revenue record, an
// expense record or a bank account; else every code with its group's name.
QString SqlVinculos(bool soUsados);

struct NoVinculo {
    QString texto;         // as the tree shows it
    QString grupo, codigo; // the node's keys (a group node has no code)
    QString nomeGrupo, nomeCodigo;
};
struct GrupoVinculo {
    NoVinculo no;
    QList<NoVinculo> codigos;
};
// The rows (VINGRUPO, VINCODIGO, VINCODIGONOME, VINGRUPONOME, in order) as
// a tree: a new group whenever the group text changes.
QList<GrupoVinculo> ArvoreVinculos(const QList<QStringList> &linhas);

// --- Destinations --------------------------------------------------------

enum OpcaoDestino { PorCodigo = 0, ComecaCom = 1, Contem = 2 };
// The search of an option over the typed text; option 0 pads the code with
// zeros to nine characters and answers it in textoEscrito.
CondicoesSQL CondicaoDestino(int opcao, const QString &texto, QString *textoEscrito = nullptr);
QString SqlDestinos(const CondicoesSQL &c);
// Key OPC of section "FrmPesqDestino" of the purchasing module's settings
// file ("NUVECOMPRAS.INI" in the data folder); option 1 when missing.
QString ArquivoOpcoesDestino();
int LeOpcaoDestino();
void GravaOpcaoDestino(int opcao);

// --- Special funds -------------------------------------------------------
QString SqlFundos();
