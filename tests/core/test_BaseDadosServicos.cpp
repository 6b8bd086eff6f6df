/*
 * Checks how a shared module object, d, keeps files, settings and exports for several clients in
 * one database, and how connection failures are worded. Most tests act through d and then look at
 * the result through conn(), which sees only what d has committed, so a row in its query also
 * proves a commit. The call cliente(n) switches the client d works for, and that choice holds for
 * the calls after it. Files pass between the test folder and XMLFORFILES, whose rows carry a
 * client number in DB and an upper-cased name. The last group needs no database: it feeds built
 * errors to the functions that classify and describe them.
 */
#include "BaseDadosFixture.h"

#include "platform/base/Value.h"
#include "platform/dataset/DataSetError.h"

using orb::Value;
using orb::ds::FieldType;

namespace {

// Adds to the base fixture a table that can refuse a row, and helpers that turn datasets and rows
// into string lists, so a whole state is compared in one expectation.
class ArquivosNoBanco : public BaseDadosFixture {
protected:
    // The base set-up has to run first, because the script needs the connection it provides. The
    // trigger compares with the exact text RECUSADO.XML, so storing "recusado.xml" is refused only
    // because the name is upper-cased on its way in. SET TERM changes the terminator while the
    // trigger is declared, since its body contains semicolons.
    void SetUp() override
    {
        BaseDadosFixture::SetUp();
        // The database refuses one name, so a store can fail for real.
        conn().executeScript(QStringLiteral(R"(
            CREATE EXCEPTION E_RECUSADO 'arquivo recusado';
            SET TERM ^ ;
            CREATE TRIGGER XMLFORFILES_RECUSA FOR XMLFORFILES BEFORE INSERT OR UPDATE AS
            BEGIN IF (NEW.NOMEARQUIVO = 'RECUSADO.XML') THEN EXCEPTION E_RECUSADO; END^
            SET TERM ; ^
        )"));
    }
    // A one-field list holding the given texts.
    static void lista(orb::ds::ClientDataSet &cds, const QStringList &valores)
    {
        // Closing and clearing the definitions lets a test call this again on the same dataset;
        // otherwise NOME would be added to the fields of the previous call.
        cds.close();
        cds.fieldDefs().clear();
        cds.fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 40);
        cds.createDataSet();
        // With no values the dataset is still created and open, just without records. The tests of
        // empty lists depend on that state, which differs from a closed dataset.
        for (const QString &v : valores)
            cds.appendRecord({Value(v)});
    }
    // A closed dataset and an open one without records both give an empty list, so a test that
    // must tell them apart also checks active(). The cursor is left at the end.
    static QStringList valores(orb::ds::ClientDataSet &cds)
    {
        QStringList r;
        if (!cds.active())
            return r;
        for (cds.first(); !cds.eof(); cds.next())
            r << cds.fieldByName(QStringLiteral("NOME")).asString();
        return r;
    }
    // Gives each row as client:name, for example 1:ASSINATURA.XML. The suffix lands between the
    // table name and ORDER BY, so it can only be a clause that fits there, such as WHERE. The
    // fixed order lets callers compare the whole list.
    QStringList linhas(const QString &sufixo = {})
    {
        QStringList r;
        for (const auto &row : conn()
                                   .query(QStringLiteral("SELECT DB, NOMEARQUIVO FROM XMLFORFILES ") + sufixo
                                          + QStringLiteral(" ORDER BY DB, NOMEARQUIVO"))
                                   .rows)
            r << row[0].toString() + u':' + row[1].toString();
        return r;
    }
    QString arquivo(const QString &nome) { return pasta.path() + u'/' + nome; }
    void escreve(const QString &caminho, const QByteArray &bytes)
    {
        // The file is flushed and closed when f goes out of scope, so the bytes are on disk before
        // the caller's next step. A failed ASSERT_TRUE returns from this helper only, which is why
        // it must return void.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

TEST_F(ArquivosNoBanco, StoresUnderTheUpperCasedNameAndUpdatesThatRow)
{
    orb::TClientDataSet cds;
    lista(cds, {QStringLiteral("Fulano"), QStringLiteral("Beltrano")});
    // Only the last part of the path becomes the key, with either kind of slash: this path and
    // /outra/pasta/Assinatura.XML below both end up as ASSINATURA.XML.
    d->SAVE_XML_DB(cds, QStringLiteral("C:\\X\\assinatura.xml"));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("1:ASSINATURA.XML")});

    lista(cds, {QStringLiteral("Sicrano")});
    d->SAVE_XML_DB(cds, QStringLiteral("/outra/pasta/Assinatura.XML"));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("1:ASSINATURA.XML")});

    orb::TClientDataSet lido;
    d->LOAD_XML_DB(lido, QStringLiteral("assinatura.xml"));
    // The row count above shows that no second row was added; this shows that the content was
    // replaced, since Fulano and Beltrano are gone.
    EXPECT_EQ(valores(lido), QStringList{QStringLiteral("Sicrano")});

    // An empty list is not stored by SAVE_XML_DB; SAVE_XML_DB_VAZIO stores it.
    lista(cds, {});
    d->SAVE_XML_DB(cds, QStringLiteral("vazio.xml"));
    EXPECT_FALSE(d->XML_DB_EXISTE(QStringLiteral("vazio.xml")));
    d->SAVE_XML_DB_VAZIO(cds, QStringLiteral("vazio.xml"));
    EXPECT_TRUE(d->XML_DB_EXISTE(QStringLiteral("vazio.xml")));

    // No row: the dataset stays as it was.
    lista(lido, {QStringLiteral("intacto")});
    d->LOAD_XML_DB(lido, QStringLiteral("nao_existe.xml"));
    EXPECT_EQ(valores(lido), QStringList{QStringLiteral("intacto")});
}

TEST_F(ArquivosNoBanco, EachClientKeepsLoadsAndDeletesItsOwnRow)
{
    orb::TClientDataSet cds;
    lista(cds, {QStringLiteral("do um")});
    d->SAVE_XML_DB(cds, QStringLiteral("par.xml"));
    // From here the same d works for client 2. The row just stored under DB 1 must not count as
    // existing for it.
    cliente(2);
    EXPECT_FALSE(d->XML_DB_EXISTE(QStringLiteral("par.xml")));
    lista(cds, {QStringLiteral("do dois")});
    d->SAVE_XML_DB(cds, QStringLiteral("par.xml"));
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("1:PAR.XML"), QStringLiteral("2:PAR.XML")}));

    orb::TClientDataSet lido;
    d->LOAD_XML_DB(lido, QStringLiteral("par.xml"));
    EXPECT_EQ(valores(lido), QStringList{QStringLiteral("do dois")});
    cliente(1);
    d->LOAD_XML_DB(lido, QStringLiteral("par.xml"));
    EXPECT_EQ(valores(lido), QStringList{QStringLiteral("do um")});

    // Deleting reduces the path and the case of the name as storing does, so this reaches
    // 1:PAR.XML. Client 2's row of the same name has to survive.
    EXPECT_TRUE(d->XML_DB_DELETE(QStringLiteral("c:\\pasta\\PAR.xml")));
    EXPECT_FALSE(d->XML_DB_EXISTE(QStringLiteral("par.xml")));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("2:PAR.XML")});
}

TEST_F(ArquivosNoBanco, AFailedStoreIsReportedAndLeavesTheCallersTransactionAlone)
{
    orb::TClientDataSet cds;
    lista(cds, {QStringLiteral("x")});
    // Alone: raised, nothing kept.
    EXPECT_THROW(d->SAVE_XML_DB(cds, QStringLiteral("recusado.xml")), orb::ds::DataSetError);
    EXPECT_TRUE(linhas().isEmpty());

    // Inside the caller's work: the caller's transaction and its rows stay.
    d->Conexao.startTransaction();
    // A row in an unrelated table stands for the caller's own work. If the failed store below
    // rolled back the whole transaction, this row would vanish with it.
    d->Conexao.execute(QStringLiteral("INSERT INTO CONFIG_NUVE (PK_CONFIG_NUVE, DB, MODULO, PARAMETRO, VALOR) "
                                      "VALUES (-1, 1, 'ORBQZ', 'DO_CHAMADOR', 'S')"));
    lista(cds, {QStringLiteral("bom")});
    // One good store comes before the refused one, so the test shows that the failure undoes only
    // its own statement and not the earlier store.
    d->SAVE_XML_DB(cds, QStringLiteral("bom.xml"));
    EXPECT_THROW(d->SAVE_XML_DB(cds, QStringLiteral("recusado.xml")), orb::ds::DataSetError);
    // Stops the test here if the transaction is gone, as the count and the commit below make sense
    // only inside it.
    ASSERT_TRUE(d->Conexao.inTransaction());
    // Read through d's own connection, because the row is not committed yet and conn() would not
    // see it.
    EXPECT_EQ(
        d->Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG_NUVE WHERE PARAMETRO = 'DO_CHAMADOR' AND DB = 1"))
            .toInt(),
        1);
    // Nothing is committed behind the caller's back.
    EXPECT_TRUE(linhas().isEmpty());
    // The caller's commit publishes both its own row and BOM.XML; the refused name appears
    // nowhere.
    d->Conexao.commit();
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("1:BOM.XML")});
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG_NUVE WHERE PARAMETRO = 'DO_CHAMADOR'")).toInt(),
              1);
}

TEST_F(ArquivosNoBanco, AFileOnDiskMovesIntoTheDatabaseAndIsRenamedOnlyAfterItsCommit)
{
    // The content is not XML and holds control bytes, so the later comparison shows that a file is
    // stored byte for byte, without being parsed.
    escreve(arquivo(QStringLiteral("ASSINATURA.XML")), QByteArray("conteudo \x01\x02 do arquivo"));
    // Asking whether a name exists also does the import: when the file is on disk it is stored as
    // rows and then renamed with the prefix _IMPORTADO_. The answer is true because the row is
    // there by then.
    EXPECT_TRUE(d->XML_DB_EXISTE(arquivo(QStringLiteral("ASSINATURA.XML"))));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("ASSINATURA.XML"))));
    EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("_IMPORTADO_ASSINATURA.XML"))));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES")).toBytes(),
              QByteArray("conteudo \x01\x02 do arquivo"));
    // The second look finds only the row; the other client got the file too.
    EXPECT_TRUE(d->XML_DB_EXISTE(arquivo(QStringLiteral("ASSINATURA.XML"))));
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("1:ASSINATURA.XML"), QStringLiteral("2:ASSINATURA.XML")}));

    // A refused import keeps the file where it was.
    escreve(arquivo(QStringLiteral("RECUSADO.XML")), "x");
    // The trigger raises on the insert, so the error reaches the caller before the rename. The
    // file keeps its name and can be imported by a later call.
    EXPECT_THROW(d->XML_DB_EXISTE(arquivo(QStringLiteral("RECUSADO.XML"))), orb::ds::DataSetError);
    EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("RECUSADO.XML"))));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("_IMPORTADO_RECUSADO.XML"))));

    // With the caller's transaction open the row is committed on its own
    // before the rename, and the caller's rollback does not take it away.
    escreve(arquivo(QStringLiteral("parametros.xml")), "p");
    d->Conexao.startTransaction();
    EXPECT_TRUE(d->XML_DB_EXISTE(arquivo(QStringLiteral("parametros.xml"))));
    // Checked while d's transaction is still open: conn() can see the row only if the import was
    // committed apart from that transaction.
    EXPECT_TRUE(linhas().contains(QStringLiteral("1:PARAMETROS.XML")));
    // The renamed file keeps the spelling it had on disk, while the row's name is upper-cased:
    // _IMPORTADO_parametros.xml beside PARAMETROS.XML.
    EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("_IMPORTADO_parametros.xml"))));
    ASSERT_TRUE(d->Conexao.inTransaction());
    d->Conexao.rollback();
    EXPECT_TRUE(linhas().contains(QStringLiteral("1:PARAMETROS.XML")));

    // SAVE_XML_DB_VAZIO stores the list and then renames the file on disk.
    escreve(arquivo(QStringLiteral("lista.xml")), "antigo");
    orb::TClientDataSet cds;
    lista(cds, {});
    d->SAVE_XML_DB_VAZIO(cds, arquivo(QStringLiteral("lista.xml")));
    EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("_IMPORTADO_lista.xml"))));
    orb::TClientDataSet lido;
    d->LOAD_XML_DB(lido, QStringLiteral("LISTA.XML"));
    // An empty list comes back open, without records and with its NOME field. Checking for no
    // records alone would also pass for a dataset that was never loaded.
    EXPECT_TRUE(lido.active());
    EXPECT_TRUE(lido.isEmpty());
    EXPECT_NE(lido.findField(QStringLiteral("NOME")), nullptr);
}

TEST_F(BaseDadosFixture, ConfigurationValuesAreTheCurrentClientsAndTheirNamesAreBound)
{
    // Both rows share module and parameter, so DB alone decides which value is returned. Client
    // 1's value is padded with spaces to show that the result is trimmed, from "  S  " to "S".
    conn().execute(QStringLiteral("INSERT INTO CONFIG_NUVE (PK_CONFIG_NUVE, DB, MODULO, PARAMETRO, VALOR) "
                                  "VALUES (-1, 2, 'PCASP', 'UTILIZA_PLANO_PADRAO', 'N')"));
    conn().execute(QStringLiteral("INSERT INTO CONFIG_NUVE (PK_CONFIG_NUVE, DB, MODULO, PARAMETRO, VALOR) "
                                  "VALUES (-2, 1, 'PCASP', 'UTILIZA_PLANO_PADRAO', '  S  ')"));
    // A parameter with no row gives an empty string. The last case carries quotes: pasted into the
    // SQL text, X' OR 'A'='A would close the literal and add a condition that is true for every
    // row, giving some value. Bound as a parameter it is just a name that matches nothing.
    struct Caso {
        int cliente;
        const char *modulo, *parametro, *esperado;
    } casos[] = {
        {1, "PCASP", "UTILIZA_PLANO_PADRAO", "S"},
        {2, "PCASP", "UTILIZA_PLANO_PADRAO", "N"},
        {1, "PCASP", "NAO_HA", ""},
        {1, "PCASP' OR ''='", "X' OR 'A'='A", ""},
    };
    for (const Caso &c : casos) {
        cliente(c.cliente);
        EXPECT_EQ(d->RETORNA_PARAMETRO(QString::fromUtf8(c.modulo), QString::fromUtf8(c.parametro)),
                  QString::fromUtf8(c.esperado))
            << c.cliente << ' ' << c.parametro;
    }
    // Reading a parameter must leave the module's dataset closed.
    EXPECT_FALSE(d->CdsConfig_NUVE.cds.active());
}

// Both clients keep statistics under the same reference: the module's list
// of a reference is the current client's row alone.
TEST_F(BaseDadosFixture, StatisticsOfAReferenceAreTheCurrentClientsOwn)
{
    conn().execute(QStringLiteral("INSERT INTO ORBQZ_ESTATISTICA (PK_ORBQZ_ESTATISTICA, DB, REFERENCIA, CAMPO_01) "
                                  "VALUES (1, 1, '2025', 11)"));
    conn().execute(QStringLiteral("INSERT INTO ORBQZ_ESTATISTICA (PK_ORBQZ_ESTATISTICA, DB, REFERENCIA, CAMPO_01) "
                                  "VALUES (2, 2, '2025', 22)"));
    conn().execute(QStringLiteral("INSERT INTO ORBQZ_ESTATISTICA (PK_ORBQZ_ESTATISTICA, DB, REFERENCIA, CAMPO_01) "
                                  "VALUES (3, 2, '2024', 23)"));
    // The last case has a matching reference, but only for client 2, so client 1 must get nothing.
    const struct {
        int cliente;
        const char *referencia;
        QList<int> campos;
    } casos[] = {{1, "2025", {11}}, {2, "2025", {22}}, {2, "2024", {23}}, {1, "2024", {}}};
    orb::TClientDataSet &c = d->cdsESTAT.cds;
    for (const auto &caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.cliente << ' ' << caso.referencia);
        cliente(caso.cliente);
        // The dataset is closed before its parameters are rebuilt, so that open() runs the query
        // again with the new reference and the client just chosen. Only REFERENCIA is supplied
        // here; the client comes from d.
        c.close();
        c.params().clear();
        c.params().createParam(FieldType::String, QStringLiteral("REFERENCIA")).setAsString(caso.referencia);
        c.open();
        QList<int> campos;
        for (c.first(); !c.eof(); c.next())
            campos << c.fieldByName(QStringLiteral("CAMPO_01")).asInteger();
        EXPECT_EQ(campos, caso.campos);
    }
    c.close();
}

TEST_F(BaseDadosFixture, CsvHasTheByteOrderMarkASemicolonAfterEveryValueAndOneLinePerRecord)
{
    orb::TClientDataSet cds;
    cds.fieldDefs().add(QStringLiteral("A"), FieldType::String, 20);
    cds.fieldDefs().add(QStringLiteral("B"), FieldType::String, 20);
    cds.createDataSet();
    // The values hold the characters that would break the layout. A semicolon inside a value is
    // dropped, so 1;2 becomes 12, and a line break becomes one space, whether it is CR LF or a
    // lone LF.
    cds.appendRecord({Value(QStringLiteral("1;2")), Value(QStringLiteral("x"))});
    cds.appendRecord({Value(QStringLiteral("linha\r\nquebrada")), Value(QStringLiteral("ção\n"))});
    const QString destino = pasta.path() + QStringLiteral("/csv/");
    d->SaveToCSV(destino, QStringLiteral("lista.csv"), cds);
    QFile f(destino + QStringLiteral("lista.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header follows the same rule as the records: a semicolon after each name, the last one
    // included, then CR LF.
    EXPECT_EQ(f.readAll(),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("A;B;\r\n12;x;\r\nlinha quebrada;ção ;\r\n").toUtf8());

    orb::TClientDataSet vazio;
    vazio.fieldDefs().add(QStringLiteral("A"), FieldType::String, 20);
    vazio.createDataSet();
    // Without records even the header is left out, so the text is empty rather than one line of
    // names.
    EXPECT_TRUE(MontaTextoCSV(vazio).isEmpty());
}

TEST_F(BaseDadosFixture, TheRecentFilesListHoldsEachNameOnceWithItsTime)
{
    // Kept in the client's folder (the fixture's database holds several clients).
    const QString lista = PastaDoCliente(RetornaCaminho(QStringLiteral("D"))) + QStringLiteral("ARQAUDESPRECENTE.XML");
    // A list left from an earlier run would add names to the result.
    QFile::remove(lista);
    // Stored as a wall-clock value: compared as one.
    const QDateTime antes = orb::wallClock(QDateTime::currentDateTime().addSecs(-1));
    d->XML_RECENTES(QStringLiteral("C:\\A\\um.xml"));
    d->XML_RECENTES(QStringLiteral("C:\\A\\dois.xml"));
    // Repeating a name moves it to the end instead of adding it again: um, dois, um leaves dois,
    // um.
    d->XML_RECENTES(QStringLiteral("C:\\A\\um.xml"));
    orb::TClientDataSet cds;
    cds.loadFromFile(lista);
    QStringList nomes;
    for (cds.first(); !cds.eof(); cds.next()) {
        nomes << cds.fieldByName(QStringLiteral("ARQUIVO")).asString();
        const QDateTime quando = cds.fieldByName(QStringLiteral("DATAHORA")).asDateTime();
        EXPECT_GE(quando, antes);
        EXPECT_EQ(quando.time().msec(), 0);
    }
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("C:\\A\\dois.xml"), QStringLiteral("C:\\A\\um.xml")}));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("ARQUIVO")).size(), 255);
}

// The engine's reasons for not opening a database, as the start-up's first
// line and reason tell them (the start-up tests meet most of them for real;
// a server without the databases' character set is not at hand).
TEST(FalhaConexao, EachCauseHasItsFirstLineAndReason)
{
    using orb::db::FbError;
    // Each error is built from a message and its list of engine codes. Two entries begin with the
    // same code, 335544344, yet expect different texts, so the first code alone cannot decide the
    // cause.
    const struct {
        FbError erro;
        const char *titulo, *motivo;
    } casos[] = {
        {FbError(QStringLiteral("CHARACTER SET WIN1252 is not installed"), {335544854}),
         "O servidor de banco de dados não tem o conjunto de caracteres WIN1252, usado pelas Bases de Dados do sistema "
         "!!! "
         "O Sistema será finalizado.",
         "o servidor de banco de dados não tem instalado o conjunto de caracteres WIN1252."},
        {FbError(
             QStringLiteral("I/O error during \"open\" operation for file \"/b/NUVE2025.FDB\"\n-Error while trying to "
                            "open file\n-Permission denied"),
             {335544344, 335544734}),
         "Base de Dados do sistema sem permissão de leitura !!! O Sistema será finalizado.",
         "sem permissão para ler o arquivo do banco de dados."},
        {FbError(QStringLiteral("no permission for read-write access to database /b/NUVE2025.FDB"), {335544352}),
         "Base de Dados do sistema sem permissão para gravar !!! O Sistema será finalizado.",
         "sem permissão para gravar no arquivo do banco de dados."},
        // A server being stopped answers, and takes no login.
        {FbError(QStringLiteral("Error occurred during login, please check server firebird.log for details"),
                 {335545106}),
         "O servidor da Base de Dados do sistema foi parado ou não responde !!! O Sistema será finalizado.",
         "o servidor de banco de dados foi parado (ou está sendo parado) e não aceita conexões."},
        // Another program's embedded engine has the file (bringing it up to date, say).
        {FbError(QStringLiteral("I/O error during \"lock\" operation for file \"/b/NUVE2025.FDB\"\n-Database already "
                                "opened with engine instance, incompatible with current"),
                 {335544344, 335545080}),
         "A Base de Dados do sistema está em uso por outro programa neste momento (sendo atualizada por ele, por "
         "exemplo) "
         "!!! O Sistema será finalizado.",
         "outro programa tem o arquivo aberto; feche-o, ou aguarde o término da atualização, e abra o sistema "
         "novamente."},
        {FbError(QStringLiteral("Your user name and password are not defined."), {335544472}),
         "Acesso à Base de Dados do sistema recusado (usuário ou senha) !!! O Sistema será finalizado.",
         "o servidor recusou o usuário ou a senha do banco de dados."},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.erro.message().toStdString());
        // The title goes through the classified cause, while the reason is taken from the error
        // itself. Both are checked against the same entry, so a change to the classification has
        // to keep the two in agreement.
        EXPECT_EQ(TituloFalhaConexao(ClassificaFalhaConexao(k.erro)), QString::fromUtf8(k.titulo));
        EXPECT_EQ(MotivoFalhaConexao(k.erro), QString::fromUtf8(k.motivo));
    }
    // Another database is named by its file.
    EXPECT_EQ(TituloFalhaConexao(CausaFalhaConexao::SemLeitura, QStringLiteral("ORB_PCASP.FDB")),
              QString::fromUtf8(
                  "Base de Dados do sistema ORB_PCASP.FDB sem permissão de leitura !!! O Sistema será finalizado."));
}

// The files' folder is the installation's: a file the first client moves into
// the database is there for every client, and a client's own row stays its own.
TEST_F(ArquivosNoBanco, AFileMovedInByOneClientIsThereForEveryClient)
{
    orb::TClientDataSet cds;
    cliente(2);
    lista(cds, {QStringLiteral("do dois")});
    // Client 2 has its own FONTES.XML before the file of that name is imported, so the import
    // meets one name already taken and one, CODIGOS.XML, that is new to both clients.
    d->SAVE_XML_DB(cds, QStringLiteral("FONTES.XML"));
    cliente(1);
    escreve(arquivo(QStringLiteral("FONTES.XML")), "fontes do tribunal");
    escreve(arquivo(QStringLiteral("CODIGOS.XML")), "codigos do tribunal");
    EXPECT_TRUE(d->XML_DB_EXISTE(arquivo(QStringLiteral("FONTES.XML"))));
    EXPECT_TRUE(d->XML_DB_EXISTE(arquivo(QStringLiteral("CODIGOS.XML"))));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("CODIGOS.XML"))));
    // The names show one row for each client and file, but not whose content each holds; the
    // checks below read the contents for client 2.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("1:CODIGOS.XML"), QStringLiteral("1:FONTES.XML"),
                                     QStringLiteral("2:CODIGOS.XML"), QStringLiteral("2:FONTES.XML")}));

    cliente(2);
    // The file was already renamed by client 1's import, so this answer can come only from the
    // row.
    EXPECT_TRUE(d->XML_DB_EXISTE(arquivo(QStringLiteral("CODIGOS.XML"))));
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE DB = 2 AND NOMEARQUIVO = 'CODIGOS.XML'"))
            .toBytes(),
        QByteArray("codigos do tribunal"));
    orb::TClientDataSet lido;
    d->LOAD_XML_DB(lido, arquivo(QStringLiteral("FONTES.XML")));
    EXPECT_EQ(valores(lido), QStringList{QStringLiteral("do dois")});

    // A list stored over a file: this client keeps the list, the other the file.
    escreve(arquivo(QStringLiteral("TABELA.XML")), "tabela do tribunal");
    lista(cds, {QStringLiteral("editada")});
    // This call also takes a list with records. The list goes to the current client, 2, and the
    // bytes of the file on disk go to client 1, which had no row of that name.
    d->SAVE_XML_DB_VAZIO(cds, arquivo(QStringLiteral("TABELA.XML")));
    d->LOAD_XML_DB(lido, arquivo(QStringLiteral("TABELA.XML")));
    EXPECT_EQ(valores(lido), QStringList{QStringLiteral("editada")});
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE DB = 1 AND NOMEARQUIVO = 'TABELA.XML'"))
                  .toBytes(),
              QByteArray("tabela do tribunal"));
}
