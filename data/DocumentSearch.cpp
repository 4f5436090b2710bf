#include "data/DocumentSearch.h"

#include <QtGlobal>

#include "data/Schema.h"
#include "data/SearchCondition.h"
#include "data/dataset/TDataSet.h"

namespace DocumentSearch {

namespace {

const QString NothingFound = QStringLiteral("1 = 0");

} // namespace

bool Apply(TDataSet& header, const DocKindDef& kind, const QString& area, const Fields& f)
{
    const Backend backend = header.connection().backend();
    const QString& h = kind.header;
    const QString& d = kind.detail;
    SearchCondition c(backend, h);

    c.addText(h + QStringLiteral(".PNo"), f.number);

    // The party and the book are matched as sets of numbers rather than through joins: each header
    // then comes once without a DISTINCT over all its columns, and the header's own indexes serve.
    if (!f.partyName.trimmed().isEmpty()) {
        const PartyDef& party = Schema::party(kind.party);
        if (party.table.isEmpty() || kind.partner.isEmpty())
            c.add(NothingFound); // a kind without a partner has no name to match
        else
            c.add(QStringLiteral("%1.%2 in (select %3.%4 from %3 where %5)")
                      .arg(h, kind.partner, party.table, party.key,
                           c.textCondition(party.table + u'.' + party.nameField, f.partyName)));
    }

    const QString bookNo = f.bookNo.trimmed();
    if (!bookNo.isEmpty()) {
        if (d.isEmpty()) {
            c.add(NothingFound);
        } else {
            // Lines carry only a plain index on BookNo, Book the caseless one, and every line's
            // book is a Book row: a number or a prefix finds its books there first. A pattern
            // starting with a star reads every value anyway, and a branch has fewer lines than
            // the catalogue has books.
            const QString lines =
                bookNo.startsWith(u'*')
                    ? c.textCondition(d + QStringLiteral(".BookNo"), bookNo)
                    : QStringLiteral("%1.BookNo in (select Book.BookNo from Book where %2)")
                          .arg(d, c.textCondition(QStringLiteral("Book.BookNo"), bookNo));
            c.add(QStringLiteral("%1.PNo in (select %2.PNo from %2 where %2.SArea = :area and %3)")
                      .arg(h, d, lines));
        }
    }

    c.addDays(h + QStringLiteral(".EDate"), f.from, f.to);

    if (f.uncompleted)
        c.add(QStringLiteral("%1.EComplete = 0").arg(h));

    const TableDef* table = Schema::table(h);
    for (const Extra& e : f.extras) {
        if (e.text.trimmed().isEmpty())
            continue;
        // A column name enters the statement only when the header has it.
        if (!table || !table->column(e.column)) {
            qWarning("DocumentSearch: %s has no column %s", qPrintable(h), qPrintable(e.column));
            c.add(NothingFound);
            continue;
        }
        c.addText(h + u'.' + e.column, e.text);
    }

    if (c.isEmpty())
        return false;
    c.applyTo(header, QStringLiteral("select %1.* from %1 where %1.SArea = :area and ").arg(h),
              QStringLiteral(" order by %1.PNo").arg(h));
    header.setParam(QStringLiteral("area"), area);
    return true;
}

} // namespace DocumentSearch
