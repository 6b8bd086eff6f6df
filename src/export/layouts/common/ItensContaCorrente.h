#pragma once
// The current-account items of the entries file. Each journal entry of the
// month carries, per current-account type of its rows, the items of that
// type. The rows of one type are read for the whole month by one query
// ordered by entry, and walked alongside the entries, so the month costs one
// query per type instead of one per entry and type; what each item holds is
// the type's writer's.

#include "export/uKelXmlSaxBuilder.h"
#include "platform/base/Value.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace orb::pcasp {
class IPCASP;
}

namespace orb::exporta {

class TdmGeralAnual;

// The fixed heads of the item query (before the type's SELECT list).
QString CabecaItem();            // TIPONATULANCAMENTO, ESPECIFIC, VALOR
QString CabecaItemSomada();      // the same with the amount summed
QString CabecaItemTipoEmpresa(); // TABEMPRESA.TIPO AS TIPOEMP first
// The client condition (" AND alias.DB = n ") of a table that a writer's
// fixed text joins or sub-selects: the writers are made once, so the text
// holds a mark that the statement of the run's client resolves.
QString CondicaoCliente(const QString &alias);
// The two CASE expressions of the head, without their aliases (GROUP BY).
QString ExpressaoNatureza();
QString ExpressaoTipo();

// One row of a type's query, its columns looked up by name (the first of a
// repeated name).
class LinhaItem {
public:
    // A column numbered from `base` on is proprios[n - base], a value made
    // from the row rather than read.
    LinhaItem(const orb::db::Cursor &cursor, const QHash<QString, int> &colunas,
              const std::vector<orb::Value> *proprios = nullptr, int base = 0)
        : m_cursor(cursor), m_colunas(colunas), m_proprios(proprios), m_base(base)
    {
    }
    bool tem(const QString &coluna) const { return m_colunas.contains(coluna); }
    const orb::Value &valor(const QString &coluna) const;
    // The value as read ("" for null).
    QString texto(const QString &coluna) const { return valor(coluna).toString(); }

private:
    const orb::db::Cursor &m_cursor;
    const QHash<QString, int> &m_colunas;
    const std::vector<orb::Value> *m_proprios;
    int m_base;
};

class ItemContexto;

// What a type adds to the frame.
struct EscritorItem {
    const char *nome;     // "ContaGenerica": the kind's dataset names
    const char *elemento; // "cc:ContaGenerica"
    QString titulo;       // status caption, with its trailing blank
    int tipoLista = -1;   // the type asked of the rules (-1: the type itself)
    QString cabeca;       // the head; CabecaItem() when empty
    QString juncoes;      // joins after the chart's
    // Grouped types: the items after "GROUP BY " before the rules' "G" text.
    bool agrupa = false;
    QString agrupamento;
    // Before the zero test, for every row (one type checks skipped rows too).
    std::function<void(ItemContexto &)> antesDoSalto;
    // A row that is not skipped: trace, checks and the item.
    std::function<void(ItemContexto &)> escreve;
};

// The writers of a layout, by type number 0 to 21 (null: no writer).
using TabelaEscritores = std::function<const EscritorItem *(int tipo)>;

// One row being written.
class ItemContexto {
public:
    ItemContexto(TdmGeralAnual &modulo, IKelXmlSaxBuilder &b, const EscritorItem &escritor,
                 const QString &elementoEscritor, const QString &sequencia, const QString &tipo, const LinhaItem &linha)
        : modulo(modulo), b(b), escritor(escritor), elementoEscritor(elementoEscritor), sequencia(sequencia),
          tipo(tipo), linha(linha)
    {
    }

    TdmGeralAnual &modulo;
    IKelXmlSaxBuilder &b;
    const EscritorItem &escritor;
    const QString &elementoEscritor; // escritor.elemento
    const QString &sequencia;        // SEQ_VIDUDE as text
    const QString &tipo;             // "(0)" .. "(21)"
    const LinhaItem &linha;

    QString texto(const QString &coluna) const { return linha.texto(coluna); }
    QString balco() const { return linha.texto(QStringLiteral("BALCO")); }

    // SALVA_LOG of the row with a remark.
    void trace(const QString &obs = {});
    // An error row; the file's state becomes "0".
    void erro(int secao, const QString &titulo, const QString &chave, const QString &erro, const QString &solucao);

    // lan:LancamentoContabilItem with nature and amount, lan:ContaCorrente
    // and the type's element, left open for its children.
    void abreItem();
    void fechaItem();
    void abre(const QString &nome) { b.beginTag(nome); }
    void fecha(const QString &nome) { b.endTag(nome); }
    void elemento(const QString &nome, const QString &valor);

    // Shared blocks.
    // cc:atributoSupeFinanceiro: ISF unless "X" or empty ("F"); the check
    // follows unless told to leave it to the caller.
    void atributoSupeFinanceiro(int secao, const QString &titulo, bool verifica = true);
    void verificaSupeFinanceiro(int secao, const QString &titulo);
    QString valorSupeFinanceiro() const;
    // The row's source group refused by the validation object.
    void verificaGrupoFonte(int secao, const QString &titulo, const QString &coluna = QStringLiteral("FONGRUPO"));
    void contaContabil() { elemento(QStringLiteral("cc:codigoContContabil"), balco()); }
    // A document of the row that the item sends as fourteen zeros although
    // it holds one: refused under the entry (the file keeps the zeros).
    void verificaDocumentoZerado(int secao, const QString &titulo, const QString &documento, const QString &escrito);
    // A date of the row that is missing: refused under the entry (the file
    // keeps what the writer's rule gives).
    void verificaData(int secao, const QString &titulo, const QString &coluna, const QString &qual);
    // cc:tipoContBancaria; an empty kind is refused under the entry (the
    // court takes no item without it).
    void tipoContBancaria(int secao, const QString &titulo, const QString &tipo);
};

// Writes the items of the month, entry by entry: one instance per run.
class ItensMes {
public:
    ItensMes(TdmGeralAnual &modulo, IKelXmlSaxBuilder &b, TabelaEscritores escritores, int seqInicial, int seqFinal);
    ~ItensMes();
    ItensMes(const ItensMes &) = delete;
    ItensMes &operator=(const ItensMes &) = delete;

    // The items of type text `tipo` of entry `sequencia`, in the order of
    // the type's query; entries must come in ascending order.
    void Escreve(int sequencia, const QString &tipo);

    // The SELECT of a type for the month (exposed for tests).
    // cliente: the DB number whose lines are read (-1: a database of one client).
    static QString ComandoTipo(const EscritorItem &e, const orb::pcasp::IPCASP &regras, int tipo, int cliente = -1);

private:
    struct Fluxo;
    Fluxo &fluxo(const QString &tipo, int numero, const EscritorItem &e);
    TdmGeralAnual &m_modulo;
    IKelXmlSaxBuilder &m_b;
    TabelaEscritores m_escritores;
    int m_seqInicial, m_seqFinal;
    QHash<QString, std::shared_ptr<Fluxo>> m_fluxos;
};

// "(n)" -> n for n in 0..21; -1 otherwise.
int NumeroTipo(const QString &tipo);

} // namespace orb::exporta
