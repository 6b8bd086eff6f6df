/*
 * Writes one of several fixed lists, of plan programmes, plan actions or vehicles, to a CSV file.
 * The number given to the constructor picks the list's entry from a JSON resource and, in SQL, the
 * statement to build. Inicia opens the list for the whole fiscal year and EscolheMesTexto reopens
 * it for one month; both set SDTINI and SDTFIM and end in abre. Exportar writes what is already
 * open, so one of them must run first. Conditions from filtro are joined into every statement by
 * table alias.
 */
#include "reports/ExportacaoCSV.h"

#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "core/JanelasComunsLogica.h"
#include "export/Formatacao.h"
#include "platform/db/Transacoes.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

// The data files of the reports, kept in this static library.
static void IniciaRecursosRelatorios() { Q_INIT_RESOURCE(RelatoriosDados); }

namespace {

QList<ItemExportacaoCSV> leItens()
{
    // Q_INIT_RESOURCE may not be used inside a namespace, which is why its helper stands outside
    // this one. Without the call the linker can drop a static library's resources, and the open
    // below would fail.
    IniciaRecursosRelatorios();
    QFile f(QStringLiteral(":/reports/data/exportacoes_csv.json"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("exportacoes_csv.json missing from the resources");
    QList<ItemExportacaoCSV> itens;
    // The position in the array, not the numero field, is what ExportacaoCSV looks up, so the
    // order must match the cases in SQL and RetornaSQL. A missing field becomes 0, an empty text
    // or false.
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject o = v.toObject();
        itens.append({o.value(QLatin1String("numero")).toInt(), o.value(QLatin1String("texto")).toString(),
                      o.value(QLatin1String("arquivo")).toString(), o.value(QLatin1String("mes")).toBool()});
    }
    return itens;
}

QString data(int dia, int mes, int ano) { return QDate(ano, mes, dia).toString(QStringLiteral("dd.MM.yyyy")); }

// The bond of each vehicle list: 'PRÓPRIO' or 'CEDIDO'; 'LOCADO'; all three.
QString vinculos(int numero)
{
    QStringList v;
    if (numero != 3)
        v << QStringLiteral("PRÓPRIO") << QStringLiteral("CEDIDO");
    if (numero != 2)
        v << QStringLiteral("LOCADO");
    QStringList c;
    for (const QString &s : v)
        c << QStringLiteral("V.VINCULO LIKE ") + QuotedStr(u'%' + s + u'%');
    // The brackets keep the OR together when RetornaSQL puts AND before it and another condition
    // after it. List 2 gives (V.VINCULO LIKE '%PRÓPRIO%' OR V.VINCULO LIKE '%CEDIDO%'), list 3 the
    // LOCADO test alone.
    return u'(' + c.join(QStringLiteral(" OR ")) + u')';
}

const char *const kCombustivel =
    "TRIM(CASE V.COMBUSTIVEL WHEN 'D' THEN 'DIESEL' WHEN 'A' THEN 'ALCOOL' WHEN 'G' THEN 'GASOLINA' "
    "WHEN 'F' THEN 'ALCOOL/GASOLINA' WHEN 'E' THEN 'ELETRICIDADE' WHEN 'H' THEN 'HIBRIDO' ELSE '' END) "
    "AS \"tipo_comb\", ";

const char *const kCedido = "V.VINCULO LIKE '%CEDIDO%'";

QString dataCessao(const QString &coluna)
{
    // A vehicle that is not ceded gets 99/99/9999. A ceded one without a date gets null, since
    // joining a null with || gives null.
    return QStringLiteral("CASE WHEN %1 THEN LPAD(EXTRACT(DAY FROM %2), 2, '0') || '/' || "
                          "LPAD(EXTRACT(MONTH FROM %2), 2, '0') || '/' || LPAD(EXTRACT(YEAR FROM %2), 4, '0') "
                          "ELSE '99/99/9999' END")
        .arg(QLatin1String(kCedido), coluna);
}

// The plan year k = ANOFIM - MEXER: 0 the fourth, 1 the third, 2 the second, 3 the first.
QString porAnoDoPlano(const QString &prefixo, const QString &sufixo, const QString &nome)
{
    // With ANOFIM 2025 and MEXER 2023 the difference is 2, so META and _INICIAL give
    // X.META2_INICIAL. A year outside the plan matches no WHEN and yields null, which SUM skips.
    QString s = QStringLiteral("CAST(SUM(CASE PC.ANOFIM - CAST(CADCLI.MEXER AS INTEGER)");
    for (int k = 0; k < 4; ++k)
        s += QStringLiteral(" WHEN %1 THEN X.%2%3%4").arg(k).arg(prefixo).arg(4 - k).arg(sufixo);
    return s + QStringLiteral(" END) AS NUMERIC(14,2)) AS \"") + nome + u'"';
}

} // namespace

const QList<ItemExportacaoCSV> &ExportacoesCSV()
{
    // Read on the first call and kept until the program ends. If leItens throws, the static stays
    // unset and the next call tries again.
    static const QList<ItemExportacaoCSV> itens = leItens();
    return itens;
}

QString MensagemVerifique(const QString &primeira) { return primeira + QStringLiteral("\n\rVerifique!"); }

ExportacaoCSV::ExportacaoCSV(int numero, Tdm &d) : lista(QStringLiteral("cds"), &d.Conexao), m_dm(d), m_numero(numero)
{
    const auto &itens = ExportacoesCSV();
    if (numero < 0 || numero >= itens.size())
        throw std::out_of_range("export number out of range");
    m_item = itens.at(numero);
    ARQUIVO_DOC = m_item.arquivo;
}

ExportacaoCSV::~ExportacaoCSV() { lista.cds.close(); }

orb::db::ClientCondition ExportacaoCSV::filtro(const QString &alias) const
{
    return m_dm.FiltraDB(alias, QStringLiteral("AND"));
}

void ExportacaoCSV::Inicia()
{
    const QString ano = m_dm.Cadcli ? m_dm.Cadcli->Exercicio() : QString();
    SDTINI = QStringLiteral("01.01.") + ano;
    SDTFIM = QStringLiteral("31.12.") + ano;
    abre();
}

// Only the first two characters count: "03" with fiscal year 2024 sets 01.03.2024 to 31.03.2024.
// An empty text keeps the current list. The dates change only after every test has passed, so a
// bad month throws with the old period and the open list untouched.
void ExportacaoCSV::EscolheMesTexto(const QString &texto)
{
    if (texto.isEmpty())
        return;
    bool okMes = false;
    bool okAno = false;
    const int mes = texto.left(2).toInt(&okMes);
    const int ano = (m_dm.Cadcli ? m_dm.Cadcli->Exercicio() : QString()).toInt(&okAno);
    if (!okMes || !okAno || mes < 1 || mes > 12)
        throw orb::ConversionError(QStringLiteral("Mês inválido: %1").arg(texto).toStdString());
    SDTINI = data(1, mes, ano);
    SDTFIM = data(orb::exporta::UltimoDiaMes(mes, ano), mes, ano);
    abre();
}

void ExportacaoCSV::abre()
{
    orb::TClientDataSet &c = lista.cds;
    // The dataset is closed before it gets new text. momento has to be declared before open and
    // live through it, as its scope is what holds the reading together.
    c.close();
    c.setCommandText(SQL());
    // The list's subqueries read one moment of the books.
    orb::db::LeituraDeUmMomento momento(m_dm.Conexao);
    c.open();
}

QString ExportacaoCSV::SQL() const
{
    // Lists 0 and 1 take the end of the fiscal year for themselves, so choosing a month does not
    // change them; SDTINI and SDTFIM act on the vehicle lists from RetornaSQL.
    switch (m_numero) {
    case 0: return sqlProgramas();
    case 1: return sqlAcoes();
    default: return RetornaSQL();
    }
}

// The columns every plan list starts with.
static QString cabecalhoPlano(const QString &tipo)
{
    // Seven columns with a comma at the end, so the caller must add more. They use CADCLI and
    // PPA_PROGRAMA, which its FROM must supply. sqlAcoes groups and sorts by column number, so a
    // column added here shifts those numbers.
    return QStringLiteral("%1 AS \"tipo_registro\", 'ORB' || CADCLI.EST AS \"tribunal\", 'i-Plan' AS \"grupo\", "
                          "'i-Plan Programas' AS \"formulario\", CAST(CADCLI.MEXER AS INTEGER) - 1 AS "
                          "\"ano_referencia\", CADCLI.CIDADE_IBGE AS \"codigo_ibge\", PPA_PROGRAMA.PROGRAMA AS "
                          "\"codigo_programa\", ")
        .arg(QuotedStr(tipo));
}

QString ExportacaoCSV::sqlProgramas() const
{
    const QString fim = QuotedStr(QStringLiteral("31.12.") + (m_dm.Cadcli ? m_dm.Cadcli->Exercicio() : QString()));
    // The left joins keep a programme without indicators: its indicator text and unit are null and
    // both values 0. arg binds to the one literal it follows, so fim reaches PPA_LISTA_METAS
    // alone.
    return QStringLiteral("SELECT ") + cabecalhoPlano(QStringLiteral("Programa"))
           + QStringLiteral("TABPROGRAMA.NOME AS \"descricao_programa\", A.DESCRICAO AS \"descricao_indicador\", "
                            "A.UNIDADE AS \"unidade_medida\", "
                            "CAST(COALESCE(A.INDICER_FINAL, 0) AS NUMERIC(14,2)) AS \"valor_estimado_indicador\", "
                            "CAST(COALESCE(A.INDICEF_FINAL, 0) AS NUMERIC(14,2)) AS \"valor_alcancado_indicador\" "
                            "FROM PPA_PROGRAMA "
                            "INNER JOIN CADCLI ON 1=1")
           + filtro(QStringLiteral("CADCLI"))
           + QStringLiteral(" INNER JOIN TABPROGRAMA ON TABPROGRAMA.PROGRAMA = PPA_PROGRAMA.PROGRAMA")
           + filtro(QStringLiteral("TABPROGRAMA"))
           + QStringLiteral(" LEFT JOIN PPA_METAS B ON B.CODPROG = PPA_PROGRAMA.CODPROG") + filtro(QStringLiteral("B"))
           + QStringLiteral(" LEFT JOIN PPA_LISTA_METAS('A', %1) A ON B.CODMETA = A.CODMETA "
                            "LEFT JOIN PPA_CADUNIMEDIDA U ON U.CODIGO = A.CODCADUNIMEDIDA")
                 .arg(fim)
           + filtro(QStringLiteral("U")) + QStringLiteral(" WHERE 1=1") + filtro(QStringLiteral("PPA_PROGRAMA"))
           + QStringLiteral(" ORDER BY PPA_PROGRAMA.CODPROG, A.CODMETA");
}

QString ExportacaoCSV::sqlAcoes() const
{
    const QString fim = QuotedStr(QStringLiteral("31.12.") + (m_dm.Cadcli ? m_dm.Cadcli->Exercicio() : QString()));
    // The grouping covers the seven header columns and the four texts after them, numbers 1 to 11;
    // the remaining four columns are sums. Sorting by 7 and 8 means by programme, then action. The
    // inner select leads from the liquidations through their commitments to the expense records
    // that share the action's classification, and COALESCE turns a missing sum into 0.
    return QStringLiteral("SELECT DISTINCT ") + cabecalhoPlano(QStringLiteral("Ação"))
           + QStringLiteral("A.PROJATIV AS \"codigo_acao\", A.NOMEPROJATIV AS \"descricao_acao\", "
                            "A.NOMEPROJATIV AS \"descricao_meta\", T.UNIDADE AS \"unidade_medida\", ")
           + porAnoDoPlano(QStringLiteral("META"), QStringLiteral("_INICIAL"), QStringLiteral("meta_fisica_estimada"))
           + QStringLiteral(", ")
           + porAnoDoPlano(QStringLiteral("META"), QStringLiteral("_FINAL"), QStringLiteral("meta_fisica_alcancada"))
           + QStringLiteral(", ")
           + porAnoDoPlano(QStringLiteral("ANO"), QStringLiteral("_FINAL"), QStringLiteral("dotacao_final"))
           + QStringLiteral(", CAST(COALESCE(SUM((SELECT SUM(L.VADEM) FROM VIEWLIQ L "
                            "INNER JOIN DESPES P ON P.PKEMP = L.PKEMP INNER JOIN DESDIS Q ON Q.FICHA = P.FICHA "
                            "WHERE Q.EMPRESA = B.EMPRESA AND Q.PODER = B.PODER AND Q.ORGAO = B.ORGAO "
                            "AND Q.FONGRUPO = B.FONGRUPO AND Q.FONCODIGO = B.FONCODIGO "
                            "AND Q.CATEGORIA = B.CATEGORIA AND Q.UNIDADE = B.UNIDADE AND Q.PROJATIV = B.PROJATIV "
                            "AND Q.PROGRAMA = PPA_PROGRAMA.PROGRAMA")
           + filtro(QStringLiteral("Q")) + filtro(QStringLiteral("P")) + filtro(QStringLiteral("L"))
           + QStringLiteral(")), 0) AS NUMERIC(14,2)) AS \"valor_liquidado\" "
                            "FROM PPA_PROGRAMA INNER JOIN CADCLI ON 1=1")
           + filtro(QStringLiteral("CADCLI"))
           + QStringLiteral(" INNER JOIN PPA_CADASTRO PC ON PC.CODLEI = PPA_PROGRAMA.CODLEI AND PC.MODULO = 'PPA'")
           + filtro(QStringLiteral("PC"))
           + QStringLiteral(" INNER JOIN PPA_ACOES B ON B.CODPROG = PPA_PROGRAMA.CODPROG") + filtro(QStringLiteral("B"))
           + QStringLiteral(" INNER JOIN PPA_LISTA_ACOES('A', %1) A ON A.CODACAO = B.CODACAO "
                            "LEFT JOIN PPA_ACOES_EXEC X ON X.CODACAO = B.CODACAO")
                 .arg(fim)
           + filtro(QStringLiteral("X")) + QStringLiteral(" LEFT JOIN TABPROJATIV T ON T.PROJATIV = B.PROJATIV")
           + filtro(QStringLiteral("T")) + QStringLiteral(" WHERE 1=1") + filtro(QStringLiteral("PPA_PROGRAMA"))
           + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 ORDER BY 7, 8");
}

QString ExportacaoCSV::RetornaSQL() const
{
    const QString ini = QuotedStr(SDTINI);
    const QString fim = QuotedStr(SDTFIM);
    // Every vehicle list starts with these columns and ends with the FROM and WHERE below the
    // switch. The pieces are plain text, so each must end as the next one needs: this one with a
    // comma, the last column of each case without.
    QString s = QStringLiteral("SELECT V.MODELO AS \"modelo\", V.PLACA AS \"placa\", V.RENAVAM AS \"renavam\", "
                               "V.ANO AS \"ano_fab\", V.ANOMOD AS \"ano_mod\", ");
    // The exit requisitions paid for the vehicle's plate (its cost centre's).
    const QString requisicoes =
        QStringLiteral("FROM ICADREQ I INNER JOIN REQUI R ON R.REQUI = I.REQUI") + filtro(QStringLiteral("R"))
        + QStringLiteral(" INNER JOIN CENTROCUSTO CC ON CC.PK_CENTROCUSTO = R.FK_CENTROCUSTO")
        + filtro(QStringLiteral("CC")) + QStringLiteral(" WHERE R.SAID = 'S' AND CC.PLACA = V.PLACA")
        + filtro(QStringLiteral("I"));
    // The reading comes from the latest requisition paid strictly before the date; REQUI and
    // PK_ICADREQ settle ties on one day. With none before it the result is 0, and for TIPO_ORB
    // 'Outros' it is 9999999. requisicoes ends in an open WHERE, so the date test goes on with
    // AND.
    const auto km = [&](const QString &antesDe, const QString &nome) {
        // Numbers, not texts: the file writes them with the decimal comma.
        return QStringLiteral("(CASE WHEN V.TIPO_ORB = 'Outros' THEN 9999999 ELSE COALESCE((SELECT FIRST 1 "
                              "COALESCE(I.KM, 0) ")
               + requisicoes + QStringLiteral(" AND R.DTPAG < ") + antesDe
               + QStringLiteral(" ORDER BY R.DTPAG DESC, R.REQUI DESC, I.PK_ICADREQ DESC), 0) END) AS \"") + nome
               + u'"';
    };
    switch (m_numero) {
    case 2:
        // An INATIVO value other than 0 to 3 gives an empty text. arg fills both %1 with the test
        // in kCedido, so a vehicle not ceded gets FALSO together with Não se Aplica.
        s += QLatin1String(kCombustivel)
             + QStringLiteral("TRIM(CASE V.INATIVO WHEN 0 THEN 'Ativo' WHEN 1 THEN 'Inativo' WHEN 2 THEN 'Parado' "
                              "WHEN 3 THEN 'Em manutenção' ELSE '' END) AS \"estado_conservacao\", "
                              "CADCLI.CID || '-' || CADCLI.EST AS \"localizacao\", "
                              "TRIM(CASE WHEN %1 THEN 'VERDADEIRO' ELSE 'FALSO' END) AS \"veiculo_cedido\", "
                              "TRIM(CASE WHEN %1 THEN D.NOME ELSE 'Não se Aplica' END) AS \"orgao_cessionario\", ")
                   .arg(QLatin1String(kCedido))
             + dataCessao(QStringLiteral("V.DTINI_CESSAO_ORB")) + QStringLiteral(" AS \"inicio_cessao\", ")
             + dataCessao(QStringLiteral("V.DTFIM_CESSAO_ORB")) + QStringLiteral(" AS \"fim_cessao\" ");
        break;
    case 3:
        s += QLatin1String(kCombustivel)
             + QStringLiteral("D.INSMF AS \"cnpj_cpf\", D.NOME AS \"nome_locador\", "
                              "CADCLI.CID || '-' || CADCLI.EST AS \"localizacao\", "
                              "COALESCE(V.VALOR_UNIT_MENSAL_ORB, 0) AS \"valor_unitario_mensal\", "
                              "TRIM(CASE WHEN V.MOTORISTA IS NOT NULL AND V.MOTORISTA <> '0' THEN 'VERDADEIRO' "
                              "ELSE 'FALSO' END) AS \"com_motorista\", "
                              "COALESCE(V.IDENTIFIC_ORB, 'CW-000000/00') AS \"codigo_cw\" ");
        break;
    default:
        // This case reads E.TIPOCOMB and so depends on the CADEST join, which is added further
        // down for number 4 alone; a new list sent through here needs that join too. The quantity
        // includes both end days of the period, as BETWEEN does.
        s += QStringLiteral("V.TIPO_ORB AS \"tipo_veiculo\", COALESCE(C.DESCR, TABEMPRESA.NOME) AS "
                            "\"orgao_localizacao\", CAST(CASE WHEN V.TIPO_ORB = 'Outros' THEN 999.99 ELSE "
                            "V.TANQUE END AS NUMERIC(14,2)) AS \"capacidade\", "
                            "COALESCE((SELECT SUM(I.QUAN2) ")
             + requisicoes + QStringLiteral(" AND R.DTPAG BETWEEN ") + ini + QStringLiteral(" AND ") + fim
             + QStringLiteral(
                 "), 0) AS \"qtde_abastecimento\", "
                 "TRIM(CASE E.TIPOCOMB WHEN 'D' THEN 'DIESEL' WHEN 'G' THEN 'GASOLINA' WHEN 'A' THEN 'ALCOOL' "
                 "ELSE '' END) AS \"combustivel_abastecimento\", ")
             + km(ini, QStringLiteral("km_inicial_mes")) + QStringLiteral(", ")
             + km(fim, QStringLiteral("km_final_mes")) + u' ';
        break;
    }
    // Left joins keep a vehicle that has no supplier, cost centre or destination. The entity comes
    // from the cost centre and, failing that, from the destination.
    s += QStringLiteral("FROM VEICULO V LEFT JOIN DESFOR D ON D.CODIF = V.CODIF_TERCEIRO") + filtro(QStringLiteral("D"))
         + QStringLiteral(" LEFT JOIN CENTROCUSTO C ON C.FK_VEICULO = V.PK_VEICULO") + filtro(QStringLiteral("C"))
         + QStringLiteral(" LEFT JOIN DESTINO T ON T.COD = V.DESTINO") + filtro(QStringLiteral("T"))
         + QStringLiteral(" LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = COALESCE(C.EMPRESA, T.EMPRESA)")
         + filtro(QStringLiteral("TABEMPRESA")) + QStringLiteral(" LEFT JOIN CADCLI ON 1=1")
         + filtro(QStringLiteral("CADCLI"));
    if (m_numero == 4)
        s += QStringLiteral(" LEFT JOIN CADEST E ON E.CADPRO = V.CADPRO") + filtro(QStringLiteral("E"));
    // A disposed vehicle stays listed while its disposal lies after the period: with DTBAIXA
    // 15.04.2024 it is in March's list, ending 31.03.2024, but not in April's. A null BAIXADO
    // counts as N.
    s += QStringLiteral(" WHERE (COALESCE(V.BAIXADO, 'N') = 'N' OR (V.BAIXADO = 'S' AND V.DTBAIXA > ") + fim
         + QStringLiteral(")) AND ") + vinculos(m_numero) + filtro(QStringLiteral("V"));
    return s;
}

ResultadoExportacaoCSV ExportacaoCSV::Exportar(const QString &pasta)
{
    const QString texto = pasta.trimmed();
    if (texto.isEmpty() || !QDir(texto).exists()) {
        MessageDlg(MensagemVerifique(QStringLiteral("Pasta não encontrada.")), mtInformation, mbOK);
        return ResultadoExportacaoCSV::PastaInvalida;
    }
    orb::TClientDataSet &c = lista.cds;
    // active() is asked first, so isEmpty() is not called on a list that was never opened or whose
    // opening failed.
    if (!c.active() || c.isEmpty()) {
        MessageDlg(MensagemVerifique(QStringLiteral("Nenhuma informação encontrada.")), mtInformation, mbOK);
        return ResultadoExportacaoCSV::SemDados;
    }
    const QString destino = PastaComSeparador(texto);
    const QString arquivo = ARQUIVO_DOC + QStringLiteral(".csv");
    // A file of an earlier export is not taken for this one's: the user decides.
    if (QFile::exists(destino + arquivo)
        && MessageDlg(QStringLiteral("O arquivo %1 já existe na pasta %2.\rDeseja substituí-lo?").arg(arquivo, destino),
                      mtConfirmation, mbYesNo, mbNo)
               != mrYes) {
        MessageDlg(QStringLiteral("Exportação não realizada: o arquivo %1 existente foi mantido.").arg(arquivo),
                   mtInformation, mbOK);
        return ResultadoExportacaoCSV::Mantido;
    }
    c.disableControls();
    c.first();
    // The controls must come back on even when the write fails; the exception then goes on to the
    // caller and the success message is not shown.
    try {
        m_dm.SaveToCSV(destino, arquivo, c);
    } catch (...) {
        c.enableControls();
        c.first();
        throw;
    }
    c.enableControls();
    c.first();
    MessageDlg(QStringLiteral("Dados exportados com sucesso!"), mtInformation, mbOK);
    return ResultadoExportacaoCSV::Exportado;
}
