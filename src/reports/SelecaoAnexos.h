#pragma once
// What the two annex lists decide: the norm and the entries of a fiscal
// year, the period of the chosen month, and the click on an entry, which
// refuses, tells the user where the report is printed, or opens the annex's
// module or form with the selection's values.

#include "reports/ModuloAnexo.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

class PleaseWait;

struct EntradaAnexo {
    QString anexo, descricao;
    int imagem = 0;   // 0 an annex, 3 a report of another module
    QJsonObject acao; // what a click runs
};

// What the window does for a click.
class JanelaAnexos {
public:
    virtual ~JanelaAnexos() = default;
    virtual void FocaMes() = 0;
    virtual void MostraVinculo(bool visivel) = 0;
    virtual void MarcaEntrada(int indice) = 0;
    // Creates the form of that class with the values and shows it modally;
    // false when the program has no such form.
    virtual bool AbreFormulario(const QString &classe, const ParametrosAnexo &p) = 0;
    // The revenue annex's layout: 0 official, 1 landscape, -1 closed.
    virtual int EscolheLayoutReceita() = 0;
    // The works spreadsheet's file; empty when cancelled.
    virtual QString EscolheArquivoPlanilha(const QString &nomeProposto) = 0;
};

class TSelecaoAnexos {
public:
    enum class Lista { Resolucao, Portaria };
    TSelecaoAnexos(Lista lista, int exercicio);

    Lista lista;
    int exercicio;
    QString norma;                // the label; the shared title follows it
    QList<EntradaAnexo> entradas; // as the list shows them

    // The selection.
    QString cbmes; // empty until a month is chosen
    QString cboent = QStringLiteral("00 - CONSOLIDADO");
    QString CodEmp = QStringLiteral("00");
    QString vGrupo, vCodigo, vFundo;
    QDate DtIni, DtFim;
    QString sDtIni, sDtFim; // quoted 'dd.mm.yyyy' (resolution list)

    // FormShow: the norm, the shared title and the entries of the year.
    void Mostra();
    // The month 1 to 12: its text and period (January from the 2nd).
    void DefineMes(int mes);
    // The entity chosen by its code (the item's own, not its text).
    void DefineEmpresa(int empresa, const QString &texto);

    // lstMunicipaisClick.
    void Clique(int indice, JanelaAnexos &janela);

    // The values an annex or form receives, with the list's tag.
    ParametrosAnexo Parametros(int tag) const;
    int Tag() const { return lista == Lista::Portaria ? 1 : 0; }

    static QString NormaDoAno(Lista lista, int exercicio);
    // The texts of the month combo.
    static QStringList Meses();

private:
    bool executa(const QJsonObject &acao, JanelaAnexos &janela);
    bool imprimeModulo(const QString &classe, const ParametrosAnexo &p, bool planilha = false);
    void mensagemModulo(const QJsonObject &acao);
};
