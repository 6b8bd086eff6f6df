/*
 * Shows the program's messages, questions, input prompts and wait window with Qt widgets. show()
 * has two paths: a message with details goes to a hand-built dialog, any other to a QMessageBox.
 * Both take their buttons from paraCadaBotao, so order, captions and the Escape answer agree, and
 * both keep a list that pairs each created button with its MsgButton to translate the click back.
 * show() and inputText() first pause the wait window of a report in preparation. The wait window
 * pumps events itself, because the caller's work holds the thread meanwhile.
 */
#include "core/forms/QtDialogs.h"

#include "components/widgets/TEvGauge.h"
#include "core/EsperaRelatorio.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One row of the button table: the flag tested against the message's set, the role that tells Qt
// where the button goes, and the label used unless the message brings its own caption.
struct ButtonInfo {
    MsgButton button;
    QMessageBox::ButtonRole role;
    const char16_t *label;
};

// The standard order, with the Portuguese labels.
constexpr ButtonInfo kButtons[] = {
    {mbYes, QMessageBox::YesRole, u"&Sim"},
    {mbNo, QMessageBox::NoRole, u"&Não"},
    {mbOK, QMessageBox::AcceptRole, u"OK"},
    {mbCancel, QMessageBox::RejectRole, u"Cancelar"},
    {mbAbort, QMessageBox::RejectRole, u"&Anular"},
    {mbRetry, QMessageBox::AcceptRole, u"&Repetir"},
    {mbIgnore, QMessageBox::AcceptRole, u"&Ignorar"},
    {mbAll, QMessageBox::YesRole, u"&Todos"},
    {mbNoToAll, QMessageBox::NoRole, u"N&ão para todos"},
    {mbYesToAll, QMessageBox::YesRole, u"Sim para &todos"},
    {mbHelp, QMessageBox::HelpRole, u"Aj&uda"},
    {mbClose, QMessageBox::RejectRole, u"&Fechar"},
};

// Title for a message that brings none: a Plain message and one without an icon get the
// application's name, the others the word for their icon.
QString standardCaption(const DialogMessage &m)
{
    if (m.style == MsgStyle::Plain)
        return QCoreApplication::applicationName();
    switch (m.icon) {
    case MsgIcon::Warning: return QStringLiteral("Aviso");
    case MsgIcon::Error: return QStringLiteral("Erro");
    case MsgIcon::Information: return QStringLiteral("Informação");
    case MsgIcon::Question: return QStringLiteral("Confirmação");
    case MsgIcon::None: break;
    }
    return QCoreApplication::applicationName();
}

// None leaves the switch and gives NoIcon, which mostraComDetalhes also tests to decide whether to
// build an icon label.
QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The window lasts as long as this object: the constructor shows it and the destructor closes it.
// The form has no parent, and the labels, the gauge and the button are its children, so they are
// freed with it.
class WaitWindow : public PleaseWait, public JanelaCancelavel {
public:
    explicit WaitWindow(const QString &message)
    {
        m_form = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool);
        m_form->setObjectName(QStringLiteral("frmAguardeVista"));
        // The destructor only calls close(); this attribute is what turns that into freeing the
        // form.
        m_form->setAttribute(Qt::WA_DeleteOnClose);
        m_form->setFixedSize(187, 45);
        m_form->setWindowOpacity(220.0 / 255.0);
        auto *layout = new QVBoxLayout(m_form);
        layout->setContentsMargins(4, 2, 4, 0);
        layout->setSpacing(1);
        auto *title = new QLabel(QStringLiteral("Aguarde..."), m_form);
        m_line = new QLabel(message, m_form);
        m_line->setObjectName(QStringLiteral("Lmens1"));
        m_gauge = new orb::TEvGauge(m_form);
        m_gauge->setObjectName(QStringLiteral("PROGRESS"));
        m_gauge->setGaugeStyle(orb::TEvGauge::gsBar);
        m_gauge->setBevelStyle(orb::TEvGauge::bvNone);
        m_gauge->setBoxColor(QColor(0x80, 0xFF, 0x00));
        m_gauge->setColor(Qt::black);
        m_gauge->setMaxValue(1);
        m_gauge->setProgress(0);
        m_gauge->setFixedHeight(2);
        m_gauge->setVisible(false);
        layout->addWidget(title);
        layout->addWidget(m_line);
        layout->addStretch();
        layout->addWidget(m_gauge);
        // The middle of the form's own rectangle is taken from the middle of the screen, which
        // gives the top left corner. On a 1920 by 1080 screen at 0,0 that is (959, 539) less (93,
        // 22), so (866, 517).
        if (QScreen *screen = QGuiApplication::primaryScreen())
            m_form->move(screen->geometry().center() - m_form->rect().center());
        m_form->show();
        // The caller goes on working without returning to the event loop, so the window gets
        // painted only because events are pumped here; setMessage() does the same for a new text.
        QCoreApplication::processEvents();
    }
    ~WaitWindow() override { m_form->close(); }
    void setMessage(const QString &text) override
    {
        m_line->setText(text);
        QCoreApplication::processEvents();
    }
    void setMaximum(int maximum) override
    {
        // A maximum of 1, the value the constructor sets, stands for work without measured
        // progress and keeps the gauge hidden; any other value shows it.
        m_gauge->setMaxValue(maximum);
        m_gauge->setVisible(maximum != 1);
    }
    void setProgress(int progress) override { m_gauge->setProgress(progress); }
    void setCancel(std::function<void()> aoCancelar) override
    {
        // The first call builds the button and enlarges the window; later calls only replace the
        // action.
        if (!m_cancelar) {
            m_cancelar = new QPushButton(QStringLiteral("Cancelar"), m_form);
            m_cancelar->setObjectName(QStringLiteral("btnCancelar"));
            m_form->layout()->addWidget(m_cancelar);
            m_gauge->setFixedHeight(6);
            m_form->setFixedSize(260, 90);
            // Only Cancelar answers while the work runs; the windows still repaint.
            m_form->hide();
            // Qt ignores a change of modality on a visible window, so it is set between hide() and
            // show().
            m_form->setWindowModality(Qt::ApplicationModal);
            m_form->show();
        }
        // Drops the action of an earlier call, so a click runs only the latest one.
        QObject::disconnect(m_cancelar, nullptr, nullptr, nullptr);
        QObject::connect(m_cancelar, &QPushButton::clicked, m_cancelar, std::move(aoCancelar));
    }

private:
    // Null until the first setCancel(), which also means the window is still small and not modal.
    QPushButton *m_cancelar = nullptr;
    QWidget *m_form;
    QLabel *m_line;
    orb::TEvGauge *m_gauge;
};

} // namespace

// Tries the modal window, then the active one, then the main window by its object name. Null, when
// none of them exists, leads to a box without an owner.
QWidget *QtDialogs::applicationWindow()
{
    // The modal window that asked, even while another window has the focus
    // (a preview just closed): its message must not go behind the main window.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"FrmPrincipalQZ")
            return w;
    return nullptr;
}

QString QtDialogs::displayText(const QString &text)
{
    QString t = text;
    // The pair goes first: replacing the lone "\r" before it would turn "a\r\nb" into "a\n\nb" and
    // add a blank line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace {

// A question asked while a report is prepared is not covered by its wait
// window: the window leaves and comes back at the work's next row.
void PausaEspera()
{
    if (orb::report::ProgressWatcher *w = orb::report::currentProgress())
        w->pause();
}

} // namespace

// Each button of the message in the standard order, with its caption and
// whether Escape answers it.
template <class F> void paraCadaBotao(const DialogMessage &m, F &&f)
{
    // An empty set counts as OK alone, so such a message still has a button to close it.
    const MsgButtons buttons = m.buttons ? m.buttons : MsgButtons(mbOK);
    for (const auto &info : kButtons) {
        if (!(buttons & info.button))
            continue;
        QString label = QString::fromUtf16(info.label);
        for (const auto &[button, caption] : m.captions)
            if (button == info.button)
                label = caption;
        // Cancel answers Escape when the message has it, and No only in its absence: with Yes and
        // No it is No, with Yes, No and Cancel it is Cancel. With neither, no button is marked.
        f(info, label, m.escapeAnswers && (info.button == mbCancel || (info.button == mbNo && !(buttons & mbCancel))));
    }
}

// A message with an account under it: the text, then the account in a
// scrollable area sized to the screen, the buttons always in sight.
// A box no window of this program owns (a refusal before the main window,
// as a second copy's) comes above every other program's window, the first
// copy's included, instead of opening behind it.
static void acimaSemDono(QWidget &caixa)
{
    if (caixa.parentWidget())
        return;
    caixa.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Deferred until the box's event loop runs, because the box is not on screen yet at this
    // point. The box is also the timer's context object: if it is destroyed first the call is
    // dropped, so the captured reference is not used after its end.
    QTimer::singleShot(0, &caixa, [&caixa] {
        caixa.raise();
        caixa.activateWindow();
    });
}

// Puts icon and text on top, the details in the middle and the buttons last. The details have the
// layout's stretch, so extra height goes to them. Answers the clicked button, or the Escape answer
// when the dialog is left without a click.
static MsgButton mostraComDetalhes(const DialogMessage &m, QWidget *dono)
{
    QDialog dialogo(dono);
    acimaSemDono(dialogo);
    dialogo.setObjectName(QStringLiteral("MensagemComDetalhes"));
    dialogo.setWindowTitle(m.caption.isEmpty() ? standardCaption(m) : m.caption);
    auto *layout = new QVBoxLayout(&dialogo);
    auto *topo = new QHBoxLayout;
    if (qtIcon(m.icon) != QMessageBox::NoIcon) {
        auto *icone = new QLabel(&dialogo);
        const QStyle::StandardPixmap p = m.icon == MsgIcon::Error      ? QStyle::SP_MessageBoxCritical
                                         : m.icon == MsgIcon::Warning  ? QStyle::SP_MessageBoxWarning
                                         : m.icon == MsgIcon::Question ? QStyle::SP_MessageBoxQuestion
                                                                       : QStyle::SP_MessageBoxInformation;
        const int lado = dialogo.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialogo);
        icone->setPixmap(dialogo.style()->standardIcon(p, nullptr, &dialogo).pixmap(lado, lado));
        icone->setAlignment(Qt::AlignTop);
        topo->addWidget(icone);
    }
    auto *texto = new QLabel(QtDialogs::displayText(m.text), &dialogo);
    texto->setObjectName(QStringLiteral("texto"));
    // By default Qt guesses the format from the content, and a text holding "<" could be read as
    // markup and lose characters.
    texto->setTextFormat(Qt::PlainText);
    texto->setWordWrap(true);
    texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    topo->addWidget(texto, 1);
    layout->addLayout(topo);
    auto *detalhes = new QPlainTextEdit(QtDialogs::displayText(m.details), &dialogo);
    detalhes->setObjectName(QStringLiteral("detalhes"));
    detalhes->setReadOnly(true);
    detalhes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(detalhes, 1);
    auto *botoes = new QDialogButtonBox(&dialogo);
    std::vector<std::pair<QAbstractButton *, MsgButton>> feitos;
    MsgButton escape = mbNone;
    paraCadaBotao(m, [&](const ButtonInfo &info, const QString &rotulo, bool ehEscape) {
        // The cast works because Qt keeps the values of the two role enumerations equal; the
        // button table can therefore serve both kinds of box.
        QPushButton *b = botoes->addButton(rotulo, QDialogButtonBox::ButtonRole(info.role));
        feitos.emplace_back(b, info.button);
        b->setDefault(info.button == m.defaultButton);
        if (info.button == m.defaultButton)
            b->setFocus();
        if (ehEscape)
            escape = info.button;
    });
    layout->addWidget(botoes);
    MsgButton resposta = mbNone;
    // Every click ends the dialog as accepted, even one on Cancel, with the answer in resposta.
    // Only Escape or closing the window ends it as not accepted, which is how the two are told
    // apart after exec().
    QObject::connect(botoes, &QDialogButtonBox::clicked, &dialogo, [&](QAbstractButton *b) {
        for (const auto &[widget, button] : feitos)
            if (widget == b)
                resposta = button;
        dialogo.accept();
    });
    // As wide as a message box may be, and never taller than the screen.
    const QRect tela =
        (dono && dono->screen() ? dono->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // About 90 average characters wide, at least 560 pixels and at most nine tenths of the screen.
    // With 7 pixels a character on a 1366 pixel screen: 630, above 560 and below 1229.
    const int largura = std::min(tela.width() * 9 / 10, std::max(560, texto->fontMetrics().averageCharWidth() * 90));
    detalhes->setMinimumHeight(detalhes->fontMetrics().lineSpacing() * 6);
    // Fourteen more lines of details than the size hint asks for, up to eight tenths of the
    // screen: 582 pixels of a 728 pixel work area.
    dialogo.resize(largura, std::min(tela.height() * 8 / 10,
                                     dialogo.sizeHint().height() + detalhes->fontMetrics().lineSpacing() * 14));
    dialogo.setMaximumHeight(tela.height());
    // escape is still mbNone when no button answers Escape.
    if (dialogo.exec() != QDialog::Accepted)
        return escape;
    return resposta;
}

MsgButton QtDialogs::show(const DialogMessage &m)
{
    PausaEspera();
    if (!m.details.isEmpty())
        return mostraComDetalhes(m, m.owner == MsgOwner::Application ? applicationWindow() : nullptr);
    QMessageBox box(m.owner == MsgOwner::Application ? applicationWindow() : nullptr);
    acimaSemDono(box);
    const QString titulo = m.caption.isEmpty() ? standardCaption(m) : m.caption;
    box.setWindowTitle(titulo);
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(m.text));
    box.setIcon(qtIcon(m.icon));
    std::vector<std::pair<QAbstractButton *, MsgButton>> made;
    paraCadaBotao(m, [&](const ButtonInfo &info, const QString &label, bool escape) {
        QPushButton *b = box.addButton(label, info.role);
        made.emplace_back(b, info.button);
        if (info.button == m.defaultButton)
            box.setDefaultButton(b);
        if (escape)
            box.setEscapeButton(b);
    });
    if (!m.escapeAnswers) {
        // Escape needs a button of its own, or the box would take No for it.
        QPushButton *fecha = box.addButton(QString(), QMessageBox::RejectRole);
        // Hidden and left out of `made`, so when Escape picks it the loop at the end matches
        // nothing and the answer is mbNone.
        fecha->hide();
        box.setEscapeButton(fecha);
    }
    // A short text would make the box narrower than its title, which the
    // title bar then cuts: the box is kept wide enough for the whole title
    // and the bar's buttons. Last, as the icon and the text lay the box out
    // again, dropping what was added to the layout before.
    if (auto *grade = qobject_cast<QGridLayout *>(box.layout())) {
        // The title is measured in bold and given a quarter more plus 140 pixels: a title of 400
        // pixels asks for 640.
        QFont negrito = QApplication::font();
        negrito.setBold(true);
        const int largura = QFontMetrics(negrito).horizontalAdvance(titulo) * 5 / 4 + 140;
        // A spacer without height in a new last row, across all the columns, widens the box and
        // shows nothing.
        grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grade->rowCount(), 0, 1,
                       grade->columnCount());
    }
    box.exec();
    // The match goes by widget, not by label, since a message may replace the captions.
    for (const auto &[widget, button] : made)
        if (box.clickedButton() == widget)
            return button;
    return mbNone;
}

// Cancel and Escape answer nullopt, while OK on an empty line answers an empty string, so a caller
// can tell giving up from clearing the value.
std::optional<QString> QtDialogs::inputText(const QString &caption, const QString &prompt, const QString &value)
{
    PausaEspera();
    QInputDialog dialog(applicationWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// Answers like inputText(), with the typed characters masked and no initial value.
std::optional<QString> QtDialogs::inputPassword(const QString &caption, const QString &prompt)
{
    QInputDialog dialog(applicationWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// The window is already on screen when this returns, and it closes when the caller lets go of the
// pointer.
std::unique_ptr<PleaseWait> QtDialogs::pleaseWait(const QString &message)
{
    return std::make_unique<WaitWindow>(message);
}

void QtDialogs::processEvents() { QCoreApplication::processEvents(); }
