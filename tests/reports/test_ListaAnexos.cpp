#include "reports/forms/UAnexosORB.h"

#include "AnexoFixture.h"

#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

namespace {

class ListaAnexos : public AnexoFixture {
protected:
    // The entries that only tell the user where the report is printed
    // answer a click with one message each.
    void clica(TfrmAnexosORB &f, int indice, bool duplo = false)
    {
        QTreeWidgetItem *item = f.lstMunicipais->topLevelItem(indice);
        const QPoint p = f.lstMunicipais->visualItemRect(item).center();
        QWidget *v = f.lstMunicipais->viewport();
        QTest::mouseClick(v, Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
        if (duplo) {
            // A window system's double click: the first click, then the
            // double-click press and its release.
            QTest::mouseDClick(v, Qt::LeftButton, {}, p);
            QTest::mouseRelease(v, Qt::LeftButton, {}, p);
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

// Every click on an entry opens it: another entry, the selected one again,
// a double click once, and Enter on the selected one.
TEST_F(ListaAnexos, EveryClickAndEnterOpenTheEntry)
{
    TfrmAnexosORB f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.CBMES->setCurrentIndex(2);
    emit f.CBMES->activated(2);
    const int anexoX = 9, guia = 13; // both only name where they are printed
    ASSERT_EQ(f.lstMunicipais->topLevelItem(anexoX)->text(0), QStringLiteral("ANEXO X"));
    ASSERT_EQ(f.lstMunicipais->topLevelItem(guia)->text(0), QStringLiteral("ANEXO XIV"));
    struct Passo {
        const char *nome;
        int indice; // -1: Enter
        bool duplo;
    } passos[] = {{"clique", anexoX, false},
                  {"clique na selecionada", anexoX, false},
                  {"outra entrada", guia, false},
                  {"duplo clique", guia, true},
                  {"Enter na selecionada", -1, false}};
    std::size_t esperadas = 0;
    for (const Passo &p : passos) {
        if (p.indice < 0) {
            f.lstMunicipais->setFocus();
            QTest::keyClick(f.lstMunicipais, Qt::Key_Return);
            QCoreApplication::processEvents();
        } else {
            clica(f, p.indice, p.duplo);
        }
        ++esperadas;
        ASSERT_EQ(scripted.messages().size(), esperadas) << p.nome;
    }
    EXPECT_TRUE(scripted.texts().last().contains(QStringLiteral("Folha de Pagamento")))
        << "Enter opened the selected entry";
}
