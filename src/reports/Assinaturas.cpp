/*
 * Finds, fills in and stores the signatories of a report, three sides for each pair of entity and
 * annex. The choices live as rows of CdsAssinatura, which LocalizaAssinatura searches for both
 * reading and saving. The annex and type lists come from a JSON resource, and names, posts and
 * CPFs can be drawn from the entity's row in TABEMPRESA. ConfereAssinaturas is the check before
 * printing and opens the form when no choice exists yet.
 */
#include "reports/Assinaturas.h"

#include "core/BaseDados.h"
#include "core/FuncoesGerais.h"
#include "export/UdmGeral.h"
#include "reports/ModuloAnexo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using orb::Value;

// These texts end the field names (FAZ_ESQUERDA, NOME_CENTRO), and their order is that of the
// entries in LadosAssinatura, so neither can change on its own.
const char *const kLadosAssinatura[3] = {"ESQUERDA", "CENTRO", "DIREITA"};

namespace {

// Parsed once, on first use. Malformed JSON gives an empty object, and the lists built from it are
// then empty.
QJsonObject dados()
{
    static const QJsonObject o = [] {
        (void)TabelaAnexos(); // loads the resources of this folder
        QFile f(QStringLiteral(":/reports/assinaturas.json"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("assinaturas.json missing from the resources");
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return o;
}

QStringList lista(const QString &chave)
{
    QStringList r;
    for (const QJsonValue &v : dados().value(chave).toArray())
        r << v.toString();
    return r;
}

QString campo(const orb::ds::DataSet &d, const QString &nome) { return d.fieldByName(nome).asString(); }

} // namespace

QStringList ItensAnexoAssinatura(int exercicio)
{
    QStringList r = lista(QStringLiteral("anexos"));
    // Exercise 2023 gets the base list alone; 2024 and later get the extra annexes after it.
    if (exercicio >= 2024)
        r << lista(QStringLiteral("anexos2024"));
    return r;
}

// Keeps the JSON's order, because LadoDoTipo returns a type's position as its number and that
// number is what TIPO_ fields store. Reordering the entries would change the meaning of rows
// already saved.
QStringList TiposAssinatura()
{
    QStringList r;
    for (const QJsonValue &v : dados().value(QStringLiteral("tipos")).toArray())
        r << v.toObject().value(QStringLiteral("tipo")).toString();
    return r;
}

// The consolidated entry, numbered 0, comes first, but only if at least one entity exists. Entity
// 3 named CAMARA is listed as "3 - CAMARA" and paired with 3.
QList<QPair<QString, int>> ItensEmpresaAssinatura(orb::db::Connection &c)
{
    QList<QPair<QString, int>> r;
    const auto rs = c.query(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA") + DoCliente("", "WHERE")
                            + QStringLiteral(" ORDER BY EMPRESA"));
    if (rs.rows.empty())
        return r;
    r << qMakePair(QStringLiteral("0 - CONSOLIDADO"), 0);
    for (const auto &row : rs.rows)
        r << qMakePair(row[0].toString() + QStringLiteral(" - ") + row[1].toString(), int(row[0].toInt()));
    return r;
}

QString ChaveEmpresaAssinatura(int empresa) { return QString::number(empresa); }

// On success the cursor stays on the row found, and both callers depend on that to read or edit
// it. Codes are compared as text, so "01" does not match "1".
bool LocalizaAssinatura(orb::ds::DataSet &d, const QString &codEmp, const QString &anexo)
{
    if (!d.active())
        return false;
    // An empty annex code may come back from the file as a null value.
    for (d.first(); !d.eof(); d.next())
        if (campo(d, QStringLiteral("COD_EMPRESA")) == codEmp && campo(d, QStringLiteral("ANEXO")) == anexo)
            return true;
    return false;
}

// Moves the dataset's cursor. Without a stored row the three sides come back with their default
// values.
LadosAssinatura LadosDaAssinatura(orb::ds::DataSet &d, const QString &codEmp, const QString &anexo)
{
    LadosAssinatura r;
    if (!LocalizaAssinatura(d, codEmp, anexo))
        return r;
    for (int i = 0; i < 3; ++i) {
        const QString l = QString::fromLatin1(kLadosAssinatura[i]);
        r[i].faz = d.fieldByName(QStringLiteral("FAZ_") + l).asBoolean();
        r[i].nome = campo(d, QStringLiteral("NOME_") + l);
        r[i].cargo = campo(d, QStringLiteral("CARGO_") + l);
        r[i].cpf = campo(d, QStringLiteral("CPF_") + l);
        r[i].tipo = int(d.fieldByName(QStringLiteral("TIPO_") + l).value().toInt());
    }
    return r;
}

// Looks up the type's position, reads the entity's row and takes name and CPF from the columns
// ending in the type's prefixo and the post from the one ending in its sufixo. No value comes back
// for an unknown type, an entity code that is not a number or an entity without a row.
std::optional<LadoAssinatura> LadoDoTipo(orb::db::Connection &c, const QString &codEmp, const QString &tipo,
                                         const LadoAssinatura &atual)
{
    if (tipo.isEmpty())
        return std::nullopt;
    const QJsonArray tipos = dados().value(QStringLiteral("tipos")).toArray();
    int indice = -1;
    for (int i = 0; i < tipos.size(); ++i)
        if (tipos[i].toObject().value(QStringLiteral("tipo")).toString() == tipo)
            indice = i;
    // -1 means the type was not found, and the first entry of the list, position 0, fills in
    // nothing either.
    if (indice <= 0)
        return std::nullopt;
    bool ok = false;
    const int empresa = codEmp.toInt(&ok);
    if (!ok)
        return std::nullopt;
    const auto rs = c.query(QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = :EMPRESA") + DoCliente(""),
                            {{QStringLiteral("EMPRESA"), Value(empresa)}});
    if (rs.rows.empty())
        return std::nullopt;
    const QJsonObject t = tipos[indice].toObject();
    const QString prefixo = t.value(QStringLiteral("prefixo")).toString();
    const QString sufixo = t.value(QStringLiteral("sufixo")).toString();
    // A column the table does not have gives an empty text instead of an error.
    auto coluna = [&](const QString &nome) {
        const int i = rs.columnIndex(nome);
        return i < 0 ? QString() : rs.rows.front()[std::size_t(i)].toString();
    };
    // Starts from the current side so that its faz mark survives; the other four fields are
    // replaced.
    LadoAssinatura r = atual;
    r.nome = coluna(QStringLiteral("NOME_") + prefixo);
    r.cargo = coluna(QStringLiteral("CARGO_") + sufixo);
    r.cpf = coluna(QStringLiteral("CPF_") + prefixo);
    r.tipo = indice;
    return r;
}

void ConfirmaAssinaturas(ServicosGeral &servicos, const QString &codEmp, const QString &anexo,
                         const LadosAssinatura &lados)
{
    orb::ds::ClientDataSet &d = servicos.CdsAssinatura;
    // The save below writes the whole dataset, so the stored choices of other entities and annexes
    // must be loaded first.
    if (!d.active())
        servicos.CarregaAssinaturas();
    // One row for each entity and annex: an existing one is overwritten, otherwise a new one is
    // added.
    if (LocalizaAssinatura(d, codEmp, anexo))
        d.edit();
    else
        d.append();
    d.fieldByName(QStringLiteral("COD_EMPRESA")).setAsString(codEmp);
    d.fieldByName(QStringLiteral("ANEXO")).setAsString(anexo);
    for (int i = 0; i < 3; ++i) {
        const QString l = QString::fromLatin1(kLadosAssinatura[i]);
        d.fieldByName(QStringLiteral("FAZ_") + l).setAsBoolean(lados[i].faz);
        d.fieldByName(QStringLiteral("NOME_") + l).setAsString(lados[i].nome);
        d.fieldByName(QStringLiteral("CARGO_") + l).setAsString(lados[i].cargo);
        d.fieldByName(QStringLiteral("CPF_") + l).setAsString(lados[i].cpf);
        d.fieldByName(QStringLiteral("TIPO_") + l).setAsInteger(lados[i].tipo);
    }
    d.post();
    // Folds the pending changes into the data before the save, so the stored packet carries plain
    // rows and no change log.
    d.mergeChangeLog();
    dm->SAVE_XML_DB(d, ServicosGeral::ArquivoAssinaturas());
    MostraMensagem(QStringLiteral("Salvo com Sucesso!"), mtInformation);
}

// Gives a reference to one shared function, empty until the form's opener is assigned through it.
std::function<void(const QString &, const QString &)> &AbreAssinaturasDoAnexo()
{
    static std::function<void(const QString &, const QString &)> abre;
    return abre;
}

// Returns true when printing may go on, which includes the case where udmGeral does not exist.
bool ConfereAssinaturas(const QString &codEmp, const QString &anexo)
{
    if (!udmGeral)
        return true;
    bool definir = false;
    const std::function<void()> anterior = udmGeral->AbreAssinaturas;
    // For the length of the check, the request to open the form only sets a flag, so the form can
    // be opened below for this entity and annex. The handler refers to a local variable, so the
    // former one is put back on both ways out.
    udmGeral->AbreAssinaturas = [&definir] { definir = true; };
    bool ok = false;
    try {
        ok = udmGeral->VerificaAssinatura(codEmp, anexo);
    } catch (...) {
        udmGeral->AbreAssinaturas = anterior;
        throw;
    }
    udmGeral->AbreAssinaturas = anterior;
    // If the check passed, or failed without asking for the form, its answer stands.
    if (ok || !definir)
        return ok;
    // With no opener assigned, the former handler runs if there is one, and this print is refused.
    if (!AbreAssinaturasDoAnexo()) {
        if (anterior)
            anterior();
        return false;
    }
    AbreAssinaturasDoAnexo()(codEmp, anexo);
    // The form closed without choosing: nothing prints.
    return udmGeral->TemAssinatura(codEmp, anexo);
}
