#pragma once
// The logic of the table-relationship form: the municipality's revenue,
// deduction, extra-budget and works records related to the court's codes,
// one dataset per tab, the automatic corrections of the budget revenue
// codes, marking, picking and the save of every visible tab in one
// transaction.

#include "export/ServicosGeral.h"
#include "registers/Relacionamentos.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <optional>

namespace orb::cadastros {

// The tabs, in the order the save takes them.
enum class AbaTabela { Receita, Despesa, Obras, Orcamentaria, Deducao, FichaExtra };

// What a code pick list is opened with.
struct PedidoLista {
    QString lista, titulo, status, codigoInicial;
    bool codigoEditavel = true;
};

class TRelacionamentoTabelas {
public:
    // pastaTabelas: the court-tables folder, ending with its separator.
    // servicos: the extra-budget kinds and the client's entities.
    TRelacionamentoTabelas(orb::db::Connection &conexao, ServicosGeral &servicos, int exercicio,
                           const QString &pastaTabelas);

    void setVisiveis(const QSet<AbaTabela> &abas) { m_visiveis = abas; }
    bool Visivel(AbaTabela a) const { return m_visiveis.contains(a); }
    bool PrimeiroAcesso = false;

    // Entries of the entity selector: 0 "00 - CONSOLIDADO", then each entity.
    QList<QPair<int, QString>> Entidades();

    // Loads every visible tab (with the corrections and saves they run).
    void Mostra();
    // Reloads for one entity (0: all); no entity chosen: a message.
    void Filtra(std::optional<int> empresa);
    // Saves every visible tab in one transaction; a failure rolls all of it
    // back, keeps the edits and is shown. True when it was saved.
    bool Salva();
    // Edits of the visible tabs not saved yet.
    bool Alterado();
    // "Ficha n: code" of the edited rows whose court code is blank or not in
    // the court's loaded table.
    QStringList CodigosInvalidosAlterados();

    // The corrections of the budget revenue codes over the loaded rows;
    // answers whether a dotted code was corrected.
    bool CorrigeReceitas();
    // Blank budget revenue codes take the first eight digits of CODRE.
    void ClassificacaoAutomatica();
    void MarcaTodos(AbaTabela aba, bool marcar);
    // Toggles EXP_ORB of the current row and posts it.
    void AlternaExportar(AbaTabela aba);
    // The pick list of a tab for its current row.
    PedidoLista Pedido(AbaTabela aba);
    // Posts the picked code into the current row.
    void AplicaEscolha(AbaTabela aba, const QString &codigo);

    SituacaoCodigo Situacao(AbaTabela aba, const QString &codigo);
    orb::ds::ClientDataSet &Dados(AbaTabela aba);
    TabelaTribunal *Tabela(AbaTabela aba);

    QString Caption;                 // the form's caption as the steps set it
    bool ReceitasCorrigidas = false; // shows the "corrected" label
    bool CorrecoesSalvas = false;    // ... and the corrections were stored with the opening or the filter

    orb::DataSetTrio QRRECDIS, QRDESDIS, QRDEDUS, cdsFichaExtra, cdsEmpr;
    TabelaTribunal cdsXML_RECDIS, cdsXML_RECDIS_EXT, cdsXML_DESDIS;

private:
    // The saves the window makes by itself (the corrections of the opening
    // and of a filter): a failure is shown, a success is not, as nobody asked.
    bool gravaSemAviso();
    bool salva(bool avisa);
    void abreDeducoes(std::optional<int> empresa);
    void abreOrcamentaria(std::optional<int> empresa, bool porConta);
    void abreReceitaExtra(std::optional<int> empresa);
    void abreDespesaExtra(std::optional<int> empresa);
    void abreObras();
    void abreFichaExtra(std::optional<int> empresa);
    void recarregaVisiveis();
    int contaSemCodigo(const QString &sql);
    QString arquivoReceita() const;
    void configura(orb::DataSetTrio &t, const QStringList &editaveis);
    std::vector<Gravacao> gravacoes();

    orb::db::Connection &m_conexao;
    ServicosGeral &m_servicos;
    int m_exercicio;
    QString m_pasta;
    QSet<AbaTabela> m_visiveis;
    std::optional<int> m_empresa;
};

} // namespace orb::cadastros
