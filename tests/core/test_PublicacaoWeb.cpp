/*
 * Checks who may publish a report and what publishing leaves in TAB_TRANSP_WEB, against the
 * database that the fixture supplies. The tests store encoded users in SENHA, set the session
 * through DefineArgumentos, then call PodePublicar, GravaRelatorioTranspWeb or SALVA_WEB. Results
 * are read back with publicados and from the scripted dialogs. Session arguments and the current
 * client are shared state, so a change must come before the call it is meant to affect.
 */
#include "BaseDadosFixture.h"

#include "components/TEvCriptografa.h"
#include "core/PublicacaoWeb.h"

using orb::Value;

namespace {

class Portal : public BaseDadosFixture {
protected:
    static QString bin(const QString &texto)
    {
        // usuario stores both the code and the rights through this encoding, so a lookup by the
        // plain code would not match the row.
        orb::TEvCriptografa c;
        c.setText(texto);
        return c.CriptoBin();
    }
    void usuario(int db, const QString &codigo, const QString &direitos)
    {
        conn().execute(QStringLiteral("INSERT INTO SENHA (PK_SENHA, DB, CODIGO, PERMISSAO) VALUES (-1, :DB, :C, :P)"),
                       {{QStringLiteral("DB"), Value(db)},
                        {QStringLiteral("C"), Value(bin(codigo))},
                        {QStringLiteral("P"), Value(bin(direitos))}});
    }
    // Fills the rights with N and writes the flag at index 19, the 20th character. With tamanho 19
    // that position does not exist, so direitos(u'S', 19) yields nineteen N and the S is dropped.
    static QString direitos(QChar publicar, int tamanho = 25)
    {
        QString d(tamanho, u'N');
        if (tamanho >= 20)
            d[19] = publicar;
        return d;
    }
    // Any bytes will do, since the tests compare the stored content and do not open it as a PDF.
    // The returned path lies in the fixture's folder.
    QString pdf(const QString &nome, const QByteArray &bytes)
    {
        const QString caminho = pasta.path() + u'/' + nome;
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return caminho;
    }
    QStringList publicados()
    {
        // Flattens a row to DB|ENTIDADE|CODIGOREL|PERIODO|PDF so that a whole table compares as a
        // list of strings. A null period reads as '-', and the ORDER BY keeps the comparison
        // independent of storage order.
        QStringList r;
        for (const auto &row : conn()
                                   .query(QStringLiteral("SELECT DB, ENTIDADE, CODIGOREL, COALESCE(PERIODO, '-'), PDF "
                                                         "FROM TAB_TRANSP_WEB ORDER BY DB, CODIGOREL"))
                                   .rows)
            r << QStringList{row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString(),
                             QString::fromLatin1(row[4].toBytes())}
                     .join(u'|');
        return r;
    }
};

} // namespace

TEST_F(Portal, PublishingNeedsTheClientsFlagAndTheUsersRightOrDeveloperMode)
{
    usuario(1, QStringLiteral("123"), direitos(u'S'));
    usuario(1, QStringLiteral("456"), direitos(u'N'));
    usuario(1, QStringLiteral("789"), direitos(u'S', 19));
    usuario(1, QStringLiteral("ana maria"), direitos(u'S'));
    // Belongs to client 2, so the lookup for client 1 must not find it even though its rights
    // would allow publishing.
    usuario(2, QStringLiteral("222"), direitos(u'S'));
    struct Caso {
        const char *transpWeb;
        const char *argumento2;
        bool esperado;
    } casos[] = {
        {"S", "123", true},           {"N", "123", false},    // the client does not publish
        {"S", "456", false},                                  // the 20th character is "N"
        {"S", "789", false},                                  // rights shorter than 20 characters
        {"S", "ana%20maria", true},                           // blanks come back before the lookup
        {"S", "desconhecido", false}, {"S", "222", false},    // another client's user
        {"S", "design", true},                                // developer mode needs neither
        {"N", "design", true},        {"N", "Design", false}, // only the exact word
    };
    for (const Caso &c : casos) {
        // With no WHERE the flag is set for all clients, so the current one has it whichever it
        // is.
        conn().execute(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB = :T"),
                       {{QStringLiteral("T"), Value(QString::fromUtf8(c.transpWeb))}});
        // Index 2 carries the user's code or the developer word; the other positions stay the same
        // through the table.
        DefineArgumentos({QStringLiteral("orbqz"), QString(), QString::fromUtf8(c.argumento2), QStringLiteral("Nome")});
        EXPECT_EQ(PodePublicar(d->Conexao), c.esperado) << c.transpWeb << ' ' << c.argumento2;
    }
    // Developer mode reads nothing: with no database at all it still may.
    orb::db::Connection semBanco;
    DefineArgumentos({QStringLiteral("orbqz"), QString(), QStringLiteral("123"), QStringLiteral("Nome")});
    // An ordinary user cannot be looked up without a connection, and the answer is then a plain
    // no, without a message.
    EXPECT_FALSE(PodePublicar(semBanco));
    DefineArgumentos({QStringLiteral("orbqz"), QString(), QStringLiteral("design"), QStringLiteral("ignorapk")});
    EXPECT_TRUE(PodePublicar(semBanco));
    EXPECT_TRUE(scripted.messages().empty());
}

TEST_F(Portal, PublishingAgainReplacesTheRowOfThatReportAndPeriod)
{
    // Fixes everything but the period and the file, so a difference between two calls for one
    // client comes from those two.
    auto grava = [&](const QString &periodo, const QString &arquivo) {
        return GravaRelatorioTranspWeb(QStringLiteral("2025"), QStringLiteral("10"), QStringLiteral("PRESTACAO"),
                                       QStringLiteral("ANEXOS"), QStringLiteral("AN01"), QStringLiteral("Anexo 1"),
                                       periodo, arquivo, nullptr, d->DSTABWEB.cds);
    };
    ASSERT_TRUE(grava(QStringLiteral("01"), pdf(QStringLiteral("a.pdf"), "primeiro")));
    ASSERT_TRUE(grava(QStringLiteral("01"), pdf(QStringLiteral("b.pdf"), "segundo")));
    EXPECT_EQ(publicados(), QStringList{QStringLiteral("1|10|AN01|01|segundo")});
    ASSERT_TRUE(grava(QStringLiteral("02"), pdf(QStringLiteral("c.pdf"), "outro mes")));
    EXPECT_EQ(publicados().size(), 2);

    // A row stored without period is the one any period replaces.
    conn().execute(QStringLiteral("DELETE FROM TAB_TRANSP_WEB"));
    // An empty period reaches the table as null, which publicados shows as '-'.
    ASSERT_TRUE(grava(QString(), pdf(QStringLiteral("d.pdf"), "sem periodo")));
    EXPECT_EQ(publicados(), QStringList{QStringLiteral("1|10|AN01|-|sem periodo")});
    ASSERT_TRUE(grava(QStringLiteral("03"), pdf(QStringLiteral("e.pdf"), "marco")));
    EXPECT_EQ(publicados(), QStringList{QStringLiteral("1|10|AN01|03|marco")});

    // Another client keeps its own row of the same report.
    cliente(2);
    // The entity passed is still 10; the row's DB changes to 2 because it follows the current
    // client and not an argument.
    ASSERT_TRUE(grava(QStringLiteral("03"), pdf(QStringLiteral("f.pdf"), "do dois")));
    EXPECT_EQ(publicados(),
              (QStringList{QStringLiteral("1|10|AN01|03|marco"), QStringLiteral("2|10|AN01|03|do dois")}));
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'\n').toStdString();
}

TEST_F(Portal, AMissingPdfOrARefusedRowIsNotReportedAsPublished)
{
    EXPECT_FALSE(GravaRelatorioTranspWeb(QStringLiteral("2025"), QStringLiteral("10"), QStringLiteral("PRESTACAO"),
                                         QStringLiteral("ANEXOS"), QStringLiteral("AN01"), QStringLiteral("Anexo 1"),
                                         QStringLiteral("01"), pasta.path() + QStringLiteral("/nao_ha.pdf"), nullptr,
                                         d->DSTABWEB.cds));
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("nao_ha.pdf"))) << scripted.last().text.toStdString();

    // The database refuses the row.
    conn().executeScript(QStringLiteral(R"(
        CREATE EXCEPTION E_RECUSADO 'relatorio recusado';
        SET TERM ^ ;
        CREATE TRIGGER TRANSP_RECUSA FOR TAB_TRANSP_WEB BEFORE INSERT AS
        BEGIN IF (NEW.CODIGOREL = 'RECUSADO') THEN EXCEPTION E_RECUSADO; END^
        SET TERM ; ^
    )"));
    // The PDF exists this time, so the failure has to come from the insert.
    EXPECT_FALSE(GravaRelatorioTranspWeb(QStringLiteral("2025"), QStringLiteral("10"), QStringLiteral("PRESTACAO"),
                                         QStringLiteral("ANEXOS"), QStringLiteral("RECUSADO"), QStringLiteral("Anexo"),
                                         QStringLiteral("01"), pdf(QStringLiteral("a.pdf"), "x"), nullptr,
                                         d->DSTABWEB.cds));
    ASSERT_EQ(scripted.messages().size(), 2u);
    EXPECT_TRUE(scripted.last().text.startsWith(QStringLiteral("O seguinte erro ocorreu:")))
        << scripted.last().text.toStdString();
    EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("relatorio recusado")))
        << scripted.last().text.toStdString();
    EXPECT_TRUE(publicados().isEmpty());
}

TEST_F(Portal, SalvaWebAsksOnlyWhenTheSessionMayPublishAndUsesTheClientsEntity)
{
    // The code is registered for client 2 alone, which makes the current client the thing that
    // decides between silence in the first call and a question in the next.
    usuario(2, QStringLiteral("123"), direitos(u'S'));
    DefineArgumentos({QStringLiteral("orbqz"), QString(), QStringLiteral("123"), QStringLiteral("Nome")});
    const QString arquivo = pdf(QStringLiteral("anexo.pdf"), "pdf");
    EXPECT_FALSE(d->SALVA_WEB(QStringLiteral("ANEXOS"), QStringLiteral("AN02"), arquivo, QStringLiteral("01"),
                              QStringLiteral("Anexo 2")));
    EXPECT_TRUE(scripted.messages().empty()); // client 1 has no such user: no question

    cliente(2);
    // The reply has to be queued before the call that asks.
    scripted.answer(mbNo);
    EXPECT_FALSE(d->SALVA_WEB(QStringLiteral("ANEXOS"), QStringLiteral("AN02"), arquivo, QStringLiteral("01"),
                              QStringLiteral("Anexo 2")));
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.last().caption, QStringLiteral("PUBLICAR WEB ?"));
    EXPECT_EQ(scripted.last().text,
              QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"));
    EXPECT_EQ(scripted.last().icon, MsgIcon::Question);
    // No is the default, so a hasty Enter does not publish.
    EXPECT_EQ(scripted.last().defaultButton, mbNo);
    EXPECT_TRUE(publicados().isEmpty());

    scripted.answer(mbYes);
    EXPECT_TRUE(d->SALVA_WEB(QStringLiteral("ANEXOS"), QStringLiteral("AN02"), arquivo, QStringLiteral("01"),
                             QStringLiteral("Anexo 2")));
    // SALVA_WEB gets no entity argument; the 20 comes from client 2's own data.
    EXPECT_EQ(publicados(), QStringList{QStringLiteral("2|20|AN02|01|pdf")});
}
