#pragma once
// The court's list of the year's public works: from 2022 on a delimited text
// file of the works register (Planilha), up to 2021 the printed annex of the
// investments by budget element (Imprimir).

#include "core/BaseDados.h"
#include "reports/ModuloAnexo.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TDM_ANEXO_OBRAS : public TModuloAnexo {
public:
    explicit TDM_ANEXO_OBRAS(Tdm &d);
    ~TDM_ANEXO_OBRAS() override;

    // Caminho (the frame's): output folder, ending with the separator.
    // Arquivo: the file name the user chose; empty: NomePlanilha of the year.
    // Both from the path the save dialog answered.
    void DefineArquivo(const QString &caminhoCompleto);

    // The works list of the period (dates 'dd.mm.yyyy', refused otherwise):
    // the old file of that name goes first; no file without works.
    void Planilha(const QString &dtini, const QString &dtfim);
    // The selection's spreadsheet entry: the whole fiscal year.
    void Planilha() override;

    static QString NomePadrao(const QString &exercicio); // without extension
    static QString NomePlanilha(const QString &exercicio);
    static QString Cabecalho();
    // The eleven values of a work, as the court's columns hold them.
    static QString ContratoObra(const QString &contrato);
    static QString CodigoCW(const QString &numeroorb);
    static QString DescricaoObra(const QString &descricao);
    // A value never breaks the line nor shifts a column.
    static QString ValorColuna(const QString &valor);
    static QString SQLObras(const QString &filtroObra, const QString &filtroEmpresa, const QString &filtroDespesa);

    // The printed annex through the frame: the investments up to dtFim (a
    // 'dd.mm.yyyy' text, quoted or not; dtIni is not used), by link code and
    // group (blank: all) and entity ("00" or empty: all).
    void Imprimir(const QString &dtIni, const QString &dtFim, const QString &Vinc, const QString &Ving,
                  const QString &CodEnt);
    // The query of the annex and its report's lines, without printing.
    void AbreAnalitico(const QString &dtFim, const QString &Vinc, const QString &Ving, const QString &CodEnt);

    orb::DataSetTrio cdsObra;
    orb::DataSetTrio cdsAnalitico;

protected:
    // The frame's data step: the investments of the selection's values.
    bool PreparaDados() override;

private:
    orb::db::ClientCondition filtro(const QString &alias) const;
    void montaRelatorio();
    orb::report::DataSetPipeline m_pipeline;
    bool m_montado = false;
    Tdm &m_dm;
};

// Windows-1252 bytes of the text; a character that code page lacks is "?".
QByteArray ParaWindows1252(const QString &texto);
// A 'dd.mm.yyyy' text as a date; ConversionError otherwise.
QDate LeDataPonto(const QString &texto);
