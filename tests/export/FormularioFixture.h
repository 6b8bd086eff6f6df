#pragma once
// The export window driven as a user drives it: opened as the main window
// opens it, the month, folder, entity and CPFs typed. For the form tests and
// the form's benchmark.

#include "DemoFixture.h"
#include "export/SessaoExportacao.h"
#include "export/forms/FrmGeraArquivoXML.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

namespace orb::exporta::test {

// The export window of the session, shown and active, as the main window opens it.
inline TfrmGeraArquivoXML *abreFormulario(SessaoExportacao &sessao, const QString &parametros, const QString &tabelas)
{
    auto *f = new TfrmGeraArquivoXML(sessao.contexto());
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setArquivoParametros(parametros);
    f->setPastaTabelas(tabelas);
    f->MostraRelatorio = [](const RelatorioVerificacao &) {};
    f->show();
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    return f;
}

// The user's keystrokes: the month from the list, the folder, the entity and
// Tab, the CPFs; returns with the focus on the button that starts the run.
inline void preencheComTeclado(TfrmGeraArquivoXML *f, int mes, const QString &pasta, const EscolhasExportacao &e)
{
    // The month from the top of the list; the arrows step over the separator line.
    f->cboMesVIDUDE->setFocus();
    QTest::keyClick(f->cboMesVIDUDE, Qt::Key_Home);
    for (int i = 1; i < mes; ++i)
        QTest::keyClick(f->cboMesVIDUDE, Qt::Key_Down);
    const std::pair<QLineEdit *, QString> campos[] = {{f->edCaminho, pasta},
                                                      {f->edEmpresa, e.empresa},
                                                      {f->edContador, e.contador},
                                                      {f->edGestor, e.gestor},
                                                      {f->edControlador, e.controlador}};
    for (const auto &[campo, texto] : campos) {
        if (!campo->isVisible())
            continue;
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        // A masked CPF takes the digits; the mask puts the dots and the dash.
        QTest::keyClicks(campo, campo->inputMask().isEmpty() ? texto : QString(texto).remove(u'.').remove(u'-'));
        QTest::keyClick(campo, Qt::Key_Tab);
    }
    f->btnGeraArq->setFocus();
}

} // namespace orb::exporta::test
