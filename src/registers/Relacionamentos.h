#pragma once
// What the relationship forms share: the court's code tables read from the
// court-tables folder, the state of a code against such a table, and the
// save that writes the edited rows of one or more datasets by their keys in
// one transaction (all or nothing), with or without the entity's lock dates
// lifted for it.

#include "platform/base/Value.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Resolver.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace orb::db {
class Connection;
}

namespace orb::cadastros {

// Loads a court table into the dataset when the file exists; one that
// cannot be read is told as the export tells it and answered as absent.
bool CarregaTabelaTribunal(orb::ds::ClientDataSet &cds, const QString &arquivo, const QStringList &campos);

// A court code table: a data packet file with CODIGO and DESCRICAO (or the
// fields given), indexed on its key fields. A missing or damaged file leaves
// it empty.
class TabelaTribunal {
public:
    explicit TabelaTribunal(const QString &nome, const QString &indice = QStringLiteral("CODIGO"));
    // Loads the file when it exists; answers whether it was loaded.
    bool Carrega(const QString &arquivo);
    bool Carregada() const { return m_carregada; }
    // The DESCRICAO of the row whose key fields hold the values; nullopt
    // when none does or the table is not loaded.
    std::optional<QString> Descricao(const std::vector<orb::Value> &chave);
    std::optional<QString> Descricao(const QString &codigo) { return Descricao({orb::Value(codigo)}); }
    orb::ds::ClientDataSet &dados() { return m_dados; }

private:
    orb::ds::ClientDataSet m_dados;
    QString m_indice;
    bool m_carregada = false;
};

// How a code cell is painted.
enum class SituacaoCodigo { Vazio, NaoEncontrado, Encontrado, SemTabela };
// Blank: Vazio; else, the table loaded, Encontrado or NaoEncontrado by the
// code's digits; else SemTabela.
SituacaoCodigo SituacaoDoCodigo(TabelaTribunal &tabela, const QString &codigo);

// Where a dataset's edits go: the table, the key columns (the row's values
// as read select the row) and the columns that may be written. A column
// that did not change is not written.
struct EscritaPorChave {
    QString tabela;
    QStringList chaves;
    QStringList colunas;
    // What is written for a field's value (as it is when unset).
    std::function<orb::Value(const orb::Value &)> gravado = {};
    // The row as the window shows it, for the question about another
    // user's change (by its key fields when unset).
    orb::ds::RowNamer nome = {};
    // After the save the dataset is read again (a dataset that its own
    // post saves is left as it is).
    bool relida = true;
};

// One dataset to save and where its edits go.
struct Gravacao {
    orb::ds::DataSet *dados;
    EscritaPorChave escrita;
};

// Writes the edited rows of every dataset in one transaction on the
// connection and commits; the change logs are merged only after the commit.
// `dentro` runs inside the transaction before the writes, `depois` after
// them. Any failure rolls everything back, leaves every change log as it
// was and raises again. Every statement that writes carries the client
// filter. Each row is locked and its columns to be written compared with
// the stored ones first: another user's change since the read is asked
// about (ConflitosGravacao) with the transaction rolled back, and the save
// runs again once it is answered; a stop there raises EAbort, nothing
// written, the row reloaded when the user asked for it and the other rows'
// edits kept. Once committed, each dataset is read again (else a value
// kept of the other's comes into its row).
void GravaEmUmaTransacao(orb::db::Connection &conexao, const std::vector<Gravacao> &gravacoes,
                         const std::function<void()> &dentro = {}, const std::function<void()> &depois = {});

// The lock dates of an entity (null: not set).
struct TravasEntidade {
    orb::Value trava, travaDiario;
};
TravasEntidade LeTravas(orb::db::Connection &conexao, int empresa);

// The same save with the entity's lock dates lifted for the writes and put
// back, as they were, before the commit: they are never seen lifted by
// another transaction and never lost, whatever fails. Without an entity it
// is the plain save.
void GravaComTravasLiberadas(orb::db::Connection &conexao, std::optional<int> empresa,
                             const std::vector<Gravacao> &gravacoes);

// A data file of the relationship forms (the folder's resources).
QByteArray DadosRelacionamento(const QString &nome);

// Inserting a row is refused without a message.
void RecusaInclusao(orb::ds::DataSet &dados);
// The text of an exception for the user.
QString MensagemDe(const std::exception &e);

} // namespace orb::cadastros
