// The client dataset of the till: an in-memory table of typed fields with a
// change log, indexes, filters, aggregates and master-detail links, filled by a
// provider from an SQL query and written back through it.
#pragma once

#include <core/currency.h>
#include <core/databaseerror.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <vector>

class TClientDataSet;
class TDataSetProvider;
class TField;
class FilterExpression;

// Field types. ftCurrency is money (exact, Currency values); ftBoolean keeps
// 'S'/'N' text, as the shop's tables do.
enum TFieldType { ftInteger, ftLargeint, ftCurrency, ftFloat, ftString, ftDate, ftTime, ftDateTime,
                  ftBoolean, ftBlob, ftMemo };
enum TFieldKind { fkData, fkCalculated, fkInternalCalc, fkLookup };
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };
enum TDataAction { daFail, daAbort, daRetry };

// How a field takes part in applying updates.
enum TProviderFlag { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = int;

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;
enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = int;
enum TIndexOption { ixDescending = 1, ixCaseInsensitive = 2, ixUnique = 4 };
using TIndexOptions = int;

// A record position that survives sorting and filtering; 0 is no record.
using TBookmark = quint64;

using TDataSetNotifyEvent = std::function<void(TClientDataSet &)>;
using TFieldNotifyEvent = std::function<void(TField &)>;

// One row: values of every field (calculated ones included) and, while the row
// is in the change log, the values it had when it was loaded or last merged.
struct TDataRecord {
    std::vector<QVariant> values;
    std::vector<QVariant> original;
    TUpdateStatus status = usUnmodified;
    TBookmark id = 0;
};

// A field of a client dataset. It reads and writes the current record (the
// edit buffer while editing). Conversions follow the original program: null
// reads as "" / 0; an empty text written to any field makes it null; numbers as
// text use ',' for decimals and dates dd/mm/yyyy.
class TField {
public:
    const QString &FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    TFieldKind FieldKind() const { return m_kind; }
    bool Calculated() const { return m_kind == fkCalculated || m_kind == fkLookup; }
    bool Lookup() const { return m_kind == fkLookup; }
    // Characters for text, decimals for money.
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    TClientDataSet *DataSet() const { return m_dataSet; }

    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString &label) { m_label = label; }
    // What to type, quoted when the field is refused.
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint) { m_hint = hint; }
    // The label, or the name when there is none: the name error texts carry.
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &format) { m_displayFormat = format; }
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask) { m_editMask = mask; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // Literal given to a new record: 0, 'S', 'CPF', 12.5.
    const QString &DefaultExpression() const { return m_defaultExpression; }
    void SetDefaultExpression(const QString &expression) { m_defaultExpression = expression; }
    TProviderFlags ProviderFlags() const { return m_providerFlags; }
    void SetProviderFlags(TProviderFlags flags) { m_providerFlags = flags; }
    // "TABLE.COLUMN" the value comes from; set when the field is made from a query column.
    QString Origin() const { return m_origin; }
    void SetOrigin(const QString &origin) { m_origin = origin; }

    // Lookup fields: value = LookupDataSet's LookupResultField where its
    // LookupKeyFields equal this dataset's KeyFields (lists separated by ';').
    TClientDataSet *LookupDataSet() const { return m_lookupDataSet; }
    QString KeyFields() const { return m_keyFields; }
    QString LookupKeyFields() const { return m_lookupKeyFields; }
    QString LookupResultField() const { return m_lookupResultField; }
    void SetLookup(const QString &keyFields, TClientDataSet *lookupDataSet, const QString &lookupKeyFields,
                   const QString &lookupResultField);

    QVariant Value() const;
    void SetValue(const QVariant &value);
    // Value when the record was loaded (null for an inserted record).
    QVariant OldValue() const;
    QString AsString() const;
    void SetAsString(const QString &text);
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value);
    double AsFloat() const;
    void SetAsFloat(double value);
    // Null reads as an invalid QDateTime.
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime &value);
    QDate AsDate() const;
    void SetAsDate(const QDate &value);
    QTime AsTime() const;
    void SetAsTime(const QTime &value);
    // 'S' is true; for other types: non-zero / "True".
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QByteArray AsBytes() const;
    bool IsNull() const;
    void Clear();
    // The text a grid shows: OnGetText, else the display format, else AsString.
    QString DisplayText() const;
    // The text for editing (AsString, or OnGetText with displayText false).
    QString Text() const;

    TFieldNotifyEvent OnChange;
    // Runs before a new value is kept; reading the field gives the new value.
    // Throwing keeps the old value.
    TFieldNotifyEvent OnValidate;
    std::function<QString(const TField &, bool displayText)> OnGetText;

    // Converts any value to this field's storage type (null stays null);
    // throws EDatabaseError for text that does not convert.
    QVariant toStorage(const QVariant &value) const;
    // Text of a stored value, as AsString gives it.
    QString textOf(const QVariant &stored) const;
    // Text of a stored value with the display format.
    QString displayTextOf(const QVariant &stored) const;

private:
    friend class TClientDataSet;
    TField(TClientDataSet *dataSet, const QString &name, TFieldType type, int size, TFieldKind kind);
    const QVariant &stored() const;

    TClientDataSet *m_dataSet;
    QString m_name;
    TFieldType m_type;
    TFieldKind m_kind;
    int m_size;
    int m_index = 0;
    QString m_label;
    QString m_hint;
    int m_displayWidth = 10;
    QString m_displayFormat;
    QString m_editMask;
    bool m_visible = true;
    bool m_required = false;
    bool m_readOnly = false;
    int m_tag = 0;
    QString m_defaultExpression;
    TProviderFlags m_providerFlags = pfInUpdate | pfInWhere;
    QString m_origin;
    bool m_nativeBoolean = false;
    TClientDataSet *m_lookupDataSet = nullptr;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    friend class TDataSetProvider;
};

// A maintained aggregate: "sum(SUBTOTAL)", "count(*)", "min(X)", "max(X)",
// "avg(X)", or sums and differences of them ("sum(A) + sum(B)"). Its value
// follows the records the dataset shows (filter, detail range) and is null
// when there are none.
class TAggregate {
public:
    const QString &AggregateName() const { return m_name; }
    const QString &Expression() const { return m_expression; }
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    QVariant Value() const;

private:
    friend class TClientDataSet;
    struct Term { int sign; QString function; int field; };
    TClientDataSet *m_dataSet = nullptr;
    QString m_name;
    QString m_expression;
    bool m_active = true;
    std::vector<Term> m_terms;
    mutable quint64 m_generation = 0;
    mutable QVariant m_cached;
};

struct TIndexDef {
    QString name;
    QStringList fields;
    TIndexOptions options = 0;
    QStringList descFields;       // fields sorted descending (all of them with ixDescending)
    QStringList caseInsFields;    // text compared without letter case (all with ixCaseInsensitive)
};

// TClientDataSet: the in-memory dataset of every screen. Screens fill it from
// a TDataSetProvider (Open) or define fields and call CreateDataSet; they
// change it through Append/Insert/Edit/Post/Delete and write it back with
// ApplyUpdates. Events are std::function members, so a caller can save one,
// clear it around bulk changes and put it back. Errors are EDatabaseError
// with the texts the screens' error handlers search for. Not thread-safe.
class TClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit TClientDataSet(QObject *parent = nullptr);
    ~TClientDataSet() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // --- fields (defined while the dataset is closed) ---
    TField *AddField(const QString &name, TFieldType type, int size = 0, bool required = false);
    TField *AddCalcField(const QString &name, TFieldType type, int size = 0);
    TField *AddInternalCalcField(const QString &name, TFieldType type, int size = 0);
    TField *AddLookupField(const QString &name, TFieldType type, int size, const QString &keyFields,
                           TClientDataSet *lookupDataSet, const QString &lookupKeyFields,
                           const QString &lookupResultField);
    void ClearFields();
    int FieldCount() const { return int(m_fields.size()); }
    TField *Fields(int index) const { return m_fields[size_t(index)].get(); }
    // Throws "Field 'X' not found".
    TField *FieldByName(const QString &name) const;
    TField *FindField(const QString &name) const;
    // The same for a name written as a Latin-1 literal: found without making a QString of it.
    TField *FindField(QLatin1String name) const;
    TField *FieldByName(QLatin1String name) const;
    int fieldIndex(const QString &name) const;
    int fieldIndex(QLatin1String name) const;
    QStringList FieldNames() const;

    // --- opening ---
    void SetProvider(TDataSetProvider *provider) { m_provider = provider; }
    TDataSetProvider *Provider() const { return m_provider; }
    // Parameters handed to the provider's statement on Open/Refresh.
    void SetParam(const QString &name, const QVariant &value);
    QVariantMap Params() const { return m_params; }
    void ClearParams() { m_params.clear(); }
    // Empty in-memory table of the defined fields.
    void CreateDataSet();
    // Runs the provider's statement; without a provider: "Missing data provider or data packet".
    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active);
    // Fetches again from the provider, keeping the current record by bookmark key where it can;
    // pending changes are lost.
    void Refresh();
    // Removes every record and the change log.
    void EmptyDataSet();

    // --- state and editing ---
    // dsCalcFields inside OnCalcFields, dsFilter inside OnFilterRecord.
    TDataSetState State() const { return m_override ? m_overrideState : m_state; }
    bool Modified() const { return m_modified; }
    void Append();
    void Insert();
    // Edit on an empty dataset inserts, as the original did.
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified edit, cancels an untouched one.
    void CheckBrowseMode();
    // Appends and posts one record with the given values (field order); an invalid
    // QVariant leaves that field as the new record had it.
    void AppendRecord(const QVariantList &values);

    // --- navigation ---
    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    // 1-based; -1 while inserting or when empty.
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const { return int(m_view.size()); }
    bool IsEmpty() const { return m_view.empty(); }
    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;
    void DisableControls() { ++m_disableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // --- searching ---
    // keyFields "A;B"; values one per field.
    bool Locate(const QString &keyFields, const QVariantList &values, TLocateOptions options = 0);
    bool Locate(const QString &keyField, const QVariant &value, TLocateOptions options = 0)
    { return Locate(keyField, QVariantList{value}, options); }
    // Value(s) of resultFields (one value, or a list for "A;B") of the matching record, without moving.
    QVariant Lookup(const QString &keyFields, const QVariantList &values, const QString &resultFields) const;
    // Exact match on the current index fields.
    bool FindKey(const QVariantList &values);
    // Moves to the first record at or after the values in the current index order.
    void FindNearest(const QVariantList &values);

    // --- indexes ---
    void AddIndex(const QString &name, const QString &fields, TIndexOptions options = 0,
                  const QString &descFields = {}, const QString &caseInsFields = {});
    void DeleteIndex(const QString &name);
    QStringList IndexNames() const;
    bool HasIndex(const QString &name) const;
    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString &name);
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString &fields);
    // Fields of the index in use, empty for the natural order.
    QStringList IndexFields() const;

    // --- filters ---
    QString Filter() const { return m_filterText; }
    // Syntax: FIELD = 'x', <>, <, >, <=, >=, like '%x%', is [not] null, in (...), and, or, not, ( ).
    void SetFilter(const QString &filter);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);
    // Callback run for each record while Filtered: true keeps the record.
    std::function<bool(TClientDataSet &)> OnFilterRecord;
    // Re-applies filter, index and detail range (after OnFilterRecord changed its mind).
    void Resync();

    // --- aggregates ---
    TAggregate *AddAggregate(const QString &name, const QString &expression);
    TAggregate *FindAggregate(const QString &name) const;
    // Throws when there is no such aggregate.
    QVariant AggregateValue(const QString &name) const;
    bool AggregatesActive() const { return m_aggregatesActive; }
    void SetAggregatesActive(bool active) { m_aggregatesActive = active; }
    // Over the records shown; null when there are none.
    QVariant Sum(const QString &fieldName) const;
    QVariant Count(const QString &fieldName = {}) const;

    // --- master-detail ---
    // This dataset shows the rows whose detailFields equal master's masterFields
    // of its current record; new rows take the master's values; deleting a master
    // row deletes its rows here; the master's ApplyUpdates writes both.
    void SetMasterSource(TClientDataSet *master, const QString &masterFields, const QString &detailFields);
    TClientDataSet *MasterSource() const { return m_master; }
    QString MasterFields() const { return m_masterFieldNames; }
    QString DetailFields() const { return m_detailFieldNames; }
    const std::vector<TClientDataSet *> &Details() const { return m_details; }

    // --- change log ---
    // Changed records here and in the details.
    int ChangeCount() const;
    TUpdateStatus UpdateStatus() const;
    void CancelUpdates();
    void RevertRecord();
    // After an ApplyUpdates the database refused: the current record, which the Post before it
    // took out of `state` (dsInsert or dsEdit), goes back to that state with the values it was
    // posted with, and its entry in the change log is undone. The screen is as it was before the
    // save, so Post and ApplyUpdates again write it once, whole. No insert or edit event runs
    // (no key is drawn again); the details' changes stay in their logs.
    void reopenPosted(TDataSetState state);
    void MergeChangeLog();
    bool LogChanges() const { return m_logChanges; }
    void SetLogChanges(bool log) { m_logChanges = log; }
    // Writes the change log (and the details') through the provider in one
    // transaction. Returns the number of failed records; with more than maxErrors
    // (-1: no limit) nothing is written and the whole log stays for a retry.
    // Each failure goes to OnReconcileError with the database's text.
    int ApplyUpdates(int maxErrors);

    // --- files ---
    // Structure, records and change log; throws EDatabaseError when the file cannot be written/read.
    void SaveToFile(const QString &fileName) const;
    void LoadFromFile(const QString &fileName);

    // --- events ---
    TDataSetNotifyEvent BeforeInsert, OnNewRecord, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost,
        BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, OnCalcFields,
        AfterOpen, BeforeClose, AfterClose;
    // For an OnCalcFields that reads nothing but its own row (and a dataset without lookup
    // fields): the record being edited has its calculated fields worked out when one of them
    // is read or the record is posted, not on every change of a field.
    void SetCalcFieldsOnRead(bool onRead) { m_calcOnRead = onRead; }
    // A post that failed (required field, key violation, an error of BeforePost is not one):
    // daFail raises the error, daAbort ends silently (EAbort), daRetry posts again.
    std::function<TDataAction(TClientDataSet &, const EDatabaseError &)> OnPostError;
    // A record the database refused during ApplyUpdates; the current record is that record.
    std::function<TReconcileAction(TClientDataSet &, TUpdateKind, const EDatabaseError &)> OnReconcileError;
    // State changes and data changes (field null for a whole record), as a data source reports them;
    // quiet while controls are disabled.
    TDataSetNotifyEvent OnStateChange;
    std::function<void(TClientDataSet &, TField *)> OnDataChange;

    // --- for the provider, the grid model and the copy helpers ---
    // Rows shown, in order; the row being inserted counts as one at insertRow().
    int viewRowCount() const;
    int insertRow() const { return m_state == dsInsert ? m_insertPos : -1; }
    // Row of the current record in viewRowCount() terms, -1 when none.
    int currentViewRow() const;
    QVariant valueAt(int viewRow, int field) const;
    QString displayTextAt(int viewRow, int field) const;
    void moveToViewRow(int viewRow);
    // Every record with pending changes (deleted ones included).
    std::vector<TDataRecord *> changedRecords() const;
    // Adds one unlogged record with values already in storage types (provider fetch).
    void loadRecord(std::vector<QVariant> &&values);
    void beginLoad();
    void endLoad();
    // Called by the provider after a successful apply of this record.
    void mergeRecord(TDataRecord *record);
    bool hasCalcFields() const;

protected:
    void connectNotify(const QMetaMethod &signal) override;

signals:
    // Controls refresh everything (open, close, sort, filter, bulk changes).
    void dataSetChanged();
    // One row's values changed.
    void rowChanged(int viewRow);
    void currentChanged(int viewRow);
    void stateChanged(int state);

private:
    friend class TField;
    friend class TAggregate;
    friend class TDataSetProvider;
    struct IndexField { int field; bool desc; bool caseIns; };

    TField *addField(const QString &name, TFieldType type, int size, TFieldKind kind);
    void checkActive() const;
    void checkInactive() const;
    const std::vector<QVariant> *activeValues() const;
    std::vector<QVariant> *writableValues(const TField *field);
    void fieldChanged(TField *field);
    void setState(TDataSetState state);
    void newBuffer();
    void beginInsert(bool append);
    void computeCalcFields(std::vector<QVariant> &values);
    // Works out the edited record's calculated fields a change left pending.
    void refreshCalcFields() const;
    // Whether the edit buffer differs from the record it was copied from.
    bool bufferChanged(const std::vector<QVariant> &stored) const;
    void recalcAll();
    bool passes(const TDataRecord *record);
    bool inMasterRange(const std::vector<QVariant> &values) const;
    void rebuildView(const TDataRecord *keep = nullptr);
    void placeInView(TDataRecord *record, int preferred);
    int compareRecords(const std::vector<QVariant> &a, const std::vector<QVariant> &b) const;
    std::vector<IndexField> resolveIndex() const;
    void setCurrent(int viewIndex);
    void doScroll(const std::function<void()> &move);
    void internalPost();
    void checkRequired();
    void checkUnique(const std::vector<QVariant> &values, const TDataRecord *self) const;
    void removeRecord(TDataRecord *record, bool log);
    void revert(TDataRecord *record);
    void masterMoved();
    void cascadeKeyChange(const std::vector<QVariant> &oldKey, const std::vector<QVariant> &newKey);
    void deleteDetailRowsOf(const std::vector<QVariant> &masterValues);
    std::vector<QVariant> masterKey() const;
    std::vector<QVariant> linkValues(const std::vector<QVariant> &values, const std::vector<int> &fields) const;
    void fetchDetailRows();
    int findRecordIndex(const TDataRecord *record) const;
    int matchRecord(const std::vector<int> &fields, const QVariantList &values, TLocateOptions options) const;
    void notifyDataSetChanged();
    void notifyRow(int viewRow, TField *field);
    // Signals are sent once something was connected to this dataset: most have no control on
    // them, and a signal nobody hears still costs its dispatch.
    void emitCurrentChanged();
    void emitDataSetChanged();
    void emitStateChanged();
    void notifyState();
    void touch() { ++m_generation; }
    std::vector<int> fieldList(const QString &names) const;
    void resolveLink();
    void ensureFilter();
    TDataRecord *currentRecord() const;
    void clearRecords();
    void finishOpen();
    void withRecord(const std::vector<QVariant> &values, TDataSetState state, const std::function<void()> &fn) const;

    std::vector<std::unique_ptr<TField>> m_fields;
    QHash<QString, int> m_fieldIndex;
    // Where a name's text was last found, by the address of its characters: the screens ask
    // for the same literal names on every change. Only a hint: the field's own name confirms it.
    struct FieldHint {
        const void *text = nullptr;
        int index = -1;
        QString missing;  // a name not found, with the field set it was not found in
        quint64 fields = 0;
    };
    quint64 m_fieldsVersion = 1; // moves whenever a field is added or the fields are cleared
    // A sale's header is read by a hundred or more names: fewer slots had them evict each other.
    static constexpr size_t kFieldHints = 256;
    mutable std::unique_ptr<FieldHint[]> m_fieldHints; // made on the first look-up by name
    // The hint slot of a name's characters, and the field it holds when that is still the name's.
    FieldHint &hintFor(const void *text) const;
    // The index by the name's text alone, as given or in upper case, -1 when there is none.
    int indexByText(const QString &name) const;
    template <typename Name>
    bool hintHolds(const FieldHint &hint, const void *text, const Name &name) const
    {
        return hint.text == text && hint.index >= 0 && size_t(hint.index) < m_fields.size()
               && m_fields[size_t(hint.index)]->FieldName() == name;
    }
    int m_calcFieldCount = 0;   // fields of another kind than fkData: checked on every field change
    int m_lookupFieldCount = 0;
    bool m_calcOnRead = false;
    mutable bool m_calcPending = false; // the edit buffer's calculated fields are out of date
    // Which fields of the edit buffer were written since Edit (and whether its calculated
    // fields were worked out): only those can differ from the record when it is posted.
    std::vector<char> m_written;
    bool m_calcWritten = false;
    bool m_listened = false; // something was ever connected to it
    std::vector<std::unique_ptr<TDataRecord>> m_records;   // natural order, not deleted
    std::vector<std::unique_ptr<TDataRecord>> m_deleted;   // deleted, still in the log
    std::vector<TDataRecord *> m_view;                     // shown, in index order
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    TDataSetState m_state = dsInactive;
    std::vector<QVariant> m_buffer;
    mutable const std::vector<QVariant> *m_override = nullptr;  // record read during calc/filter
    std::vector<QVariant> *m_calcTarget = nullptr;
    mutable TDataSetState m_overrideState = dsInactive;
    TDataRecord *m_editing = nullptr;                      // record behind the edit buffer
    int m_insertPos = 0;
    bool m_append = false;
    bool m_modified = false;
    TBookmark m_nextId = 1;
    int m_tag = 0;
    int m_disableCount = 0;
    bool m_pendingReset = false;
    bool m_loading = false;
    bool m_logChanges = true;
    quint64 m_generation = 1;

    TDataSetProvider *m_provider = nullptr;
    QVariantMap m_params;

    std::vector<TIndexDef> m_indexDefs;
    QString m_indexName;
    QString m_indexFieldNames;
    std::vector<IndexField> m_index;

    QString m_filterText;
    bool m_filtered = false;
    TFilterOptions m_filterOptions = 0;
    std::unique_ptr<FilterExpression> m_filterExpr;

    std::vector<std::unique_ptr<TAggregate>> m_aggregates;
    bool m_aggregatesActive = true;

    TClientDataSet *m_master = nullptr;
    QString m_masterFieldNames;
    QString m_detailFieldNames;
    std::vector<int> m_masterFields;   // in the master
    std::vector<int> m_detailFields;   // here
    std::vector<TClientDataSet *> m_details;
    std::vector<std::vector<QVariant>> m_fetchedKeys;
    std::vector<QVariant> m_lastMasterKey;
    bool m_hasLastMasterKey = false;

    // A detail's records grouped by their link values, in natural order, so that a move of the
    // master finds its rows without walking every record. Kept up to date by the appends and
    // removals of records; anything else that moves records or changes link values drops it,
    // and it is built again on the next look-up.
    struct DetailIndex;
    std::unique_ptr<DetailIndex> m_detailIndex;
    // The records of the current master key, or null when the index cannot tell (then every
    // record is tested).
    const std::vector<TDataRecord *> *detailRecords();
    void detailIndexAppended(TDataRecord *record);
    void detailIndexRemoved(TDataRecord *record);
    void dropDetailIndex();
};
