#pragma once
// What the register forms of political agents, managers and authorizers
// share without their windows: the record dataset (one row, by CODIGO), the
// list, insert / alter / save / cancel / delete in the year's transaction,
// and the navigation over the list ordered by CODIGO. A save the database
// refuses is rolled back and shown, and the record stays to be corrected.

#include "core/BaseDados.h"
#include "platform/db/ClientScope.h"
#include "registers/ConflitoGravacao.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace orb::cadastros {

enum class Passo { Primeiro, Anterior, Proximo, Ultimo };

// A save the register refuses before it writes, with the text for the user.
class RecusaGravacao : public std::runtime_error {
public:
    explicit RecusaGravacao(const QString &texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    const QString &texto() const { return m_texto; }

private:
    QString m_texto;
};

class TCadastroBase {
public:
    // nomeRegistro: the record dataset's name (cdsAGENTE, cdsGESTOR, ...);
    // sqlRegistro its statement with the parameter CODIGO; tabela the table
    // written.
    TCadastroBase(const QString &nomeRegistro, const QString &sqlRegistro, const QString &tabela,
                  orb::db::Connection *conexao);
    virtual ~TCadastroBase();
    TCadastroBase(const TCadastroBase &) = delete;
    TCadastroBase &operator=(const TCadastroBase &) = delete;

    orb::db::Connection *Conexao() const { return m_conexao; }
    const QString &Tabela() const { return m_tabela; }

    orb::DataSetTrio Registro;
    orb::DataSetTrio cdsLista;

    // The record of that code (an empty set for 0).
    void AbreRegistro(int codigo);
    bool Carregado() const;
    int CodigoCarregado() const;
    // "&Inserir": the record reopened with CODIGO 0 and a new row, CODIGO 0.
    void Insere();
    // "&Alterar": the loaded record in edit; false when none is loaded.
    bool Altera();
    // Posts, applies and commits (starting a transaction when none is open),
    // then reopens the record as stored and the list on it. A refusal is
    // rolled back and shown: false. A column another user changed since the
    // record was read is asked about before it is written (the choices of
    // ConflitosGravacao), with the save's transaction rolled back, and the
    // save runs again once answered; a stop there is false too, the typed
    // work kept, or the stored row reloaded when the user asked for it
    // (Recarregado). A row another user holds past the lock timeout is
    // refused naming the record, the typed work kept.
    bool Grava();
    // The last Grava stopped at another user's change and reloaded the record.
    bool Recarregado() const { return m_recarregado; }
    // The window's captions of the record's fields (field, caption), which
    // the question about another user's change names them by.
    void RotulosDosCampos(std::vector<std::pair<QString, QString>> campoRotulo)
    {
        m_conflitos.Rotulos(std::move(campoRotulo));
    }
    // "&Cancelar": the pending edit and changes dropped, an open
    // transaction rolled back.
    void Cancela();
    // "&Excluir": a record another register still names is refused, saying
    // where; otherwise asks, naming the record ("Não" the default), deletes
    // and saves: a record another user changed since it was read is asked
    // about (not deleted, it shows as stored). False when none is loaded,
    // refused, not confirmed, stopped at that question or the database
    // refused.
    bool Exclui();
    // first / prior / next / last over the list ordered by CODIGO; a
    // failure shows "Erro ao Abrir o Registro!".
    bool Navega(Passo passo);

    // The list's statement, with the filter given (bound values in params).
    virtual QString SqlLista(const QString &condicao, bool ordenaCodigo) const = 0;
    // Reopens the list with that condition, on the loaded record's row when listed.
    void AbreLista(const QString &condicao = {}, const orb::db::Params &params = {}, bool ordenaCodigo = false);
    // ".: n Registros encontrados."
    QString TextoContagem() const;

    // The client number of the year's rows (-1 without the per-client structure).
    int Cliente() const;
    // That client's condition on the alias's DB column (empty without one).
    orb::db::ClientCondition DoCliente(const char *alias, const char *conector = "AND") const;

    // "Imp. Todos do Exec. Anterior"; answers the rows inserted (-1 when not run).
    virtual int Importa() = 0;

protected:
    // After the record opened: key and written fields.
    virtual void registroAberto() {}
    // The loaded record as the delete question names it, one line per part
    // (its code first).
    virtual QStringList descricaoRegistro() const;
    // Where other registers name the loaded record, one line each (empty:
    // nowhere).
    virtual QStringList usosDoRegistro() { return {}; }
    // Inside the save's transaction, before a pending insert or change of
    // the record is written: raise RecusaGravacao to refuse it.
    virtual void antesDeGravar() {}
    void mostraErro(const QString &texto) const;
    // Opens the previous year's connection; false when its own check gave
    // up (and told the user) or there is none.
    static bool conectaAnterior(orb::db::Connection *anterior);
    // Rows of the previous year an import left out, and why.
    struct Omitidos {
        QString motivo;
        QStringList linhas;
    };
    // Tells the outcome of an import (how many rows came; how many were left
    // out for each reason, and which) and reopens the list when rows came.
    void concluiImportacao(int inseridos, const std::vector<Omitidos> &omitidos);

private:
    orb::db::Connection *m_conexao;
    QString m_tabela;
    QString m_sqlRegistro;
    ConflitosGravacao m_conflitos;
    bool m_recarregado = false;
};

// Runs f inside one transaction of the connection (its own, or the one
// already open): committed when f returns, rolled back when it raises.
void EmTransacao(orb::db::Connection &conexao, const std::function<void()> &f);

} // namespace orb::cadastros
