// The grids over tables with surrogate keys ("PK_...") or the client column
// ("DB"): the windows open on rows that carry them, and no grid shows or
// edits either column.

#include "CorrecaoFixture.h"

#include "core/Formularios.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/forms/RegistroCorrecoes.h"
#include "registers/forms/RegistroRelacionamentos.h"

#include <QTableView>

using orb::Value;
using orb::registros::test::CorrecaoFixture;

namespace {

class GradesChaves : public CorrecaoFixture {
protected:
    // The forms are registered here because the test asks FabricaDe for them by name. Each table
    // gets one row, since the test demands a row count above zero and reads the flags of row 0.
    void SetUp() override
    {
        CorrecaoFixture::SetUp();
        RegistraFormulariosCorrecoes();
        RegistraFormulariosRelacionamentos();
        insere("TABEMPRESA", {{"DB", Value(1)}, {"EMPRESA", Value(1)}, {"NOME", Value("PREFEITURA")}});
        insere("DESCON", {{"DB", Value(1)},
                          {"EMPRESA", Value(1)},
                          {"CONTA", Value("12345-6")},
                          {"BANCO", Value("001")},
                          {"AGENCIA", Value("1234-5")}});
    }
};

// The client column must match as a whole name and a key by its prefix with the underscore:
// "PK_DESCON" counts, "DBX" or "PKDESCON" would not. Both comparisons are case-sensitive.
bool ehChaveOuCliente(const QString &campo) { return campo == u"DB" || campo.startsWith(u"PK_"); }

} // namespace

TEST_F(GradesChaves, NoGridShowsOrEditsAKeyOrTheClientColumn)
{
    struct Caso {
        const char *formulario, *grade;
    };
    const Caso casos[] = {
        {"TfrmContaCorrenteQZ", "Grade"},
        {"TFVelmaEntidade", "grdEntidade"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.formulario);
        const FabricaFormulario fabrica = FabricaDe(QString::fromLatin1(c.formulario));
        ASSERT_TRUE(fabrica);
        // Built without a parent, so the unique_ptr is the one owner and each window is gone
        // before the next case opens.
        std::unique_ptr<QWidget> w(fabrica(nullptr));
        ASSERT_NE(w, nullptr);
        w->show();
        auto *g = w->findChild<QTableView *>(QString::fromLatin1(c.grade));
        ASSERT_NE(g, nullptr);
        auto *m = qobject_cast<orb::ds::DataSetTableModel *>(g->model());
        ASSERT_NE(m, nullptr);
        ASSERT_GT(m->rowCount(), 0);
        // The rows read do carry the columns...
        int escondidas = 0;
        // The count runs over the fields of the data set, not the columns of the model. Each match
        // adds 1. With a count of zero the checks below would pass without proving anything.
        orb::ds::DataSet *ds = m->dataSet();
        for (int i = 0; i < ds->fieldCount(); ++i)
            escondidas += ehChaveOuCliente(ds->field(i).fieldName());
        EXPECT_GT(escondidas, 0);
        // ...and the grid neither shows nor edits them.
        for (int col = 0; col < m->columnCount(); ++col) {
            const QString campo = m->fieldAt(col)->fieldName();
            EXPECT_FALSE(ehChaveOuCliente(campo) && !g->isColumnHidden(col)) << campo.toStdString() << " shown";
            // Hiding a column is not enough: a key column must also refuse editing while hidden.
            // Other columns pass both checks at once, because the left side is false.
            EXPECT_FALSE(ehChaveOuCliente(campo) && m->flags(m->index(0, col)).testFlag(Qt::ItemIsEditable))
                << campo.toStdString() << " editable";
        }
    }
}
