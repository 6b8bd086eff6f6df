#pragma once
// The logic of the economic-category relationship: the categories the
// commitments use related to the court's expense sub-elements, by pick, by
// automatic correlation or typed, saved by each category's own key.

#include "export/UdmGeral.h"
#include "registers/Relacionamentos.h"

#include <QHash>
#include <optional>

namespace orb::cadastros {

// What a sub-element pick list is opened with.
struct PedidoListaCATEC {
    QString titulo, elemento, desdobro, status;
};

class TRelacionamentoCATEC {
public:
    // arquivoSubelementos: the year's court file (empty when the year has none).
    TRelacionamentoCATEC(orb::db::Connection &conexao, const QString &arquivoSubelementos);

    // Loads the court table when its file exists and opens the categories in use.
    void Mostra();
    // The court's description of a row's code ("" when empty or not found).
    QString Descricao(const QString &elemento, const QString &codOrb);
    SituacaoCodigo Situacao(const QString &elemento, const QString &codOrb);
    static bool CodigoVazio(const QString &codOrb);

    PedidoListaCATEC Pedido();
    // The picked court SUB: COD_ORB becomes the first ten characters of CATEC and it.
    void AplicaEscolha(const QString &sub);
    // A code in the form the court's table writes it (and the export reads
    // it, its sub-element in characters 11 and 12): the code's first ten
    // characters and the court's SUB of the same number. A code the table
    // does not hold (or no table) is answered as it is.
    QString FormaDoTribunal(const QString &elemento, const QString &codOrb) const;
    // Asks, then correlates by element and sub-element (compared as numbers)
    // every row without a code the court's table holds; a row whose code it
    // holds keeps that code, in the court's form. Then says how many were
    // correlated and kept, and which rows were skipped and why.
    void CorrelacionaAutomaticamente();
    void LimpaAtual();
    void LimpaTodos();
    // Writes every row's code to its own category in one transaction; a
    // failure rolls back and is shown. Nothing to do without rows. Codes
    // emptied since they were read are listed and saved only when confirmed.
    bool Salva();
    // Edits not saved yet.
    bool Alterado();

    orb::DataSetTrio cdsCategoria;
    TabelaTribunal cdsSubelemento;

private:
    bool arquivoExiste() const;
    // The court's description of a code, the element and sub-element
    // compared as numbers ("00" and "000" are one sub-element).
    std::optional<QString> descricaoTribunal(const QString &elemento, const QString &codOrb) const;
    // The court's rows by element and sub-element as numbers: their
    // description, and their SUB as the court's file writes it.
    QHash<QString, QString> m_tribunal, m_subTribunal;
    void defineCodigo(const QString &codigo);
    orb::db::Connection &m_conexao;
    QString m_arquivo;
    bool m_escolhendo = false;
};

} // namespace orb::cadastros
