/*
 * Produces the year's list of public works as a semicolon-separated Windows-1252 file, and prints
 * an annex of investments grouped by budget element. For the file, Planilha runs the query of
 * SQLObras, passes the columns through the small text helpers, joins them in the order of
 * Cabecalho and writes the finished text in one call. For the annex, Imprimir leaves the selection
 * in inherited fields and calls Imprime; PreparaDados hands those fields to AbreAnalitico, which
 * opens the query, lays the report out the first time and attaches its pipeline. Both queries bind
 * their dates as parameters and carry the conditions that filtro supplies.
 */
#include "reports/uDM_ANEXO_OBRAS.h"
#include "platform/base/GravadorArquivo.h"

#include "core/Dialogs.h"
#include "core/JanelasComunsLogica.h"
#include "platform/dataset/DataSetError.h"
#include "platform/db/Transacoes.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ClienteRelatorio.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <stdexcept>

using orb::ds::FieldType;

namespace {

const char *const kAviso = "Aviso";

// Planilha has a lambda of the same name that hides this function, which is why it calls it as
// ::aviso.
void aviso(const QString &texto, unsigned icone) { MessageBox(texto, QString::fromLatin1(kAviso), icone | MB_OK); }

} // namespace

// Tries the whole text in one go and falls back to single characters when the encoder reports an
// error or Qt offers no encoder for this code page.
QByteArray ParaWindows1252(const QString &texto)
{
    QStringEncoder todo("windows-1252");
    if (todo.isValid()) {
        // The call returns a lazy object, and storing it in a QByteArray is what runs the
        // conversion. With auto here, hasError would be asked before anything had been encoded.
        QByteArray b = todo(texto);
        if (!todo.hasError())
            return b;
    }
    // Character by character, so one foreign character costs only itself.
    QByteArray b;
    b.reserve(texto.size());
    for (const QChar c : texto) {
        // ASCII characters have the same byte values in Windows-1252, so they need no encoder.
        if (c.unicode() < 0x80) {
            b += char(c.unicode());
            continue;
        }
        // A new encoder for each character, because the error state stays set on an encoder and
        // would turn the characters after a foreign one into question marks too.
        QStringEncoder um("windows-1252");
        const QByteArray e = um.isValid() ? QByteArray(um(QString(c))) : QByteArray();
        // Without an encoder, U+00A0 to U+00FF still map directly, since Windows-1252 gives them
        // the same numbers: "ç" (U+00E7) becomes byte E7. The code page differs from Unicode
        // between 80 and 9F, so that range is left out and ends as "?".
        if (um.isValid() && !um.hasError() && e.size() == 1)
            b += e;
        else if (!um.isValid() && c.unicode() >= 0xA0 && c.unicode() <= 0xFF)
            b += char(c.unicode());
        else
            b += '?';
    }
    return b;
}

// Blanks around the text are dropped. The date must also exist in the calendar: "31.02.2022" has
// the right shape and still raises ConversionError.
QDate LeDataPonto(const QString &texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        throw orb::ConversionError(QStringLiteral("'%1' não é uma data válida").arg(texto).toStdString());
    return d;
}

// m_pipeline is built on cdsAnalitico.cds, so cdsAnalitico must stay declared before it in the
// class: members are initialised in order of declaration, not in the order of this list.
TDM_ANEXO_OBRAS::TDM_ANEXO_OBRAS(Tdm &d)
    : TModuloAnexo(QStringLiteral("TDM_ANEXO_OBRAS")), cdsObra(QStringLiteral("cdsObra"), &d.Conexao),
      cdsAnalitico(QStringLiteral("cdsAnalitico"), &d.Conexao), m_pipeline(cdsAnalitico.cds), m_dm(d)
{
}

TDM_ANEXO_OBRAS::~TDM_ANEXO_OBRAS()
{
    // The report belongs to the base class and outlives m_pipeline, a member of this class, so the
    // pointer is cleared before m_pipeline is destroyed.
    relatorio.pipeline = nullptr;
    cdsObra.cds.close();
    cdsAnalitico.cds.close();
}

// The condition is requested with AND as its joining word, so callers append it behind a condition
// that already stands in an ON or WHERE clause.
orb::db::ClientCondition TDM_ANEXO_OBRAS::filtro(const QString &alias) const
{
    return m_dm.FiltraDB(alias, QStringLiteral("AND"));
}

QString TDM_ANEXO_OBRAS::NomePadrao(const QString &exercicio)
{
    return QStringLiteral("Relacao-das-obras-realizadas-exercicio-com-Localizacao_DFAM_") + exercicio;
}

// The name Planilha falls back on when Arquivo is empty; the year 2022 gives a name ending in
// "_DFAM_2022.CSV".
QString TDM_ANEXO_OBRAS::NomePlanilha(const QString &exercicio)
{
    return NomePadrao(exercicio) + QStringLiteral(".CSV");
}

void TDM_ANEXO_OBRAS::DefineArquivo(const QString &caminhoCompleto)
{
    // Made absolute here, so a later change of the working directory does not move the output.
    // "/saida/lista.csv" leaves "/saida/" in Caminho and "lista.csv" in Arquivo.
    const QFileInfo f(caminhoCompleto);
    Caminho = PastaComSeparador(f.absolutePath());
    Arquivo = f.fileName();
}

// The names stand in the same order as the list of values in Planilha; a column added or moved
// here must be added or moved there as well.
QString TDM_ANEXO_OBRAS::Cabecalho()
{
    return QStringLiteral("numero_contrato;codigo_cw;orgao_responsavel;descricao_obra;status_obra;"
                          "localizacao_por_unico_ponto;latitude_inicial;longitude_inicial;latitude_final;"
                          "longitude_final;observacoes");
}

QString TDM_ANEXO_OBRAS::ContratoObra(const QString &contrato)
{
    if (contrato.size() >= 8)
        return contrato;
    // Pads on the left up to eight characters: "12/2022" becomes "00012/2022" and its last eight
    // are "012/2022". At most three zeros are added, so a text under five characters stays shorter
    // than eight.
    return (QStringLiteral("000") + contrato).right(8);
}

// The prefix is looked for anywhere in the text, so a number that already has it is not given a
// second one: "000123/22" becomes "CW-000123/22", which then passes unchanged.
QString TDM_ANEXO_OBRAS::CodigoCW(const QString &numeroorb)
{
    return numeroorb.contains(QLatin1String("CW-")) ? numeroorb : QStringLiteral("CW-") + numeroorb;
}

// Separators and line ends are deleted, not replaced or quoted, so "Rua A; B" becomes "Rua A B".
QString TDM_ANEXO_OBRAS::ValorColuna(const QString &valor)
{
    QString v = valor;
    v.remove(u';');
    v.remove(u'\r');
    v.remove(u'\n');
    return v;
}

// Cleans before cutting, so the 25 characters are counted on the text that is really written.
QString TDM_ANEXO_OBRAS::DescricaoObra(const QString &descricao) { return ValorColuna(descricao).left(25); }

// One row per work of the year: started or concluded in it, or named by a
// commitment (by the works' key SEQUENCIAL, as the monthly export joins them).
QString TDM_ANEXO_OBRAS::SQLObras(const QString &filtroObra, const QString &filtroEmpresa, const QString &filtroDespesa)
{
    // The company filter extends the ON clause and the commitment filter goes inside the EXISTS.
    // The works filter follows the closing bracket, so it narrows the whole OR group and not just
    // its last branch. EXISTS adds no rows, so a work with several commitments does not repeat. A
    // SITUACAO that is null or starts with anything but 2, 4, 5 or 6 reads EM ANDAMENTO.
    return QStringLiteral(
               "SELECT O.NUMERO || '/' || O.ANO AS CONTRATO, COALESCE(O.NUMEROORB, 'CW-000000/00') AS NUMEROORB, "
               "E.NOME, O.DESCRICAO, "
               "TRIM(CASE SUBSTRING(O.SITUACAO FROM 1 FOR 1) WHEN '2' THEN 'PARALISADA' WHEN '4' THEN 'NAO INICIADA' "
               "WHEN '5' THEN 'CANCELADA' WHEN '6' THEN 'CONCLUIDA' ELSE 'EM ANDAMENTO' END) AS SITUACAO, "
               "'VERDADEIRO' AS LOCALIZACAO, O.LAT_INICIAL, O.LAT_FINAL, O.LONG_INICIAL, O.LONG_FINAL, "
               "COALESCE(CAST(SUBSTRING(O.JUSTIFICATIVA FROM 1 FOR 1024) AS VARCHAR(1024)), 'NAO INFORMADO') AS OBS "
               "FROM CADOBRA O INNER JOIN TABEMPRESA E ON E.EMPRESA = O.EMPRESA")
           + filtroEmpresa
           + QStringLiteral(" WHERE (O.DATAINI BETWEEN :DTINI AND :DTFIM OR O.DATACON BETWEEN :DTINI AND :DTFIM "
                            "OR EXISTS (SELECT 1 FROM DESPES P WHERE P.CODOBRA = O.SEQUENCIAL")
           + filtroDespesa + QStringLiteral("))") + filtroObra + QStringLiteral(" ORDER BY O.SEQUENCIAL");
}

void TDM_ANEXO_OBRAS::Planilha(const QString &dtini, const QString &dtfim)
{
    // Both dates are read before anything else, so a malformed one raises ConversionError while
    // the existing file is still untouched.
    const QDate inicio = LeDataPonto(dtini);
    const QDate fim = LeDataPonto(dtfim);
    // The year is left out of the default name when there is no client record to take it from.
    QString nome = Arquivo.isEmpty() ? NomePlanilha(m_dm.Cadcli ? m_dm.Cadcli->Exercicio() : QString()) : Arquivo;
    // A chosen name without an extension gets one, "lista" becoming "lista.CSV"; an extension the
    // user typed is kept as it is.
    if (QFileInfo(nome).suffix().isEmpty())
        nome += QStringLiteral(".CSV");
    const QString caminho = Caminho + nome;
    // The wait window closes before any message, never under it.
    std::unique_ptr<PleaseWait> espera = dialogs().pleaseWait(QStringLiteral("Aguarde..."));
    // Hides the function of the same name, so the messages below cannot skip closing the wait
    // window.
    const auto aviso = [&espera](const QString &texto, unsigned icone) {
        espera.reset();
        ::aviso(texto, icone);
    };
    // The old list never stands for this run's.
    if (QFile::exists(caminho) && !QFile::remove(caminho)) {
        aviso(QStringLiteral("Não foi possível substituir o arquivo %1").arg(caminho), MB_ICONERROR);
        return;
    }
    orb::TClientDataSet &c = cdsObra.cds;
    // A run that ended early may have left the dataset open, and the new command is set on a
    // closed one.
    c.close();
    c.setCommandText(SQLObras(filtro(QStringLiteral("O")), filtro(QStringLiteral("E")), filtro(QStringLiteral("P"))));
    c.params().clear();
    // DTINI and DTFIM appear twice each in the statement, but one parameter is created for each
    // name.
    c.params().createParam(FieldType::Date, QStringLiteral("DTINI")).setValue(orb::Value(inicio));
    c.params().createParam(FieldType::Date, QStringLiteral("DTFIM")).setValue(orb::Value(fim));
    {
        // The list's subqueries read one moment of the books.
        orb::db::LeituraDeUmMomento momento(m_dm.Conexao);
        // Opened outside the try below, so a database error reaches the caller and is not reported
        // as a failed conversion.
        c.open();
    }
    if (c.isEmpty()) {
        aviso(QStringLiteral("Sem dados para exportar"), MB_ICONINFORMATION);
        return;
    }
    try {
        // The text is built completely in memory before the write, so an error while reading the
        // rows leaves no half-written list.
        QString texto = Cabecalho() + QStringLiteral("\r\n");
        // Coordinates with their column's decimals and the comma, as every ";" file writes numbers.
        const auto campo = [&](const char *n) { return TextoValorCSV(c.fieldByName(QString::fromLatin1(n)).value()); };
        for (c.first(); !c.eof(); c.next()) {
            // Fetched by name, so the order here is that of Cabecalho and not that of the SELECT,
            // which lists both latitudes before the longitudes.
            const QStringList valores = {ContratoObra(campo("CONTRATO")),
                                         CodigoCW(campo("NUMEROORB")),
                                         campo("NOME"),
                                         DescricaoObra(campo("DESCRICAO")),
                                         campo("SITUACAO"),
                                         campo("LOCALIZACAO"),
                                         campo("LAT_INICIAL"),
                                         campo("LONG_INICIAL"),
                                         campo("LAT_FINAL"),
                                         campo("LONG_FINAL"),
                                         campo("OBS")};
            QStringList linha;
            for (const QString &v : valores)
                linha << ValorColuna(v);
            texto += linha.join(u';') + QStringLiteral("\r\n");
            dialogs().processEvents();
        }
        const QByteArray bytes = ParaWindows1252(texto);
        orb::GravadorArquivo::Grava(caminho, bytes);
    } catch (const orb::ds::EAbort &) {
        // Passed on without a message. This handler and the next must stay ahead of the last one,
        // which takes any std::exception.
        throw;
    } catch (const orb::FileWriteError &falha) {
        // Which file and why (a full disk, no rights); the earlier file stays.
        aviso(QStringLiteral("Não foi possível gravar o arquivo %1:\r%2.")
                  .arg(QDir::toNativeSeparators(falha.caminho()), falha.motivo()),
              MB_ICONERROR);
        return;
    } catch (const std::exception &) {
        aviso(QStringLiteral("Aconteceu um erro desconhecido durante a conversão da tabela para o Ms-Excel"),
              MB_ICONERROR);
        return;
    }
    c.close();
    aviso(QStringLiteral("Arquivo ") + nome + QStringLiteral(" exportado com sucesso!"), MB_ICONINFORMATION);
}

void TDM_ANEXO_OBRAS::Planilha()
{
    // Both dates must be valid for the period to count; with one of them missing, the whole year
    // is listed, for example 01.01.2022 to 31.12.2022.
    if (dtIni.isValid() && dtFim.isValid()) {
        Planilha(dtIni.toString(QStringLiteral("dd.MM.yyyy")), dtFim.toString(QStringLiteral("dd.MM.yyyy")));
        return;
    }
    const QString ano = Exercicio();
    Planilha(QStringLiteral("01.01.") + ano, QStringLiteral("31.12.") + ano);
}

// --- The printed annex ----------------------------------------------------------

void TDM_ANEXO_OBRAS::AbreAnalitico(const QString &dtFim, const QString &Vinc, const QString &Ving,
                                    const QString &CodEnt)
{
    QString fim = dtFim.trimmed();
    // Takes off one pair of quotes, so '31.12.2021' in quotes becomes the bare ten characters. The
    // size test keeps a single quote mark, which both starts and ends the text, from passing as a
    // pair.
    if (fim.size() >= 2 && fim.startsWith(u'\'') && fim.endsWith(u'\''))
        fim = fim.mid(1, fim.size() - 2);
    const QDate data = LeDataPonto(fim);
    orb::TClientDataSet &c = cdsAnalitico.cds;
    c.close();
    c.params().clear();
    c.params().createParam(FieldType::Date, QStringLiteral("DTFIM")).setValue(orb::Value(data));
    QStringList w;
    const QString entidade = CodEnt.trimmed();
    // Other codes must be whole integers: "03" is bound as 3, while "3A" raises ConversionError.
    if (!entidade.isEmpty() && entidade != QLatin1String("00")) {
        bool ok = false;
        const int e = entidade.toInt(&ok);
        if (!ok)
            throw orb::ConversionError(QStringLiteral("'%1' não é um código de entidade").arg(entidade).toStdString());
        w << QStringLiteral("SUMARIO_INVESTIMENTOS.EMPRESA = :EMPRESA");
        c.params().createParam(FieldType::Integer, QStringLiteral("EMPRESA")).setAsInteger(e);
    }
    // The column name also serves as the parameter name, because arg replaces both %1 marks:
    // VINGRUPO gives "SUMARIO_INVESTIMENTOS.VINGRUPO = :VINGRUPO".
    for (const auto &[coluna, valor] :
         {std::pair{QStringLiteral("VINGRUPO"), Ving}, std::pair{QStringLiteral("VINCODIGO"), Vinc}})
        if (!valor.trimmed().isEmpty()) {
            w << QStringLiteral("SUMARIO_INVESTIMENTOS.%1 = :%1").arg(coluna);
            c.params().createParam(FieldType::String, coluna).setAsString(valor);
        }
    c.setCommandText(QStringLiteral("SELECT CATEC, CFPRO, CODLO, NEMPG, DATAE, INCORPORAVEL, USOCOMUM, VADEM, APAGAR, "
                                    "PRODU, SUBSTRING(CATEC FROM 8 FOR 2) AS ELEMENTO, B.NOME AS ELEMENTONOME "
                                    "FROM SUMARIO_INVESTIMENTOS(:DTFIM) "
                                    "INNER JOIN TABELEMENTO B ON B.ELEMENTO = SUBSTRING(CATEC FROM 8 FOR 2)")
                     + filtro(QStringLiteral("B"))
                     + (w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND ")))
                     + QStringLiteral(" ORDER BY 11, 1, 2, 3, 4, 5"));
    c.open();
    // Laid out once, on the first query: the spreadsheet needs no report.
    if (!m_montado)
        montaRelatorio();
    // Running montaRelatorio a second time would add its labels, fields and group to the same
    // report again.
    m_montado = true;
    relatorio.pipeline = &m_pipeline;
    // The layout is built once but the client name can change between runs, so it is set again
    // here, with the client record's name standing in for a blank cboent.
    if (auto *l = relatorio.find<orb::report::Label>(QStringLiteral("cli")))
        l->text = cboent.trimmed().isEmpty() ? LeClienteRelatorio(m_dm).nome : cboent;
}

void TDM_ANEXO_OBRAS::montaRelatorio()
{
    using namespace orb::report;
    Report &r = relatorio;
    r.orientation = QPageLayout::Landscape;
    const double w = LarguraUtil();
    const QString formato = QStringLiteral("#,0.00;-#,0.00");

    Font negrito;
    negrito.bold = true;
    Band &h = r.pageHeader;
    h.height = 44;
    auto &anexo = h.addLabel({0, 0, w, 6}, QStringLiteral("ANEXO OBRAS"));
    anexo.font = negrito;
    anexo.alignment = Qt::AlignHCenter;
    h.addLabel(
         {0, 6, w, 5},
         QStringLiteral("Relação Discriminada, com localização, das obras realizadas no exercício e da aquisição"))
        .alignment = Qt::AlignHCenter;
    h.addLabel({0, 11, w, 5},
               QStringLiteral(
                   "de equipamentos, veículos, máquinas, motores e do material permanente, com respectivos valores"))
        .alignment = Qt::AlignHCenter;
    h.addLabel({0, 16, w, 5}, QStringLiteral("Resolução nº 1.605/2007")).alignment = Qt::AlignHCenter;
    auto &cli = h.addLabel({0, 22, w - 40, 5}, QString());
    // AbreAnalitico finds the label by this name, so the two must change together.
    cli.name = QStringLiteral("cli");
    cli.font = negrito;
    // The address and CNPJ line: the frame fills it from the client's header.
    h.addLabel({0, 27, w - 40, 5}, QString()).name = QStringLiteral("ppEND_CGC");
    h.addSystem({w - 40, 22, 40, 5}, SystemKind::PageNumber, QStringLiteral("Página %1")).alignment = Qt::AlignRight;
    // Columns: programme, unit, class, commitment, date, amounts.
    const double xs[] = {0, 40, 58, 88, 106, 126, 156, 186, 216, 246};
    // PRODU takes what is left to the right of 246: a width of 277 leaves 31. When 10 or less
    // would remain, it gets a fixed 30.
    const double larg = (w - xs[9]) > 10 ? w - xs[9] : 30;
    Font cab;
    cab.bold = true;
    cab.pointSize = 8;
    const auto titulo = [&](double x, double y, double largura, const QString &t) {
        auto &l = h.addLabel({x, y, largura, 5}, t);
        l.font = cab;
        l.alignment = Qt::AlignHCenter;
    };
    titulo(xs[0], 38, 40, QStringLiteral("Funcional Progrática"));
    titulo(xs[1], 38, 18, QStringLiteral("Local"));
    titulo(xs[2], 38, 30, QStringLiteral("Categoria Econômica"));
    titulo(xs[3], 38, 18, QStringLiteral("Empenho"));
    titulo(xs[4], 38, 20, QStringLiteral("Data"));
    // Captions at 33 and 28 sit above the column headings at 38 and are 60 wide because they span
    // two columns of 30.
    titulo(xs[5], 33, 60, QStringLiteral("Empenhos"));
    titulo(xs[5], 38, 30, QStringLiteral("Empenhado"));
    titulo(xs[6], 38, 30, QStringLiteral("A Pagar"));
    titulo(xs[7], 28, 60, QStringLiteral("Valores Pagos"));
    titulo(xs[7], 33, 60, QStringLiteral("Referência - Até o Mês"));
    titulo(xs[7], 38, 30, QStringLiteral("Incorporáveis"));
    titulo(xs[8], 38, 30, QStringLiteral("De Uso Comun"));
    h.addLine({0, 43.5, w, 0.5});

    Band &d = r.detail;
    d.height = 5;
    d.addField({xs[0], 0.5, 40, 4.5}, QStringLiteral("CFPRO"));
    d.addField({xs[1], 0.5, 18, 4.5}, QStringLiteral("CODLO"));
    d.addField({xs[2], 0.5, 30, 4.5}, QStringLiteral("CATEC"));
    d.addField({xs[3], 0.5, 18, 4.5}, QStringLiteral("NEMPG"));
    d.addField({xs[4], 0.5, 20, 4.5}, QStringLiteral("DATAE"));
    // The order places the amounts: entry i stands at xs[5 + i], so VADEM falls under "Empenhado"
    // at 126 and USOCOMUM under "De Uso Comun" at 216. The totals use the same list.
    const char *const valores[] = {"VADEM", "APAGAR", "INCORPORAVEL", "USOCOMUM"};
    for (int i = 0; i < 4; ++i)
        d.addField({xs[5 + i], 0.5, 29, 4.5}, QString::fromLatin1(valores[i]), formato).alignment = Qt::AlignRight;
    auto &produ = d.addRichText({xs[9], 0.5, larg, 4.5}, QString(), RichText::Format::Plain);
    produ.field = QStringLiteral("PRODU");
    produ.font.pointSize = 7;
    // A commitment with nothing to show is not printed.
    d.beforePrint = [](Band &b, const ReportContext &ctx) {
        // One non-zero amount is enough to show the row, a negative one included. These are the
        // same four fields that are totalled, so a hidden row takes nothing away from the totals.
        // The lambda captures nothing because it is kept in the report and runs after this method
        // has returned.
        bool algum = false;
        for (const char *v : {"VADEM", "APAGAR", "INCORPORAVEL", "USOCOMUM"})
            algum = algum || !ctx.value(QString::fromLatin1(v)).toDecimal().isZero();
        b.visible = algum;
    };
    // Puts the four totals under their columns, for the group passed in or, with a null pointer,
    // for the whole report. It refers to local variables, so it must not be kept beyond this
    // method.
    const auto somas = [&](Band &b, const Group *g) {
        for (int i = 0; i < 4; ++i) {
            auto &t = b.addTotal({xs[5 + i], 0.5, 29, 4.5}, QString::fromLatin1(valores[i]), formato, g);
            t.alignment = Qt::AlignRight;
            t.font = negrito;
        }
    };
    Group &g = r.addGroup(QStringLiteral("ELEMENTO"));
    g.footer.height = 6;
    g.footer
        .addCalc({0, 0.5, xs[5] - 2, 4.5},
                 [](const ReportContext &ctx) {
                     return orb::Value(QStringLiteral("Elemento: ") + ctx.value(QStringLiteral("ELEMENTO")).toString()
                                       + u' ' + ctx.value(QStringLiteral("ELEMENTONOME")).toString());
                 })
        .font = negrito;
    somas(g.footer, &g);
    r.summary.height = 7;
    r.summary.addLine({0, 0, w, 0.5});
    r.summary.addLabel({0, 1, xs[5] - 2, 5}, QStringLiteral("TOTAIS")).font = negrito;
    somas(r.summary, nullptr);
    MontaAssinaturas(r.summary, 14);
    // Lets the totals and signatures print in a period without rows as well.
    r.summaryWhenEmpty = true;
    r.noDataText = QStringLiteral("Sem Movimento no Período");
}

void TDM_ANEXO_OBRAS::Imprimir(const QString &dtIni, const QString &dtFim, const QString &Vinc, const QString &Ving,
                               const QString &CodEnt)
{
    Q_UNUSED(dtIni);
    QString fim = dtFim.trimmed();
    if (fim.size() >= 2 && fim.startsWith(u'\'') && fim.endsWith(u'\''))
        fim = fim.mid(1, fim.size() - 2);
    // The parameter hides the inherited field of the same name, hence this->. The fields must be
    // filled before Imprime, because PreparaDados takes the selection from them and not from
    // arguments.
    this->dtFim = LeDataPonto(fim);
    vCodigo = Vinc;
    vGrupo = Ving;
    codemp = CodEnt;
    Imprime();
}

bool TDM_ANEXO_OBRAS::PreparaDados()
{
    // The date goes back to text because AbreAnalitico takes text. If dtFim was never set, its
    // text is empty and LeDataPonto raises ConversionError.
    AbreAnalitico(dtFim.toString(QStringLiteral("dd.MM.yyyy")), vCodigo, vGrupo, codemp);
    // True even when the query found no rows; the report has its own text for that case.
    return true;
}
