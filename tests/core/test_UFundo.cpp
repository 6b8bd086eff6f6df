#include "core/forms/UFundo.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each form, once shown, notes the levels in use, opens the next one over a
// backdrop (up to `ultimo`) and closes with its own depth as the result.
struct Registro {
    std::vector<int> niveisEmUso; // by depth
    std::vector<int> resultados;  // what each nested call answered
    int mostrados = 0;
};

int emUso()
{
    int n = 0;
    for (int i = 1; i <= kNiveisFundo; ++i)
        n += FundoDoNivel(i) != nullptr;
    return n;
}

class Aninhado : public QDialog {
public:
    Aninhado(int profundidade, int ultimo, Registro &r) : m_prof(profundidade), m_ultimo(ultimo), m_r(r) {}

protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        QTimer::singleShot(0, this, [this] {
            ++m_r.mostrados;
            m_r.niveisEmUso.push_back(emUso());
            if (m_prof < m_ultimo) {
                Aninhado proximo(m_prof + 1, m_ultimo, m_r);
                m_r.resultados.push_back(ShowModalComFundo(&proximo));
            }
            setProperty("Tag", m_prof * 10);
            done(m_prof);
        });
    }

private:
    int m_prof, m_ultimo;
    Registro &m_r;
};

} // namespace

TEST(ShowModalComFundo, FiveNestedBackdropsAndTheSixthFormStillShows)
{
    Registro r;
    Aninhado primeiro(1, 6, r);
    EXPECT_EQ(ShowModalComFundo(&primeiro), 1);
    EXPECT_EQ(r.mostrados, 6);
    // Depth k finds k levels in use; the sixth form finds the five and shows anyway.
    EXPECT_EQ(r.niveisEmUso, (std::vector<int>{1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(r.resultados, (std::vector<int>{6, 5, 4, 3, 2}));
    EXPECT_EQ(emUso(), 0);
    // The form is not freed by the backdrop and keeps its result and Tag.
    EXPECT_EQ(primeiro.result(), 1);
    EXPECT_EQ(primeiro.property("Tag").toInt(), 10);

    // A free level is taken again.
    Registro s;
    Aninhado outro(1, 1, s);
    EXPECT_EQ(ShowModalComFundo(&outro), 1);
    EXPECT_EQ(s.niveisEmUso, std::vector<int>{1});
    EXPECT_EQ(ShowModalComFundo(nullptr), 0);
}

TEST(ShowModalComFundo, TheBackdropCoversTheWorkAreaInDarkGreyAndEscapeLeavesItUp)
{
    QDialog form;
    TFrmFundo fundo(1, &form);
    EXPECT_EQ(fundo.palette().color(QPalette::Window), QColor(0x53, 0x53, 0x53));
    EXPECT_NEAR(fundo.windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_TRUE(fundo.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(fundo.Timer1.interval(), 100);
    EXPECT_EQ(TFrmFundo(4, &form).Timer1.interval(), 50);
    fundo.show();
    fundo.reject();
    EXPECT_TRUE(fundo.isVisible());
}
