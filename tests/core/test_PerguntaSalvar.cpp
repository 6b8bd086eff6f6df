/*
 * Runs PodeFecharComAlteracoes through a table of answers and checks whether the window may close,
 * which callback ran and how many questions were shown. A scripted dialog supplies the reply, so
 * no window waits for a user.
 */
#include "core/PerguntaSalvar.h"
#include "core/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(PerguntaSalvar, AsksOnlyWithChangesAndEachAnswerDecides)
{
    struct Caso {
        bool alterado;
        MsgButton resposta;
        bool salvaConsegue;
        bool fecha, salvou, descartou;
        int perguntas;
    };
    const Caso casos[] = {
        {false, mbYes, true, true, false, false, 0},  {true, mbYes, true, true, true, false, 1},
        {true, mbYes, false, false, true, false, 1}, // a refused save keeps the window
        {true, mbNo, true, true, false, true, 1},     {true, mbCancel, true, false, false, false, 1},
        {true, mbNone, true, false, false, false, 1}, // the question closed
    };
    for (const auto &c : casos) {
        ScriptedDialogs d;
        ScopedDialogs escopo(d);
        // Queued even for the unchanged case, where mbYes must stay unused: no question and no
        // save, yet the window may close.
        d.answer(c.resposta);
        bool salvou = false, descartou = false;
        const bool fecha = PodeFecharComAlteracoes(
            c.alterado,
            [&] {
                salvou = true;
                return c.salvaConsegue;
            },
            [&] { descartou = true; });
        EXPECT_EQ(fecha, c.fecha);
        EXPECT_EQ(salvou, c.salvou);
        EXPECT_EQ(descartou, c.descartou);
        // Stops here on a wrong count, because last() below needs a message to exist.
        ASSERT_EQ(int(d.messages().size()), c.perguntas);
        if (c.perguntas) {
            EXPECT_EQ(d.last().text, QStringLiteral("Deseja salvar as alterações?"));
            EXPECT_EQ(d.last().buttons, mbYesNoCancel);
        }
    }
}

} // namespace
