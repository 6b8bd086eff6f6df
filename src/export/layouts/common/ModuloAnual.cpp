/*
 * Supplies the parts the yearly export modules share: the run's context, the header frame of the
 * exported XML, code conversions and the bookkeeping of a section. A TdmGeralAnual holds the
 * context and reads the form's values from the shared TudmGeral at each call, so the same period
 * and entity reach the header, the namespaces and the status rows. A SecaoArquivo works on one
 * module: its constructor opens the status row, Inicia resets the module's record count, Conta
 * raises it and Fecha writes it. A document may be saved on a second thread, whose failure is kept
 * until the module next asks for it.
 */
#include "export/layouts/common/ModuloAnual.h"

#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/ClasseCadcli.h"
#include "core/FuncoesGerais.h"
#include "core/IniFile.h"
#include "export/Formatacao.h"
#include "export/layouts/common/Ordenadores.h"
#include "pcasp/UnitDMPCASP.h"

#include <atomic>
#include <exception>
#include <thread>

namespace orb::exporta {

QString HostTribunal()
{
    const IniFile ini(RetornaDiretorioIni(QStringLiteral("NUVE.INI"), false) + QStringLiteral("Nuve.ini"));
    // Trimmed first, so a key holding only spaces counts as absent and the default host is used.
    const QString host = ini.readString(QStringLiteral("ORBQZ"), QStringLiteral("HOST_TRIBUNAL")).trimmed();
    return host.isEmpty() ? QString::fromLatin1(HostTribunalPadrao()) : host;
}

ContextoExportacao ContextoExportacao::Global()
{
    // Copies what the global modules hold at this moment, so call it after they exist. Without a
    // client record the year stays empty and the client -1.
    ContextoExportacao c;
    c.conexao = dm ? &dm->Conexao : nullptr;
    c.geral = udmGeral;
    c.xml = dmXML;
    c.lcontabil = dmLContabil;
    c.regras = orb::pcasp::dmPCASP ? orb::pcasp::dmPCASP->PCASP_OBJ.get() : nullptr;
    // Looked up at each call, unlike the pointers above, so it follows dm as it is when a check is
    // asked for.
    c.verificacoes = [] { return dm ? dm->clVerificacoesCadastro() : nullptr; };
    c.exercicio = dm && dm->Cadcli ? dm->Cadcli->Exercicio() : QString();
    c.cliente = dm && dm->Cadcli ? dm->Cadcli->GetDB() : -1;
    c.versaoPrograma = VersaoPrograma();
    c.hostTribunal = HostTribunal();
    return c;
}

// A document saved on its own thread; given up (no file) when dropped
// before the end.
class TdmGeralAnual::GravacaoDocumento {
public:
    GravacaoDocumento(std::unique_ptr<orb::xml::Document> doc, const QString &destino)
        : m_doc(std::move(doc)), m_destino(destino)
    {
        // Started in the body, when the members the thread uses are already built.
        m_t = std::thread([this] {
            try {
                m_doc->save(m_destino, &m_cancela);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is kept
                // for aguarda to throw on the caller's thread.
                m_erro = std::current_exception();
            }
            m_doc.reset(); // its memory goes as soon as it is written
            // Stored last, with release: whoever reads true with acquire also sees m_erro as the
            // thread left it.
            m_pronta.store(true, std::memory_order_release);
        });
    }
    ~GravacaoDocumento()
    {
        // The flag goes up before the join, so the wait is for a save told to give up. The join is
        // required: destroying a joinable std::thread ends the program. After aguarda the thread
        // is already joined and this does nothing.
        m_cancela = true;
        if (m_t.joinable())
            m_t.join();
    }
    GravacaoDocumento(const GravacaoDocumento &) = delete;
    GravacaoDocumento &operator=(const GravacaoDocumento &) = delete;

    // Never blocks. m_erro is read only once m_pronta is true, because until then the thread may
    // still be writing it.
    bool falhou() const { return m_pronta.load(std::memory_order_acquire) && m_erro; }
    // The save done; its failure thrown.
    void aguarda()
    {
        if (m_t.joinable())
            m_t.join();
        if (m_erro)
            std::rethrow_exception(m_erro);
    }

private:
    std::unique_ptr<orb::xml::Document> m_doc;
    QString m_destino;
    std::atomic<bool> m_cancela{false}, m_pronta{false};
    std::exception_ptr m_erro;
    std::thread m_t;
};

TdmGeralAnual::TdmGeralAnual(ContextoExportacao ctx, int anoLayout, RegrasLayout regras)
    : m_ctx(std::move(ctx)), m_anoLayout(anoLayout), m_regras(regras)
{
    if (m_ctx.hostTribunal.isEmpty())
        m_ctx.hostTribunal = QString::fromLatin1(HostTribunalPadrao());
    // The shared module's client filter is the run's client, however the
    // module was made: left at none, the staging would read and replace
    // every client's rows of the month and entity.
    if (m_ctx.geral)
        m_ctx.geral->DefineCliente(m_ctx.cliente);
}

// Defined here because the header only declares GravacaoDocumento and OrdenadoresUnidade, and
// unique_ptr needs the whole type to destroy them. A save still pending is cancelled, so call
// AguardaGravacoes first to keep its file.
TdmGeralAnual::~TdmGeralAnual() = default;

void TdmGeralAnual::AguardaGravacoes()
{
    if (!m_gravacao)
        return;
    // Taken out of the member before waiting, so a failure is thrown once and the module is left
    // with no pending save even then.
    const std::unique_ptr<GravacaoDocumento> g = std::move(m_gravacao);
    g->aguarda();
}

void TdmGeralAnual::verificaGravacao()
{
    // A save still running or well finished passes without a wait; only a failed one goes on to
    // the join and the throw.
    if (m_gravacao && m_gravacao->falhou())
        AguardaGravacoes();
}

void TdmGeralAnual::salvaArquivo(std::unique_ptr<orb::xml::Document> doc, const QString &destino)
{
    // One save at a time: the previous one must end first, and its failure stops this file before
    // it is begun.
    AguardaGravacoes();
    if (GravacaoParalela)
        m_gravacao = std::make_unique<GravacaoDocumento>(std::move(doc), destino);
    else
        doc->save(destino);
}

const OrdenadoresUnidade &TdmGeralAnual::Ordenadores()
{
    // Built on the first call, which needs a connection in the context; the same object then
    // serves the whole run.
    if (!m_ordenadores)
        m_ordenadores = std::make_unique<OrdenadoresUnidade>(*m_ctx.conexao, m_ctx.cliente);
    return *m_ordenadores;
}

void TdmGeralAnual::ESCREVE_ESTATUS_XML(const QString &ELEMENTO, const QString &ARQUIVO, const QString &CONDICAO,
                                        int REGISTROS)
{
    Geral().ESCREVE_ESTATUS_XML(ELEMENTO, ARQUIVO, CONDICAO, REGISTROS);
}

// --- Conversions -------------------------------------------------------------

QString TdmGeralAnual::VALIDA_CPF_CNPJ(const QString &DOCUMENTO)
{
    static const QString zeros(14, u'0');
    // Digits and the letters of the alphanumeric CNPJ only, so a document
    // typed with its punctuation is judged by what it holds.
    QString doc;
    // Lower-case letters still present after LimpaTexto are dropped too, and the length test below
    // counts only what remains.
    for (QChar c : LimpaTexto(DOCUMENTO))
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            doc += c;
    if (doc.isEmpty())
        return zeros;
    bool valido;
    if (doc.size() == 14) {
        m_ctx.xml->EvCheckCNPJ1.setCNPJ(doc);
        valido = m_ctx.xml->EvCheckCNPJ1.Valid();
    } else {
        // Any length other than 14 is judged as a CPF. The checkers belong to the shared XML
        // module and hold the last document set, so each set must be followed by its own Valid.
        m_ctx.xml->EvCheckCPF1.setCPF(doc);
        valido = m_ctx.xml->EvCheckCPF1.Valid();
    }
    return valido ? doc : zeros;
}

// Brings a commitment number to seven characters. Kind "D" drops the separator: "123/456" gives
// "0123456" and "1234/567" gives "1234567". Kind "M" only pads six characters, "123456" to
// "0123456". Other kinds return the text unchanged.
QString TdmGeralAnual::DEVOLVE_NEMPG(const QString &EMPENHO, const QString &TIPO)
{
    if (TIPO == QLatin1String("D")) {
        if (EMPENHO.size() == 7)
            return QStringLiteral("0") + EMPENHO.mid(0, 3) + EMPENHO.mid(4, 3);
        return EMPENHO.mid(0, 4) + EMPENHO.mid(5, 3);
    }
    if (TIPO == QLatin1String("M"))
        return EMPENHO.size() == 6 ? QStringLiteral("0") + EMPENHO : EMPENHO;
    return EMPENHO;
}

QString TdmGeralAnual::DEVOLVE_RECEITA(const QString &RECEITA)
{
    // Zeros go on the right, as the code's lower levels: "1112" becomes "1112000000". Codes
    // beginning with "9" skip the table and keep nine characters.
    const QString codigo = RECEITA.size() < 10 ? RECEITA.leftJustified(10, u'0') : RECEITA;
    if (codigo.startsWith(u'9'))
        return codigo.left(9);
    QHash<QString, QString> &memoria = Memoria(QStringLiteral("DEVOLVE_RECEITA"));
    const auto achado = memoria.constFind(codigo);
    if (achado != memoria.constEnd())
        return *achado;

    orb::DataSetTrio &rec = Geral().cdsREC;
    // A data set that is open but empty is opened again, so rows added since are found.
    if (!rec.cds.active() || rec.cds.isEmpty()) {
        rec.cds.close();
        rec.cds.open();
    }
    rec.cds.first();
    QString r;
    const orb::Value curto = orb::Value(codigo.left(8));
    // The full code is tried first, then its first eight characters in CODRE_CURTO; failing both,
    // those eight characters are the answer. The locate moves the cursor of the shared data set.
    if (rec.cds.locate(QStringLiteral("CODRE"), orb::Value(SoNumeros(codigo))))
        r = rec.cds.fieldByName(QStringLiteral("COD_ORB")).asString();
    else if (rec.cds.locate(QStringLiteral("CODRE_CURTO"), curto))
        r = rec.cds.fieldByName(QStringLiteral("COD_ORB")).asString();
    else
        r = codigo.left(8);
    // Codes not found are remembered too, so the table is searched once per padded code.
    memoria.insert(codigo, r);
    return r;
}

QString TdmGeralAnual::QntCaracterNumLiq(const QString &NUMLIQ, const QString &ANO_DOC, int qnt)
{
    int largura = qnt;
    if (!ANO_DOC.isEmpty()) {
        if (!m_numLiqLido) {
            const orb::db::ResultSet r = m_ctx.conexao->query(
                QStringLiteral("SELECT * FROM ORBQZ_NUM_LIQUIDACAO")
                + FiltroClienteDB(m_ctx.cliente, QString(), QStringLiteral("WHERE")) + QStringLiteral(" ORDER BY ANO"));
            const int iAno = r.columnIndex(QStringLiteral("ANO"));
            const int iQnt = r.columnIndex(QStringLiteral("QNT"));
            for (const auto &linha : r.rows) {
                bool ok = false;
                const int n = linha[std::size_t(iQnt)].toString().trimmed().toInt(&ok);
                const QString ano = linha[std::size_t(iAno)].toString().trimmed();
                // An unreadable width is stored as -1, which still holds the year's place against
                // later rows and leaves the caller's width in force.
                if (!m_qntNumLiq.contains(ano)) // the first row of a year, as a locate finds it
                    m_qntNumLiq.insert(ano, ok ? n : -1);
            }
            // Set only after the whole read, so a query that throws is tried again on the next
            // call.
            m_numLiqLido = true;
        }
        const auto q = m_qntNumLiq.constFind(ANO_DOC.trimmed());
        // Only widths above 4 replace the caller's: with qnt 5, a recorded 8 gives 8, while a
        // recorded 4 gives 5.
        if (q != m_qntNumLiq.constEnd() && *q > 4)
            largura = *q;
    }
    return FormataCodigo(NUMLIQ, largura);
}

// --- File frame --------------------------------------------------------------

QString TdmGeralAnual::UriNamespace(const char *esquema) const
{
    // The year is put into the middle piece alone, "/vidude2025/xml/" for 2025, before the
    // joining, so a "%1" in the host would stay as it is.
    return QStringLiteral("http://") + m_ctx.hostTribunal + QStringLiteral("/vidude%1/xml/").arg(m_anoLayout)
           + QString::fromLatin1(esquema);
}

CabecalhoArquivo TdmGeralAnual::Cabecalho() const
{
    const TudmGeral &g = Geral();
    CabecalhoArquivo c;
    c.usuarioEnvio = g.EnviadoPor;
    c.versaoPrograma = m_ctx.versaoPrograma;
    c.versaoDiarioRazao = g.VersaoDiarioRazao;
    c.versaoEventos = g.VersaoEventos;
    c.codigoUnidGestora = g.edUnidade();
    c.nomeUnidGestora = g.lblNome();
    c.cpfContador = SoNumeros(g.edContador());
    c.cpfGestor = SoNumeros(g.edGestor());
    c.cpfControlador = SoNumeros(g.edControlador());
    c.anoReferencia = m_ctx.exercicio;
    c.mesReferencia = g.cboMesVIDUDE.left(2);
    // The dates carry their opening quote at position 0: in '01.03.2025' the day is at 1, the
    // month at 4. The reference month comes from the form's choice instead, which may be 13 or 14.
    c.diaInicial = g.sDtIni.mid(1, 2);
    c.diaFinal = g.sDtFim.mid(1, 2);
    c.comControlador = m_anoLayout >= 2025;
    return c;
}

QStringList TdmGeralAnual::Comentarios() const
{
    const CabecalhoArquivo c = Cabecalho();
    return {QStringLiteral("VARENTIS SOC. CIVIL LTDA - SOFTWARE"), QStringLiteral("ENVIADO POR: ") + c.usuarioEnvio,
            QStringLiteral("VERSAO ORB-QZ: ") + c.versaoPrograma,
            QStringLiteral("VERSAO DAZIVU ZAVIV: ") + c.versaoDiarioRazao,
            QStringLiteral("VERSAO EVENTOS: ") + c.versaoEventos};
}

namespace {

// The header's children, in their order.
QList<QPair<QString, QString>> filhosCabecalho(const CabecalhoArquivo &c)
{
    // Both the document and the streamed file take their header from this list, so a change of
    // order or name reaches every file.
    QList<QPair<QString, QString>> f = {
        {QStringLiteral("aux:codigoUnidGestora"), c.codigoUnidGestora},
        {QStringLiteral("aux:nomeUnidGestora"), c.nomeUnidGestora},
        {QStringLiteral("aux:cpfContador"), c.cpfContador},
        {QStringLiteral("aux:cpfGestor"), c.cpfGestor},
    };
    // The controller's place is between the manager and the year; layouts before 2025 have no such
    // element.
    if (c.comControlador)
        f.append({QStringLiteral("aux:cpfControlador"), c.cpfControlador});
    f.append({QStringLiteral("aux:anoReferencia"), c.anoReferencia});
    f.append({QStringLiteral("aux:mesReferencia"), c.mesReferencia});
    f.append({QStringLiteral("aux:versaoXml"), QStringLiteral("0")});
    f.append({QStringLiteral("aux:diaInicPresDazaru"), c.diaInicial});
    f.append({QStringLiteral("aux:diaFinaPresDazaru"), c.diaFinal});
    return f;
}

} // namespace

orb::xml::Element TdmGeralAnual::IniciaDocumento(orb::xml::Document &doc, const QString &raiz,
                                                 const QString &prefixoRaiz, const QList<NamespaceArquivo> &namespaces)
{
    for (const QString &c : Comentarios())
        doc.addComment(c);
    doc.setDeclaration(QStringLiteral("1.0"), QStringLiteral("utf-8"));
    orb::xml::Element root;
    for (const NamespaceArquivo &n : namespaces) {
        // The root is created from the first namespace, so the list must not be empty. The
        // header's children use the "aux:" prefix, which the list must declare.
        if (root.isNull())
            root = doc.createRoot(raiz, UriNamespace(n.esquema));
        else
            root.declareNamespace(QString::fromLatin1(n.prefixo), UriNamespace(n.esquema));
    }
    orb::xml::Element cab = root.addChild(prefixoRaiz + QStringLiteral(":PrestacaoDazaru"));
    for (const auto &f : filhosCabecalho(Cabecalho()))
        cab.addChild(f.first).setText(f.second);
    return root;
}

// Leaves the root element open for the caller to write into and close. Here cabecalho is the
// header's full tag name, where IniciaDocumento takes only a prefix.
void TdmGeralAnual::IniciaStream(IKelXmlSaxBuilder &b, const QString &raiz, const QList<NamespaceArquivo> &namespaces,
                                 const QString &cabecalho)
{
    b.xmlHeader(QStringLiteral("UTF-8"));
    b.indentOn();
    for (const QString &c : Comentarios())
        b.tagComment(c);
    b.beginTag(raiz);
    // Every namespace is written here, the first included, and before the first child, since
    // attributes belong to the opening tag.
    for (const NamespaceArquivo &n : namespaces)
        b.tagAttribute(QStringLiteral("xmlns:") + QString::fromLatin1(n.prefixo), UriNamespace(n.esquema));
    b.beginTag(cabecalho);
    for (const auto &f : filhosCabecalho(Cabecalho())) {
        b.beginTag(f.first);
        b.tagText(f.second);
        b.endTag(f.first);
    }
    b.endTag(cabecalho);
}

void TdmGeralAnual::SalvaDocumento(const orb::xml::Document &doc, const QString &arquivo)
{
    // The folder and the name are joined as they are, so CaminhoTXT must end with its separator.
    doc.save(Geral().CaminhoTXT + arquivo);
}

void TdmGeralAnual::AbreSecao(const QString &elemento, const QString &arquivo, const QString &titulo)
{
    Geral()._lblStatusCaption = titulo;
    ESCREVE_ESTATUS_XML(elemento, arquivo, QStringLiteral("2"), 0);
}

void TdmGeralAnual::FechaSecao(const QString &elemento, const QString &arquivo, const QString &condicao)
{
    Geral().Progresso2(false, true, 0);
    // The row is written before the stop is checked, so a run stopped here still shows how this
    // section ended.
    ESCREVE_ESTATUS_XML(elemento, arquivo, condicao, vRegistros);
    Geral().VerificaParada();
}

bool TdmGeralAnual::Janeiro() const { return Geral().sDtIni.mid(4, 2) == QLatin1String("01"); }

// From '31.03.2025', quote included, the seven characters at position 4 are "03.2025".
QString TdmGeralAnual::Referencia() const { return Geral().sDtFim.mid(4, 7); }

void TdmGeralAnual::DefineEntidade(int empresa, bool municipio, bool consolidado)
{
    // The condition relies on the query naming its entity table E. The municipality gets no
    // condition, and consolidation also needs the layout's own rule to allow it.
    _EMPRESA = municipio ? QString() : QStringLiteral(" AND E.EMPRESA = %1").arg(empresa);
    _Consolidado = m_regras.consolidado && municipio && consolidado;
}

// --- Sections ----------------------------------------------------------------

SecaoArquivo::SecaoArquivo(TdmGeralAnual &modulo, const QString &elemento, const QString &arquivo,
                           const QString &titulo, int numero, const QString &tituloErro)
    : m(modulo), m_elemento(elemento), m_arquivo(arquivo), m_tituloErro(tituloErro), m_numero(numero)
{
    // There is no closing in a destructor, so each section must reach Fecha, directly or through
    // Linhas, or its row stays at "2".
    m.AbreSecao(m_elemento, m_arquivo, titulo);
}

// Does not stop the section: the caller goes on with its rows, and Fecha later reports the "0".
void SecaoArquivo::Erro(const QString &id, const QString &erro, const QString &solucao)
{
    m.Geral().ESCREVE_ERRO(m_numero, m_tituloErro, id, erro, solucao);
    estado = QStringLiteral("0");
}

void SecaoArquivo::Inicia(int total)
{
    m.Geral().ARQUIVOEXPORTAR = true;
    m.vRegistros = 0;
    m.Geral().Progresso1(false, false, total);
}

bool SecaoArquivo::Linhas(int total)
{
    // The section is already closed when this returns false, so the caller just returns, without
    // calling Fecha again.
    if (total <= 0) {
        Nada();
        Fecha();
        return false;
    }
    Inicia(total);
    return true;
}

void SecaoArquivo::Conta()
{
    // The count lives in the module, not in the section, so two sections must not run interleaved
    // on one module.
    ++m.vRegistros;
    m.Geral().Avanca();
}

void SecaoArquivo::Fecha() { m.FechaSecao(m_elemento, m_arquivo, estado); }

} // namespace orb::exporta
