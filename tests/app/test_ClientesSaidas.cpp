// What one client of a shared database writes or shows is that client's:
// the goals-and-actions list, the annexes' PDF files, the signatories, the
// export form's remembered choices. An installation of one client keeps
// the paths it had.

#include "ClientesFixture.h"

#include "core/IniFile.h"
#include "reports/forms/UDefineAssina.h"

#include <QCheckBox>

using namespace orb::test::clientes;

namespace {

// The values of a column of a ";" file, line by line.
QStringList Coluna(const QByteArray &csv, const QString &nome)
{
    QStringList linhas = QString::fromUtf8(csv).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (linhas.isEmpty())
        return {};
    const qsizetype i = linhas.takeFirst().split(u';').indexOf(nome);
    QStringList r;
    for (const QString &l : linhas)
        r << (i < 0 ? QString() : l.split(u';').value(i));
    return r;
}

// "1.617.289,12" in cents.
qint64 Centavos(const QString &valor) { return QString(valor).remove(u'.').remove(u',').toLongLong(); }

} // namespace

// "Ações e Metas" of each client of a shared database is the file of its
// own database, and the liquidated amounts are that client's: the second
// client's are the first's doubled, as the demo makes them.
TEST(SaidasDosClientes, TheGoalsAndActionsListCarriesTheClientsOwnLiquidations)
{
    Instalacao dois(2025, {1, 2});
    std::map<int, QByteArray> arquivos;
    for (int cliente : {1, 2}) {
        SCOPED_TRACE(cliente);
        Instalacao so(2025, {cliente});
        QByteArray esperado;
        {
            Programa p(so, cliente);
            ASSERT_TRUE(p.iniciado) << p.dialogos.texts().join(u'\n').toStdString();
            esperado = ExportaCSV(1, so.programa);
        }
        Programa p(dois, cliente);
        ASSERT_TRUE(p.iniciado);
        const QString pasta = dois.programa + QStringLiteral("c%1/").arg(cliente);
        QDir().mkpath(pasta);
        arquivos[cliente] = ExportaCSV(1, pasta);
        EXPECT_FALSE(esperado.isEmpty()) << p.dialogos.texts().join(u'\n').toStdString();
        EXPECT_TRUE(arquivos[cliente] == esperado); // byte for byte
        MesmasLinhas(QString::fromUtf8(arquivos[cliente]).split(u'\n'), QString::fromUtf8(esperado).split(u'\n'));
    }
    const QStringList primeiro = Coluna(arquivos[1], QStringLiteral("valor_liquidado"));
    const QStringList segundo = Coluna(arquivos[2], QStringLiteral("valor_liquidado"));
    ASSERT_EQ(primeiro.size(), segundo.size());
    qint64 total = 0;
    for (qsizetype i = 0; i < primeiro.size(); ++i) {
        EXPECT_EQ(Centavos(segundo[i]), 2 * Centavos(primeiro[i])) << primeiro[i].toStdString();
        total += Centavos(primeiro[i]);
    }
    EXPECT_GT(total, 0);
}

// Client 1 prints ANEXO IV of March, consolidated and for the prefeitura,
// then client 2 does: each client's files are in its own folder of the
// portal folder and hold what that client prints on its own database;
// nobody writes the shared names. On a database of one client the files
// keep the names they always had.
TEST(SaidasDosClientes, EachClientsAnnexPdfFilesAreItsOwnAndOneClientKeepsItsNames)
{
    const QStringList nomes = {QStringLiteral("ORBQZ_ANX05_03.PDF"), QStringLiteral("ORBQZ_ANX05_03_ENT01.PDF")};
    const auto imprime = [](const Instalacao &inst, int cliente) {
        Programa p(inst, cliente);
        EXPECT_TRUE(p.iniciado);
        Anexos a;
        TfrmAnexosORB lista;
        lista.FormShow();
        for (int entidade : {0, 1})
            EXPECT_FALSE(a.imprime(lista, QStringLiteral("ANEXO IV"), 3, entidade).isEmpty());
    };
    Instalacao dois(2025, {1, 2});
    imprime(dois, 1);
    imprime(dois, 2);
    const QString portal = dois.raiz + QStringLiteral("PORTAL/2025/");
    for (const QString &nome : nomes)
        EXPECT_FALSE(QFile::exists(portal + nome)) << nome.toStdString();
    for (int cliente : {1, 2}) {
        SCOPED_TRACE(cliente);
        Instalacao so(2025, {cliente});
        imprime(so, cliente);
        const QString proprio = so.raiz + QStringLiteral("PORTAL/2025/");
        EXPECT_TRUE(QDir(proprio).entryList({QStringLiteral("CLIENTE_*")}, QDir::Dirs).isEmpty());
        for (const QString &nome : nomes) {
            SCOPED_TRACE(nome.toStdString());
            const QStringList esperado = TextoPdf(proprio + nome);
            ASSERT_FALSE(esperado.isEmpty());
            MesmasLinhas(TextoPdf(portal + QStringLiteral("CLIENTE_%1/").arg(cliente) + nome), esperado);
        }
    }
}

namespace {

// The entities the signatories form offers, and the left side it shows
// for each.
QStringList Assinaturas(const Instalacao &inst, int cliente)
{
    Programa p(inst, cliente);
    EXPECT_TRUE(p.iniciado);
    TFDefineAssina f;
    f.show();
    QStringList r;
    for (int i = 0; i < f.cboEmp->count(); ++i) {
        f.cboEmp->setCurrentIndex(i);
        emit f.cboEmp->activated(i);
        r << f.cboEmp->itemText(i) + u'|' + f.lados[0].edNome->text() + u'|' + f.lados[0].edCargo->text();
    }
    return r;
}

} // namespace

// The signatories form of a client lists that client's entities, as on its
// own database; a signatory saved by client 2 for its câmara is client 2's,
// and client 1's rows stay as they were.
TEST(SaidasDosClientes, TheSignatoriesFormListsAndEditsTheClientsOwnEntities)
{
    Instalacao dois(2025, {1, 2}, 20);
    for (int cliente : {1, 2}) {
        SCOPED_TRACE(cliente);
        Instalacao so(2025, {cliente}, 20);
        const QStringList esperado = Assinaturas(so, cliente);
        EXPECT_GE(esperado.size(), 3); // the consolidated and the client's entities
        MesmasLinhas(Assinaturas(dois, cliente), esperado);
    }
    const QStringList antes = LinhasDoCliente(dois.banco(), 1);
    const QString nome = QStringLiteral("MARIA DO SEGUNDO CLIENTE");
    {
        Programa p(dois, 2);
        TFDefineAssina f;
        f.show();
        const int camara = 2; // after "0 - CONSOLIDADO" and the prefeitura
        f.cboEmp->setCurrentIndex(camara);
        emit f.cboEmp->activated(camara);
        f.lados[0].chk->setChecked(true);
        f.lados[0].edNome->setFocus();
        f.lados[0].edNome->selectAll();
        QTest::keyClicks(f.lados[0].edNome, nome);
        f.BtnConfirmaClick();
        EXPECT_EQ(p.dialogos.texts(), QStringList{QStringLiteral("Salvo com Sucesso!")});
    }
    MesmasLinhas(LinhasDoCliente(dois.banco(), 1), antes);
    EXPECT_FALSE(Assinaturas(dois, 1).join(u'\n').contains(nome));
    EXPECT_TRUE(Assinaturas(dois, 2).value(2).contains(nome));
}

namespace {

// A month's run of the export as the form starts it, with the form's own
// settings file; the folder, unit and CPFs the form shows when it opens
// next.
QStringList FormularioExportacao(const Instalacao &inst, int cliente, const QString &pastaDaExportacao = {})
{
    Programa p(inst, cliente);
    EXPECT_TRUE(p.iniciado);
    ScopedDialogs escopo(p.dialogos);
    if (!pastaDaExportacao.isEmpty()) {
        ExecucaoExportacao x(ContextoExportacao::Global());
        EscolhasExportacao e = exporta::test::EscolhasDemo(pastaDaExportacao, 3);
        e.nomeEntidade = dm->Cadcli->CLNT1();
        EXPECT_EQ(x.Executa(e), FimExecucao::Sucesso) << p.dialogos.texts().join(u'\n').toStdString();
    }
    exporta::TfrmGeraArquivoXML f(ContextoExportacao::Global());
    f.show();
    return {f.edCaminho->text(), f.edUnidade->text(), f.edContador->text(), f.edGestor->text()};
}

} // namespace

// The export form's last choices are kept per client: client 2's form does
// not open with client 1's folder, unit and CPFs, and client 1's stay
// client 1's after client 2's run. A database of one client keeps its file
// in the year's folder.
TEST(SaidasDosClientes, TheExportFormRemembersEachClientsOwnChoices)
{
    Instalacao dois(2025, {1, 2}, 20);
    const QString pasta1 = dois.programa + QStringLiteral("saida1/"),
                  pasta2 = dois.programa + QStringLiteral("saida2/");
    QDir().mkpath(pasta1);
    QDir().mkpath(pasta2);
    const QStringList primeiro = FormularioExportacao(dois, 1, pasta1);
    EXPECT_EQ(primeiro.value(0), pasta1);
    // Client 2 opens on nothing of client 1's.
    const QStringList segundoAntes = FormularioExportacao(dois, 2);
    EXPECT_FALSE(segundoAntes.contains(pasta1));
    {
        Instalacao so(2025, {2}, 20);
        EXPECT_EQ(segundoAntes, FormularioExportacao(so, 2));
    }
    EXPECT_EQ(FormularioExportacao(dois, 2, pasta2).value(0), pasta2);
    EXPECT_EQ(FormularioExportacao(dois, 1), primeiro);
    const QString ano = dois.raiz + QStringLiteral("ARQ2025/");
    EXPECT_FALSE(QFile::exists(ano + QStringLiteral("ORBQZPARAM.ini")));
    for (int cliente : {1, 2})
        EXPECT_EQ(IniFile(ano + QStringLiteral("CLIENTE_%1/ORBQZPARAM.ini").arg(cliente))
                      .readString(QStringLiteral("PCEQZ"), QStringLiteral("XML_CAMINHO")),
                  cliente == 1 ? pasta1 : pasta2);

    Instalacao so(2025, {1}, 20);
    const QString pasta = so.programa + QStringLiteral("saida/");
    QDir().mkpath(pasta);
    EXPECT_EQ(FormularioExportacao(so, 1, pasta).value(0), pasta);
    EXPECT_EQ(IniFile(so.raiz + QStringLiteral("ARQ2025/ORBQZPARAM.ini"))
                  .readString(QStringLiteral("PCEQZ"), QStringLiteral("XML_CAMINHO")),
              pasta);
    EXPECT_TRUE(
        QDir(so.raiz + QStringLiteral("ARQ2025/")).entryList({QStringLiteral("CLIENTE_*")}, QDir::Dirs).isEmpty());
}
