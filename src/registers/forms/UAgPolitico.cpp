/*
 * Lays out a window with two tabs, the fields of one record and the searchable list, and ties them
 * to Cadastro and its dataset cdsAGENTE. Text edits go through Binder and the date edit through
 * its own data source. The type combo is handled by hand: mostra copies the field to the combo,
 * and the activated signal copies the user's pick back. The remaining overrides plug into
 * TFrmCadastroBase to check the record, title the list and move between tabs and fields.
 */
#include "registers/forms/UAgPolitico.h"

#include "components/widgets/TEvDBDateEdit.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSetError.h"
#include "platform/widgets/FieldBinder.h"
#include "registers/PesquisasCadastro.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace orb::cadastros;

namespace {
// Makes an edit that carries its field name in the DataField property, which the binding loop in
// the constructor reads back. For example, CPF gives the object name edCPF and the DataField CPF.
QLineEdit *campo(const QString &nome, int tamanho, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QStringLiteral("ed") + nome);
    e->setProperty("DataField", nome);
    e->setMaxLength(tamanho);
    return e;
}
} // namespace

// The base takes ownership of the new TCadastroAgentes, and Cadastro is a typed reference to that
// same object. The cast is valid only while the object handed to the base is of this class. Bases
// are built before members, so cadastro() can already be called here.
TFrmAgPolitico::TFrmAgPolitico(QWidget *parent)
    : TFrmCadastroBase(std::make_unique<TCadastroAgentes>(), parent),
      Cadastro(static_cast<TCadastroAgentes &>(cadastro()))
{
    setObjectName(QStringLiteral("FrmAgPolitico"));
    setWindowTitle(QStringLiteral("Cadastro de Agente Político"));
    resize(820, 600);
    auto *v = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    auto *baixo = new QHBoxLayout;
    // montaBarra works on both layouts; topo goes in above the tabs and baixo is added below them
    // at the end.
    montaBarra(topo, baixo);
    topo->addStretch();
    v->addLayout(topo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *pagCadastro = new QWidget(PageControl1);
    auto *f = new QFormLayout(pagCadastro);
    edDATA = new orb::TEvDBDateEdit(pagCadastro);
    edDATA->setObjectName(QStringLiteral("edDATA"));
    edCPF = campo(QStringLiteral("CPF"), 15, pagCadastro);
    edRG = campo(QStringLiteral("RG"), 10, pagCadastro);
    edORGAO = campo(QStringLiteral("ORGAO"), 10, pagCadastro);
    edNOME = campo(QStringLiteral("NOME"), 60, pagCadastro);
    edMUNICIPIO = campo(QStringLiteral("MUNICIPIO"), 60, pagCadastro);
    edUF = campo(QStringLiteral("UF"), 2, pagCadastro);
    edEMAIL = campo(QStringLiteral("EMAIL"), 50, pagCadastro);
    cbTIPO = new QComboBox(pagCadastro);
    cbTIPO->setObjectName(QStringLiteral("cbTIPO"));
    cbTIPO->setProperty("DataField", QStringLiteral("TIPO"));
    // Each item keeps its type digit as data, and type n sits at index n - 1: type 3 is at index
    // 2. mostra depends on this order.
    for (int i = 1; i <= 8; ++i)
        cbTIPO->addItem(RotuloTipoAgente(QString::number(i)), QString::number(i));
    // Qt selects the first item added to an empty combo; -1 undoes that, so an unset type does not
    // look like type 1.
    cbTIPO->setCurrentIndex(-1);
    edCODIGO = campo(QStringLiteral("CODIGO"), 10, pagCadastro);
    // The code can be seen but not typed, and neither Tab nor a click gives it the focus.
    edCODIGO->setReadOnly(true);
    edCODIGO->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Data Cadastro:"), edDATA);
    f->addRow(QStringLiteral("CPF do Agente:"), edCPF);
    f->addRow(QStringLiteral("RG do Agente:"), edRG);
    f->addRow(QStringLiteral("Órgão Expeditor:"), edORGAO);
    f->addRow(QStringLiteral("Nome do Agente:"), edNOME);
    f->addRow(QStringLiteral("Cidade:"), edMUNICIPIO);
    f->addRow(QStringLiteral("UF:"), edUF);
    f->addRow(QStringLiteral("e-mail:"), edEMAIL);
    f->addRow(QStringLiteral("Tipo de Agente Político"), cbTIPO);
    f->addRow(QStringLiteral("Código:"), edCODIGO);
    auto *aviso =
        new QLabel(QStringLiteral("Atenção! A Data de Cadastro será Usada para que o sistema Exporte as "
                                  "Informações do \nCadastro do Agente Político portanto se quiser que os "
                                  "Cadastros sejam exportados em \njaneiro de 2010, preencha esse campo com uma "
                                  "Data dentro da mesma Referência \nex.: 01/01/2010."),
                   pagCadastro);
    aviso->setObjectName(QStringLiteral("lblAviso"));
    aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    f->addRow(aviso);
    PageControl1->addTab(pagCadastro, QStringLiteral(" Cadastro "));

    auto *pagLista = new QWidget(PageControl1);
    auto *vl = new QVBoxLayout(pagLista);
    auto *linha = new QHBoxLayout;
    edPesquisa = new QLineEdit(pagLista);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    edPesquisa->setProperty("Tag", 99);
    // Alt+C is "&Cancelar"'s: one key per command in the window.
    rbCodigo = new QRadioButton(QStringLiteral("Códi&go"), pagLista);
    rbDescricao = new QRadioButton(QStringLiteral("&Descrição"), pagLista);
    // The two buttons share a parent, so Qt makes them exclusive, and Pesquisar needs to ask only
    // rbCodigo.
    rbDescricao->setChecked(true);
    auto *btnPesquisar = new QPushButton(QStringLiteral("Pesquisar"), pagLista);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setAutoDefault(false);
    linha->addWidget(edPesquisa, 1);
    linha->addWidget(rbCodigo);
    linha->addWidget(rbDescricao);
    linha->addWidget(btnPesquisar);
    vl->addLayout(linha);
    // Grade is put in the layout right after, so criaGrade has to run first.
    criaGrade(pagLista, true);
    vl->addWidget(Grade, 1);
    auto *rodape = new QHBoxLayout;
    lblContagem = new QLabel(pagLista);
    lblContagem->setObjectName(QStringLiteral("lblContagem"));
    rodape->addWidget(lblContagem);
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("Clique no título da coluna para ordenar"), pagLista));
    vl->addLayout(rodape);
    PageControl1->addTab(pagLista, QStringLiteral(" Visualizar "));
    // Nothing is loaded when the window opens: the list is what it shows.
    PageControl1->setCurrentWidget(pagLista);
    v->addWidget(PageControl1, 1);
    v->addLayout(baixo);

    // edCODIGO is bound as well, so it follows the record although the user cannot edit it.
    for (QLineEdit *e : {edCPF, edRG, edORGAO, edNOME, edMUNICIPIO, edUF, edEMAIL, edCODIGO})
        Binder->bind(e, e->property("DataField").toString());
    edDATA->setDataSource(&Cadastro.cdsAGENTE);
    edDATA->setDataField(QStringLiteral("DATA"));
    // activated fires for a pick by the user and not for setCurrentIndex, so mostra can set the
    // combo without writing to the record. In Browse state, or with the dataset closed, the pick
    // leaves the field alone.
    connect(cbTIPO, &QComboBox::activated, this, [this](int i) {
        if (Cadastro.cdsAGENTE.active() && Cadastro.cdsAGENTE.state() != orb::ds::DataSetState::Browse)
            Cadastro.cdsAGENTE.fieldByName(QStringLiteral("TIPO")).setAsString(cbTIPO->itemData(i).toString());
    });
    // The fields are added in the order of the form rows. Only the CPF entry carries a check, and
    // edCODIGO is left out because it takes no focus. The helper is a child of the window and is
    // deleted with it.
    auto *teclas = new TeclasCampos(this);
    teclas->adiciona(edDATA);
    teclas->adiciona(edCPF, [this] { return Cadastro.VerificaCPF(edCPF->text()); });
    // The list type is explicit because the edits and the combo are different pointer types, from
    // which a braced list cannot deduce one.
    for (QWidget *w : std::initializer_list<QWidget *>{edRG, edORGAO, edNOME, edMUNICIPIO, edUF, edEMAIL, cbTIPO})
        teclas->adiciona(w);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
    // Enter in the search text searches, as in the searches of the other windows.
    connect(edPesquisa, &QLineEdit::returnPressed, this, [this] { Pesquisar(); });
}

void TFrmAgPolitico::listaAberta()
{
    tituloLista({{"CODIGO", "Código"}, {"NOME", "Nome"}, {"TIPO", "Tipo"}});
    lblContagem->setText(Cadastro.TextoContagem());
}

// Brings the combo in line with the current record. When TipoAgenteEscolhido accepts the trimmed
// text, "3" becomes index 2; otherwise the combo is cleared, so the type of the previous record
// does not stay on screen.
void TFrmAgPolitico::mostra()
{
    const QString tipo = TextoCampo(Cadastro.cdsAGENTE, QStringLiteral("TIPO")).trimmed();
    cbTIPO->setCurrentIndex(TipoAgenteEscolhido(tipo) ? tipo.toInt() - 1 : -1);
}

// The tab changes first, so that the date edit is on the visible page when it takes the focus.
void TFrmAgPolitico::focaPrimeiro()
{
    PageControl1->setCurrentIndex(0);
    edDATA->setFocus();
}

// Returns true only when Valida reports no field; otherwise the focus goes to the field it names,
// ready for correction.
bool TFrmAgPolitico::validaAntes()
{
    // The date typed reaches the record before it is checked.
    try {
        // An EAbort here means the typed date did not reach the record, so the check ends without
        // running Valida. Other exceptions go on to the caller.
        edDATA->UpdateRecord();
    } catch (const orb::ds::EAbort &) {
        return false;
    }
    switch (Cadastro.Valida()) {
    case TCadastroAgentes::Campo::DATA: edDATA->setFocus(); return false;
    case TCadastroAgentes::Campo::CPF: edCPF->setFocus(); return false;
    case TCadastroAgentes::Campo::NOME: edNOME->setFocus(); return false;
    case TCadastroAgentes::Campo::TIPO: cbTIPO->setFocus(); return false;
    case TCadastroAgentes::Campo::Nenhum: break;
    }
    return true;
}

// A loaded record brings its fields forward, without the focus call that focaPrimeiro makes.
void TFrmAgPolitico::registroCarregado() { PageControl1->setCurrentIndex(0); }

// lista() stands outside the protected call, so the list is refreshed whenever ExecutaProtegido
// returns, even if the search inside it did not finish.
void TFrmAgPolitico::Pesquisar()
{
    ExecutaProtegido([this] { Cadastro.Pesquisa(rbCodigo->isChecked(), edPesquisa->text()); }, this);
    lista();
}
