/*
 * Gives the export and its reports their common data: revenue codes and entities filtered by
 * client, the name and address that head a report, the signatures and the list of extra types. The
 * two client data sets only receive their SQL here, and whoever uses them opens them. Signatures
 * live in an XML file that is loaded again at each check: VerificaAssinatura asks TemAssinatura,
 * which loads the file and leaves CdsAssinatura filtered on the rows it looked for. The extra
 * types come from a JSON resource read once.
 */
#include "export/ServicosGeral.h"

#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/ClasseCadcli.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QVariant>

using orb::Value;
using orb::ds::FieldType;

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one. Without the
// call, a resource linked in from a static library may not be registered.
static void iniciaRecursosExporta() { Q_INIT_RESOURCE(exporta); }

namespace {

// The revenue codes and the entities of the client (-1: every row).
QString sqlREC(int cliente)
{
    // Each table alias gets its own client condition; the connector depends on where it lands,
    // WHERE to open the clause, AND inside a join or after an existing WHERE.
    const auto f = [cliente](const char *alias, const char *conector) {
        return FiltroClienteDB(cliente, QLatin1String(alias), QLatin1String(conector));
    };
    // The second half adds the deductions with the first digit of the code replaced by 9:
    // "1234.56.78.90" becomes "9234567890", short form "92345678". UNION drops rows that come out
    // identical, and ORDER BY 1 sorts the joined result by CODRE.
    return QStringLiteral(
               "SELECT DISTINCT REPLACE(R.CODRE, '.', '') AS CODRE, SUBSTRING(REPLACE(R.CODRE, '.', '') FROM 1 "
               "FOR 8) AS CODRE_CURTO, R.COD_ORB, R.EXP_ORB FROM RECDIS R ")
           + f("R", "WHERE")
           + QStringLiteral(" UNION "
                            "SELECT DISTINCT '9' || SUBSTRING(REPLACE(D.CODRE, '.', '') FROM 2 FOR 11) AS CODRE, "
                            "SUBSTRING('9' || SUBSTRING(REPLACE(D.CODRE, '.', '') FROM 2 FOR 11) FROM 1 FOR 8) AS "
                            "CODRE_CURTO, D.COD_ORB, R.EXP_ORB FROM RECORC_DEDUCOES D "
                            "INNER JOIN RECDIS R ON R.FICHA = D.FICHA")
           + f("R", "AND") + QStringLiteral(" INNER JOIN RECTAB T ON T.CODRE = D.CODRE") + f("T", "AND")
           + QStringLiteral(" WHERE R.EXTRA = 'N' AND D.CODRE_REF LIKE '9510%' AND T.VALIDO = 'S' ") + f("D", "AND")
           + QStringLiteral(" ORDER BY 1");
}

QString sqlEntidade(int cliente)
{
    return QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP, CODLO_ORB FROM TABEMPRESA")
           + FiltroClienteDB(cliente, QString(), QStringLiteral("WHERE"));
}

struct TipoExtra {
    QString codigo, texto;
};

// Filled at the first call and kept for the rest of the run. If the resource does not open, the
// list stays empty and lookups simply find nothing.
const QList<TipoExtra> &tiposExtra()
{
    static const QList<TipoExtra> tipos = [] {
        QList<TipoExtra> t;
        // Has to come before the ":/" path is opened.
        iniciaRecursosExporta();
        QFile f(QStringLiteral(":/export/tipos_extra.json"));
        if (f.open(QIODevice::ReadOnly)) {
            for (const auto &v : QJsonDocument::fromJson(f.readAll()).array()) {
                // Each element is a pair, code first and text second; a missing part reads as an
                // empty text.
                const QJsonArray par = v.toArray();
                t.append({par.at(0).toString(), par.at(1).toString()});
            }
        }
        return t;
    }();
    return tipos;
}

} // namespace

// Prepares the commands without opening anything. The connection is also kept for
// Retorna_Entidade, which queries it directly, so it must still be alive then.
ServicosGeral::ServicosGeral(orb::db::Connection *conexao, int cliente)
    : CdsAssinatura(QStringLiteral("CdsAssinatura")), sqlEmpresa(QStringLiteral("sqlEmpresa")),
      cdsREC(orb::DataSetTrio::Kind{QStringLiteral("REC"), orb::ds::poIncFieldProps}, conexao),
      cdsEntidade(orb::DataSetTrio::Kind{QStringLiteral("Entidade"), orb::ds::poIncFieldProps}, conexao),
      m_conexao(conexao)
{
    sqlEmpresa.setConnection(conexao);
    cdsREC.cds.setCommandText(sqlREC(cliente));
    cdsREC.cds.setIndexFieldNames(QStringLiteral("CODRE"));
    cdsEntidade.cds.setCommandText(sqlEntidade(cliente));
}

// Closes each data set before its command changes and leaves it closed, so rows of the former
// client cannot linger and the next opening reads the new one. The index set in the constructor is
// not touched.
void ServicosGeral::DefineClienteServicos(int cliente)
{
    cdsREC.cds.close();
    cdsREC.cds.setCommandText(sqlREC(cliente));
    cdsEntidade.cds.close();
    cdsEntidade.cds.setCommandText(sqlEntidade(cliente));
}

QString ServicosGeral::TituloAssinaturas() { return TituloComVersao(QStringLiteral("Tribunal de Dazaru - CORVÁLIA")); }

void ServicosGeral::CaptionForm(QObject *NameForm) const
{
    // Set by property name, so a plain QObject pointer is enough and no window class is needed
    // here.
    if (NameForm)
        NameForm->setProperty("windowTitle", TituloAssinaturas());
}

// Answers one header field, named in upper or lower case. The entity's own data is used when its
// row has "T" in MNOME, otherwise the client's; the city comes from the client in both cases. An
// unknown field name gives an empty text.
QString ServicosGeral::Retorna_Entidade(const QString &Campo, int Entidade)
{
    // The entity and the client's row of the client the program works for
    // (the reports ask before any run has named it).
    const int cliente = orb::InterceptSettings::currentClient();
    // The query object is reused from call to call, so it is closed before it gets new SQL.
    sqlEmpresa.close();
    sqlEmpresa.setSQL(QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = :EMPRESA")
                      + FiltroClienteDB(cliente, QString(), QStringLiteral("AND")));
    sqlEmpresa.paramByName(QStringLiteral("EMPRESA")).setValue(Value(Entidade));
    sqlEmpresa.open();

    QString sqlCliente = QStringLiteral("SELECT CLNT1, ENDERE, CID FROM CADCLI");
    orb::db::Params p;
    // A negative client number means no filter by DB; the first row returned is then the one used.
    if (cliente >= 0) {
        sqlCliente += QStringLiteral(" WHERE DB = :DB");
        p.push_back({QStringLiteral("DB"), Value(cliente)});
    }
    const orb::db::ResultSet cli = m_conexao->query(sqlCliente, p);
    auto doCliente = [&](const char *coluna) {
        return cli.isEmpty() ? QString() : cli.value(0, QString::fromLatin1(coluna)).toString();
    };

    QString nome, endereco, cnpj;
    // The empty test comes first, so no field is read when the entity has no row.
    const bool propria =
        !sqlEmpresa.isEmpty() && sqlEmpresa.fieldByName(QStringLiteral("MNOME")).asString() == QLatin1String("T");
    if (propria) {
        nome = sqlEmpresa.fieldByName(QStringLiteral("NOME")).asString();
        endereco = sqlEmpresa.fieldByName(QStringLiteral("ENDERECO")).asString();
        cnpj = sqlEmpresa.fieldByName(QStringLiteral("CGC")).asString();
    } else {
        nome = doCliente("CLNT1");
        endereco = doCliente("ENDERE");
    }
    const QString campo = Campo.toUpper();
    if (campo == QLatin1String("NOME"))
        return nome;
    if (campo == QLatin1String("ENDERECO"))
        return endereco;
    if (campo == QLatin1String("CIDADE"))
        return doCliente("CID");
    if (campo == QLatin1String("CNPJ"))
        return cnpj;
    return {};
}

QString ServicosGeral::ArquivoAssinaturas()
{
    // The name is joined on directly, so the folder text has to end with its separator.
    return RetornaCaminho(QStringLiteral("D")) + QStringLiteral("ASSINATURA_RELATORIO_ORBQZ.XML");
}

// Reloads the signatures from disk, so changes saved since the last check are seen. A missing file
// is first created empty, and both cases end in the same load.
void ServicosGeral::CarregaAssinaturas()
{
    const QString arquivo = ArquivoAssinaturas();
    // TemAssinatura leaves its filter on; it is taken off here so that an old predicate does not
    // act on the newly loaded rows.
    CdsAssinatura.setFiltered(false);
    CdsAssinatura.onFilterRecord = {};
    CdsAssinatura.close();
    if (!dm->XML_DB_EXISTE(arquivo)) {
        if (!CdsAssinatura.active()) {
            // The fields are defined once; a later call that finds the file missing again reuses
            // them instead of adding them twice.
            if (CdsAssinatura.fieldCount() == 0) {
                CdsAssinatura.addField(QStringLiteral("COD_EMPRESA"), FieldType::String, 6);
                CdsAssinatura.addField(QStringLiteral("ANEXO"), FieldType::String, 10);
                for (const char *lado : {"ESQUERDA", "CENTRO", "DIREITA"}) {
                    const QString l = QString::fromLatin1(lado);
                    CdsAssinatura.addField(QStringLiteral("FAZ_") + l, FieldType::Boolean);
                    CdsAssinatura.addField(QStringLiteral("NOME_") + l, FieldType::String, 200);
                    CdsAssinatura.addField(QStringLiteral("CARGO_") + l, FieldType::String, 200);
                    CdsAssinatura.addField(QStringLiteral("CPF_") + l, FieldType::String, 20);
                }
                // The role kinds come after the three sides in the file.
                for (const char *lado : {"ESQUERDA", "CENTRO", "DIREITA"})
                    CdsAssinatura.addField(QStringLiteral("TIPO_") + QString::fromLatin1(lado), FieldType::Integer);
            }
            CdsAssinatura.createDataSet();
        }
        dm->SAVE_XML_DB_VAZIO(CdsAssinatura, arquivo);
        CdsAssinatura.close();
    }
    dm->LOAD_XML_DB(CdsAssinatura, arquivo);
}

// Looks for rows of this annex first and, if there are none, for rows of the entity without an
// annex. The filter that matched stays on, so the caller finds CdsAssinatura at the signature to
// print.
bool ServicosGeral::TemAssinatura(const QString &CodEMP, const QString &CodAnexo)
{
    CarregaAssinaturas();
    // The entity as a number, written back without leading zeros.
    bool ok = false;
    // The zeros in front let a blank entity count as 0 instead of failing. "0012" and "12" both
    // give the key "12", while "AB" ends in the ConversionError.
    const int n = CodEMP.trimmed().rightJustified(4, u'0').toInt(&ok);
    if (!ok)
        throw orb::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(CodEMP).toStdString());
    const QString chave = QString::number(n);
    // A predicate, not a filter text joined from the arguments.
    auto filtra = [this, chave](const QString &anexo) {
        // Key and annex are captured by value because the predicate stays in the data set after
        // this method returns.
        CdsAssinatura.onFilterRecord = [chave, anexo](orb::ds::DataSet &d, bool &aceita) {
            aceita = d.fieldByName(QStringLiteral("COD_EMPRESA")).asString() == chave
                     && d.fieldByName(QStringLiteral("ANEXO")).asString() == anexo;
        };
        // Switched off and on again so that the second search is filtered by the new predicate.
        CdsAssinatura.setFiltered(false);
        CdsAssinatura.setFiltered(true);
        CdsAssinatura.first();
        return !CdsAssinatura.isEmpty();
    };
    return filtra(CodAnexo) || filtra(QString());
}

// True means that the report may go ahead, with signatures or without them; false means that the
// user chose to define them now.
bool ServicosGeral::VerificaAssinatura(const QString &CodEMP, const QString &CodAnexo)
{
    if (TemAssinatura(CodEMP, CodAnexo))
        return true;
    // No check of the conversion is needed: TemAssinatura has already thrown for a text that is
    // not a number. A blank entity gives 0 and is shown as "00".
    const QString chave = QString::number(CodEMP.trimmed().toInt());
    const int n = chave.toInt();
    DialogMessage m;
    m.icon = MsgIcon::Question;
    m.caption = QStringLiteral("Definir Assinaturas?");
    // Named as the user sees the entity everywhere else: the consolidated "00".
    m.text = QStringLiteral("Relatório sem Assinatura definida para a Entidade: \"")
             + (n == 0 ? QStringLiteral("00") : chave) + QStringLiteral("\" \r")
             + QStringLiteral("Deseja definir as assinaturas agora?\r\rObs.: Caso escolha \"NÃO\" o relatório será "
                              "apresentado sem as assinaturas.");
    m.buttons = mbYesNo;
    m.defaultButton = mbNo;
    // Any answer other than Yes, such as closing the question, prints the report unsigned.
    if (dialogs().show(m) != mbYes)
        return true;
    // The hook that opens the signature window may be unset; the report is held back all the same.
    if (AbreAssinaturas)
        AbreAssinaturas();
    return false;
}

// Appends "code=text" lines after whatever the list already holds; a null list is ignored.
void ServicosGeral::getListaTipoExtra(QStringList *lista) const
{
    if (!lista)
        return;
    for (const TipoExtra &t : tiposExtra())
        lista->append(t.codigo + QLatin1Char('=') + t.texto);
}

QString ServicosGeral::searchTipoExtra(const QString &name) const
{
    // Without this test an empty name would be padded to "00" and looked up as a code.
    if (name.trimmed().isEmpty())
        return {};
    // Codes are matched with two digits, so "5" finds "05"; a longer name is compared as it is.
    const QString codigo = name.rightJustified(2, QLatin1Char('0'));
    for (const TipoExtra &t : tiposExtra())
        if (t.codigo == codigo)
            return t.texto;
    return {};
}
