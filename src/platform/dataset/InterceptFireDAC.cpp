/*
 * Relaxes the field definitions of a query result while the key policy is in force, and reads or
 * sets a query's SQL text through two free functions.
 */
#include "platform/dataset/InterceptFireDAC.h"

#include "platform/dataset/KeyPolicy.h"

namespace orb {

void TFDQuery::adjustFieldDefs(ds::FieldDefs &defs)
{
    ds::Query::adjustFieldDefs(defs);
    if (!ds::KeyPolicy::inForce())
        return;
    for (ds::FieldDef &d : defs) {
        const QString upper = d.name.toUpper();
        // Names are compared in upper case here, so pk_id counts as a key name too.
        if (ds::KeyPolicy::isKeyName(upper) || ds::KeyPolicy::isClientName(upper))
            d.required = false;
        if (ds::KeyPolicy::isKeyName(upper)) {
            d.providerFlags &= ds::ProviderFlags(~ds::pfInKey);
            // The part after the last dot: T.PK_ID gives PK_ID. With an empty origin the field's
            // own name decides.
            const QString column = d.origin.mid(d.origin.lastIndexOf(u'.') + 1).toUpper();
            if (ds::KeyPolicy::isKeyName(column.isEmpty() ? upper : column))
                d.unique = false;
        }
    }
}

QString GetCommandText(const ds::Query &query) { return query.sql(); }

void SetCommandText(ds::Query &query, const QString &text) { query.setSQL(text); }

} // namespace orb
