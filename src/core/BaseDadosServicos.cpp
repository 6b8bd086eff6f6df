// The central module's services: configuration values, portal publishing,
// CSV files, the files kept in the database and the recent-files list.
#include "core/BaseDados.h"
#include "platform/base/GravadorArquivo.h"

#include "core/Caminhos.h"
#include "core/Dialogs.h"
#include "core/DiscoCheio.h"
#include "core/PublicacaoWeb.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSetError.h"
#include "platform/db/FbError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

using orb::Value;
using orb::ds::FieldType;

// Looks for both separators because a path may come in either style, and cuts after the later one:
// "C:\D/A.XML" gives "A.XML". With no separator the position is -1, so the whole text is the name;
// a path that ends in a separator gives an empty name.
QString ParteNomeArquivo(const QString &caminho)
{
    const qsizetype barra = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
    return caminho.mid(barra + 1);
}

namespace {

// The rest of the path once ParteNomeArquivo is taken off. It keeps its closing separator, so a
// new name can be appended directly; a bare file name gives an empty folder.
QString pastaDoArquivo(const QString &caminho)
{
    return caminho.left(caminho.size() - ParteNomeArquivo(caminho).size());
}

// The CSV text has no quoting, so a semicolon or line break inside a value would shift columns or
// split the row; they are taken out here instead.
QString valorCSV(const QString &texto)
{
    QString v = texto;
    v.remove(u';');
    // The pair goes before the single characters, so a Windows line break becomes one space and
    // not two.
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

void gravaArquivo(const QString &caminho, const QByteArray &conteudo)
{
    orb::GravadorArquivo::Grava(caminho, conteudo);
}

} // namespace

namespace {
// The database and dataset errors carry their own QString message, so they are asked first; other
// exceptions have their what() read as UTF-8.
QString textoDoMotor(const std::exception &e)
{
    if (auto *fb = dynamic_cast<const orb::db::FbError *>(&e))
        return fb->message();
    if (auto *ds = dynamic_cast<const orb::ds::DataSetError *>(&e))
        return ds->message();
    return QString::fromUtf8(e.what());
}
} // namespace

// A lock conflict is answered first, with a text about the table held. Otherwise the engine's
// message goes through TextoDiscoCheio, whose empty result means the message is used as it stands.
QString TextoExcecao(const std::exception &e)
{
    if (auto *fb = dynamic_cast<const orb::db::FbError *>(&e); fb && fb->kind() == orb::db::FbError::Kind::LockConflict)
        return TextoRegistroPreso(fb->tabela());
    const QString m = textoDoMotor(e);
    const QString cheio = TextoDiscoCheio(m);
    return cheio.isEmpty() ? m : cheio;
}

// Decimals get a comma and keep their own scale, so 12.50 with scale 2 is written 12,50. Other
// types use their plain text.
QString TextoValorCSV(const orb::Value &v)
{
    if (v.type() == orb::Value::Type::Decimal)
        return v.toDecimal().toString(u',', v.toDecimal().scale());
    return v.toString();
}

// Each line, the header included, closes every value with a semicolon, so two columns give "A;B;"
// and a line break. An empty dataset gives an empty text without even the header. The walk moves
// the caller's cursor and leaves it at the end.
QString MontaTextoCSV(orb::ds::DataSet &DataSet)
{
    if (DataSet.isEmpty())
        return QString();
    QString texto;
    for (int i = 0; i < DataSet.fieldCount(); ++i)
        texto += valorCSV(DataSet.field(i).fieldName()) + u';';
    texto += QStringLiteral("\r\n");
    for (DataSet.first(); !DataSet.eof(); DataSet.next()) {
        for (int i = 0; i < DataSet.fieldCount(); ++i) {
            texto += valorCSV(TextoValorCSV(DataSet.field(i).value())) + u';';
        }
        texto += QStringLiteral("\r\n");
    }
    return texto;
}

// Runs on the shared CdsConfig_NUVE, which is closed before and after, so rows a caller had open
// there are lost. A missing row and a blank VALOR both come back as an empty string.
QString Tdm::RETORNA_PARAMETRO(const QString &MODULO, const QString &PARAMETRO)
{
    orb::TClientDataSet &c = CdsConfig_NUVE.cds;
    c.close();
    // The text already has a WHERE clause, so the client filter is asked for with AND as its
    // joining word.
    c.setCommandText(
        QStringLiteral("SELECT A.* FROM CONFIG_NUVE A WHERE A.modulo = :MODULO AND A.parametro = :PARAMETRO ")
        + FiltraDB(QStringLiteral("A"), QStringLiteral("AND")));
    c.params().clear();
    c.params().createParam(FieldType::String, QStringLiteral("MODULO")).setAsString(MODULO);
    c.params().createParam(FieldType::String, QStringLiteral("PARAMETRO")).setAsString(PARAMETRO);
    c.open();
    const QString valor = c.isEmpty() ? QString() : c.fieldByName(QStringLiteral("VALOR")).asString().trimmed();
    c.close();
    return valor;
}

bool Tdm::SALVA_WEB(const QString &SUBGRUPO, const QString &SIGLA, const QString &ARQUIVO, const QString &PERIODO,
                    const QString &TITULO, const QString &ENTIDADE)
{
    // Permission is checked before the question, so a user who can't publish is not asked.
    if (!PodePublicar(Conexao))
        return false;
    if (MessageBox(QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"),
                   QStringLiteral("PUBLICAR WEB ?"), MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2)
        != IDYES)
        return false;
    // An entity given by the caller wins; only an empty one is looked up in the report header,
    // which is opened when needed and stays open.
    QString entidade = ENTIDADE;
    if (entidade.isEmpty()) {
        orb::TClientDataSet &cab = cdsCabRel.cds;
        if (!cab.active())
            cab.open();
        // The header lists every client's row: the entity is the current client's.
        const int cliente = Cadcli ? Cadcli->GetDB() : -1;
        // Without a current client, or without a DB column to search, the header's first row
        // supplies the name.
        if (cliente >= 0 && cab.findField(QStringLiteral("DB")))
            cab.locate(QStringLiteral("DB"), Value(cliente));
        else
            cab.first();
        entidade = cab.isEmpty() ? QString() : cab.fieldByName(QStringLiteral("EMPRESA")).asString();
    }
    return GravaRelatorioTranspWeb(Cadcli ? Cadcli->Exercicio() : QString(), entidade, QStringLiteral("PRESTACAO"),
                                   SUBGRUPO, SIGLA, TITULO, PERIODO, ARQUIVO, nullptr, DSTABWEB.cds);
}

// Caminho and Arquivo are joined as they are, so Caminho must end with a separator. The mkdir call
// makes only the last folder level; its parent must exist, or the error is raised.
void Tdm::SaveToCSV(const QString &Caminho, const QString &Arquivo, orb::ds::DataSet &DataSet)
{
    const QString texto = MontaTextoCSV(DataSet);
    if (!QDir(Caminho).exists() && !QDir().mkdir(Caminho))
        throw std::runtime_error(QStringLiteral("Não é possível criar o diretório: %1").arg(Caminho).toStdString());
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheet programs
    // recognise the encoding and show accents properly. An empty dataset still produces a file,
    // holding just this mark.
    gravaArquivo(Caminho + Arquivo, QByteArray("\xEF\xBB\xBF") + texto.toUtf8());
}

// Leaves the list open on the rows of that name. The callers here pass the bare file name in upper
// case, the same form used when storing, so the comparison finds the row whatever the case of the
// path.
void Tdm::abreXML(orb::DataSetTrio &lista, const QString &nome)
{
    orb::TClientDataSet &c = lista.cds;
    c.close();
    c.setCommandText(QStringLiteral("select * from XMLFORFILES where NOMEARQUIVO = :NOME ")
                     + FiltraDB(QString(), QStringLiteral("AND")));
    c.params().clear();
    c.params().createParam(FieldType::String, QStringLiteral("NOME")).setAsString(nome);
    c.open();
}

// Updates the row of that name or inserts one when there is none, so storing the same file again
// replaces its bytes.
void Tdm::gravaXML(orb::DataSetTrio &lista, const QString &nome, const QByteArray &conteudo)
{
    abreXML(lista, nome);
    orb::TClientDataSet &c = lista.cds;
    try {
        if (!c.isEmpty()) {
            c.first();
            c.edit();
        } else {
            c.append();
            c.fieldByName(QStringLiteral("NOMEARQUIVO")).setAsString(nome);
            c.fieldByName(QStringLiteral("PK_XMLFORFILES")).setAsInteger(-1);
            // The column is filled only if the query brought it; without a current client it takes
            // -1.
            if (auto *db = c.findField(QStringLiteral("DB")))
                db->setAsInteger(Cadcli ? Cadcli->GetDB() : -1);
        }
        c.fieldByName(QStringLiteral("ARQUIVO")).setAsBytes(conteudo);
        c.post();
        // Its own transaction, or a savepoint in the caller's: a refusal
        // undoes only this store and is raised.
        c.applyUpdates(0);
    } catch (const orb::ds::EAbort &) {
        // An abort goes on unchanged; this handler comes first so that it is not wrapped in the
        // error text built below.
        throw;
    } catch (const std::exception &e) {
        // An unfinished edit is cancelled first, then the posted but refused change is dropped, so
        // the shared dataset does not carry it into the next store.
        if (c.active() && c.state() != orb::ds::DataSetState::Browse)
            c.cancel();
        if (c.active())
            c.cancelUpdates();
        throw orb::ds::DataSetError(
            QStringLiteral("Não foi possível gravar o arquivo %1 no banco de dados: %2").arg(nome, TextoExcecao(e)));
    }
    c.refresh();
}

namespace {

// The folder of files is the installation's, shared by every client of the
// database: before a file leaves it, the clients that have no row of its name
// get its bytes as they would have imported them.
void guardaParaOsOutrosClientes(orb::db::Connection &c, const QString &ARQUIVO, const QString &nome, int cliente)
{
    QFile f(ARQUIVO);
    // Raised before the file is renamed, so it stays in its folder for another attempt.
    if (!f.open(QIODevice::ReadOnly))
        throw orb::ds::DataSetError(QStringLiteral("Não foi possível ler o arquivo %1").arg(ARQUIVO));
    const QByteArray bytes = f.readAll();
    // The current client is left out because gravaXML has just stored its row, and NOT EXISTS
    // keeps the rows other clients already have. The casts give the parameters a type, which
    // Firebird can't infer for a bare parameter in a select list.
    c.execute(QStringLiteral("INSERT INTO XMLFORFILES (PK_XMLFORFILES, DB, NOMEARQUIVO, ARQUIVO) "
                             "SELECT -1, C.DB, CAST(:NOME AS VARCHAR(100)), CAST(:ARQUIVO AS BLOB SUB_TYPE BINARY) "
                             "FROM CADCLI C WHERE C.DB IS NOT NULL AND C.DB <> :DB AND NOT EXISTS "
                             "(SELECT 1 FROM XMLFORFILES X WHERE X.DB = C.DB AND X.NOMEARQUIVO = :NOME) "
                             "/* todos os clientes: o arquivo da pasta da instalação vai para cada cliente sem ele */"),
              {{QStringLiteral("NOME"), orb::Value(nome)},
               {QStringLiteral("ARQUIVO"), orb::Value(bytes)},
               {QStringLiteral("DB"), orb::Value(cliente)}});
}

} // namespace

// The row is stored first and the file renamed last: an exception in between leaves the file under
// its own name, to be imported again.
void Tdm::armazenaERenomeia(const QString &ARQUIVO, const QByteArray &conteudo)
{
    const QString nome = ParteNomeArquivo(ARQUIVO).toUpper();
    if (!Conexao.inTransaction()) {
        gravaXML(cdsXML_DB, nome, conteudo);
        if (Cadcli)
            guardaParaOsOutrosClientes(Conexao, ARQUIVO, nome, Cadcli->GetDB());
    } else {
        // The caller's transaction is still open: the row must be committed
        // before the file leaves the program's view, so it goes through an
        // attachment of its own.
        orb::TFDConnection propria(Conexao.params());
        propria.connect();
        if (Cadcli)
            Cadcli->setContextoDB(&propria);
        orb::DataSetTrio lista(QStringLiteral("cdsXML_DB_Importa"), &propria,
                               QStringLiteral("SELECT * FROM XMLFORFILES"));
        gravaXML(lista, nome, conteudo);
        lista.cds.close();
        if (Cadcli)
            guardaParaOsOutrosClientes(propria, ARQUIVO, nome, Cadcli->GetDB());
    }
    // "C:\D\A.XML" becomes "C:\D\_IMPORTADO_A.XML". QFile::rename doesn't overwrite, so an older
    // copy has to go first. Under the new name importaArquivo no longer finds the file.
    const QString destino = pastaDoArquivo(ARQUIVO) + QStringLiteral("_IMPORTADO_") + ParteNomeArquivo(ARQUIVO);
    // An older imported copy is already in the database.
    if (QFile::exists(destino))
        QFile::remove(destino);
    QFile::rename(ARQUIVO, destino);
}

// Having no file is the normal case once it was imported: nothing happens and the caller goes on
// with the database row.
void Tdm::importaArquivo(const QString &ARQUIVO)
{
    if (ARQUIVO.isEmpty() || !QFileInfo(ARQUIVO).isFile())
        return;
    QFile f(ARQUIVO);
    if (!f.open(QIODevice::ReadOnly))
        throw orb::ds::DataSetError(QStringLiteral("Não foi possível ler o arquivo %1").arg(ARQUIVO));
    const QByteArray bytes = f.readAll();
    // Closed before the rename that follows, as Windows can refuse to rename an open file.
    f.close();
    armazenaERenomeia(ARQUIVO, bytes);
}

namespace {

// Works on the caller's dataset itself: its file name is cleared and its pending changes are
// merged before the XML is taken.
QByteArray pacoteDe(orb::ds::ClientDataSet &CDS)
{
    CDS.setFileName(QString());
    CDS.mergeChangeLog();
    return CDS.saveToXml();
}

} // namespace

// An empty dataset is not stored, so the earlier row stays; SAVE_XML_DB_VAZIO is the one that
// stores it even without rows.
void Tdm::SAVE_XML_DB(orb::ds::ClientDataSet &CDS, const QString &ARQUIVO)
{
    if (CDS.isEmpty())
        return;
    gravaXML(cdsXML_DB, ParteNomeArquivo(ARQUIVO).toUpper(), pacoteDe(CDS));
}

// A file still in the folder must be renamed along with the store; otherwise the next LOAD_XML_DB
// would import it over the new package. On that path the other clients get the file's own bytes,
// not this package.
void Tdm::SAVE_XML_DB_VAZIO(orb::ds::ClientDataSet &CDS, const QString &ARQUIVO)
{
    const QByteArray pacote = pacoteDe(CDS);
    if (QFileInfo(ARQUIVO).isFile())
        armazenaERenomeia(ARQUIVO, pacote);
    else
        gravaXML(cdsXML_DB, ParteNomeArquivo(ARQUIVO).toUpper(), pacote);
}

// More than a test: it imports a waiting file first, and leaves cdsXML_DB open on the result.
bool Tdm::XML_DB_EXISTE(const QString &ARQUIVO)
{
    importaArquivo(ARQUIVO);
    abreXML(cdsXML_DB, ParteNomeArquivo(ARQUIVO).toUpper());
    orb::TClientDataSet &c = cdsXML_DB.cds;
    return !c.isEmpty() && !c.fieldByName(QStringLiteral("NOMEARQUIVO")).asString().isEmpty();
}

// A file waiting in the folder replaces the stored row before it is read. With no row, CDS is left
// as it was.
void Tdm::LOAD_XML_DB(orb::ds::ClientDataSet &CDS, const QString &ARQUIVO)
{
    importaArquivo(ARQUIVO);
    abreXML(cdsXML_DB, ParteNomeArquivo(ARQUIVO).toUpper());
    orb::TClientDataSet &c = cdsXML_DB.cds;
    if (!c.isEmpty()) {
        const QByteArray pacote = c.fieldByName(QStringLiteral("ARQUIVO")).asBytes();
        CDS.setFileName(QString());
        CDS.loadFromXml(pacote);
    }
    c.close();
}

// True means the command ran, even if no row matched; a database error becomes false. Only the row
// goes, not a file in the folder.
bool Tdm::XML_DB_DELETE(const QString &ARQUIVO)
{
    try {
        Conexao.execute(QStringLiteral("delete from XMLFORFILES where NOMEARQUIVO =:NOME ")
                            + FiltraDB(QString(), QStringLiteral("AND")),
                        {{QStringLiteral("NOME"), Value(ParteNomeArquivo(ARQUIVO).toUpper())}});
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void Tdm::XML_RECENTES(const QString &ARQUIVO)
{
    // Each client of a shared database keeps its own list.
    const QString lista = PastaDoCliente(RetornaCaminho(QStringLiteral("D"))) + QStringLiteral("ARQAUDESPRECENTE.XML");
    orb::TClientDataSet cdsRecente(QStringLiteral("cdsRecente"));
    // The first use writes an empty list, so the load below finds a file with both columns.
    if (!QFile::exists(lista)) {
        cdsRecente.fieldDefs().add(QStringLiteral("ARQUIVO"), FieldType::String, 255);
        cdsRecente.fieldDefs().add(QStringLiteral("DATAHORA"), FieldType::DateTime);
        cdsRecente.createDataSet();
        cdsRecente.saveToFile(lista);
        cdsRecente.close();
    }
    cdsRecente.loadFromFile(lista);
    // The loop header has no step: after a deletion the cursor is already on the following row,
    // and a next() there would skip it. Removing the old entry keeps each path once, with the
    // latest use at the end.
    for (cdsRecente.first(); !cdsRecente.eof();) {
        if (cdsRecente.fieldByName(QStringLiteral("ARQUIVO")).asString() == ARQUIVO)
            cdsRecente.deleteRecord();
        else
            cdsRecente.next();
    }
    cdsRecente.mergeChangeLog();
    cdsRecente.saveToFile(lista);
    QDateTime agora = QDateTime::currentDateTime();
    // Drops the milliseconds: 10:20:30.456 is kept as 10:20:30.
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    cdsRecente.append();
    cdsRecente.fieldByName(QStringLiteral("ARQUIVO")).setAsString(ARQUIVO);
    cdsRecente.fieldByName(QStringLiteral("DATAHORA")).setAsDateTime(agora);
    cdsRecente.post();
    cdsRecente.mergeChangeLog();
    cdsRecente.saveToFile(lista);
}
