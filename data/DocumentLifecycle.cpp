/*
 * Drives one document's header, lines and totals datasets through a window's commands. From each
 * dataset's state it decides whether a command may run and in which order the line and the header
 * are posted or cancelled. The rules themselves run in the datasets and in TMainDM; this code
 * calls them and uses the kind's family, party and network source column for behaviour that
 * differs by kind. A save that stops reports where through the stopped hook.
 */
#include "data/DocumentLifecycle.h"

#include "data/TDialogs.h"
#include "data/TMainDM.h"

bool holdsUnsavedWork(TDataSet& ds)
{
    if (!ds.isEditing())
        return false;
    // takeTypedText runs first so an editor's text reaches its field; text the field refuses
    // counts as unsaved work even without pending changes.
    return !ds.takeTypedText() || ds.hasPendingChanges();
}

bool isBlankNewLine(const TDataSet& lines)
{
    const TField* book = lines.findField(QStringLiteral("BookNo"));
    return lines.state() == TDataSet::State::Insert && book && book->asString().trimmed().isEmpty();
}

DocumentLifecycle::DocumentLifecycle(TMainDM& dm, const DocKindDef& kind, TDataSet& header,
                                     TDataSet* lines, TDataSet* totals)
    : m_dm(dm), m_kind(kind), m_header(header), m_lines(lines), m_totals(totals)
{
}

bool DocumentLifecycle::hasDocument() const
{
    // A header with no current row, or one whose PNo is still null (a new header not yet saved),
    // holds no document.
    return m_header.isActive() && m_header.recNo() >= 0 &&
           !m_header.fieldByName(QStringLiteral("PNo")).isNull();
}

bool DocumentLifecycle::hasUnsavedWork()
{
    return holdsUnsavedWork(m_header) ||
           (m_lines && !onBlankBookLine() && holdsUnsavedWork(*m_lines));
}

bool DocumentLifecycle::onBlankBookLine() const
{
    // Only lines entered by their book wait blank for the next one; an inquiry's line may be a
    // title without a number.
    return m_lines && (m_kind.family == DocFamily::Trade || m_kind.family == DocFamily::Counter) &&
           isBlankNewLine(*m_lines);
}

bool DocumentLifecycle::guarded()
{
    const QString& source = m_kind.network.sourceColumn;
    // Only a kind with a network source column is guarded, only in Edit (an Insert is never
    // refused here), and only when the header's source column is filled.
    if (source.isEmpty() || m_header.state() != TDataSet::State::Edit ||
        m_header.fieldByName(source).isNull())
        return false;
    TDialogs::error(m_kind.network.refusal);
    m_header.cancel();
    return true;
}

bool DocumentLifecycle::insert()
{
    // No new header while one is already being edited or inserted.
    if (!m_header.isActive() || m_header.isEditing())
        return false;
    if (!m_header.append())
        return false;
    if (m_hooks.newDocumentDefaults)
        m_hooks.newDocumentDefaults(m_header);
    return true;
}

bool DocumentLifecycle::edit()
{
    if (m_header.state() != TDataSet::State::Browse || !hasDocument())
        return false;
    // A completed document stays as it is.
    if (const TField* complete = m_header.findField(QStringLiteral("EComplete"));
        complete && complete->asBoolean())
        return false;
    return m_header.edit();
}

bool DocumentLifecycle::save()
{
    const auto stop = [this](Stop where) {
        if (m_hooks.stopped)
            m_hooks.stopped(where);
        return false;
    };
    // The blank new book line is cancelled rather than posted; any other line being edited must
    // post, or the save stops at the line before the header is touched.
    if (onBlankBookLine())
        m_lines->cancel();
    else if (m_lines && m_lines->isEditing() && !m_lines->post())
        return stop(Stop::Line);
    // With no header being edited, the line was all there was to save and the save counts as done.
    if (!m_header.isEditing())
        return true;
    // Text still being typed belongs to the header before anything is checked.
    if (!m_header.takeTypedText())
        return stop(Stop::Header);
    // A trade document's freight or sundries cleared to blank is none.
    if (m_kind.family == DocFamily::Trade) {
        for (const QString& name : {QStringLiteral("FCharge"), QStringLiteral("Sundries")}) {
            TField* charge = m_header.findField(name);
            if (charge && charge->asString().trimmed().isEmpty())
                charge->setValue(0);
        }
    }
    // The hook has told the user its reason, so stopped is not called for it.
    if (m_hooks.checkBeforePost && !m_hooks.checkBeforePost())
        return false;
    // Saving a header nobody changed is leaving it, as for any row.
    if (!m_header.hasPendingChanges()) {
        m_header.cancel();
        return true;
    }
    // The party is checked only after the unchanged case, so leaving an unchanged header without a
    // party is not refused.
    if (!partyGiven())
        return stop(Stop::Party);
    if (!m_header.post())
        return stop(Stop::Header);
    return true;
}

bool DocumentLifecycle::partyGiven()
{
    // Only a trade document's party is typed; other kinds' rules or sources decide theirs.
    if (m_kind.family != DocFamily::Trade)
        return true;
    TField& partner = m_header.fieldByName(m_kind.partner);
    const QString number = partner.asString().trimmed();
    // The trimmed number is written back only when trimming changed it, and blanks alone become
    // null: " A01 " is stored as "A01".
    if (number != partner.asString())
        partner.setValue(number.isEmpty() ? QVariant() : QVariant(number));
    if (!number.isEmpty())
        return true;
    TDialogs::warning(QStringLiteral("請輸入編號"));
    return false;
}

void DocumentLifecycle::cancel()
{
    if (m_lines && m_lines->isEditing())
        m_lines->cancel();
    if (m_header.isEditing())
        m_header.cancel();
}

bool DocumentLifecycle::remove()
{
    if (m_header.state() != TDataSet::State::Browse || !hasDocument())
        return false;
    return m_header.remove();
}

bool DocumentLifecycle::removeLine()
{
    if (!m_lines || !m_header.isEditing() || guarded())
        return false;
    if (!m_lines->isActive() || m_lines->recNo() < 0)
        return false;
    // A line being inserted was never stored, so cancelling it is the whole delete and the totals
    // need no re-read.
    if (m_lines->state() == TDataSet::State::Insert) {
        m_lines->cancel();
        return true;
    }
    if (m_lines->hasPendingChanges() && !m_lines->post())
        return false;
    const bool removed = m_lines->remove();
    // The typed change saved above counts even when the delete was refused.
    if (m_totals && m_totals->isActive())
        m_totals->requery();
    return removed;
}

void DocumentLifecycle::undoComplete()
{
    if (m_header.state() == TDataSet::State::Browse && hasDocument())
        m_dm.UndoComplete(m_header);
}

bool DocumentLifecycle::enterLines()
{
    if (guarded())
        return false;
    if (m_header.isEditing() && m_header.hasPendingChanges()) {
        // A header with changes is saved first so that a new one gets its number; edit() then
        // reopens it, because the post ended the edit.
        if (!save())
            return false;
        edit();
    }
    // False when the header is in Insert, or when edit() refused to reopen it, for instance
    // because it is completed.
    return m_header.state() == TDataSet::State::Edit;
}

void DocumentLifecycle::activate()
{
    m_dm.DocKind = m_kind.kind;
    // A counter document does not link the partner dataset, even when its kind has a party.
    if (m_kind.party != PartySide::None && m_kind.family != DocFamily::Counter)
        m_dm.LinkPartner(m_header);
}

void DocumentLifecycle::close()
{
    TDataSet& party = m_dm.PartyDS(m_kind.party);
    // The party closes only while it follows this header: another window may show it now.
    if (m_kind.party != PartySide::None && party.master() == &m_header)
        party.close();
    // Lines and totals close before the header they follow, and ComDS closes last.
    for (TDataSet* follower : {m_lines, m_totals}) {
        if (follower)
            follower->close();
    }
    m_header.close();
    m_dm.ComDS.close();
}
