/*
 * Fills client datasets with code lists and filters them as the user types. CarregaLista tries its
 * sources in order: list "20" comes from TudmGeral, the others from a file and then from an
 * embedded JSON resource. Sub-elements come from a file alone, and their loader applies the first
 * filter itself. The filters are callbacks kept on the dataset, so each load turns filtering off
 * before it puts in new rows, and filtering a closed dataset does nothing.
 */
#include "registers/ListasCodigos.h"

#include "core/Dialogs.h"
#include "export/UdmGeral.h"
#include "registers/Relacionamentos.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper has to stay at global scope.
static void IniciaRecursosCadastros() { Q_INIT_RESOURCE(cadastros); }

namespace orb::cadastros {

using orb::ds::FieldType;

namespace {

// The resource is read once, on first use, and kept for the whole run. A failed open is kept as
// well: the object stays empty and ListaEmbutida then returns nothing for every list.
const QJsonObject &listasExtra()
{
    static const QJsonObject dados = [] {
        IniciaRecursosCadastros();
        QFile f(QStringLiteral(":/cadastros/listas_extra.json"));
        if (!f.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return dados;
}

// Each entry is a [code, description] array, and a missing element reads as empty text. The prefix
// goes before the code only: "1" with ["05", "X"] gives "105" and "X".
QList<ItemLista> itens(const QJsonArray &pares, const QString &prefixo = {})
{
    QList<ItemLista> r;
    for (const auto &v : pares) {
        const QJsonArray par = v.toArray();
        r.append({prefixo + par.at(0).toString(), par.at(1).toString()});
    }
    return r;
}

// Clears what an earlier load left behind before defining the fields: an old index could name a
// column that no longer exists, and an active filter could hide the new rows.
void abreVazia(orb::ds::ClientDataSet &cds, std::initializer_list<const char *> campos)
{
    cds.close();
    cds.setFileName({});
    cds.setFiltered(false);
    cds.setIndexFieldNames({});
    cds.fieldDefs().clear();
    for (const char *c : campos)
        cds.fieldDefs().add(QString::fromLatin1(c), FieldType::String, 256);
    cds.createDataSet();
}

bool carregaArquivo(orb::ds::ClientDataSet &cds, const QString &arquivo, const QStringList &campos)
{
    cds.close();
    cds.setFiltered(false);
    cds.setIndexFieldNames({});
    cds.fieldDefs().clear();
    return CarregaTabelaTribunal(cds, arquivo, campos);
}

// A column the dataset lacks reads as empty text, so the filters can run on it without a null
// test.
QString texto(const orb::ds::DataSet &d, const QString &campo)
{
    const orb::ds::Field *f = d.findField(campo);
    return f ? f->asString() : QString();
}

} // namespace

// The prefix is applied to the shared "comuns" entries only; those before and after them keep
// their codes as written. An unknown list gives an empty result, which CarregaLista reports as
// SemArquivo.
QList<ItemLista> ListaEmbutida(const QString &lista)
{
    const QJsonObject l = listasExtra().value(QStringLiteral("listas")).toObject().value(lista).toObject();
    if (l.isEmpty())
        return {};
    return itens(l.value(QStringLiteral("antes")).toArray())
           + itens(listasExtra().value(QStringLiteral("comuns")).toArray(),
                   l.value(QStringLiteral("prefixo")).toString())
           + itens(l.value(QStringLiteral("depois")).toArray());
}

// An entry in the embedded JSON wins over the names held by geral, which may be null. An empty
// result makes CarregaLista skip the file.
QString ArquivoDaLista(const QString &lista, const TudmGeral *geral)
{
    const QJsonObject l = listasExtra().value(QStringLiteral("listas")).toObject().value(lista).toObject();
    if (!l.isEmpty())
        return l.value(QStringLiteral("arquivo")).toString();
    if (!geral)
        return {};
    if (lista == u"01")
        return geral->_XML_FR;
    if (lista == u"11" || lista == u"15")
        return geral->_XML_RECEITA;
    return {};
}

QString TextoArquivoNaoEncontrado()
{
    return QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:\r\rArquivos Auxiliares (Durede)\r\r"
                          "Instale a Atualização ");
}

QString TextoAtualizeArquivo()
{
    return QStringLiteral("Atulize o Arquivo XML, faça o Download do Módulo:\r\rArquivos Auxiliares (Durede)\r\r"
                          "Instale o Aplicativo ");
}

void AvisaArquivoNaoEncontrado()
{
    MessageBox(TextoArquivoNaoEncontrado(), QStringLiteral("ATENÇÃO"), MB_ICONINFORMATION | MB_OK);
}

CargaLista CarregaLista(orb::ds::ClientDataSet &cdsDados, const QString &LISTA, const TudmGeral *geral,
                        const QString &pastaTribunal, const QString &pastaDados)
{
    cdsDados.close();
    if (LISTA == u"20") {
        abreVazia(cdsDados, {"CODIGO", "DESCRICAO"});
        QStringList tipos;
        if (geral)
            geral->getListaTipoExtra(&tipos);
        for (const QString &t : tipos) {
            // Splits at the first "=": "12=A=B" gives "12" and "A=B". Without "=" the index is -1,
            // and both columns get the whole text.
            const qsizetype igual = t.indexOf(u'=');
            cdsDados.appendRecord({orb::Value(t.left(igual)), orb::Value(t.mid(igual + 1))});
        }
        // Merging turns the appended rows into original data, so they do not count as pending
        // changes.
        cdsDados.mergeChangeLog();
        cdsDados.first();
        return CargaLista::Carregada;
    }
    const QString nome = ArquivoDaLista(LISTA, geral);
    // The folder and the name are joined as they are, so pastaTribunal must end with a separator.
    if (!nome.isEmpty()
        && carregaArquivo(cdsDados, pastaTribunal + nome, {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")})) {
        cdsDados.setIndexFieldNames(QStringLiteral("CODIGO"));
        cdsDados.first();
        return CargaLista::Carregada;
    }
    const QList<ItemLista> embutida = ListaEmbutida(LISTA);
    if (embutida.isEmpty())
        return CargaLista::SemArquivo;
    abreVazia(cdsDados, {"CODIGO", "DESCRICAO"});
    for (const ItemLista &i : embutida)
        cdsDados.appendRecord({orb::Value(i.codigo), orb::Value(i.descricao)});
    cdsDados.mergeChangeLog();
    cdsDados.setIndexFieldNames(QStringLiteral("CODIGO"));
    cdsDados.first();
    // The copy goes to pastaDados while the load above reads pastaTribunal, so a later call finds
    // it only when both are the same folder.
    cdsDados.saveToFile(pastaDados + nome);
    return CargaLista::Carregada;
}

void FiltraLista(orb::ds::DataSet &cdsDados, const QString &codigo, const QString &descricao)
{
    if (!cdsDados.active())
        return;
    const bool comCodigo = !codigo.trimmed().isEmpty();
    const bool comDescricao = !descricao.trimmed().isEmpty();
    if (!comCodigo && !comDescricao) {
        cdsDados.setFiltered(false);
        cdsDados.onFilterRecord = nullptr;
    } else {
        const QString desc = descricao.toUpper();
        // Digits typed without the list's leading zeros find the code too ("1" finds "01").
        static const QRegularExpression digitos(QStringLiteral("^[0-9]+$")), zeros(QStringLiteral("^0+(?=[0-9])"));
        const auto semZeros = [](QString t) { return t.remove(zeros); };
        const bool numero = digitos.match(codigo).hasMatch();
        // The callback runs long after this function returns, so it captures the texts by copy. A
        // row must meet both conditions when both texts are given.
        cdsDados.onFilterRecord = [=](orb::ds::DataSet &d, bool &aceita) {
            const QString c = texto(d, QStringLiteral("CODIGO")).trimmed();
            aceita = (!comCodigo || c.startsWith(codigo) || (numero && semZeros(c).startsWith(semZeros(codigo))))
                     && (!comDescricao || texto(d, QStringLiteral("DESCRICAO")).trimmed().toUpper().contains(desc));
        };
        cdsDados.setFiltered(true);
        // The filter may already be on from an earlier search, so the rows are tested again
        // against the new callback.
        cdsDados.refilter();
    }
    cdsDados.first();
}

CargaLista CarregaSubelementos(orb::ds::ClientDataSet &cdsDados, const QString &arquivo, const QString &elemento,
                               bool &doElemento)
{
    // Set before loading, so that a failed load also leaves it false.
    doElemento = false;
    cdsDados.close();
    if (!carregaArquivo(cdsDados, arquivo,
                        {QStringLiteral("ELEMENTO"), QStringLiteral("SUB"), QStringLiteral("DESCRICAO")}))
        return CargaLista::SemArquivo;
    FiltraSubelementos(cdsDados, elemento, {}, {});
    // When no row belongs to the element, the filter is dropped and the whole file is shown, with
    // doElemento false. An empty elemento filters nothing, so the flag is then true whenever the
    // file has rows.
    doElemento = !cdsDados.isEmpty();
    if (!doElemento)
        FiltraSubelementos(cdsDados, {}, {}, {});
    return CargaLista::Carregada;
}

void FiltraSubelementos(orb::ds::DataSet &cdsDados, const QString &elemento, const QString &codigo,
                        const QString &descricao)
{
    if (!cdsDados.active())
        return;
    const bool comCodigo = !codigo.trimmed().isEmpty();
    // A typed code makes the description ignored, whereas FiltraLista combines the two. Codes are
    // compared here with their zeros, so "1" finds "10" but not "01".
    const bool comDescricao = !comCodigo && !descricao.trimmed().isEmpty();
    if (elemento.isEmpty() && !comCodigo && !comDescricao) {
        cdsDados.setFiltered(false);
        cdsDados.onFilterRecord = nullptr;
    } else {
        const QString desc = descricao.toUpper();
        cdsDados.onFilterRecord = [=](orb::ds::DataSet &d, bool &aceita) {
            aceita = (elemento.isEmpty() || texto(d, QStringLiteral("ELEMENTO")) == elemento)
                     && (!comCodigo || texto(d, QStringLiteral("SUB")).startsWith(codigo))
                     && (!comDescricao || texto(d, QStringLiteral("DESCRICAO")).toUpper().contains(desc));
        };
        cdsDados.setFiltered(true);
        cdsDados.refilter();
    }
    cdsDados.first();
}

} // namespace orb::cadastros
