/*
 * Hooks into field creation, opening, inserting and posting so that the key and client fields are
 * found, flagged and filled without work by the caller. The two locators cache the names they find
 * in m_FPK and m_FDB, and the hooks call them again whenever they need a name. Each hook runs the
 * inherited one first and then adds its own work. The client number comes from
 * InterceptSettings::currentClient, and a provisional key from GeraChaveNegativa.
 */
#include "platform/dataset/InterceptClientDataSet.h"

#include "platform/dataset/KeyPolicy.h"

#include <QRandomGenerator>
#include <QtDebug>

namespace orb {

std::function<int()> InterceptSettings::clientNumber;
std::function<void(const QString &)> InterceptSettings::showMessage;

void InterceptSettings::setCommandLine(const QStringList &arguments) { ds::KeyPolicy::setFromArguments(arguments); }

QString TClientDataSet::LocalizaCampoPK()
{
    // A cached name is searched for again once its field is gone. If that search finds nothing the
    // old name is still returned, so callers check findField as well.
    if (m_FPK.isEmpty() || !findField(m_FPK)) {
        for (const ds::FieldDef &d : fieldDefs()) {
            const QString upper = d.name.toUpper();
            // The first match in definition order wins. The two excluded names carry the PK_
            // prefix too and would otherwise be taken.
            if (ds::KeyPolicy::isKeyName(upper) && upper != u"PK_AD_REQ" && upper != u"PK_ORIGEM") {
                AjustaCampoChave(d.name);
                m_FPK = d.name;
                break;
            }
        }
    }
    return m_FPK;
}

QString TClientDataSet::LocalizaCampoDB()
{
    // Unlike the key name, a client name once found is not searched for again.
    if (m_FDB.isEmpty()) {
        for (const ds::FieldDef &d : fieldDefs()) {
            if (d.name.toUpper() == u"DB") {
                AjustaCampoChave(d.name);
                m_FDB = d.name;
                break;
            }
        }
    }
    return m_FDB;
}

void TClientDataSet::AjustaCampoChave(const QString &name)
{
    // With no fields yet nothing is created here, but the locator still caches the name, and
    // doAfterOpen sets the flags later.
    if (fieldCount() == 0)
        return;
    ds::Field *f = findField(name);
    if (!f)
        f = createFieldFromDef(name);
    if (f)
        f->setProviderFlags(ds::pfInUpdate | ds::pfInWhere | ds::pfInKey);
}

void TClientDataSet::createFields()
{
    ds::ClientDataSet::createFields();
    LocalizaCampoPK();
    LocalizaCampoDB();
}

void TClientDataSet::doAfterOpen()
{
    ds::ClientDataSet::doAfterOpen();
    // A reopening makes its fields anew: the keys found before are keys again.
    for (const QString &chave : {LocalizaCampoPK(), LocalizaCampoDB()})
        if (!chave.isEmpty())
            AjustaCampoChave(chave);
}

void TClientDataSet::doBeforeOpen()
{
    ds::ClientDataSet::doBeforeOpen();
    // Replaces whatever value the caller gave the parameter, at each open; it is -1 when no source
    // of the client number is set.
    if (ds::Param *p = params().findParam(QStringLiteral("DB"))) {
        p->dataType = ds::FieldType::Integer;
        p->paramType = ds::ParamType::Input;
        p->value = InterceptSettings::currentClient();
    }
}

QString TClientDataSet::RelatorioRequeridos() const
{
    QString lines;
    for (const ds::FieldDef &d : fieldDefs()) {
        if (!d.required)
            continue;
        // A required definition that has no field is left out of the report.
        const ds::Field *f = findField(d.name);
        if (f && f->isNull())
            lines += d.name + u'(' + f->asString() + u')' + u'\r';
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("** ANALISE APENAS EM DESIGN        **\r** CAMPOS REQUERIDOS SEM PREENCHER **\r**") + name()
           + QStringLiteral("**") + u'\r' + lines;
}

void TClientDataSet::doBeforePost()
{
    ds::ClientDataSet::doBeforePost();
    if (!ds::KeyPolicy::developerMode())
        return;
    try {
        const QString report = RelatorioRequeridos();
        if (!report.isEmpty()) {
            if (InterceptSettings::showMessage)
                InterceptSettings::showMessage(report);
            else
                qWarning().noquote() << report;
        }
    } catch (...) {
        // The report never stops a post.
    }
}

void TClientDataSet::doOnNewRecord()
{
    ds::ClientDataSet::doOnNewRecord();
    // A new row is never refused for its client number or provisional key.
    try {
        // Only a null field is filled, so a client number set by the inherited hook stays.
        const QString db = LocalizaCampoDB();
        if (ds::Field *f = db.isEmpty() ? nullptr : findField(db))
            if (f->isNull())
                f->setAsInteger(InterceptSettings::currentClient());
    } catch (...) {
    }
    // A block of its own, so a failure on the client number still lets the key be filled. A
    // negative key counts as provisional and is checked again for a clash; zero and positive keys
    // are left alone.
    try {
        const QString pk = LocalizaCampoPK();
        if (ds::Field *f = pk.isEmpty() ? nullptr : findField(pk))
            if (f->isNull() || f->asLargeInt() < 0)
                GeraChaveNegativa();
    } catch (...) {
    }
}

void TClientDataSet::GeraChaveNegativa()
{
    // Reads m_FPK without searching for it, so LocalizaCampoPK has to run first.
    ds::Field *key = m_FPK.isEmpty() ? nullptr : findField(m_FPK);
    if (!key)
        return;
    // The rows already in memory, through a cursor of its own.
    TClientDataSet clone;
    clone.cloneCursor(*this, true);
    clone.setIndexFieldNames(m_FPK);
    // A negative value already present is tried first. If another row holds it the key is cleared,
    // and the next round draws a random one.
    while (key->isNull() || key->asLargeInt() < 0) {
        std::int64_t candidate;
        if (key->isNull()) {
            const auto r = static_cast<std::int32_t>(QRandomGenerator::global()->generate());
            if (r == 0)
                continue;
            // Draws are mirrored to the negative side: 7 becomes -7 and -7 stays. Zero is drawn
            // again because it is not negative.
            candidate = r > 0 ? -std::int64_t(r) : r;
        } else {
            candidate = key->asLargeInt();
        }
        if (clone.findKey({Value(candidate)}))
            key->clear();
        else {
            key->setAsLargeInt(candidate);
            break;
        }
    }
}

} // namespace orb
