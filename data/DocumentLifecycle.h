#pragma once

#include <functional>

#include "data/Schema.h"
#include "data/dataset/TDataSet.h"

class TMainDM;

/// `ds` is being edited with changes, or with text one of its fields refused: closing now would
/// lose what was typed. Text still in an editor is handed to its field first.
bool holdsUnsavedWork(TDataSet& ds);

/// `lines` (of books) stands on a new line nobody typed a book into: the one the line grid keeps
/// ready for the next book. It is no line: saving or closing drops it.
bool isBlankNewLine(const TDataSet& lines);

/**
 * @brief Carries one document -- a header with its lines and totals -- through new, edit, save,
 * cancel, delete, line delete, undo of completion, activation and close, whichever window shows
 * it.
 *
 * The rules stay on the datasets (numbering, stock, change log, messages); this object fixes the
 * order in which a window's commands reach them and what is allowed in which state, so that every
 * document window behaves alike. A window passes its kind's row, its datasets and a few hooks.
 *
 * @code
 * DocumentLifecycle doc(dm, Schema::docKind(DocKindCode::Shipment), dm.ExportDS, &dm.ExportDDS,
 *                       &dm.ExportTDS);
 * doc.insert();                       // a new header with its kind's starting values
 * doc.header().fieldByName("CustNo").setValue("A0001");
 * if (!doc.save())                    // refused: the user was told why, nothing half-saved
 *     ...
 * @endcode
 */
class DocumentLifecycle
{
public:
    /// Where a save stopped, so that a window can put the cursor there.
    enum class Stop { Party, Line, Header };

    struct Hooks
    {
        /// After the rules' starting values of a new header.
        std::function<void(TDataSet& header)> newDocumentDefaults;
        /// After the editors handed their text over, before anything is written; false stops the
        /// save (the hook has said why).
        std::function<bool()> checkBeforePost;
        /// A save stopped at `where`, after the user was told why.
        std::function<void(Stop where)> stopped;
    };

    DocumentLifecycle(TMainDM& dm, const DocKindDef& kind, TDataSet& header,
                      TDataSet* lines = nullptr, TDataSet* totals = nullptr);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    TMainDM& mainDM() const { return m_dm; }
    const DocKindDef& kind() const { return m_kind; }
    TDataSet& header() const { return m_header; }
    TDataSet* lines() const { return m_lines; }
    TDataSet* totals() const { return m_totals; }

    /// The header's current row is a stored document (it has its number).
    bool hasDocument() const;
    /// Something typed is not saved yet: the header or a line is being edited with changes,
    /// text still in an editor included (it is handed to its field first).
    bool hasUnsavedWork();
    /// A header received over the network keeps everything but its completion: a change of it
    /// is refused with the kind's message and the edit dropped. True when it was refused.
    bool guarded();

    /// A new header at the end with the kind's starting values; false when the rules refuse one.
    bool insert();
    /// Edits the current stored document unless it is completed.
    bool edit();
    /// Saves the line being typed, then the header: typed text, the window's check, the party,
    /// the rules. True when everything is saved, or nothing needed saving; false when the save
    /// was refused, with the user told why and the edit kept.
    bool save();
    /// Drops the edits of the line and the header.
    void cancel();
    /// Deletes the current stored document through its rules (which ask first).
    bool remove();
    /// Deletes the current line while the header is edited; a line never saved just goes. A line
    /// with typed changes is saved first, so answering No to the question keeps what was typed.
    bool removeLine();
    /// Takes back the completion of the current document (its rule asks first).
    void undoComplete();
    /// A new header is numbered before its first line and stays open for the lines: false when
    /// it could not be saved or is not being edited.
    bool enterLines();
    /// The window became the active one: the kind and the party follow its header.
    void activate();
    /// Closes the datasets the window showed: the ones that follow the header first.
    void close();

private:
    bool partyGiven();
    /// The lines stand on the new line a book-entry grid keeps ready (isBlankNewLine).
    bool onBlankBookLine() const;

    TMainDM& m_dm;
    const DocKindDef& m_kind;
    TDataSet& m_header;
    TDataSet* m_lines;
    TDataSet* m_totals;
    Hooks m_hooks;
};
