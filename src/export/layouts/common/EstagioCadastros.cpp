/*
 * Fills VIDUDE_FORNECEDOR and VIDUDE_CONCILIA for one reference "mm.yyyy" per call. Both methods
 * query their source rows first, then open one EscritaAtomica that spans the delete of the month's
 * rows, the inserts and the final Confirma, so a failure in between leaves the earlier staging as
 * it was. A whole month replaces its own rows, while a partial period only adds to them. A failure
 * inside that write becomes an entry in the error list and a false result, but EAbort goes on to
 * the caller. Both restart the counter vRegistros and the progress display when there are rows to
 * walk.
 */
#include "export/Formatacao.h"
#include "export/layouts/common/ModuloAnual.h"
#include "platform/dataset/DataSetError.h"
#include "platform/db/FbError.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

// The two registers the court receives from staging tables: the suppliers,
// each sent once in the year under the month that first met it, and the bank
// reconciliation, kept as sent for each month. Every entity keeps its own
// staging, so one entity's export never takes another's rows away.

namespace orb::exporta {

namespace {

using orb::Value;
using orb::db::Params;

// These literals hold UTF-8 bytes and go through u8() at the point of use, since the accents of
// kSolucaoEntidade would be garbled by fromLatin1. kFolha is plain ASCII, which is why it can be
// read as Latin-1 below. Accented text added here must take the u8() way.
const char *const kSolucaoFornecedor = "INFORME NO MODULO DAZARU MENU CADASTROS AUXILIARES, 3-FORNECEDORES";
const char *const kSolucaoEntidade = "*INFORME NO MODULO DAZARU MENU PARAMETROS 5-SISTEMA >> 2-INFORMAÇÕES DA ENTIDADE";
const char *const kFolha = "FOLHA (INTERNO)";

QString u8(const char *s) { return QString::fromUtf8(s); }

// Commitments of the payroll classifications, on the classification columns
// or on the former classification code, with the commitment's alias; with
// the contributions by sub-element where the layout counts them.
QString condicaoFolha(const QString &p, bool porDesdobro)
{
    // The arguments are SQL expressions, not values, so the same rule serves both the separate
    // columns and the pieces cut from the former code. The first parenthesis opened here is closed
    // by the last character appended, which keeps the optional OR branches inside the group when
    // the caller puts AND in front.
    auto regra = [porDesdobro](const QString &cat, const QString &grp, const QString &ele, const QString &sub) {
        return QStringLiteral("((%1 = '3' AND %2 = '1' AND %3 IN ('01','03','04','05','10','11','16','92')) "
                              "OR (%1 = '3' AND %2 = '3' AND %3 IN ('18','46','48'))")
                   .arg(cat, grp, ele)
               + (porDesdobro ? QStringLiteral(" OR (%1 = '3' AND %2 = '3' AND %3 = '08' AND %4 IN ('53','56')) "
                                               "OR (%1 = '3' AND %2 = '3' AND %3 = '36' AND %4 = '07')")
                                    .arg(cat, grp, ele, sub)
                              : QString())
               + u')';
    };
    // The former code is cut at fixed positions counted from 1, dots included. For "3.1.90.11.01"
    // position 1 gives '3', position 3 gives '1', positions 8-9 give '11' and 11-12 give '01', so
    // it matches the first branch as category 3, group 1, element 11.
    const QString ant = p + QStringLiteral(".CATEC_ANT");
    return QStringLiteral("(")
           + regra(p + QStringLiteral(".CATEGORIA"), p + QStringLiteral(".GRUPO"), p + QStringLiteral(".ELEMENTO"),
                   p + QStringLiteral(".DESDOBRO"))
           + QStringLiteral(" OR ")
           + regra(QStringLiteral("SUBSTRING(%1 FROM 1 FOR 1)").arg(ant),
                   QStringLiteral("SUBSTRING(%1 FROM 3 FOR 1)").arg(ant),
                   QStringLiteral("SUBSTRING(%1 FROM 8 FOR 2)").arg(ant),
                   QStringLiteral("SUBSTRING(%1 FROM 11 FOR 2)").arg(ant))
           + QStringLiteral(")");
}

// First and last day of the month of a reference "mm.yyyy".
std::pair<QDate, QDate> mesDaReferencia(const QString &ref)
{
    // Only characters 0-1 and 3-6 are read: "02.2024" gives month 2 and year 2024, hence 1 and 29
    // February.
    bool okMes = false, okAno = false;
    const int mes = ref.mid(0, 2).toInt(&okMes);
    const int ano = ref.mid(3, 4).toInt(&okAno);
    // Months 13 and 14 are refused here too, so a caller that must know of them asks Geral().Mes()
    // instead. Both callers parse the reference before their try block, so this error reaches
    // their own caller and not the error list.
    if (!okMes || !okAno || mes < 1 || mes > 12)
        throw orb::ConversionError(QStringLiteral("'%1' não é uma referência válida").arg(ref).toStdString());
    return {QDate(ano, mes, 1), QDate(ano, mes, UltimoDiaMes(mes, ano))};
}

// What makes a staged reconciliation item the same item: its entity and
// reference (the query's), account, kind, date, document and amount.
QString chaveItemConciliacao(const QString &banco, const QString &agencia, const QString &conta, const QString &tipo,
                             const QDate &data, const QString &cheque, const QString &documento,
                             const orb::Decimal &valor)
{
    // Text is trimmed so that blank padding from a fixed-width column does not make two keys out
    // of one item, and the amount is written with two decimals so that 10.5 and 10.50 agree. The
    // unit separator keeps neighbouring fields apart: "12" then "3" must not equal "1" then "23".
    return QStringList{banco.trimmed(),     agencia.trimmed(),          conta.trimmed(),
                       tipo.trimmed(),      data.toString(Qt::ISODate), cheque.trimmed(),
                       documento.trimmed(), valor.toString(u'.', 2)}
        .join(QChar(0x1f));
}

// Blanks alone count as missing, but a value that is present comes back untrimmed.
QString ouPadrao(const QString &valor, const QString &padrao) { return valor.trimmed().isEmpty() ? padrao : valor; }

// A period short of its whole month (months 13 and 14 are whole): its
// staging adds to what the month's full runs staged and sent, never takes
// any of it away.
bool periodoParcial(const TudmGeral &g)
{
    // 1 to 30 April is whole, 1 to 15 April is partial, and 1 January to 31 March is partial as
    // well because the two months differ. For months 13 and 14 the dates are not looked at.
    return g.Mes() <= 12
           && (g.DtIni.day() != 1 || g.DtFim.day() != g.DtFim.daysInMonth() || g.DtIni.month() != g.DtFim.month());
}

// Why a staging failed, in Portuguese; the engine's own words only as a detail.
QString motivoFalha(const std::exception &e)
{
    // This wording stays for exceptions that do not come from the database layer.
    QString motivo = QStringLiteral("FALHA INESPERADA");
    // The cast finds the database error only because the handlers catch by reference; a copy taken
    // as std::exception would lose the derived type and its kind.
    if (const auto *f = dynamic_cast<const orb::db::FbError *>(&e)) {
        using K = orb::db::FbError::Kind;
        switch (f->kind()) {
        case K::DuplicateKey: motivo = QStringLiteral("REGISTRO EM DUPLICIDADE NA TABELA DE ENVIO"); break;
        case K::LockConflict: motivo = QStringLiteral("REGISTROS EM USO POR OUTRA TRANSAÇÃO"); break;
        case K::ConnectionLost: motivo = QStringLiteral("A CONEXÃO COM O BANCO DE DADOS FOI PERDIDA"); break;
        case K::MissingObject: motivo = QStringLiteral("O BANCO DE DADOS ESTÁ DESATUALIZADO"); break;
        case K::Transliteration: motivo = QStringLiteral("CARACTERE NÃO ACEITO PELO BANCO DE DADOS"); break;
        default:
            // A refused check constraint has no case of its own above, so it is recognised by its
            // engine code before falling back to the general wording.
            motivo = f->hasCode(orb::db::gds::check_constraint)
                         ? QStringLiteral("O BANCO DE DADOS RECUSOU UM DOS VALORES")
                         : QStringLiteral("ERRO NO BANCO DE DADOS");
            break;
        }
    }
    // The engine's message may span several lines: simplified() folds it into one, and the cut at
    // 150 characters keeps the entry short.
    return motivo + QStringLiteral(" (DETALHE: ") + QString::fromUtf8(e.what()).simplified().left(150) + u')';
}

} // namespace

// Checks the supplier register, then stages the reference's suppliers that no remaining row of the
// entity holds yet. Faults in the data are reported and lower StatusFornecedores to "0", but they
// neither stop the loop nor keep the row out, and the result is still true. False means that the
// write itself failed.
bool TdmGeralAnual::GRAVA_Fornecedores(const QString &REFERENCIA)
{
    TudmGeral &g = Geral();
    orb::db::Connection &c = *m_ctx.conexao;
    g._lblStatusCaption = QStringLiteral("10. GRAVANDO ... FORNECEDORES");
    const QString titulo = QStringLiteral("FORNECEDORES");
    // Reporting does not throw, so one run can list many faults. The status is only ever lowered
    // here, so a later good supplier does not clear an earlier fault.
    auto erro = [&](const QString &id, const QString &texto, const QString &solucao) {
        g.ESCREVE_ERRO(10, titulo, id, texto, solucao);
        g.StatusFornecedores = QStringLiteral("0");
    };

    // Every entity must be a supplier of its own (it receives transfers).
    const Consulta entidades(
        c, QStringLiteral("SELECT DISTINCT E.CGC, E.NOME FROM TABEMPRESA E WHERE (E.TIPO IN (1, 2) "
                          "OR COALESCE(E.CGC, '') NOT IN (SELECT COALESCE(X.CGC, '') FROM "
                          "TABEMPRESA X WHERE X.TIPO IN (1, 2)")
               + g.FiltroCliente(QStringLiteral("X")) + QStringLiteral("))") + g.FiltroCliente(QStringLiteral("E")));
    // The query takes the entities of TIPO 1 and 2, and another entity only when its CGC is not
    // one of theirs, since one supplier record then serves both. CGC and INSMF are compared as
    // stored, so both must be written with the same punctuation.
    for (int i = 0; i < entidades.linhas(); ++i) {
        const QString cgc = entidades.texto(i, QStringLiteral("CGC"));
        const Value n =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM DESFOR WHERE INSMF = :CGC") + g.FiltroCliente(QString()),
                     {{QStringLiteral("CGC"), Value(cgc)}});
        if (n.toInt() == 0)
            erro(cgc, u8("FORNECEDOR NÃO CADASTRADO [") + entidades.texto(i, QStringLiteral("NOME")) + u']',
                 u8("FAÇA O CADASTRO NO MODULO DAZARU MENU CADASTROS AUXILIARES, 3-FORNECEDORES"));
    }

    // Blank identifiers are left out, or they would all fall into one group and be reported as a
    // duplicate of nothing. The loop over the month's suppliers reports them one by one instead.
    const Consulta duplos(
        c, QStringLiteral("SELECT INSMF, COUNT(*) AS TOT FROM DESFOR WHERE COALESCE(TRIM(INSMF), '') <> '' ")
               + g.FiltroCliente(QString()) + QStringLiteral(" GROUP BY INSMF HAVING COUNT(*) > 1 ORDER BY 2, 1"));
    for (int i = 0; i < duplos.linhas(); ++i)
        erro(duplos.texto(i, QStringLiteral("INSMF")), QStringLiteral("FORNECEDOR EM DUPLICIDADE"),
             u8("INFORME NESSE MESMO MÓDULO EM UTILITÁRIOS > ACERTA CADASTRO DUPLICADOS"));

    // The reference's own month, also when an export of a later month stages
    // January: suppliers first met after January go out with their month.
    const auto [primeiro, ultimo] = mesDaReferencia(REFERENCIA);
    const int mes = primeiro.month();
    // Both dates are spliced into the statement's text as SQL literals and not bound, which lets
    // the end date appear in several subqueries without a parameter for each.
    const QString inicio = TudmGeral::DataSQL(primeiro);
    const QString fim = TudmGeral::DataSQL(ultimo);

    // A new year starts the entity's staging over: rows of another year (a
    // database carried over) go. This year's months stay, each replaced only
    // by a full run of its own month, or the next month would send their
    // suppliers again.
    if (mes == 1 && !periodoParcial(g))
        c.execute(QStringLiteral("DELETE FROM VIDUDE_FORNECEDOR WHERE EMPRESA = :EMPRESA AND REF NOT LIKE :ANO")
                      + g.FiltroCliente(QString()),
                  {{QStringLiteral("EMPRESA"), Value(g.Empresa)},
                   {QStringLiteral("ANO"), Value(QStringLiteral("%.") + m_ctx.exercicio)}});

    // The month's suppliers: those of the commitments up to the month's end
    // and those the month's journal names, plus the payroll in January.
    const QString colunas = QStringLiteral("F.INSMF, F.NOME, F.CODIF, F.ENDER, F.NUMERO, F.BAIRRO, F.CEP, F.TELEF, "
                                           "F.CEPCI, F.UF");
    // A template for the table alias: arg() replaces both %1 at once, with D in the first subquery
    // and QD in the payroll one. The % that closes '3211%' survives because no digit follows it.
    const QString orcamentario = QStringLiteral("(%1.EXTRA = 'N' OR %1.BALCO LIKE '3211%')");
    // Each supplier asks the commitments' index on the supplier for one of
    // its own, rather than every commitment of the year looking up its
    // supplier ("+ 0": nearly every commitment is up to the month's end, so
    // the date's index must not be the one chosen).
    QString sql =
        QStringLiteral("SELECT ") + colunas
        + QStringLiteral(" FROM DESFOR F WHERE EXISTS (SELECT 1 FROM DESPES P INNER JOIN DESDIS D ON D.FICHA = P.FICHA")
        + g.FiltroCliente(QStringLiteral("D")) + QStringLiteral(" WHERE P.CODIF = F.CODIF")
        + g.FiltroCliente(QStringLiteral("P")) + QStringLiteral(" AND P.DATAE + 0 <= ") + fim + QStringLiteral(" AND ")
        + orcamentario.arg(QStringLiteral("D")) + QStringLiteral(" AND P.VADEM <> 0 ")
        + g.FiltroEmpresa(QStringLiteral("D.EMPRESA")) + QStringLiteral(")")
        + g.FiltroCliente(QStringLiteral("F"))
        // A supplier with payroll commitments of its own is the payroll's,
        // unless it is of kind 01 or 02.
        + QStringLiteral(" AND (F.CODTIP IN ('01', '02') OR NOT EXISTS (SELECT 1 FROM DESPES Q INNER JOIN DESDIS QD ON "
                         "QD.FICHA = Q.FICHA")
        + g.FiltroCliente(QStringLiteral("QD")) + QStringLiteral(" WHERE Q.CODIF = F.CODIF")
        + g.FiltroCliente(QStringLiteral("Q")) + QStringLiteral(" AND Q.DATAE + 0 <= ") + fim
        + QStringLiteral(" AND Q.VADEM <> 0 AND ") + orcamentario.arg(QStringLiteral("QD")) + QStringLiteral(" AND ")
        + condicaoFolha(QStringLiteral("Q"), m_regras.folhaPorDesdobro) + g.FiltroEmpresa(QStringLiteral("QD.EMPRESA"))
        + QStringLiteral("))")
        // The journal's: each supplier asks the journal's index on its
        // identifier for a row of the month, rather than every row of the
        // month looking up its supplier.
        + QStringLiteral(" UNION SELECT ") + colunas
        + QStringLiteral(
            " FROM DESFOR F WHERE COALESCE(TRIM(F.INSMF), '') <> '' AND EXISTS (SELECT 1 FROM CONDIA_ORB E "
            "WHERE E.FORN_IDENT = F.AUDESP_NUMERO AND E.DATAE BETWEEN ")
        + inicio + QStringLiteral(" AND ") + fim + g.FiltroEmpresa(QStringLiteral("E.UG"))
        + g.FiltroCliente(QStringLiteral("E")) + QStringLiteral(")") + g.FiltroCliente(QStringLiteral("F"));
    // Stays empty outside January, because the :EMPRESA marker exists only in the branch added
    // below.
    Params params;
    if (mes == 1) {
        // A UNION matches columns by position, so these ten values must follow the order of
        // colunas. The code 0 in third place is how the loop recognises the payroll row, and the
        // NULL city and state are filled from the client's. A column added to colunas needs its
        // counterpart here.
        sql +=
            QStringLiteral(" UNION SELECT '00.000.000/0000-00', 'FOLHA DE PAGAMENTO', 0, "
                           "COALESCE(NULLIF(TRIM(E.ENDERECO), ''), 'SEM ENDERECO'), '000', "
                           "COALESCE(NULLIF(TRIM(E.BAIRRO), ''), 'SEM BAIRRO'), COALESCE(NULLIF(TRIM(E.CEP), ''), "
                           "'00000000'), COALESCE(NULLIF(TRIM(E.FONE), ''), '0000-0000'), NULL, NULL FROM TABEMPRESA E "
                           "WHERE E.EMPRESA = :EMPRESA")
            + g.FiltroCliente(QStringLiteral("E"));
        params.push_back({QStringLiteral("EMPRESA"), Value(g.Empresa)});
    }
    // Positions 3 and 1 are CODIF and INSMF. The order matters beyond looks: when two suppliers
    // share an identifier, the one with the lower code is met first and is the one staged.
    sql += QStringLiteral(" ORDER BY 3, 1");
    const Consulta lista(c, sql, params);
    if (lista.vazia())
        return true;

    // The client's city and state stand for a supplier's missing ones.
    const Consulta cliente(c, QStringLiteral("SELECT FIRST 1 CID, EST FROM CADCLI")
                                  + g.FiltroCliente(QString(), QStringLiteral("WHERE")));
    // Row 0 may be read only if the query found one. Without a client row both defaults stay
    // empty, and a supplier lacking city or state is then reported in the loop.
    const QString cidadeCliente = cliente.vazia() ? QString() : cliente.texto(0, QStringLiteral("CID"));
    const QString ufCliente = cliente.vazia() ? QString() : cliente.texto(0, QStringLiteral("EST"));

    // Set only once there are rows to stage; with an empty list the flag keeps the value it had.
    g.ARQUIVOEXPORTAR = true;
    vRegistros = 0;
    g.Progresso1(false, false, lista.linhas());

    try {
        // From here to Confirma the delete and the inserts stand or fall together. Leaving the
        // block by an exception discards them.
        EscritaAtomica escrita(c);
        const Params chave = {{QStringLiteral("REF"), Value(REFERENCIA)},
                              {QStringLiteral("EMPRESA"), Value(g.Empresa)}};
        // A partial period adds to what the month's full runs staged and sent.
        if (!periodoParcial(g))
            c.execute(QStringLiteral("DELETE FROM VIDUDE_FORNECEDOR WHERE REF = :REF AND EMPRESA = :EMPRESA")
                          + g.FiltroCliente(QString()),
                      chave);
        QSet<QString> enviados;
        // Read after the delete above, so a full run sees the entity's other months while a
        // partial one also sees its own. A supplier staged under "01.2024" is therefore not staged
        // again under "03.2024". The query has no filter on the year and relies on the January
        // clean-up for that.
        const Consulta ja(c,
                          QStringLiteral("SELECT CPFCNPJ FROM VIDUDE_FORNECEDOR WHERE EMPRESA = :EMPRESA")
                              + g.FiltroCliente(QString()),
                          {{QStringLiteral("EMPRESA"), Value(g.Empresa)}});
        for (int i = 0; i < ja.linhas(); ++i)
            enviados.insert(ja.texto(i, QStringLiteral("CPFCNPJ")));
        // Prepared once and executed for each new supplier. The client number goes into the text
        // through %1, while the other values are bound row by row.
        auto insercao = c.prepare(QStringLiteral("INSERT INTO VIDUDE_FORNECEDOR (DB, EMPRESA, CPFCNPJ, REF, NOME, "
                                                 "ENDERECO, NUMERO, BAIRRO, CEP, FONE, TIPO, UF, "
                                                 "CIDADE) VALUES (%1, :EMPRESA, :CPFCNPJ, :REF, :NOME, :ENDERECO, "
                                                 ":NUMERO, :BAIRRO, :CEP, :FONE, :TIPO, :UF, "
                                                 ":CIDADE)")
                                      .arg(g.Cliente));

        for (int i = 0; i < lista.linhas(); ++i) {
            const QString insmf = lista.texto(i, QStringLiteral("INSMF")).trimmed();
            const QString nome = lista.texto(i, QStringLiteral("NOME"));
            const QString codigo = lista.texto(i, QStringLiteral("CODIF"));
            // Code 0 comes from the January payroll row. It switches the key and the advice of the
            // city and state errors to the entity's own data, since there is no supplier record to
            // correct.
            const bool folha = codigo == QLatin1String("0");
            const QString cidade = ouPadrao(lista.texto(i, QStringLiteral("CEPCI")), cidadeCliente);
            const QString uf = ouPadrao(lista.texto(i, QStringLiteral("UF")), ufCliente);
            const QString chaveLocal = folha ? QString::fromLatin1(kFolha) : codigo;
            const QString solucaoLocal = u8(folha ? kSolucaoEntidade : kSolucaoFornecedor);

            // The chain reports only the first fault of the three, so a blank identifier is not
            // also reported as too short. The limit of 14 is the length of a CPF with its
            // punctuation; a punctuated CNPJ has 18 characters.
            if (insmf.isEmpty())
                erro(codigo, QStringLiteral("CPF/CNPJ DO FORNECEDOR INVALIDO"), u8(kSolucaoFornecedor));
            else if (nome.trimmed().isEmpty())
                erro(codigo, QStringLiteral("NOME DO FORNECEDOR INVALIDO"), u8(kSolucaoFornecedor));
            else if (insmf.size() < 14)
                erro(codigo, QStringLiteral("CPF/CNPJ DO FORNECEDOR INVALIDO"), u8(kSolucaoFornecedor));
            if (cidade.trimmed().isEmpty())
                erro(chaveLocal, QStringLiteral("CIDADE DO FORNECEDOR INVALIDO"), solucaoLocal);
            if (uf.trimmed().isEmpty())
                erro(chaveLocal, QStringLiteral("UF DO FORNECEDOR INVALIDO"), solucaoLocal);

            // The kind follows from the punctuated length, 14 characters for a person and
            // otherwise a company. It may still become "3" below, when there is no identifier at
            // all.
            QString tipo = insmf.size() == 14 ? QStringLiteral("1") : QStringLiteral("2");
            // The payroll row's identifier is a constant of the query and not a registered number,
            // so its check digits are not tested.
            if (!folha) {
                bool valido = true;
                if (tipo == QLatin1String("1")) {
                    // The checker keeps the number it was given, so it must be set before Valid()
                    // is asked, for each supplier anew.
                    m_ctx.xml->EvCheckCPF1.setCPF(insmf);
                    valido = m_ctx.xml->EvCheckCPF1.Valid();
                } else if (insmf.size() == 18) {
                    m_ctx.xml->EvCheckCNPJ1.setCNPJ(insmf);
                    valido = m_ctx.xml->EvCheckCNPJ1.Valid();
                }
                if (!valido)
                    erro(codigo, QStringLiteral("CPF/CNPJ DO FORNECEDOR INVALIDO"), u8(kSolucaoFornecedor));
            }
            QString documento;
            // The target width depends on the kind: a CPF is formatted to 11 places and a CNPJ to
            // 14.
            if (!LimpaTexto(insmf).isEmpty()) {
                documento = FormataCodigo(insmf, tipo == QLatin1String("1") ? 11 : 14);
            } else {
                // With no usable identifier the supplier's own code takes its place, under kind
                // "3". The row is staged all the same, although the blank identifier has been
                // reported above.
                documento = FormataCodigo(LimpaTexto(codigo), 14);
                tipo = QStringLiteral("3");
            }
            // Blank names were reported above and are skipped here. "PADARIA 1" has 9 characters
            // and is reported, "PADARIA 12" has 10 and passes.
            if (!nome.trimmed().isEmpty() && nome.trimmed().size() < 10)
                erro(codigo, QStringLiteral("NOME DO FORNECEDOR INVALIDO, DEVE TER NO MINIMO 10 CARACTERES"),
                     u8(kSolucaoFornecedor));

            // The checks above run even for a supplier staged in an earlier month, so its faults
            // show up in each month that lists it. Only the insert is skipped, both for those and
            // for a second record with the same document in this list.
            if (!enviados.contains(documento)) {
                insercao->clearParams();
                insercao->setParams({
                    {QStringLiteral("EMPRESA"), Value(g.Empresa)},
                    {QStringLiteral("CPFCNPJ"), Value(documento)},
                    {QStringLiteral("REF"), Value(REFERENCIA)},
                    {QStringLiteral("NOME"), Value(LimpaTexto(nome))},
                    {QStringLiteral("ENDERECO"), Value(ouPadrao(LimpaTexto(lista.texto(i, QStringLiteral("ENDER"))),
                                                                QStringLiteral("NAO INFORMADO")))},
                    {QStringLiteral("NUMERO"),
                     Value(ouPadrao(SoNumeros(lista.texto(i, QStringLiteral("NUMERO"))), QStringLiteral("0")))},
                    {QStringLiteral("BAIRRO"), Value(ouPadrao(LimpaTexto(lista.texto(i, QStringLiteral("BAIRRO"))),
                                                              QStringLiteral("NAO INFORMADO")))},
                    {QStringLiteral("CEP"),
                     Value(ouPadrao(SoNumeros(lista.texto(i, QStringLiteral("CEP"))), QStringLiteral("00000000")))},
                    {QStringLiteral("FONE"), Value(ouPadrao(LimpaTexto(lista.texto(i, QStringLiteral("TELEF"))),
                                                            QStringLiteral("NAO INFORMADO")))},
                    {QStringLiteral("TIPO"), Value(tipo)},
                    {QStringLiteral("UF"), Value(LimpaTexto(uf))},
                    {QStringLiteral("CIDADE"), Value(LimpaTexto(cidade))},
                });
                insercao->execute();
                enviados.insert(documento);
            }
            // Counts the rows walked, including those already staged, to keep step with the total
            // given to Progresso1.
            ++vRegistros;
            g.Avanca();
        }
        // Must stay the last step of the block: whatever throws before it leaves the month's
        // earlier rows in place.
        escrita.Confirma();
    } catch (const orb::ds::EAbort &) {
        throw; // a stop: the staging is undone with the run
    } catch (const std::exception &e) {
        // Nothing of the reference changed: the earlier staging stands.
        erro(REFERENCIA,
             u8("FALHA AO GRAVAR OS FORNECEDORES DA REFERÊNCIA ") + REFERENCIA + QStringLiteral(": ") + motivoFalha(e),
             u8("EXPORTE O MÊS NOVAMENTE; PERSISTINDO, VERIFIQUE O CADASTRO DOS FORNECEDORES"));
        return false;
    }
    return true;
}

// Stages the reference's reconciliation items under EMPRESA. The numbers already given are read
// first, then the month's rows are deleted if the run is a full one, and each item of the list
// takes back its old number or gets a new one. The order matters, because after the delete the old
// numbers could no longer be read.
bool TdmGeralAnual::GRAVA_ConciliacaoBancaria(const QString &REFERENCIA, int EMPRESA)
{
    TudmGeral &g = Geral();
    orb::db::Connection &c = *m_ctx.conexao;

    const auto [primeiroDia, dataRef] = mesDaReferencia(REFERENCIA);
    // Taken from the run and not from the reference, which cannot hold 13 or 14.
    const int mesExportado = g.Mes();
    // Months 13 and 14 take group 0 alone, which is staged as kind '1'. The limit of 4 matches the
    // CASE in the query, which translates groups 0 to 4 and would give NULL for a higher one.
    const QString grupos = (mesExportado == 13 || mesExportado == 14) ? QStringLiteral(" AND A.GRUPO = 0 ")
                                                                      : QStringLiteral(" AND A.GRUPO <= 4 ");

    g._lblStatusCaption = QStringLiteral("7. GRAVANDO ... CONCILIACAOBANCARIA");
    // Accounts that meet this condition are staged with zeros for bank, branch and account and
    // with class '0', in place of their own data.
    const QString caixa = QStringLiteral("B.BALCO LIKE '3111%'");
    // CONTA_ORIGEM is selected so that DISTINCT does not merge equal items of two accounts whose
    // staged number is the same row of zeros. ORDER BY counts columns: account, entry date, then
    // original group descending, so a column inserted before the tenth shifts the order. The
    // single DATAREF value serves each place that names it.
    const Consulta lista(
        c,
        QStringLiteral("SELECT DISTINCT A.CONTA AS CONTA_ORIGEM, "
                       "CASE WHEN %1 THEN '000' ELSE B.BANCO END AS BANCO, "
                       "CASE WHEN %1 THEN '000000' ELSE B.AGENCIA END AS AGENCIA, "
                       "CASE WHEN %1 THEN '000000000000' ELSE A.CONTA END AS CONTA, "
                       "CASE WHEN %1 THEN '0' ELSE %2 END AS CLASSQZ, "
                       "A.GRUPO AS GRUPO_ORIGEM, "
                       "CASE A.GRUPO WHEN 0 THEN '1' WHEN 1 THEN '2' WHEN 2 THEN '5' WHEN 3 THEN '3' WHEN 4 THEN '4' "
                       "END AS GRUPO, "
                       "A.NOME, A.CHEQN, COALESCE(A.DTLAN, CAST(:DATAREF AS DATE)) AS DTLAN, "
                       "COALESCE(A.CREDI, 0) + COALESCE(A.DEBIT, 0) AS VALOR, "
                       "CAST(A.SALDO AS NUMERIC(15,2)) AS SALDOB, CAST(A.SALDO AS NUMERIC(15,2)) AS SALDOC "
                       "FROM CONCILIA(:DATAREF) A INNER JOIN DESCON B ON B.CONTA = A.CONTA "
                       "WHERE B.DT_INSERIR_CORVALIA <= :DATAREF ")
                .arg(caixa, ExpressaoClasseConta(QStringLiteral("B")))
            + grupos + g.FiltroEmpresa(QStringLiteral("B.EMPRESA")) + g.FiltroCliente(QStringLiteral("B"))
            + QStringLiteral(" ORDER BY 1, 10, 6 DESC"),
        {{QStringLiteral("DATAREF"), Value(dataRef)}});

    try {
        EscritaAtomica escrita(c);
        const Params chave = {{QStringLiteral("REF"), Value(REFERENCIA)}, {QStringLiteral("EMPRESA"), Value(EMPRESA)}};
        // A month staged again keeps each item's number: the court must not
        // see the same item under a new one. Only a new item takes a number,
        // above every number in use, inside this transaction, so a run that
        // fails or stops numbers nothing. The generator is no guide: it moves
        // outside transactions (it is brought level when the run commits).
        QHash<QString, QList<qint64>> numeros;
        {
            const Consulta ja(
                c,
                QStringLiteral("SELECT ID, BANCO, AGENCIA, CONTA, TIPOCONCILIA, DATAFATO, CHEQUE, DOC, VALOR "
                               "FROM VIDUDE_CONCILIA WHERE REF = :REF AND EMPRESA = :EMPRESA")
                    + g.FiltroCliente(QString()) + QStringLiteral(" ORDER BY ID"),
                chave);
            // Equal items share one key, so each key holds a list of numbers, lowest first. With 7
            // and 9 stored for two equal items, the first one met takes 7, the second 9, and a
            // third would be new.
            for (int i = 0; i < ja.linhas(); ++i)
                numeros[chaveItemConciliacao(
                            ja.texto(i, QStringLiteral("BANCO")), ja.texto(i, QStringLiteral("AGENCIA")),
                            ja.texto(i, QStringLiteral("CONTA")), ja.texto(i, QStringLiteral("TIPOCONCILIA")),
                            ja.data(i, QStringLiteral("DATAFATO")), ja.texto(i, QStringLiteral("CHEQUE")),
                            ja.texto(i, QStringLiteral("DOC")), ja.valor(i, QStringLiteral("VALOR")).toDecimal())]
                    .append(ja.valor(i, QStringLiteral("ID")).toInt64());
        }
        // A partial period keeps the month's items and adds the new ones.
        const bool substitui = !periodoParcial(g);
        if (substitui)
            c.execute(QStringLiteral("DELETE FROM VIDUDE_CONCILIA WHERE REF = :REF AND EMPRESA = :EMPRESA")
                          + g.FiltroCliente(QString()),
                      chave);
        // An empty list still reaches Confirma, so a full run of a month that no longer has items
        // leaves none staged.
        if (!lista.vazia()) {
            g.ARQUIVOEXPORTAR = true;
            vRegistros = 0;
            g.Progresso1(false, false, lista.linhas());
            // The maximum covers the client's rows of every entity and reference, since the number
            // is not restarted by month.
            qint64 ultimo = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM VIDUDE_CONCILIA")
                                     + g.FiltroCliente(QString(), QStringLiteral("WHERE")))
                                .toInt64();
            // The delete may have removed the highest numbers. If the month held 41 and 42 and the
            // rest end at 40, the query now says 40, and a new item would take the 41 that an old
            // item is about to claim back. With this loop it gets 43.
            for (const QList<qint64> &ids : std::as_const(numeros))
                for (qint64 id : ids)
                    ultimo = std::max(ultimo, id);
            // SALDO is written as a fixed 0; the two balances that may carry a value are SALDOBAN
            // and SALDOCON, and they stay NULL unless the layout's rules ask for them.
            auto insercao = c.prepare(QStringLiteral("INSERT INTO VIDUDE_CONCILIA (DB, ID, EMPRESA, REF, BANCO, "
                                                     "AGENCIA, CONTA, TIPOCONTA, TIPOCONCILIA, "
                                                     "DESCRICAO, DATAFATO, CHEQUE, DOC, VALOR, SALDO, SALDOBAN, "
                                                     "SALDOCON) VALUES (%1, :ID, :EMPRESA, :REF, "
                                                     ":BANCO, :AGENCIA, :CONTA, :TIPOCONTA, :TIPOCONCILIA, :DESCRICAO, "
                                                     ":DATAFATO, :CHEQUE, :DOC, :VALOR, 0, "
                                                     ":SALDOBAN, :SALDOCON)")
                                          .arg(g.Cliente));
            for (int i = 0; i < lista.linhas(); ++i) {
                const QString grupo = lista.texto(i, QStringLiteral("GRUPO")).trimmed();
                // The fields are brought to their staged form before the key is built, because the
                // key of an old item was made from the stored columns. Formatting one of them only
                // at the insert would make each old item look new and change its number.
                const QString banco = FormataCodigo(lista.texto(i, QStringLiteral("BANCO")), 3);
                const QString agencia = FormataCodigo(RetornaAgencia(lista.texto(i, QStringLiteral("AGENCIA"))), 6);
                const QString lida = lista.texto(i, QStringLiteral("CONTA"));
                // The account is part of the key, so a change of this rule that alters the staged
                // text also gives the month's items new numbers when it is staged again.
                const QString conta =
                    FormataCodigo(m_regras.contaConciliacaoComoGravada ? RetornaContaDigito(lida) : lida, 12);
                // The staged date is not the entry's own DTLAN. For "03.2024" an item of kind '1'
                // is dated 31 March and the other kinds 1 March.
                const QDate data = grupo == QLatin1String("1") ? dataRef : primeiroDia;
                const QString cheque = FormataCodigo(SoNumeros(lista.texto(i, QStringLiteral("CHEQN"))), 6);
                const QString documento = QStringLiteral("00000000000");
                const orb::Decimal valor = Arredonda(2, lista.valor(i, QStringLiteral("VALOR")).toDecimal());
                // For an unknown key operator[] adds an empty list, which is what marks the item
                // as new. The reference stays valid for this pass because the hash is not touched
                // again until the next row.
                QList<qint64> &livres =
                    numeros[chaveItemConciliacao(banco, agencia, conta, grupo, data, cheque, documento, valor)];
                const bool novo = livres.isEmpty();
                // The matched number is used up although nothing is written. If one item of 50.00
                // is staged and the list now has two equal ones, the first is passed over and the
                // second finds the list empty and is inserted.
                if (!novo && !substitui) { // staged already, and kept
                    livres.removeFirst();
                    ++vRegistros;
                    g.Avanca();
                    continue;
                }
                // The lowest old number goes first, following the order in which they were read.
                qint64 id = novo ? ++ultimo : livres.takeFirst();
                insercao->clearParams();
                insercao->setParams({
                    {QStringLiteral("ID"), Value(std::int64_t(id))},
                    {QStringLiteral("EMPRESA"), Value(EMPRESA)},
                    {QStringLiteral("REF"), Value(REFERENCIA)},
                    {QStringLiteral("BANCO"), Value(banco)},
                    {QStringLiteral("AGENCIA"), Value(agencia)},
                    {QStringLiteral("CONTA"), Value(conta)},
                    {QStringLiteral("TIPOCONTA"), Value(lista.texto(i, QStringLiteral("CLASSQZ")).trimmed())},
                    {QStringLiteral("TIPOCONCILIA"), Value(grupo)},
                    {QStringLiteral("DESCRICAO"), Value(LimpaTexto(lista.texto(i, QStringLiteral("NOME"))))},
                    {QStringLiteral("DATAFATO"), Value(data)},
                    {QStringLiteral("CHEQUE"), Value(cheque)},
                    {QStringLiteral("DOC"), Value(documento)},
                    {QStringLiteral("VALOR"), Value(valor)},
                    {QStringLiteral("SALDOBAN"), m_regras.saldosConciliacao
                                                     ? Value(lista.valor(i, QStringLiteral("SALDOB")).toDecimal())
                                                     : Value()},
                    {QStringLiteral("SALDOCON"), m_regras.saldosConciliacao
                                                     ? Value(lista.valor(i, QStringLiteral("SALDOC")).toDecimal())
                                                     : Value()},
                });
                // Only a new item may move to another number; a reused one that collides is a real
                // failure, as is an error of another kind. Attempts 0 to 9999 may be followed by
                // another try, and a collision on attempt 10000 is thrown and ends in the handler
                // below.
                for (int tentativa = 0;; ++tentativa) {
                    try {
                        insercao->execute();
                        break;
                    } catch (const orb::db::FbError &f) {
                        // A number a run of another client holds, not yet
                        // committed: the next one.
                        if (!novo || tentativa >= 10000
                            || (f.kind() != orb::db::FbError::Kind::DuplicateKey
                                && f.kind() != orb::db::FbError::Kind::LockConflict))
                            throw;
                        // Advancing the shared counter makes the next new item start above the
                        // number found free here. The other parameters keep their values, so only
                        // ID is set again.
                        id = ++ultimo;
                        insercao->setParam(QStringLiteral("ID"), Value(std::int64_t(id)));
                    }
                }
                ++vRegistros;
                g.Avanca();
            }
        }
        escrita.Confirma();
    } catch (const orb::ds::EAbort &) {
        // Caught ahead of the general handler so that a stop asked for during the run is not
        // reported as a failed staging.
        throw;
    } catch (const std::exception &e) {
        // The reference serves as the entry's key, since the failure concerns the whole month and
        // not one account. Unlike the suppliers, no status field is changed here; the caller
        // learns of it from the false result.
        g.ESCREVE_ERRO(7, u8("CONCILIAÇÃO BANCARIA"), REFERENCIA,
                       u8("FALHA AO GRAVAR A CONCILIAÇÃO BANCARIA DA REFERÊNCIA ") + REFERENCIA + QStringLiteral(": ")
                           + motivoFalha(e),
                       u8("EXPORTE O MÊS NOVAMENTE; PERSISTINDO, VERIFIQUE AS CONTAS BANCÁRIAS NO MODULO DAZARU MENU "
                          "DAZARU CORRENTES, MANUTENCAO"));
        return false;
    }
    return true;
}

} // namespace orb::exporta
