// The register, relationship and fix windows: each Alt key belongs to one
// command of its window, so a key never lands on the wrong one.

#include "CorrecaoFixture.h"

#include "core/ClasseCadcli.h"
#include "core/Formularios.h"
#include "export/UdmGeral.h"
#include "registers/forms/Escolhas.h"
#include "registers/forms/FrmCorrecaoEnvio.h"
#include "registers/forms/PesqAgentePublico.h"
#include "registers/forms/PesqUnidadeOrc.h"
#include "registers/forms/RegistroCadastros.h"
#include "registers/forms/RegistroCorrecoes.h"
#include "registers/forms/RegistroRelacionamentos.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMultiMap>
#include <QTabWidget>

using orb::registros::test::CorrecaoFixture;

namespace {

// The letter after a lone '&', lower-cased; none when there is no mnemonic.
QChar Mnemonico(const QString &texto)
{
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] != u'&')
            continue;
        if (texto[i + 1] == u'&') {
            ++i;
            continue;
        }
        return texto[i + 1].toLower();
    }
    return {};
}

// Every Alt key of the window and the texts that claim it.
QMultiMap<QChar, QString> Teclas(QWidget *janela)
{
    QMultiMap<QChar, QString> t;
    const auto anota = [&](QWidget *w, const QString &texto) {
        if (w->isHidden())
            return; // kept out of sight: no command
        if (const QChar c = Mnemonico(texto); !c.isNull())
            t.insert(c, texto);
    };
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>())
        anota(b, b->text());
    for (QGroupBox *g : janela->findChildren<QGroupBox *>())
        anota(g, g->title());
    for (QLabel *l : janela->findChildren<QLabel *>())
        if (l->buddy())
            anota(l, l->text());
    for (QTabWidget *tab : janela->findChildren<QTabWidget *>())
        for (int i = 0; i < tab->count(); ++i)
            if (tab->isTabVisible(i))
                anota(tab, tab->tabText(i));
    return t;
}

class TeclasJanelas : public CorrecaoFixture {
protected:
    void SetUp() override
    {
        CorrecaoFixture::SetUp();
        RegistraFormulariosCadastros();
        RegistraFormulariosCorrecoes();
        RegistraFormulariosRelacionamentos();
        geral = std::make_unique<TudmGeral>(QStringLiteral("2025"), &ano());
        // As the program's start does: the entity list keeps to the client.
        geral->DefineCliente(d->Cadcli->GetDB());
        udmGeral = geral.get();
    }
    void TearDown() override
    {
        // The real pick dialogs the registration installs are no other test's.
        orb::cadastros::Escolhas() = {};
        udmGeral = nullptr;
        geral.reset();
        CorrecaoFixture::TearDown();
    }
    std::unique_ptr<TudmGeral> geral;
};

} // namespace

TEST_F(TeclasJanelas, EachAltKeyBelongsToOneCommandOfTheWindow)
{
    std::vector<std::pair<QString, std::function<QWidget *()>>> janelas;
    for (const char *nome :
         {"TFrmAgPolitico", "TFrmAgPoliticoGestorUnidade", "TFrmAgPoliticoOrdenador", "TfrmContaCorrenteQZ",
          "TfrmAcertaFornecedorQZ", "TfrmAcerto", "TFM9", "TFVelmaEntidade", "TFVidudeUnidade"}) {
        const FabricaFormulario f = FabricaDe(QString::fromLatin1(nome));
        ASSERT_TRUE(f) << nome;
        janelas.emplace_back(QString::fromLatin1(nome), [f] { return f(nullptr); });
    }
    janelas.emplace_back(QStringLiteral("TFrmPesqAgentePublico"), [] { return new TFrmPesqAgentePublico; });
    janelas.emplace_back(QStringLiteral("TFrmPesqUnidadeOrc"), [] { return new TFrmPesqUnidadeOrc; });
    janelas.emplace_back(QStringLiteral("TfrmCosulta"), [] { return new orb::registros::TfrmCosulta; });
    for (const auto &[nome, cria] : janelas) {
        std::unique_ptr<QWidget> w(cria());
        const QMultiMap<QChar, QString> t = Teclas(w.get());
        EXPECT_FALSE(t.isEmpty()) << nome.toStdString();
        for (const QChar c : t.uniqueKeys())
            EXPECT_EQ(t.count(c), 1) << nome.toStdString() << " Alt+" << QString(c).toStdString() << ": "
                                     << QStringList(t.values(c)).join(QStringLiteral(" | ")).toStdString();
    }
}
