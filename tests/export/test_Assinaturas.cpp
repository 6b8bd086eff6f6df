/*
 * Checks how VerificaAssinatura picks the stored signatories for an entity and annex, and when it
 * asks the user instead. The fixture writes its rows through one TudmGeral and the test looks them
 * up through a second, so each lookup depends on what was saved in the XML file. Answers are
 * queued in scripted before a call, and the messages shown are counted after it, so scripted is
 * cleared between calls.
 */
#include "core/BaseDadosFixture.h"
#include "export/UdmGeral.h"

using orb::Value;

namespace {

class Assinaturas : public BaseDadosFixture {
protected:
    // Stores the signatories file with the given (entity, annex) rows.
    void guarda(std::initializer_list<std::pair<const char *, const char *>> linhas)
    {
        TudmGeral g({}, &d->Conexao);
        g.VerificaAssinatura(QStringLiteral("1"), QStringLiteral("X")); // makes the stored file, asks once
        // Drops the question asked by the call above, so that it is not counted among the test's
        // own messages.
        scripted.clear();
        orb::ds::ClientDataSet &a = g.CdsAssinatura;
        a.setFiltered(false);
        for (const auto &l : linhas) {
            a.append();
            a.fieldByName(QStringLiteral("COD_EMPRESA")).setAsString(QString::fromLatin1(l.first));
            a.fieldByName(QStringLiteral("ANEXO")).setAsString(QString::fromLatin1(l.second));
            // The same name goes in every row; reading it back later shows that the lookup stands
            // on a stored row.
            a.fieldByName(QStringLiteral("NOME_ESQUERDA")).setAsString(QStringLiteral("FULANO"));
            a.post();
        }
        d->SAVE_XML_DB(a, RetornaCaminho(QStringLiteral("D")) + QStringLiteral("ASSINATURA_RELATORIO_ORBQZ.XML"));
    }
};

} // namespace

TEST_F(Assinaturas, EntityAndAnnexOrTheEntityAloneOrTheQuestion)
{
    dm = d.get();
    guarda({{"7", "ANEXO1"}, {"8", ""}});
    TudmGeral g({}, &d->Conexao);
    int abriu = 0;
    g.AbreAssinaturas = [&] { ++abriu; };
    struct Caso {
        const char *empresa, *anexo;
        MsgButton resposta;
        bool esperado;
        // Decides both whether an answer is queued and whether one message or none is expected.
        bool pergunta;
    } casos[] = {
        {"0007", "ANEXO1", mbNone, true, false}, // leading zeros do not count
        {"8", "ANEXO9", mbNone, true, false},    // signatories of every annex of entity 8
        {"7", "ANEXO2", mbNo, true, true},       // none: No goes on without them
        {"9", "ANEXO1", mbYes, false, true},     // Yes opens the signatories form
    };
    for (const Caso &c : casos) {
        scripted.clear();
        if (c.pergunta)
            scripted.answer(c.resposta);
        EXPECT_EQ(g.VerificaAssinatura(QString::fromLatin1(c.empresa), QString::fromLatin1(c.anexo)), c.esperado)
            << c.empresa << " " << c.anexo;
        EXPECT_EQ(scripted.messages().size(), c.pergunta ? 1u : 0u) << c.empresa;
        if (!c.pergunta) {
            EXPECT_EQ(g.CdsAssinatura.fieldByName(QStringLiteral("NOME_ESQUERDA")).asString(), "FULANO");
        }
    }
    // Only the "9" case answers Yes. The No for entity 7 must not open the form, so the count
    // stays at 1.
    EXPECT_EQ(abriu, 1);
    // The messages are cleared for each case, so this is the question of the table's last row,
    // entity 9; a case added after it would change the expected text.
    EXPECT_EQ(scripted.last().caption, "Definir Assinaturas?");
    EXPECT_EQ(scripted.last().text, QString::fromUtf8("Relatório sem Assinatura definida para a Entidade: \"9\" \r"
                                                      "Deseja definir as assinaturas agora?\r\rObs.: Caso escolha "
                                                      "\"NÃO\" o relatório será apresentado sem as assinaturas."));
    // The consolidated entity is asked about as "00", the code shown for it everywhere.
    for (const char *consolidada : {"00", "0"}) {
        scripted.clear();
        scripted.answer(mbNo);
        EXPECT_TRUE(g.VerificaAssinatura(QString::fromLatin1(consolidada), QStringLiteral("ANEXO2")));
        ASSERT_EQ(scripted.messages().size(), 1u) << consolidada;
        EXPECT_EQ(scripted.last().text, QString::fromUtf8("Relatório sem Assinatura definida para a Entidade: \"00\" \r"
                                                          "Deseja definir as assinaturas agora?\r\rObs.: Caso escolha "
                                                          "\"NÃO\" o relatório será apresentado sem as assinaturas."))
            << consolidada;
    }
    // An entity that is not a number raises an error and never reaches the question, so no answer
    // is queued.
    EXPECT_THROW(g.VerificaAssinatura(QStringLiteral("X1"), QStringLiteral("A")), orb::ConversionError);
}
