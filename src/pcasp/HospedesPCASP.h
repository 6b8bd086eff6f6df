#pragma once
// What the rules object fills or reads on a screen, without knowing the
// screen: a check-list box for the earmarked-resource filters and the hosts
// of the funding-source complement lists. Forms wrap their widgets in these.

#include <QList>
#include <QString>
#include <QStringList>

namespace orb::pcasp {

// A list of captions each with a tick mark.
class IListaMarcavel {
public:
    virtual ~IListaMarcavel() = default;
    virtual int Count() const = 0;
    virtual bool Checked(int index) const = 0;
    virtual void Clear() = 0;
    virtual void Add(const QString &caption) = 0;
};

// The host of an earmarked-resource filter call: a check-list box, a list
// of option numbers (the detailed filter only), or none.
struct HospedeFiltro {
    IListaMarcavel *lista = nullptr;
    const QList<int> *opcoes = nullptr;
};

// A control that receives a funding-source complement list.
class IHospedeComplemento {
public:
    enum class Tipo {
        ComboDados,  // data-aware combo box with items and values
        Combo,       // combo box with items and values
        ComboPadrao, // plain combo box, items only
        Grade,       // data grid: the pick list of a column
        ListaTextos, // plain list of texts
        Outro
    };
    virtual ~IHospedeComplemento() = default;
    virtual Tipo tipo() const = 0;
    // Combo boxes: items and values replaced (values empty for the plain one).
    virtual void DefinirItens(const QStringList &legendas, const QStringList &valores)
    {
        (void)legendas;
        (void)valores;
    }
    // Grid: the field names of its columns, in order, and a column's pick list replaced.
    virtual QStringList CamposDasColunas() const { return {}; }
    virtual void DefinirPickList(int coluna, const QStringList &legendas)
    {
        (void)coluna;
        (void)legendas;
    }
    // Text list: replaced.
    virtual void DefinirTextos(const QStringList &textos) { (void)textos; }
};

} // namespace orb::pcasp
