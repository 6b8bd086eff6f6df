/*
 * Finds one edit on a form by a fixed list of object names and caps its length through Qt's
 * property system, so the edit's class need not be known. LimitaCodigoVinculo passes the result of
 * the lookup straight to the property writer, which accepts null, so a form without such an edit
 * is left as it is.
 */
#include "core/forms/LimiteCodigoVinculo.h"

#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace {

QObject *primeiroComponente(const QObject &form, const QStringList &nomes)
{
    const QList<QObject *> todos = form.findChildren<QObject *>();
    // The names are the outer loop, so the list's order decides, not the order of the children:
    // with both EDTVC and EDITVINCCOD on a form, EDITVINCCOD wins.
    for (const QString &nome : nomes)
        for (QObject *o : todos)
            if (o->objectName().compare(nome, Qt::CaseInsensitive) == 0)
                return o;
    return nullptr;
}

// Writes a declared, writable property; anything else is left alone.
void atribuiPropriedade(QObject *componente, const QString &propriedade, const QVariant &valor)
{
    if (!componente)
        return;
    // Qt spells properties with a small first letter ("maxLength").
    const QMetaObject *mo = componente->metaObject();
    for (const QString &nome : {propriedade, propriedade.left(1).toLower() + propriedade.mid(1)}) {
        const int i = mo->indexOfProperty(nome.toLatin1().constData());
        if (i >= 0 && mo->property(i).isWritable()) {
            mo->property(i).write(componente, valor);
            return;
        }
    }
}

} // namespace

const QStringList &EditsVinculoCodigo()
{
    static const QStringList nomes{QStringLiteral("EDITVINCCOD"), QStringLiteral("EDTVC"), QStringLiteral("EDVINCOD"),
                                   QStringLiteral("EDVINCODIGO"), QStringLiteral("EDTVINCODIGO")};
    return nomes;
}

void LimitaCodigoVinculo(QObject &form)
{
    atribuiPropriedade(primeiroComponente(form, EditsVinculoCodigo()), QStringLiteral("MaxLength"), 4);
}
