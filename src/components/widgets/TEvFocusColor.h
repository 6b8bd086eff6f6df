#pragma once
// Highlights the input control that has the keyboard focus anywhere in the
// application: the control receiving the focus gets its own background colour
// (and, optionally, font) and the previous one is put back as it was. One
// instance serves every form; a control whose "Tag" property equals SkipTag is
// left alone.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace orb {

enum TEvFocusControl : unsigned {
    fcEdit = 1u << 0,
    fcMemo = 1u << 1,
    fcComboBox = 1u << 2,
    fcListBox = 1u << 3,
    fcRichEdit = 1u << 4,
    fcTreeView = 1u << 5,
    fcListView = 1u << 6,
};
using TEvFocusControls = unsigned;

class TEvFocusColor : public QObject {
    Q_OBJECT
public:
    // The font defaults to the owner form's (the application's without one).
    explicit TEvFocusColor(QWidget *owner = nullptr);
    ~TEvFocusColor() override;

    bool ChangeColor() const { return FChangeColor; }
    void setChangeColor(bool v);
    bool ChangeFont() const { return FChangeFont; }
    void setChangeFont(bool v);
    QColor Color() const { return FColor; }
    void setColor(const QColor &v);
    QFont Font() const { return FFont; }
    void setFont(const QFont &v);
    TEvFocusControls Controls() const { return FControls; }
    void setControls(TEvFocusControls v) { FControls = v; }
    int SkipTag() const { return FSkipTag; }
    void setSkipTag(int v) { FSkipTag = v; }
    QStringList SpecialControls() const { return FSpecialControls; }
    void setSpecialControls(const QStringList &v);

    // (sender, the control to highlight, change in/out)
    std::function<void(TEvFocusColor *, QWidget *, bool &)> OnChangeControl;

    // Is the control of a kind that is highlighted?
    bool Highlights(const QWidget *control) const;
    // The focus moved to now (also called after the property writes).
    void ActiveControlChange(QWidget *now);
    // The control that has the highlight, in the whole application.
    static QWidget *Highlighted();

private:
    void Reapply();
    static void Restore();

    bool FChangeColor = true;
    bool FChangeFont = true;
    QColor FColor;
    TEvFocusControls FControls = fcEdit | fcMemo | fcComboBox | fcListBox | fcRichEdit;
    QFont FFont;
    int FSkipTag = 0;
    QStringList FSpecialControls;
};

} // namespace orb
