#pragma once
// The sending references of the registers: the month whose export sends a
// bank account or a staged supplier (edited in a list and saved at once),
// and the month of one programme, action, budget unit or expense record.

#include "core/BaseDados.h"
#include "platform/base/Value.h"
#include "registers/ConflitoGravacao.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class TCadCli;

namespace orb::registros {

// The column of DESCON that the yearly export reads to choose the bank
// accounts it sends; the bank-account list edits it.
inline constexpr const char *kColunaEnvioConta = "DT_INSERIR_CORVALIA";

// A list of rows whose sending reference is edited: the changes stay in
// the list until saved.
class ListaReferencias {
public:
    ListaReferencias(const QString &nome, orb::db::Connection &conexao, TCadCli *cliente, const QString &campo);
    virtual ~ListaReferencias() = default;

    orb::TClientDataSet &cds() { return m_lista.cds; }
    QString campo() const { return m_campo; }

    // "Alterar Todas": every listed row gets the value (nothing written yet).
    void AlteraTodas(const orb::Value &valor);
    // "&Salvar": the pending changes in one transaction. False when the
    // database refused some (all is undone and the refused rows stay
    // pending; the error is shown, naming the record another user holds),
    // or when the user stopped at another user's change (ConflitosGravacao,
    // asked with the transaction rolled back); true, with the list read
    // again and the success message, else.
    bool Salva();
    // "&Voltar": the pending changes are dropped and an open transaction
    // rolled back.
    void Descarta();
    // Changes typed and not yet saved.
    bool Alterada() const;

protected:
    void abre(const QString &sql, const orb::db::Params &params);
    // After each opening: the fields' titles and what may be written.
    virtual void ajustaCampos() {}
    orb::db::Connection &m_conexao;
    TCadCli *m_cliente;
    orb::DataSetTrio m_lista;
    QString m_campo;
    orb::cadastros::ConflitosGravacao m_conflitos;
};

// An entity choice: the code kept apart from its text.
struct ItemEmpresa {
    int codigo = 0;
    QString texto; // the code with at least two digits, " - ", the name
};
// "00 - CONSOLIDADO" then one item per row of the entity list (EMPRESA, NOME).
QList<ItemEmpresa> ItensEmpresas(orb::ds::DataSet &entidades);

// The bank accounts of DESCON with their entity's name.
class ListaContasCorrentes : public ListaReferencias {
public:
    ListaContasCorrentes(orb::db::Connection &conexao, TCadCli *cliente);
    void Abre();
    // The accounts containing the text, of the entity when it is above 0.
    void Filtra(const QString &conta, int empresa);
    // "Diário": the account, its agency as sent, without and with its digit.
    QString TextoDiario();

private:
    void abreCom(const QString &condicao, const orb::db::Params &params);
    void ajustaCampos() override;
    // The "EP" typed takes only an entity of the client; its name follows.
    void confereEntidade(orb::ds::DataSet &ds);
    // A date typed is one of the year's.
    void confereData(orb::ds::DataSet &ds);
    QHash<int, QString> m_entidades;
};

// The suppliers staged by the exports.
class ListaFornecedores : public ListaReferencias {
public:
    ListaFornecedores(orb::db::Connection &conexao, TCadCli *cliente);
    void Abre();
    // Only suppliers with a reference; the texts are contained in the
    // taxpayer number and in the name when not empty.
    void Filtra(const QString &nome, const QString &cpfcnpj);

private:
    void ajustaCampos() override;
    // A reference typed is one of the year's twelve.
    void confereReferencia(orb::ds::DataSet &ds);
};

// The digits of the account without its last character; empty when the
// last character is blank.
QString RetornaDazarUemDigito(const QString &conta);

// --- Sending reference of one register row ----------------------------------

enum class GrupoAcerto { Programa, Acao, Unidade, Ficha };

enum class ResultadoAcerto { SemReferencia, SemCodigo, NaoEncontrado, Feito, Erro };

// "Executar": the rows of the code get the first day of the reference's
// month ("mm.yyyy"). Shows the outcome; the form focuses what is missing.
ResultadoAcerto ExecutaAcerto(orb::db::Connection &conexao, TCadCli *cliente, GrupoAcerto grupo, const QString &codigo,
                              const QString &referencia);
// The hidden "Colocar todas as Dazaru na Referência": every bank account and
// every account of the chart under the reference, both or neither.
ResultadoAcerto AcertaTodasContas(orb::db::Connection &conexao, TCadCli *cliente, const QString &referencia);
// The first day of the reference's month; invalid for a text that is no
// "mm.yyyy".
QDate DataDaReferencia(const QString &referencia);

// --- The look-up dialog ------------------------------------------------------

struct ConsultaAcerto {
    QString filtro;  // a whole SELECT that takes a further condition
    QString campo;   // the start of that condition, up to the LIKE
    QString retorno; // the column put into the code text
    QString titulo;  // the dialog's caption (empty: its own)
};
ConsultaAcerto ConsultaDoGrupo(GrupoAcerto grupo, TCadCli *cliente);

// The search's statement: the filter alone for an empty text, else the
// filter, the condition and the bound pattern (PADRAO) of the upper-cased
// text between "%".
struct ComandoConsulta {
    QString sql;
    orb::db::Params params;
};
ComandoConsulta MontaConsulta(const QString &filtro, const QString &campo, const QString &texto);

// Column widths that fill the grid: each column its title's width plus one
// letter, then the room left shared by the fields' data sizes.
struct ColunaGrade {
    int larguraTitulo = 0; // title followed by "A", in the grid's font
    int tamanho = 0;       // the field's declared size (0 when none)
};
std::vector<int> DimensionaColunas(const std::vector<ColunaGrade> &colunas, int larguraCliente, int larguraGrade,
                                   int larguraSeisLetras, bool linhasColunas, bool indicador);

} // namespace orb::registros
