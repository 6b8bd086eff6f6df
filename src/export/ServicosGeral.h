#pragma once
// The small services the export module lends: the annexes, the printed
// reports and their signatories form, the table-relationship form and the
// code lists borrow them (the report signatories, the entity's name and
// address for printed headers, the client's revenue codes and entities, the
// extra-budget kinds), with or without a run.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTrio.h"
#include "platform/dataset/InterceptFireDAC.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

class ServicosGeral {
public:
    // cliente: whose revenue codes and entities cdsREC and cdsEntidade read
    // (-1: a database of one client).
    explicit ServicosGeral(orb::db::Connection *conexao = nullptr, int cliente = -1);
    ServicosGeral(const ServicosGeral &) = delete;
    ServicosGeral &operator=(const ServicosGeral &) = delete;

    orb::db::Connection *Conexao() const { return m_conexao; }

    orb::ds::ClientDataSet CdsAssinatura;
    orb::TFDQuery sqlEmpresa;
    orb::DataSetTrio cdsREC;
    orb::DataSetTrio cdsEntidade;
    // Window title "Tribunal de Dazaru - CORVÁLIA (<version>)".
    static QString TituloAssinaturas();
    void CaptionForm(QObject *NameForm) const;
    // "NOME", "ENDERECO", "CIDADE" or "CNPJ" of an entity for printed headers,
    // of the client the program works for (the reports ask before any run
    // has named one).
    QString Retorna_Entidade(const QString &Campo, int Entidade);
    // The signatories of an entity and annex (or of the entity with no annex)
    // exist; else asks whether to define them now: No answers true, Yes
    // opens the signatories form and answers false. The row found stays current.
    bool VerificaAssinatura(const QString &CodEMP, const QString &CodAnexo);
    // The same without the question: whether they exist, the row found current.
    bool TemAssinatura(const QString &CodEMP, const QString &CodAnexo);
    // The signatories file in the stored-XML table (made empty when missing),
    // loaded unfiltered into CdsAssinatura.
    void CarregaAssinaturas();
    static QString ArquivoAssinaturas();
    // Opens the signatories form (the main window's signatures button).
    std::function<void()> AbreAssinaturas;
    void getListaTipoExtra(QStringList *lista) const;
    QString searchTipoExtra(const QString &name) const;

protected:
    // cdsREC and cdsEntidade read this client's rows from their next opening.
    void DefineClienteServicos(int cliente);

private:
    orb::db::Connection *m_conexao;
};
