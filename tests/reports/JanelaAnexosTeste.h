#pragma once
// The annex lists' window for a test: it opens no form and answers the
// revenue layout with the official one and the works spreadsheet's save
// dialog with `arquivo`.

#include "reports/SelecaoAnexos.h"

class JanelaAnexosTeste : public JanelaAnexos {
public:
    void FocaMes() override {}
    void MostraVinculo(bool) override {}
    void MarcaEntrada(int) override {}
    bool AbreFormulario(const QString &, const ParametrosAnexo &) override { return false; }
    int EscolheLayoutReceita() override { return 0; }
    QString EscolheArquivoPlanilha(const QString &) override { return arquivo; }
    QString arquivo;
};
