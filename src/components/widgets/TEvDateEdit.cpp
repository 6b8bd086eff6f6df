/*
 * Runs a date entry box and the month calendar that serves it. Typed text goes through the rules
 * built by Rules(): each change gives TEvDateEdit a new day count, and leaving the box completes
 * the text or refuses it. The mask is put on when the box gains focus and taken off again when it
 * is left empty. The calendar is one shared dialog, so PrepareCalendar must give it an owner, a
 * place and a date before each showing; a pick returns through the owner's CalendarPicked. Flags
 * such as FFocused, FSettingMask and FChangingCel keep the code's own updates apart from the
 * user's.
 */
#include "components/widgets/TEvDateEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

namespace orb {

using namespace evdate;

namespace {

// Returned by reference so that SetToday writes the very object Rules reads. A default-built QDate
// is invalid, which Rules takes as no fixed day.
QDate &FixedToday()
{
    static QDate d;
    return d;
}

const QColor kCalendarBack(0, 0, 64);
const QColor kActiveCaption(43, 68, 83);

} // namespace

QPixmap DateEditGlyph(const QString &name)
{
    // Drawn once per name: a small calendar sheet with a coloured top.
    static QHash<QString, QPixmap> cache;
    // The name serves only as the cache key: the drawing below is the same for every name.
    auto it = cache.find(name);
    if (it != cache.end())
        return *it;
    QPixmap pm(26, 13);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The left image (x from 0) is the coloured one for the normal state, the right (x from 13)
    // the grey one for the disabled state. setGlyph cuts them apart by this layout.
    for (int i = 0; i < 2; ++i) {
        const int x = i * 13;
        const QColor ink = i == 0 ? QColor(0, 0, 128) : QColor(128, 128, 128);
        p.fillRect(x + 1, 1, 11, 11, Qt::white);
        p.fillRect(x + 1, 1, 11, 3, i == 0 ? QColor(192, 0, 0) : QColor(160, 160, 160));
        p.setPen(ink);
        // A one-pixel pen makes a 10 by 10 outline cover 11 by 11 pixels, so it lies on the edge
        // of the white sheet filled above.
        p.drawRect(x + 1, 1, 10, 10);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawPoint(x + 3 + 2 * c, 6 + 2 * r);
    }
    return *cache.insert(name, pm);
}

// --- button ------------------------------------------------------------------

TEvBtnDateEdit::TEvBtnDateEdit(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void TEvBtnDateEdit::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    // A pressed button gets no rings, which makes it look pushed in.
    if (isDown())
        return;
    QPainter p(this);
    const QPalette &pal = palette();
    const QRect r = rect().adjusted(0, 0, -1, -1);
    // The bottom and right lines are drawn last, so the corners they share with the top and left
    // lines take the second colour.
    auto ring = [&](const QRect &rc, const QColor &tl, const QColor &br) {
        p.setPen(tl);
        p.drawLine(rc.topLeft(), rc.topRight());
        p.drawLine(rc.topLeft(), rc.bottomLeft());
        p.setPen(br);
        p.drawLine(rc.bottomLeft(), rc.bottomRight());
        p.drawLine(rc.topRight(), rc.bottomRight());
    };
    ring(r, pal.color(QPalette::Button), pal.color(QPalette::Shadow));
    ring(r.adjusted(1, 1, -1, -1), pal.color(QPalette::Light), pal.color(QPalette::Dark));
}

// --- shared box --------------------------------------------------------------

TEvCustomDateEdit::TEvCustomDateEdit(const QString &glyphName, QWidget *parent)
    : QLineEdit(parent), FWinBack(new QWidget(this)), FButton(new TEvBtnDateEdit(FWinBack)), FGlyphName(glyphName)
{
    FWinBack->setObjectName(QStringLiteral("FWinBack"));
    FButton->setObjectName(QStringLiteral("FButton"));
    connect(FButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
    // The null picture makes setGlyph draw the one for FGlyphName, so FGlyph and the button's icon
    // are set from the start.
    setGlyph({});
    PlaceButton();
}

// Built anew on each call, so a changed setting or fixed day counts from the next use. What is not
// set here keeps the default of DateRules; the completion year is replaced only when a function
// for it is installed.
evdate::DateRules TEvCustomDateEdit::Rules() const
{
    DateRules r;
    if (FixedToday().isValid())
        r.today = FixedToday();
    if (YearToComplete())
        r.completionYear = YearToComplete()();
    r.overCentury = FOverCentury;
    r.century = FCentury;
    return r;
}

void TEvCustomDateEdit::SetToday(const QDate &today) { FixedToday() = today; }

void TEvCustomDateEdit::setShowButton(bool v)
{
    FShowButton = v;
    PlaceButton();
    update();
}

void TEvCustomDateEdit::setEnabledBtn(bool v) { FButton->setEnabled(v); }

void TEvCustomDateEdit::setHintBtn(const QString &v)
{
    if (v == FHintBtn)
        return;
    FHintBtn = v;
    FButton->setToolTip(v);
}

void TEvCustomDateEdit::setGlyph(const QPixmap &glyph)
{
    FGlyph = glyph.isNull() ? DateEditGlyph(FGlyphName) : glyph;
    const int w = FGlyph.width(), h = FGlyph.height();
    // A picture counts as a strip of square images when its width is a whole multiple of its
    // height, up to four. 26 by 13 gives 2 images, each 13 wide; 30 by 13 or 65 by 13 is taken as
    // one image. The height test comes first to keep the division away from zero. Only the first
    // two images are used.
    FNumGlyphs = (h > 0 && w % h == 0 && w / h <= 4) ? w / h : 1;
    const int iw = w / FNumGlyphs;
    QIcon icon;
    icon.addPixmap(FGlyph.copy(0, 0, iw, h), QIcon::Normal);
    if (FNumGlyphs > 1)
        icon.addPixmap(FGlyph.copy(iw, 0, iw, h), QIcon::Disabled);
    FButton->setIcon(icon);
    FButton->setIconSize(QSize(iw, h));
}

void TEvCustomDateEdit::PlaceButton()
{
    // The button is a square as high as the box inside its frame. A framed box of 120 by 22 gives
    // ch = 20, so FWinBack starts at x = 99 and is 20 wide.
    const int cw = width(), ch = height() - 2 * (hasFrame() ? 1 : 0);
    if (FShowButton) {
        FWinBack->setGeometry(cw - ch - 1, 0, ch, ch + 1);
        FButton->setGeometry(1, 0, ch, ch);
        FWinBack->show();
    } else {
        FWinBack->setGeometry(0, 0, 0, 0);
        FButton->setGeometry(0, 0, 0, 0);
        FWinBack->hide();
    }
    // Reads the width FWinBack has just been given, so it must follow the placing. With a 20-pixel
    // button the right margin is 22, which keeps the text from running under it; without the
    // button it is 2.
    setTextMargins(0, 0, (FShowButton ? FWinBack->width() : 0) + 2, 0);
}

void TEvCustomDateEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

// Also reached from the keyboard, through the letter C in HandleCommonKey.
void TEvCustomDateEdit::ButtonClick()
{
    if (OnBtnClick)
        OnBtnClick(this);
    else
        ShowCalendar();
}

void TEvCustomDateEdit::SetMaskedText(const QString &text)
{
    const QString mask = DateMask(FCentury, FBaseChar);
    if (inputMask() != mask) {
        // Emptied first, so the old characters are not fitted into the new mask's positions before
        // the new text arrives.
        clear();
        setInputMask(mask);
    }
    setText(text);
}

void TEvCustomDateEdit::SetRawText(const QString &text)
{
    if (text.isEmpty()) {
        // The mask has to go as well: with it on, a cleared box would still show blanks and
        // separators. A text that is not empty leaves the current mask as it is.
        setInputMask(QString());
        clear();
    } else {
        setText(text);
    }
}

void TEvCustomDateEdit::Refuse()
{
    // The handler takes the place of the beep; the text is selected and the focus taken back
    // either way.
    if (OnDateError)
        OnDateError(this);
    else
        QApplication::beep();
    selectAll();
    // The focus is already on its way elsewhere; take it back once it lands.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

std::optional<QString> TEvCustomDateEdit::LeavingText() const
{
    const DateRules r = Rules();
    // displayText() keeps the mask's blanks in their places, while text() would drop them and
    // shift what was typed.
    const QString t = r.NormalizeText(displayText());
    // Tested before the default rule, so a box left blank stays blank and is neither refused nor
    // filled in. With FAssumeDefault on, any other text goes to CompleteText and nothing is
    // refused.
    if (IsEmptyText(t))
        return QString();
    if (r.IsValidText(t) || FAssumeDefault)
        return r.CompleteText(t);
    return std::nullopt;
}

bool TEvCustomDateEdit::CompleteOnExit()
{
    const std::optional<QString> t = LeavingText();
    if (!t) {
        Refuse();
        return false;
    }
    // An empty result is accepted too, but the text is left alone: the caller decides how an empty
    // box is shown.
    if (!t->isEmpty())
        setText(*t);
    return true;
}

bool TEvCustomDateEdit::IsWindowFocusChange(Qt::FocusReason reason)
{
    // The window losing activation (the calendar opening, another program)
    // does not leave the box.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

bool TEvCustomDateEdit::HandleCommonKey(QKeyEvent *event)
{
    const QString text = event->text();
    // A hidden button is still an enabled one, so the letter opens the calendar even when
    // ShowButton is off. With the button disabled the letter goes on to the normal key handling.
    if ((text == QStringLiteral("c") || text == QStringLiteral("C")) && FButton->isEnabled()) {
        ButtonClick();
        return true;
    }
    if (text == QStringLiteral(".") || text == QString(Sep)) {
        // To the next part of the date.
        // The mask already skips a separator after a full part: a separator
        // typed at the start of a blank part stays there.
        const QString shown = displayText();
        const int pos = cursorPosition();
        const int next = shown.indexOf(Sep, pos);
        const QStringView part = QStringView(shown).mid(pos, (next < 0 ? shown.size() : next) - pos);
        // Tells a finished short part from an untouched one. In 5_/__/____ with the cursor at 1,
        // the separator moves it to 3; typed again there, the part is blank and the cursor is at
        // its start, so it stays at 3. In the last part there is no next separator and the key is
        // consumed without moving.
        const bool blankPart = std::all_of(part.begin(), part.end(), [this](QChar c) { return c == FBaseChar; });
        const bool atPartStart = pos > 0 && shown[pos - 1] == Sep;
        if (!inputMask().isEmpty() && next >= 0 && !(atPartStart && blankPart))
            setCursorPosition(next + 1);
        return true;
    }
    return false;
}

void TEvCustomDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Not typed: the form's default and cancel buttons answer them.
        event->ignore();
        return;
    }
    if (HandleCommonKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}

void TEvCustomDateEdit::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first because it places the cursor and drops the selection; the steps
    // below correct its result.
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        if (FSelectOnClick) {
            selectAll();
        } else if (!inputMask().isEmpty() && !hasSelectedText()) {
            // A click to the right of the mask, or anywhere in an empty
            // date, would type nowhere or leave blanks before the typing: it
            // starts at the first blank position.
            const QString shown = displayText();
            const int livre = shown.indexOf(FBaseChar);
            // In __/__/____ a click at 6 goes back to 0. In 05/__/____ a click at 4 stays, since
            // the date is partly typed, but one past the end goes to 3, the first blank.
            if (livre >= 0 && cursorPosition() > livre && (cursorPosition() >= shown.size() || IsEmptyText(shown)))
                setCursorPosition(livre);
        }
    }
    // Cleared on every press, so only the click that brought the focus selects the whole text and
    // later clicks can place the cursor.
    FSelectOnClick = false;
}

// Run before each showing because another box may have used the calendar last. The owner set here
// is the box that PickDate will call. An empty date opens the calendar on today, without changing
// the box.
TFrmDateEdCal *TEvCustomDateEdit::PrepareCalendar()
{
    TFrmDateEdCal *cal = Calendar();
    const QPoint p = mapToGlobal(QPoint(0, 0));
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->virtualSize() : QSize(1024, 768);
    cal->move(CalendarPosition(p, size(), cal->size(), desktop));
    cal->SetOwner(this);
    const double v = DateValue();
    cal->SetActiveDate(IsEmptyDate(v) ? Rules().today : DaysToDate(v));
    return cal;
}

// --- TEvDateEdit -------------------------------------------------------------

TEvDateEdit::TEvDateEdit(QWidget *parent) : TEvCustomDateEdit(QStringLiteral("DATEED_CALEN"), parent)
{
    // Keeps FDate in step with the text on each change, whether typed or set by code, unless
    // signals are blocked as in UpdateText.
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

QString TEvDateEdit::DateText() const { return FormatDate(FDate, FCentury); }

// The box then shows the value formatted from FDate, not the text as it was passed in.
void TEvDateEdit::setDateText(const QString &text)
{
    const DateRules r = Rules();
    FDate = r.TextToDate(r.NormalizeText(text));
    UpdateText();
}

void TEvDateEdit::setDateValue(double value)
{
    FDate = value;
    UpdateText();
}

void TEvDateEdit::setBaseChar(QChar c)
{
    if (c == FBaseChar || c.isNull())
        return;
    // Set before ApplyMask, which builds the mask from it. ApplyMask puts a mask even on an empty
    // box; UpdateText then takes it off when there is no date.
    FBaseChar = c;
    ApplyMask();
    UpdateText();
    update();
}

void TEvDateEdit::setCentury(bool v)
{
    if (v == FCentury)
        return;
    FCentury = v;
    ApplyMask();
    UpdateText();
    update();
}

// Hides QLineEdit's function of the same name, which is not virtual: a call through a QLineEdit
// pointer sets the alignment without selecting the text again.
void TEvDateEdit::setAlignment(Qt::Alignment a)
{
    if (a == alignment())
        return;
    QLineEdit::setAlignment(a);
    if (hasFocus())
        selectAll();
}

// Writes FDate into the box, with the mask while the user is in it. Blocked signals keep
// TextChanged from running, so a value set by code does not emit changed().
void TEvDateEdit::UpdateText()
{
    const QSignalBlocker hold(this); // FDate is already the value
    if (IsEmptyDate(FDate))
        SetRawText(QString());
    else if (FFocused)
        SetMaskedText(FormatDate(FDate, FCentury));
    else
        SetRawText(FormatDate(FDate, FCentury));
    if (hasFocus())
        selectAll();
}

// Carries the date over a change of mask. It is read from the text first, because clear() makes
// TextChanged empty FDate as well; that is why d, not FDate, is written back. A text that gives no
// date is not put back.
void TEvDateEdit::ApplyMask()
{
    const DateRules r = Rules();
    const double d = r.TextToDate(r.NormalizeText(displayText()));
    // The earlier value is restored at the end, not false, because focusInEvent calls this with
    // the flag already on and still needs it.
    const bool was = FSettingMask;
    FSettingMask = true;
    clear();
    setInputMask(DateMask(FCentury, FBaseChar));
    if (!IsEmptyDate(d))
        setText(FormatDate(d, FCentury));
    FSettingMask = was;
}

// FDate is updated even while the mask is being set; only the changed() signal is held back.
void TEvDateEdit::TextChanged()
{
    const DateRules r = Rules();
    FDate = r.TextToDate(r.NormalizeText(displayText()));
    if (!FSettingMask)
        emit changed();
}

void TEvDateEdit::focusInEvent(QFocusEvent *event)
{
    FSettingMask = true;
    // FFocused is still true when the focus comes back from the calendar, from another window or
    // after a refusal. The mask is then left alone, since ApplyMask would wipe a date typed only
    // in part.
    if (!FFocused)
        ApplyMask();
    // The focus arrives before the mouse press, which would undo the selection made below; the
    // flag tells mousePressEvent to make it again.
    FSelectOnClick = event->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(event);
    selectAll();
    FFocused = true;
    update();
    FSettingMask = false;
}

void TEvDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // FFocused stays true when only the window loses the focus, so it can differ from hasFocus():
    // the user is still editing and the date is not completed yet.
    if (IsWindowFocusChange(event->reason()) || !FFocused)
        return;
    // FFocused also stays true here, so when Refuse brings the focus back the typed text is still
    // there to correct.
    if (!CompleteOnExit())
        return; // refused: no exit
    FFocused = false;
    FDate = Rules().TextToDate(displayText());
    if (IsEmptyDate(FDate))
        SetRawText(QString());
    update();
    // Sent last, so a listener finds the completed text and the matching FDate.
    emit exited();
}

// Modal: the call returns once the calendar is closed. A pick reaches CalendarPicked before that,
// while the dialog is still open.
void TEvDateEdit::ShowCalendar() { PrepareCalendar()->exec(); }

void TEvDateEdit::CalendarPicked(const QDate &date)
{
    setDateValue(DateToDays(date));
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

// --- calendar ----------------------------------------------------------------

TFrmDateEdCal *TFrmDateEdCal::Instance()
{
    // The pointer turns null when the dialog is deleted, so a later call makes a new one instead
    // of using a dead one.
    static QPointer<TFrmDateEdCal> one;
    if (!one)
        one = new TFrmDateEdCal;
    return one;
}

TFrmDateEdCal::TFrmDateEdCal(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("FrmDateEdCal"));
    // The parts add up to this size: the grid starts at 1, 17 and measures 177 by 113, which
    // leaves the one-pixel frame at the right and at the bottom.
    setFixedSize(179, 131);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kCalendarBack);
    setPalette(pal);
    setAutoFillBackground(true);
    // The calendar lives with the application, not with a box.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);

    auto *back = new QFrame(this);
    back->setObjectName(QStringLiteral("PanBack"));
    back->setGeometry(0, 0, 179, 131);
    back->setFrameShape(QFrame::Box);
    back->setLineWidth(1);

    m_panMonth = new QLabel(back);
    m_panMonth->setObjectName(QStringLiteral("PanMonth"));
    m_panMonth->setGeometry(1, 1, 177, 16);
    m_panMonth->setContentsMargins(3, 0, 0, 0);
    m_panMonth->setAutoFillBackground(true);
    m_panMonth->installEventFilter(this);
    CaptionColours(false);

    auto *upDown = new QWidget(m_panMonth);
    upDown->setObjectName(QStringLiteral("UpDownMonth"));
    upDown->setGeometry(127, 2, 30, 13);
    auto arrow = [&](Qt::ArrowType type, int x, int step) {
        auto *b = new QToolButton(upDown);
        b->setArrowType(type);
        b->setGeometry(x, 0, 15, 13);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, step] { StepMonth(step, QApplication::keyboardModifiers()); });
    };
    arrow(Qt::LeftArrow, 0, -1);
    arrow(Qt::RightArrow, 15, +1);

    auto *close = new QToolButton(m_panMonth);
    close->setObjectName(QStringLiteral("BtnClose"));
    close->setGeometry(159, 2, 15, 13);
    close->setText(QStringLiteral("x"));
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    m_grid = new QTableWidget(7, 7, back);
    m_grid->setObjectName(QStringLiteral("StrGrid"));
    m_grid->setGeometry(1, 17, 177, 113);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setShowGrid(false);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(true);
    m_grid->setTextElideMode(Qt::ElideNone);
    m_grid->setWordWrap(false);
    // The minimums come down before the sizes are set, so the style's own minimum does not stand
    // against cells of 25 by 15. Seven each way take 175 by 105 pixels, which fits the grid
    // without scrolling.
    m_grid->horizontalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->horizontalHeader()->setDefaultSectionSize(25);
    m_grid->verticalHeader()->setDefaultSectionSize(15);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px; }"));
    const QStringList names = ShortDayNames();
    // The day names take row 0 of the same grid, so dates start at row 1 and the handlers below
    // test for it.
    for (int c = 0; c < 7; ++c) {
        auto *it = new QTableWidgetItem(names[c]);
        it->setFlags(Qt::ItemIsEnabled);
        it->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(0, c, it);
    }
    // Six weeks of seven days. Cell 9, for example, goes to row 2, column 2. Fill and Recolour use
    // these items without a null test, so each cell must have one.
    for (int i = 0; i < 42; ++i) {
        auto *it = new QTableWidgetItem;
        it->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(i / 7 + 1, i % 7, it);
    }
    // Both are needed: mouse events arrive at the viewport, key presses at the grid itself.
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    // Clicks and arrow keys both come through here, as each moves the current cell. FChangingCel
    // marks a move made by Fill, which must not be taken as a choice of the user.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
        if (!FChangingCel && r >= 1)
            ClickCell(r, c);
        Recolour();
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (r >= 1) {
            ClickCell(r, c);
            PickDate();
        }
    });
    // Comes last because it fills the caption and the cells made above.
    SetActiveDate(QDate::currentDate());
}

// The reverse of the placing in Fill: row 2, column 3 is (2 - 1) * 7 + 3 = 10 days after the first
// date shown.
QDate TFrmDateEdCal::CellDate(int row, int column) const
{
    return CalendarStart(FActiveDate).addDays((row - 1) * 7 + column);
}

void TFrmDateEdCal::SetActiveDate(const QDate &d)
{
    FActiveDate = d;
    Fill();
}

void TFrmDateEdCal::Fill()
{
    const QDate start = CalendarStart(FActiveDate);
    for (int i = 0; i < 42; ++i)
        m_grid->item(i / 7 + 1, i % 7)->setText(QString::number(start.addDays(i).day()));
    m_panMonth->setText(CalendarCaption(FActiveDate));
    // Days from the first cell to the active date: 10 gives row 2, column 3.
    const qint64 n = start.daysTo(FActiveDate);
    FChangingCel = true;
    m_grid->setCurrentCell(int(n / 7) + 1, int(n % 7));
    FChangingCel = false;
    // Called directly because the current cell may be the same as before, and then no change
    // signal comes to recolour the grid.
    Recolour();
}

void TFrmDateEdCal::Recolour()
{
    const QPalette &pal = QApplication::palette();
    for (int c = 0; c < 7; ++c) {
        auto *it = m_grid->item(0, c);
        it->setBackground(pal.color(QPalette::Button));
        it->setForeground(pal.color(QPalette::Active, QPalette::Highlight));
    }
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            auto *it = m_grid->item(r, c);
            const bool selected = r == m_grid->currentRow() && c == m_grid->currentColumn();
            it->setBackground(selected ? pal.color(QPalette::Active, QPalette::Highlight) : pal.color(QPalette::Base));
            QColor text = selected ? pal.color(QPalette::Active, QPalette::HighlightedText) : pal.color(QPalette::Text);
            // Comparing the month alone is enough, since 42 days in a row cannot hold the same
            // month of two years. This comes after the selection colours and overrides their text
            // colour.
            if (CellDate(r, c).month() != FActiveDate.month())
                text = pal.color(QPalette::Disabled, QPalette::Text);
            it->setForeground(text);
        }
}

void TFrmDateEdCal::ClickCell(int row, int column)
{
    const QDate d = CellDate(row, column);
    // Within the month the cells already show the right dates and only FActiveDate changes. A date
    // of a neighbouring month needs a refill, which also moves the selection to that date's new
    // cell.
    const bool otherMonth = d.month() != FActiveDate.month() || d.year() != FActiveDate.year();
    FActiveDate = d;
    if (otherMonth)
        Fill();
}

void TFrmDateEdCal::StepMonth(int step, Qt::KeyboardModifiers modifiers)
{
    SetActiveDate(MoveMonth(FActiveDate, step, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier));
}

void TFrmDateEdCal::PickDate()
{
    // The owner is a guarded pointer: if its box is gone, the calendar just closes. The box takes
    // the date before accept() ends the dialog.
    if (FOnwerEdt)
        FOnwerEdt->CalendarPicked(FActiveDate);
    accept();
}

void TFrmDateEdCal::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    CaptionColours(isActiveWindow());
    // Closes without a pick when the user turns to another window. The visibility test leaves out
    // a calendar that is already hidden; one without an owner stays open.
    if (!isActiveWindow() && isVisible() && FOnwerEdt && FOnwerEdt->AutoHideCalendar())
        reject();
}

void TFrmDateEdCal::CaptionColours(bool active)
{
    QPalette pal = m_panMonth->palette();
    const QPalette &app = QApplication::palette();
    pal.setColor(QPalette::Window, active ? kActiveCaption : app.color(QPalette::Inactive, QPalette::Highlight));
    pal.setColor(QPalette::WindowText,
                 active ? QColor(Qt::white) : app.color(QPalette::Inactive, QPalette::HighlightedText));
    m_panMonth->setPalette(pal);
}

bool TFrmDateEdCal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Kept in screen coordinates, because the window moves under the mouse and local ones
        // would shift with it.
        FLast = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->buttons() & Qt::LeftButton) {
            const QPoint now = m->globalPosition().toPoint();
            // Moves by the step since the last event: from 100 to 103 shifts the window 3 pixels,
            // and 103 becomes the next start. The mouse events are not consumed, so the watched
            // widget still gets them.
            move(pos() + now - FLast);
            FLast = now;
        }
    } else if (event->type() == QEvent::KeyPress && watched == m_grid) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Handled here and consumed, so neither the table nor the dialog acts on the key a second
        // time. PickDate is virtual, so a derived calendar's own version runs.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            PickDate();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orb
