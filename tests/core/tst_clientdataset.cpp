// The in-memory client dataset: fields and conversions, editing and the change
// log, events, searching, indexes, filters, aggregates, master-detail, files
// and the copy helpers.
#include <core/clientdataset.h>
#include <core/datasetcopy.h>

#include <tests/support/testsupport.h>

#include <QtCore/QRandomGenerator>
#include <QtTest/QSignalSpy>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <memory>

namespace {

using TestSupport::money;

// Instalment lines as the payment screens keep them.
std::unique_ptr<TClientDataSet> makeParcelas()
{
    // The fields marked true at the end are required, which postRules relies on when it clears
    // MOP_DTV and expects the refusal to name it by its display label. The layout is complete
    // before CreateDataSet opens the set.
    auto ds = std::make_unique<TClientDataSet>();
    ds->SetName(QStringLiteral("CDSParcelas"));
    ds->AddField(QStringLiteral("MOP_NRO"), ftInteger, 0, true)->SetDisplayLabel(QStringLiteral("Nro"));
    ds->AddField(QStringLiteral("MOP_DTV"), ftDate, 0, true)->SetDisplayLabel(QStringLiteral("Vencimento"));
    TField *vlr = ds->AddField(QStringLiteral("MOP_VLR"), ftCurrency, 2, true);
    vlr->SetDisplayLabel(QStringLiteral("Valor"));
    vlr->SetDefaultExpression(QStringLiteral("0"));
    ds->AddField(QStringLiteral("MOP_FPA"), ftInteger);
    // Default expressions are expression text, not values: a number stands bare, while a string
    // constant carries its own quotes. addParcela never writes MOP_INT, so the 2 that changeLog
    // reads back comes from here.
    ds->AddField(QStringLiteral("MOP_INT"), ftString, 1)->SetDefaultExpression(QStringLiteral("'2'"));
    ds->CreateDataSet();
    return ds;
}

void addParcela(TClientDataSet &ds, int nro, const QDate &dtv, const char *vlr, int fpa)
{
    // Leaves the cursor on the new row and one insertion in the change log. Tests build on both:
    // some call MergeChangeLog afterwards to start from an empty log, and changeLog deletes the
    // row it has just added without moving first.
    ds.Append();
    ds.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(nro);
    ds.FieldByName(QStringLiteral("MOP_DTV"))->SetAsDate(dtv);
    ds.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(money(vlr));
    ds.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(fpa);
    ds.Post();
}

QString listText(const QList<int> &codes)
{
    // Makes the failure text of detailMismatch readable: codes 1 and 3 give [1,3], and a detail
    // with no rows gives [].
    QStringList parts;
    for (int c : codes)
        parts << QString::number(c);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The codes the detail shows for each master row must be the rows of its own order (filter and
// index applied) whose link value is that master's key: read once through the link, once with
// the link taken off, and compared.
QString detailMismatch(TClientDataSet &master, TClientDataSet &detail, const QString &keyField, const QString &linkField)
{
    // Read before the link is taken off, because SetMasterSource(nullptr, {}, {}) replaces both
    // names and they are needed again to put the link back.
    const QString masterFields = detail.MasterFields(), detailFields = detail.DetailFields();
    // Walking the master below moves its cursor, so its place is kept; 0 stands for an empty
    // master, which has no record to mark.
    const TBookmark at = master.IsEmpty() ? 0 : master.GetBookmark();
    // With no master the detail shows the rows of all masters, still under its own filter and
    // index. That order is the yardstick, so the filter and the index must not be touched here.
    detail.SetMasterSource(nullptr, {}, {});
    detail.Resync();
    QList<QPair<int, QVariant>> all;
    for (detail.First(); !detail.Eof(); detail.Next())
        all.append({detail.FieldByName(QStringLiteral("MOI_COD"))->AsInteger(), detail.FieldByName(linkField)->Value()});
    // The link goes back before the master is walked, since it is the move of the master that
    // makes the detail pick its rows.
    detail.SetMasterSource(&master, masterFields, detailFields);
    QString out;
    for (master.First(); !master.Eof(); master.Next()) {
        // Keys are compared as text, and a null key expects just the rows with a null link. For
        // key 10 and rows 1, 2 and 3 linked to 10, 20 and 10 the expected list is [1,3].
        const QVariant key = master.FieldByName(keyField)->Value();
        QList<int> expected, shown;
        for (const auto &[cod, link] : all)
            if (key.isNull() ? link.isNull() : !link.isNull() && link.toString() == key.toString())
                expected << cod;
        for (detail.First(); !detail.Eof(); detail.Next())
            shown << detail.FieldByName(QStringLiteral("MOI_COD"))->AsInteger();
        // The lists are compared in order, so the right rows in the wrong order are a mismatch
        // too. All masters are gathered into one text, which stays empty when they all agree.
        if (expected != shown)
            out += QStringLiteral("master %1: expected %2, shown %3; ").arg(key.toString(), listText(expected), listText(shown));
    }
    // Puts the master back where the caller left it, so a check between two steps of a longer run
    // does not change what the next step works on.
    if (at && master.BookmarkValid(at))
        master.GotoBookmark(at);
    return out;
}

// A small product list with a price, a flag and a name.
std::unique_ptr<TClientDataSet> makeProdutos()
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->AddField(QStringLiteral("PRO_COD"), ftInteger);
    ds->AddField(QStringLiteral("PRO_NOM"), ftString, 40);
    ds->AddField(QStringLiteral("PRO_VLR"), ftCurrency, 2);
    ds->AddField(QStringLiteral("PRO_BLC"), ftString, 1);
    ds->AddField(QStringLiteral("PRO_DTC"), ftDate);
    ds->CreateDataSet();
    // The searching, indexes, filters and copies tests expect results worked out from these rows.
    // The names differ in case on purpose of the comparisons (Camisa, CAMISETA, camisa), rows 3
    // and 5 carry the flag S, and row 5 alone has no date. A changed or added row changes the
    // expected codes there.
    const struct { int cod; const char *nom; const char *vlr; const char *blc; QDate dtc; } rows[] = {
        {1, "Camisa polo azul", "59.90", "N", QDate(2024, 1, 10)},
        {2, "CAMISETA branca", "29.90", "N", QDate(2024, 2, 5)},
        {3, "Calça jeans", "129.00", "S", QDate(2024, 3, 1)},
        {4, "Bermuda", "79.50", "N", QDate(2023, 12, 20)},
        {5, "camisa social", "99.00", "S", QDate()},
    };
    // Values go in the order the fields were added. An invalid date is passed as an empty QVariant
    // so that the field is null, which the filter "is null" and the search for a null date depend
    // on. The names are read as UTF-8 because of the ç.
    for (const auto &r : rows)
        ds->AppendRecord({r.cod, QString::fromUtf8(r.nom), QVariant::fromValue(money(r.vlr)),
                          QString::fromLatin1(r.blc), r.dtc.isValid() ? QVariant(r.dtc) : QVariant()});
    // Takes the five insertions out of the change log and returns to the first row, so a test
    // starts with nothing pending and the cursor on code 1.
    ds->MergeChangeLog();
    ds->First();
    return ds;
}

QString errorOf(const std::function<void()> &fn)
{
    // Turns a refusal into a value that can be compared: the message when EDatabaseError is
    // thrown, an empty string when nothing is. Any exception not caught as EDatabaseError passes
    // through to the caller. An empty result therefore means that the call went through.
    try {
        fn();
    } catch (const EDatabaseError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Holds no data of its own: each test slot builds the datasets it needs, so slots can be run alone
// or in another order. A slot ending in _data supplies rows to the slot it is named after, which
// then runs once for each row.
class TstClientDataSet : public QObject {
    Q_OBJECT

private slots:
    void conversions_data()
    {
        // The field type travels as an int and is cast back in conversions. The error column holds
        // the whole message, empty when the value is accepted; in the refused rows isNull is true
        // because the field of the new record had no value before.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("error");

        // Blanks around a number are dropped before it is converted.
        QTest::newRow("inteiro do texto") << int(ftInteger) << 0 << QVariant(QStringLiteral(" 42 ")) << "42" << false << "";
        QTest::newRow("texto vazio vira nulo") << int(ftInteger) << 0 << QVariant(QString()) << "" << true << "";
        QTest::newRow("inteiro inválido") << int(ftInteger) << 0 << QVariant(QStringLiteral("12a")) << "" << true
                                          << "'12a' is not a valid integer value for field 'F'";
        // The point separates thousands and the comma decimals, so 1.234,50 is 1234.5. Reading it
        // back as text gives neither the thousands point nor the closing zero.
        QTest::newRow("dinheiro com vírgula") << int(ftCurrency) << 2 << QVariant(QStringLiteral("1.234,50"))
                                              << "1234,5" << false << "";
        // The size of 2 does not round the stored amount: all three decimals come back.
        QTest::newRow("dinheiro de double") << int(ftCurrency) << 2 << QVariant(0.125) << "0,125" << false << "";
        // Pasted or mistyped amounts: refused, never wrapped round nor a crash.
        for (const QString &texto : {QStringLiteral("1,") + QString(70, QLatin1Char('0')), QString(20, QLatin1Char('9')),
                                     QStringLiteral("9.999.999.999.999.999,99")}) {
            // The row name is cut to 24 characters to keep test output short, while the expected
            // message quotes the refused text in full. The field has to stay null, not keep part
            // of the number.
            QTest::newRow(qPrintable(QStringLiteral("dinheiro que não cabe: ") + texto.left(24)))
                << int(ftCurrency) << 2 << QVariant(texto) << "" << true
                << QStringLiteral("'%1' is not a valid floating point value for field 'F'").arg(texto);
        }
        QTest::newRow("real") << int(ftFloat) << 0 << QVariant(2.5) << "2,5" << false << "";
        QTest::newRow("data dd/mm/aaaa") << int(ftDate) << 0 << QVariant(QStringLiteral("05/03/2024"))
                                         << "05/03/2024" << false << "";
        // February has no day 31, so the text has the right shape but is no date. Unlike the
        // number messages, this one does not name the field.
        QTest::newRow("data inválida") << int(ftDate) << 0 << QVariant(QStringLiteral("31/02/2024")) << "" << true
                                       << "'31/02/2024' is not a valid date";
        // A time of midnight is left out of the text, so 02/01/2024 00:00:00 reads as the date
        // alone; the next row shows the time once it is not midnight.
        QTest::newRow("data e hora sem hora") << int(ftDateTime) << 0 << QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0)))
                                              << "02/01/2024" << false << "";
        QTest::newRow("data e hora") << int(ftDateTime) << 0 << QVariant(QStringLiteral("02/01/2024 13:45:10"))
                                     << "02/01/2024 13:45:10" << false << "";
        // Seconds that were not given are filled in as 00.
        QTest::newRow("hora") << int(ftTime) << 0 << QVariant(QStringLiteral("08:30")) << "08:30:00" << false << "";
        // Logical values read back as S or N. The next row shows that typed text is taken in lower
        // case too and comes back in upper case.
        QTest::newRow("lógico verdadeiro") << int(ftBoolean) << 1 << QVariant(true) << "S" << false << "";
        QTest::newRow("lógico do texto") << int(ftBoolean) << 1 << QVariant(QStringLiteral("n")) << "N" << false << "";
        // Text longer than the field is cut to its size without an error: five letters into a size
        // of 3 leave ABC.
        QTest::newRow("texto cortado no tamanho") << int(ftString) << 3 << QVariant(QStringLiteral("ABCDE")) << "ABC"
                                                  << false << "";
        QTest::newRow("texto vazio é nulo") << int(ftString) << 10 << QVariant(QStringLiteral("")) << "" << true << "";
        QTest::newRow("memo") << int(ftMemo) << 0 << QVariant(QStringLiteral("linha 1\nlinha 2"))
                              << "linha 1\nlinha 2" << false << "";
    }

    void conversions()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QVariant, input);
        QFETCH(QString, asString);
        QFETCH(bool, isNull);
        QFETCH(QString, error);

        // Append comes first because a field takes values only while its record is being edited or
        // inserted. Each row gets a new dataset, so the field starts out null.
        TClientDataSet ds;
        TField *f = ds.AddField(QStringLiteral("F"), TFieldType(type), size);
        ds.CreateDataSet();
        ds.Append();
        // Text goes through SetAsString, the path of typed input, and other values through
        // SetValue. The checks after it run for refused values as well, so they also show that a
        // refusal leaves nothing behind in the field.
        const QString got = errorOf([&] {
            if (input.typeId() == QMetaType::QString)
                f->SetAsString(input.toString());
            else
                f->SetValue(input);
        });
        QCOMPARE(got, error);
        QCOMPARE(f->AsString(), asString);
        QCOMPARE(f->IsNull(), isNull);
    }

    // A name the dataset lacks is remembered as missing only for the fields it was missing from.
    void missingNameThenAdded()
    {
        TClientDataSet ds;
        ds.AddField(QStringLiteral("A"), ftInteger);
        const QString nome = QStringLiteral("B");
        // Asked twice because the first miss may be remembered, and the second is then answered
        // from that memory. Adding the field must make the remembered miss void, or B would still
        // be reported as absent.
        QVERIFY(!ds.FindField(nome));
        QVERIFY(!ds.FindField(nome));
        ds.AddField(QStringLiteral("B"), ftInteger);
        QVERIFY(ds.FindField(nome));
        // The same memory has to go the other way: after ClearFields a name that was found a
        // moment ago is missing again. The field added next is called b and is found by B, since
        // names are matched without regard to case.
        ds.ClearFields();
        QVERIFY(!ds.FindField(nome));
        ds.AddField(QStringLiteral("b"), ftString, 5);
        QCOMPARE(ds.FindField(nome)->FieldName(), QStringLiteral("b"));
        // Characters changed in place make another name, though the text stands where it stood.
        ds.AddField(QStringLiteral("BYZ"), ftInteger);
        QString mudado = QStringLiteral("XYZ");
        // Gives the string its own buffer before the first lookup. The write to mudado[0] then
        // changes the letters at the same address, so a lookup that recognised a name by its
        // address and length alone would wrongly repeat the miss for XYZ.
        mudado.detach();
        QVERIFY(!ds.FindField(mudado));
        mudado[0] = QLatin1Char('B');
        QVERIFY(ds.FindField(mudado));

        // The same by a Latin-1 name: missing, then added; the same buffer with other letters.
        char texto[] = "CQ";
        // A QLatin1String only points at the characters and does not copy them, so each later
        // write to texto changes the name that latim stands for, with pointer and length
        // unchanged.
        const QLatin1String latim(texto, 2);
        QVERIFY(!ds.FindField(latim));
        QVERIFY(!ds.FindField(latim));
        // Both ways of naming a field must fail with the same message.
        QCOMPARE(errorOf([&] { ds.FieldByName(latim); }), errorOf([&] { ds.FieldByName(QStringLiteral("CQ")); }));
        ds.AddField(QStringLiteral("CQ"), ftInteger);
        QCOMPARE(ds.FieldByName(latim)->FieldName(), QStringLiteral("CQ"));
        texto[1] = 'X';
        QVERIFY(!ds.FindField(latim));
        // latim keeps its length of 2, so the one-letter name needs a new view with length 1 over
        // the same buffer.
        texto[0] = 'b';
        texto[1] = '\0';
        QCOMPARE(ds.FieldByName(QLatin1String(texto, 1))->FieldName(), QStringLiteral("b"));
    }

    void nullReadsAsZero()
    {
        TClientDataSet ds;
        TField *i = ds.AddField(QStringLiteral("I"), ftInteger);
        TField *c = ds.AddField(QStringLiteral("C"), ftCurrency, 2);
        TField *d = ds.AddField(QStringLiteral("D"), ftDate);
        ds.CreateDataSet();
        ds.Append();
        // A field without a value reads as zero in number types and as an invalid date in date
        // types, and raises nothing. Code that must tell null from zero has to ask IsNull.
        QCOMPARE(i->AsInteger(), 0);
        QCOMPARE(c->AsCurrency(), Currency());
        QCOMPARE(c->AsFloat(), 0.0);
        QVERIFY(!d->AsDateTime().isValid());
        // The two halves together pin the rounding: 2,5 gives 2 and 3,5 gives 4. Cutting off would
        // give 2 and 3, and rounding halves up would give 3 and 4.
        c->SetAsString(QStringLiteral("2,5"));
        // Delphi's Round: halves to the even neighbour.
        QCOMPARE(c->AsInteger(), 2);
        c->SetAsString(QStringLiteral("3,5"));
        QCOMPARE(c->AsInteger(), 4);
        // None of the three fields is required, so the record can be posted. Posting ends the
        // insert, and that is why the write on the next line is refused.
        QCOMPARE(errorOf([&] { ds.Post(); }), QString());
        QCOMPARE(errorOf([&] { i->SetAsInteger(1); }), QStringLiteral("Dataset not in edit or insert mode"));
    }

    void changeLog()
    {
        auto ds = makeParcelas();
        addParcela(*ds, 1, QDate(2024, 5, 10), "50.00", 1);
        addParcela(*ds, 2, QDate(2024, 6, 10), "50.00", 3);
        // Each posted insertion counts once. MergeChangeLog then makes the two rows the new base:
        // the count drops to 0 and later old values refer to this state.
        QCOMPARE(ds->ChangeCount(), 2);
        QCOMPARE(ds->FieldByName(QStringLiteral("MOP_INT"))->AsString(), QStringLiteral("2"));
        ds->MergeChangeLog();
        QCOMPARE(ds->ChangeCount(), 0);

        // Posting 60 over the merged 50 marks the row as modified, and OldValue still gives the 50
        // from the base.
        ds->First();
        ds->Edit();
        ds->FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(money("60"));
        ds->Post();
        QCOMPARE(ds->UpdateStatus(), usModified);
        QCOMPARE(ds->FieldByName(QStringLiteral("MOP_VLR"))->OldValue().value<Currency>(), money("50"));

        // Cancel goes back to the last posted value, 60, and not to the 50 kept in the log.
        ds->Edit();
        ds->FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(money("70"));
        ds->Cancel();
        QCOMPARE(ds->FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), money("60"));

        // The count of 3 is made up of the change to row 1, the deletion of row 2 and the
        // insertion of row 3. A deleted row leaves the view but stays in the log.
        ds->Last();
        ds->Delete();
        QCOMPARE(ds->RecordCount(), 1);
        addParcela(*ds, 3, QDate(2024, 7, 10), "10.00", 1);
        QCOMPARE(ds->ChangeCount(), 3);

        // An inserted record that is deleted again leaves no trace in the log.
        ds->Delete();
        QCOMPARE(ds->ChangeCount(), 2);

        // Undoes the change to row 1 alone, from 60 back to 50. The deletion of row 2 is the one
        // entry left.
        ds->First();
        ds->RevertRecord();
        QCOMPARE(ds->FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), money("50"));
        QCOMPARE(ds->ChangeCount(), 1);

        // CancelUpdates brings back the deleted row 2 as well, so two rows of 50 add up to 100
        // again.
        ds->CancelUpdates();
        QCOMPARE(ds->ChangeCount(), 0);
        QCOMPARE(ds->RecordCount(), 2);
        QCOMPARE(ds->Sum(QStringLiteral("MOP_VLR")).value<Currency>(), money("100"));
    }

    // After a save the database refused, the posted record goes back to the state it was
    // posted from, with what was typed, and out of the change log: Post again logs it once.
    void reopenPosted_data()
    {
        QTest::addColumn<bool>("insere");
        QTest::newRow("inclusão") << true;
        QTest::newRow("alteração") << false;
    }
    void reopenPosted()
    {
        QFETCH(bool, insere);
        auto ds = makeParcelas();
        addParcela(*ds, 1, QDate(2024, 5, 1), "50.00", 1);
        addParcela(*ds, 2, QDate(2024, 6, 1), "50.00", 1);
        ds->MergeChangeLog();
        int novos = 0;
        // Hooked after the two rows were added, so it counts the insertion under test alone.
        ds->OnNewRecord = [&novos](TClientDataSet &) { ++novos; };
        if (insere) {
            ds->Append();
            ds->FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(3);
            ds->FieldByName(QStringLiteral("MOP_DTV"))->SetAsDate(QDate(2024, 7, 1));
            ds->FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(money("30"));
        } else {
            ds->First();
            ds->Edit();
            ds->FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(money("30"));
        }
        // Post returns the set to browse, so the state has to be read before it; reopenPosted is
        // told through this value whether to go back to an insertion or to an edit.
        const TDataSetState antes = ds->State();
        ds->Post();
        QCOMPARE(ds->ChangeCount(), 1);
        // The row leaves the log and is open again with the typed 30 still in it. For an insertion
        // it also leaves the count, which goes from 3 back to 2, and OnNewRecord must not run a
        // second time.
        ds->reopenPosted(antes);
        QCOMPARE(ds->State(), antes);
        QCOMPARE(ds->ChangeCount(), 0);
        QCOMPARE(ds->FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), money("30"));
        QCOMPARE(novos, insere ? 1 : 0); // no second insert event, no second key
        QCOMPARE(ds->RecordCount(), 2); // the stored rows; the one being inserted is not yet one
        // Posting again gives the same result as a single post: 50 + 50 + 30 = 130 for the
        // insertion, 30 + 50 = 80 for the change, each with one log entry.
        ds->Post();
        QCOMPARE(ds->ChangeCount(), 1);
        QCOMPARE(ds->RecordCount(), insere ? 3 : 2);
        QCOMPARE(ds->Sum(QStringLiteral("MOP_VLR")).value<Currency>(), money(insere ? "130" : "80"));
        if (!insere)
            QCOMPARE(ds->FieldByName(QStringLiteral("MOP_VLR"))->OldValue().value<Currency>(), money("50"));
        // A record in browse that was not posted from that state stays as it is.
        ds->reopenPosted(insere ? dsEdit : dsInsert);
        QCOMPARE(ds->State(), dsBrowse);
    }

    void postRules()
    {
        auto ds = makeParcelas();
        // A BeforePost that raises keeps the record being edited.
        ds->BeforePost = [](TClientDataSet &d) {
            if (d.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency() <= Currency())
                throw EDatabaseError(QStringLiteral("Favor informar valor!"));
        };
        // No amount is typed, so MOP_VLR stands at its default of 0 and the handler refuses it.
        // The record is not lost: the set stays in insert and no row is counted yet.
        ds->Append();
        ds->FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(1);
        ds->FieldByName(QStringLiteral("MOP_DTV"))->SetAsDate(QDate(2024, 5, 1));
        QCOMPARE(errorOf([&] { ds->Post(); }), QStringLiteral("Favor informar valor!"));
        QCOMPARE(ds->State(), dsInsert);
        QCOMPARE(ds->RecordCount(), 0);

        // Required fields are checked after BeforePost, with the display label.
        ds->FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(money("10"));
        ds->FieldByName(QStringLiteral("MOP_DTV"))->Clear();
        QCOMPARE(errorOf([&] { ds->Post(); }), QStringLiteral("Field 'Vencimento' must have a value"));
        QCOMPARE(ds->State(), dsInsert);

        // A post error handler that aborts ends silently and keeps the edit.
        QString seen;
        // The handler receives the original error, and its answer daAbort makes Post throw EAbort
        // in place of it. Callers that catch EDatabaseError to show a message thus have to expect
        // that a post can also end this way.
        ds->OnPostError = [&](TClientDataSet &, const EDatabaseError &e) {
            seen = e.message();
            return daAbort;
        };
        QVERIFY_THROWS_EXCEPTION(EAbort, ds->Post());
        QCOMPARE(seen, QStringLiteral("Field 'Vencimento' must have a value"));
        QCOMPARE(ds->State(), dsInsert);

        ds->FieldByName(QStringLiteral("MOP_DTV"))->SetAsDate(QDate(2024, 5, 1));
        ds->Post();
        QCOMPARE(ds->State(), dsBrowse);
        QCOMPARE(ds->RecordCount(), 1);

        // A field's OnValidate that refuses keeps the old value.
        TField *fpa = ds->FieldByName(QStringLiteral("MOP_FPA"));
        // The handler already reads the new value through the field: it sees 1 on the second
        // instalment and throws. The field then has to be back at 3. addParcela passes because it
        // writes 3, which the rule does not concern.
        fpa->OnValidate = [](TField &f) {
            if (f.AsInteger() == 1 && f.DataSet()->FieldByName(QStringLiteral("MOP_NRO"))->AsInteger() > 1)
                throw EDatabaseError(QStringLiteral("Dinheiro somente para a primeira parcela!"));
        };
        addParcela(*ds, 2, QDate(2024, 6, 1), "5", 3);
        ds->Edit();
        QCOMPARE(errorOf([&] { fpa->SetAsInteger(1); }), QStringLiteral("Dinheiro somente para a primeira parcela!"));
        QCOMPARE(fpa->AsInteger(), 3);
        ds->Cancel();

        // Unique index: the dataset's own key violation.
        TClientDataSet cards;
        cards.AddField(QStringLiteral("MCP_CRP"), ftInteger);
        cards.CreateDataSet();
        // The unique index is made while the set is empty. The first 10 is accepted, the second is
        // refused when posted, and the number of rows stays at 1.
        cards.AddIndex(QStringLiteral("IdxCartao"), QStringLiteral("MCP_CRP"), ixUnique);
        cards.AppendRecord({10});
        QCOMPARE(errorOf([&] { cards.AppendRecord({10}); }), QStringLiteral("Key violation."));
        QCOMPARE(cards.RecordCount(), 1);
    }

    void events_data()
    {
        // These names are matched as text in events, so a new event needs a row here and a branch
        // there. A name with no branch hooks nothing and fails the first check, since the counter
        // stays at 0.
        QTest::addColumn<QString>("event");
        QTest::newRow("BeforeInsert") << "BeforeInsert";
        QTest::newRow("OnNewRecord") << "OnNewRecord";
        QTest::newRow("AfterInsert") << "AfterInsert";
        QTest::newRow("BeforeEdit") << "BeforeEdit";
        QTest::newRow("BeforePost") << "BeforePost";
        QTest::newRow("AfterPost") << "AfterPost";
        QTest::newRow("BeforeDelete") << "BeforeDelete";
        QTest::newRow("AfterDelete") << "AfterDelete";
        QTest::newRow("BeforeScroll") << "BeforeScroll";
        QTest::newRow("AfterScroll") << "AfterScroll";
        QTest::newRow("OnCalcFields") << "OnCalcFields";
        QTest::newRow("OnChange") << "OnChange";
        QTest::newRow("OnValidate") << "OnValidate";
        QTest::newRow("OnStateChange") << "OnStateChange";
        QTest::newRow("OnDataChange") << "OnDataChange";
    }

    void events()
    {
        QFETCH(QString, event);
        TClientDataSet ds;
        // The field DOBRO gives the set something to calculate, so that OnCalcFields has a reason
        // to run.
        TField *f = ds.AddField(QStringLiteral("A"), ftInteger);
        ds.AddCalcField(QStringLiteral("DOBRO"), ftInteger);
        ds.CreateDataSet();
        int fired = 0;
        auto count = [&](TClientDataSet &) { ++fired; };
        // Points at the member to hook when the event has the plain dataset signature. OnChange
        // and OnValidate belong to the field, and OnDataChange takes a second argument, so for
        // these three it stays null and the name is looked at again.
        TDataSetNotifyEvent *slot = nullptr;
        if (event == QLatin1String("BeforeInsert")) slot = &ds.BeforeInsert;
        else if (event == QLatin1String("OnNewRecord")) slot = &ds.OnNewRecord;
        else if (event == QLatin1String("AfterInsert")) slot = &ds.AfterInsert;
        else if (event == QLatin1String("BeforeEdit")) slot = &ds.BeforeEdit;
        else if (event == QLatin1String("BeforePost")) slot = &ds.BeforePost;
        else if (event == QLatin1String("AfterPost")) slot = &ds.AfterPost;
        else if (event == QLatin1String("BeforeDelete")) slot = &ds.BeforeDelete;
        else if (event == QLatin1String("AfterDelete")) slot = &ds.AfterDelete;
        else if (event == QLatin1String("BeforeScroll")) slot = &ds.BeforeScroll;
        else if (event == QLatin1String("AfterScroll")) slot = &ds.AfterScroll;
        else if (event == QLatin1String("OnCalcFields")) slot = &ds.OnCalcFields;
        else if (event == QLatin1String("OnStateChange")) slot = &ds.OnStateChange;

        auto hook = [&] {
            if (slot) *slot = count;
            else if (event == QLatin1String("OnChange")) f->OnChange = [&](TField &) { ++fired; };
            else if (event == QLatin1String("OnValidate")) f->OnValidate = [&](TField &) { ++fired; };
            else if (event == QLatin1String("OnDataChange")) ds.OnDataChange = [&](TClientDataSet &, TField *) { ++fired; };
        };
        // Clears the handler and returns a function that puts it back. The saved handler is copied
        // into that function because the local one is gone when unhook returns; the rest is held
        // by reference, so the function may be used only inside this test.
        auto unhook = [&]() -> std::function<void()> {
            if (slot) { auto saved = *slot; *slot = nullptr; return [&, saved] { *slot = saved; }; }
            if (event == QLatin1String("OnChange")) { auto saved = f->OnChange; f->OnChange = nullptr; return [&, saved] { f->OnChange = saved; }; }
            if (event == QLatin1String("OnValidate")) { auto saved = f->OnValidate; f->OnValidate = nullptr; return [&, saved] { f->OnValidate = saved; }; }
            auto saved = ds.OnDataChange; ds.OnDataChange = nullptr; return [&, saved] { ds.OnDataChange = saved; };
        };
        // Inserts, edits, posts, scrolls and deletes, so that each event in the list has an
        // occasion. A pass adds two rows and deletes one, which lets it be run again on what the
        // pass before left.
        auto work = [&] {
            ds.Append();
            f->SetAsInteger(1);
            ds.Post();
            ds.Edit();
            f->SetAsInteger(2);
            ds.Post();
            ds.Append();
            f->SetAsInteger(3);
            ds.Post();
            ds.First();
            ds.Delete();
        };
        // Three passes: hooked, the counter rises; unhooked, it stays at 0; put back, it rises
        // again. The middle pass shows that clearing a handler really stops the calls.
        hook();
        work();
        QVERIFY2(fired > 0, "the hooked event fires");
        const auto restore = unhook();
        fired = 0;
        work();
        QCOMPARE(fired, 0);
        restore();
        work();
        QVERIFY2(fired > 0, "hooked back, the event fires again");
    }

    void navigation()
    {
        auto ds = makeProdutos();
        QVERIFY(ds->Bof());
        QVERIFY(!ds->Eof());
        int seen = 0;
        // The last Next finds no further row: it sets Eof but leaves the cursor on row 5, so Prior
        // then goes to row 4 and not to 5.
        while (!ds->Eof()) {
            ++seen;
            ds->Next();
        }
        QCOMPARE(seen, 5);
        QCOMPARE(ds->RecNo(), 5);
        ds->Prior();
        QCOMPARE(ds->RecNo(), 4);
        // The mark is taken on row 4 and must lead back there after the cursor was moved away.
        const TBookmark mark = ds->GetBookmark();
        ds->First();
        ds->GotoBookmark(mark);
        QCOMPARE(ds->FieldByName(QStringLiteral("PRO_COD"))->AsInteger(), 4);
        ds->SetRecNo(2);
        QCOMPARE(ds->FieldByName(QStringLiteral("PRO_COD"))->AsInteger(), 2);
        // While the new record is not posted it has no place among the rows, so RecNo is -1.
        ds->Insert();
        QCOMPARE(ds->RecNo(), -1);
        ds->FieldByName(QStringLiteral("PRO_COD"))->SetAsInteger(9);
        ds->Post();
        // Insert puts the record before the current one.
        QCOMPARE(ds->RecNo(), 2);
        // The new 9 took position 2, so the old code 2 is now the third row, the one Next reaches.
        ds->Next();
        QCOMPARE(ds->FieldByName(QStringLiteral("PRO_COD"))->AsInteger(), 2);

        TClientDataSet empty;
        empty.AddField(QStringLiteral("X"), ftInteger);
        empty.CreateDataSet();
        // An empty set is at its start and at its end at once, so a loop that tests Eof does not
        // run at all.
        QVERIFY(empty.Eof() && empty.Bof());
        QCOMPARE(errorOf([&] { empty.Delete(); }), QStringLiteral("Cannot perform this operation on an empty dataset"));
        // Edit on an empty dataset inserts.
        empty.Edit();
        QCOMPARE(empty.State(), dsInsert);
        // Moving away from an untouched new record drops it.
        empty.First();
        QCOMPARE(empty.RecordCount(), 0);
    }

    void searching_data()
    {
        // The column found holds the PRO_COD expected under the cursor, with 0 for a search that
        // must fail. The options are bit flags and can be combined.
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("found");

        QTest::newRow("exato") << "PRO_NOM" << QVariantList{QStringLiteral("Bermuda")} << 0 << 4;
        QTest::newRow("caixa diferente recusada") << "PRO_NOM" << QVariantList{QStringLiteral("bermuda")} << 0 << 0;
        QTest::newRow("sem caixa") << "PRO_NOM" << QVariantList{QStringLiteral("bermuda")} << int(loCaseInsensitive) << 4;
        QTest::newRow("parcial") << "PRO_NOM" << QVariantList{QStringLiteral("Calç")} << int(loPartialKey) << 3;
        QTest::newRow("parcial sem caixa") << "PRO_NOM" << QVariantList{QStringLiteral("CAMISA S")}
                                           << int(loPartialKey | loCaseInsensitive) << 5;
        // Both fields have to match. Row 3 also has the flag S but costs 129, so the price decides
        // for row 5; the text 99 matches the amount 99.00.
        QTest::newRow("dois campos") << "PRO_BLC;PRO_VLR" << QVariantList{QStringLiteral("S"), QStringLiteral("99")} << 0 << 5;
        // A null value is searched for like any other and finds the row that has no date.
        QTest::newRow("data nula") << "PRO_DTC" << QVariantList{QVariant()} << 0 << 5;
        QTest::newRow("não achou") << "PRO_COD" << QVariantList{77} << 0 << 0;
    }

    void searching()
    {
        QFETCH(QString, fields);
        QFETCH(QVariantList, values);
        QFETCH(int, options);
        QFETCH(int, found);
        auto ds = makeProdutos();
        // The search starts from the last row, so finding rows 3 and 4 shows that Locate looks
        // through the whole set and not only forward from the cursor. A failed search must leave
        // the cursor where it was, on code 5.
        ds->Last();
        const bool ok = ds->Locate(fields, values, options);
        QCOMPARE(ok, found > 0);
        if (found > 0)
            QCOMPARE(ds->FieldByName(QStringLiteral("PRO_COD"))->AsInteger(), found);
        else
            QCOMPARE(ds->FieldByName(QStringLiteral("PRO_COD"))->AsInteger(), 5);
        QCOMPARE(ds->Lookup(QStringLiteral("PRO_COD"), {3}, QStringLiteral("PRO_NOM")).toString(),
                 QString::fromUtf8("Calça jeans"));
    }

    void indexes()
    {
        auto ds = makeProdutos();
        // The last argument lists the fields that run downwards. By price from the top the rows
        // are 129.00, 99.00, 79.50, 59.90 and 29.90, which is codes 3, 5, 4, 1, 2.
        ds->AddIndex(QStringLiteral("DecrescentePRO_VLR"), QStringLiteral("PRO_VLR"), ixDescending,
                     QStringLiteral("PRO_VLR"));
        ds->SetIndexName(QStringLiteral("DecrescentePRO_VLR"));
        QStringList order;
        for (ds->First(); !ds->Eof(); ds->Next())
            order << ds->FieldByName(QStringLiteral("PRO_COD"))->AsString();
        QCOMPARE(order.join(QLatin1Char(',')), QStringLiteral("3,5,4,1,2"));

        // Mixed: flag ascending, price descending.
        ds->AddIndex(QStringLiteral("Misto"), QStringLiteral("PRO_BLC;PRO_VLR"), 0, QStringLiteral("PRO_VLR"));
        ds->SetIndexName(QStringLiteral("Misto"));
        order.clear();
        for (ds->First(); !ds->Eof(); ds->Next())
            order << ds->FieldByName(QStringLiteral("PRO_COD"))->AsString();
        QCOMPARE(order.join(QLatin1Char(',')), QStringLiteral("4,1,2,3,5"));

        // FindKey and FindNearest compare with the fields of the index in use, so the order by
        // name has to be set first.
        ds->SetIndexFieldNames(QStringLiteral("PRO_NOM"));
        QVERIFY(ds->FindKey({QStringLiteral("Calça jeans")}));
        QCOMPARE(ds->FieldByName(QStringLiteral("PRO_COD"))->AsInteger(), 3);
        QVERIFY(!ds->FindKey({QStringLiteral("Zzz")}));
        // No name equals CAMISETA, so the cursor goes to the nearest entry, CAMISETA branca.
        // FindKey would report a failure for the same text.
        ds->FindNearest({QStringLiteral("CAMISETA")});
        QCOMPARE(ds->FieldByName(QStringLiteral("PRO_COD"))->AsInteger(), 2);

        // A record edited under an index moves to its place.
        ds->SetIndexFieldNames(QStringLiteral("PRO_COD"));
        // Code 1 becomes 10 and moves behind 2, 3, 4 and 5. The cursor goes with the record, which
        // is why RecNo is 5 and not 1.
        ds->First();
        ds->Edit();
        ds->FieldByName(QStringLiteral("PRO_COD"))->SetAsInteger(10);
        ds->Post();
        QCOMPARE(ds->RecNo(), 5);
        QCOMPARE(errorOf([&] { ds->SetIndexName(QStringLiteral("Nenhum")); }), QStringLiteral("Index 'Nenhum' not found"));
    }

    void filters_data()
    {
        // The expected codes are listed in the order of the rows as they were added, since no
        // index is set in filters.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QString>("codes");

        QTest::newRow("igual") << "PRO_BLC = 'S'" << false << "3,5";
        QTest::newRow("diferente") << "PRO_BLC <> 'S'" << false << "1,2,4";
        // Row 4 costs exactly 79.50, so it is left out here and comes in with >= in the next row.
        // Amounts in a filter are written with a decimal point, unlike typed text.
        QTest::newRow("maior dinheiro") << "PRO_VLR > 79.5" << false << "3,5";
        QTest::newRow("maior ou igual") << "PRO_VLR >= 79.5" << false << "3,4,5";
        QTest::newRow("menor ou igual") << "PRO_VLR <= 59.90" << false << "1,2";
        // With case respected only Camisa polo azul begins with Cam. The next row ignores case and
        // also takes CAMISETA branca and camisa social.
        QTest::newRow("like sensível") << "PRO_NOM like 'Cam%'" << false << "1";
        QTest::newRow("like sem caixa") << "PRO_NOM like 'cam%'" << true << "1,2,5";
        QTest::newRow("igual sem caixa") << "PRO_NOM = 'bermuda'" << true << "4";
        // The part in parentheses keeps rows 2, 3 and 5, and the part after it takes 5 away.
        // Without the parentheses the result would depend on how strongly "and" and "or" bind.
        QTest::newRow("e com ou entre parênteses") << "(PRO_BLC = 'S' or PRO_VLR < 30) and not PRO_COD = 5" << false << "2,3";
        // The day comes first, so this is 1 February and row 1, dated 10 January, stays out. Row 5
        // has no date and does not match.
        QTest::newRow("data") << "PRO_DTC >= '01/02/2024'" << false << "2,3";
        QTest::newRow("nulo") << "PRO_DTC is null" << false << "5";
        QTest::newRow("não nulo") << "PRO_DTC is not null" << false << "1,2,3,4";
        QTest::newRow("em lista") << "PRO_COD in (1, 4)" << false << "1,4";
        // An asterisk at the end makes = compare only the beginning of the text.
        QTest::newRow("começo com asterisco") << "PRO_NOM = 'Cal*'" << false << "3";
        // A field on its own counts as true when it holds S, which keeps rows 3 and 5; the code
        // condition then leaves 5.
        QTest::newRow("campo sozinho") << "PRO_BLC and PRO_COD > 3" << false << "5";
    }

    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(bool, caseInsensitive);
        QFETCH(QString, codes);
        auto ds = makeProdutos();
        // The text alone does not narrow the set; the rows are hidden once Filtered is switched
        // on.
        ds->SetFilter(filter);
        ds->SetFilterOptions(caseInsensitive ? foCaseInsensitive : 0);
        ds->SetFiltered(true);
        QStringList got;
        for (ds->First(); !ds->Eof(); ds->Next())
            got << ds->FieldByName(QStringLiteral("PRO_COD"))->AsString();
        QCOMPARE(got.join(QLatin1Char(',')), codes);
    }

    void filterCallbackAndBadText()
    {
        auto ds = makeProdutos();
        // While the handler is asked about a row the set is in the state dsFilter and its fields
        // read from that row. Only the even codes 2 and 4 pass.
        ds->OnFilterRecord = [](TClientDataSet &d) {
            return d.State() == dsFilter && d.FieldByName(QStringLiteral("PRO_COD"))->AsInteger() % 2 == 0;
        };
        ds->SetFiltered(true);
        QCOMPARE(ds->RecordCount(), 2);
        // A text that cannot be read raises as soon as it is set, not later while the rows are
        // walked; the filter is switched on at this point.
        QVERIFY(!errorOf([&] { ds->SetFilter(QStringLiteral("PRO_COD = ")); }).isEmpty());
        QCOMPARE(errorOf([&] { ds->SetFilter(QStringLiteral("NADA = 1")); }), QStringLiteral("Field 'NADA' not found"));
    }

    void aggregates()
    {
        auto ds = makeParcelas();
        TAggregate *total = ds->AddAggregate(QStringLiteral("AgrTotal"), QStringLiteral("sum(MOP_VLR)"));
        TAggregate *combo = ds->AddAggregate(QStringLiteral("AgrCombo"), QStringLiteral("SUM(MOP_VLR) - sum(MOP_FPA)"));
        TAggregate *qtd = ds->AddAggregate(QStringLiteral("AgrQtd"), QStringLiteral("count(*)"));
        // With no rows an aggregate is null and not zero, and that goes for count(*) as well. Code
        // that reads a total has to expect null.
        QVERIFY(total->Value().isNull());
        QVERIFY(qtd->Value().isNull());
        QVERIFY(ds->Sum(QStringLiteral("MOP_VLR")).isNull());

        addParcela(*ds, 1, QDate(2024, 1, 1), "10.50", 1);
        addParcela(*ds, 2, QDate(2024, 2, 1), "20.25", 3);
        addParcela(*ds, 3, QDate(2024, 3, 1), "30.00", 3);
        // 10.50 + 20.25 + 30.00 = 60.75. The combined expression takes off the sum of MOP_FPA, 1 +
        // 3 + 3 = 7, which leaves 53.75; sum may be written in either case.
        QCOMPARE(total->Value().value<Currency>(), money("60.75"));
        QCOMPARE(combo->Value().value<Currency>(), money("53.75"));
        QCOMPARE(qtd->Value().toInt(), 3);

        // Aggregates cover only the rows that pass the filter: 20.25 + 30.00 = 50.25. A filter
        // that lets nothing through gives null again, as for an empty set.
        ds->SetFilter(QStringLiteral("MOP_FPA = 3"));
        ds->SetFiltered(true);
        QCOMPARE(total->Value().value<Currency>(), money("50.25"));
        ds->SetFilter(QStringLiteral("MOP_FPA = 9"));
        QVERIFY(total->Value().isNull());
        ds->SetFiltered(false);
        ds->First();
        ds->Edit();
        ds->FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(money("1"));
        ds->Post();
        // The posted change is already in the total: 1 + 20.25 + 30.00 = 51.25.
        QCOMPARE(ds->AggregateValue(QStringLiteral("AgrTotal")).value<Currency>(), money("51.25"));
        ds->EmptyDataSet();
        QVERIFY(total->Value().isNull());

        // Found by name whatever its case, among names of the same length; a name that differs
        // in one letter, or outside plain ASCII, is another aggregate.
        TAggregate *acentuado = ds->AddAggregate(QString::fromUtf8("AgrCartão"), QStringLiteral("count(*)"));
        TAggregate *vizinho = ds->AddAggregate(QStringLiteral("AgrTotaL2"), QStringLiteral("count(*)"));
        QCOMPARE(ds->FindAggregate(QStringLiteral("agrtotal")), total);
        QCOMPARE(ds->FindAggregate(QStringLiteral("AGRCOMBO")), combo);
        QCOMPARE(ds->FindAggregate(QStringLiteral("AGRTOTAL2")), vizinho);
        QCOMPARE(ds->FindAggregate(QString::fromUtf8("AGRCARTÃO")), acentuado);
        QCOMPARE(ds->FindAggregate(QStringLiteral("AgrTotam")), nullptr);
        QCOMPARE(ds->FindAggregate(QString::fromUtf8("AgrCartao")), nullptr);
    }

    void calculatedAndLookupFields()
    {
        // Declared before ds, whose lookup field points at it: locals are destroyed in reverse
        // order, so the lookup source outlives the set that uses it.
        TClientDataSet formas;
        formas.AddField(QStringLiteral("FPA_COD"), ftInteger);
        formas.AddField(QStringLiteral("FPA_NOM"), ftString, 20);
        formas.CreateDataSet();
        formas.AppendRecord({1, QStringLiteral("Dinheiro")});
        formas.AppendRecord({3, QString::fromUtf8("Cartão")});

        TClientDataSet ds;
        ds.AddField(QStringLiteral("MOP_FPA"), ftInteger);
        ds.AddField(QStringLiteral("MOP_VLR"), ftCurrency, 2);
        // DIN is stored with the row, so it can be summed like a data field, as the check further
        // down does. DOBRO is a plain calculated field and is only read from the current row.
        ds.AddInternalCalcField(QStringLiteral("DIN"), ftCurrency, 2);
        ds.AddCalcField(QStringLiteral("DOBRO"), ftCurrency, 2);
        ds.AddLookupField(QStringLiteral("FPA_NOM"), ftString, 20, QStringLiteral("MOP_FPA"), &formas,
                          QStringLiteral("FPA_COD"), QStringLiteral("FPA_NOM"));
        ds.OnCalcFields = [](TClientDataSet &d) {
            const Currency v = d.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency();
            d.FieldByName(QStringLiteral("DIN"))->SetAsCurrency(
                d.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == 1 ? v : Currency());
            d.FieldByName(QStringLiteral("DOBRO"))->SetAsCurrency(v * 2);
        };
        ds.CreateDataSet();
        // Two values fill the first two fields; the other three are worked out. DIN takes the
        // amount only where MOP_FPA is 1, so its sum is 12.5 + 0.
        ds.AppendRecord({1, QVariant::fromValue(money("12.5"))});
        ds.AppendRecord({3, QVariant::fromValue(money("7"))});
        QCOMPARE(ds.Sum(QStringLiteral("DIN")).value<Currency>(), money("12.5"));
        ds.First();
        QCOMPARE(ds.FieldByName(QStringLiteral("DOBRO"))->AsCurrency(), money("25"));
        QCOMPARE(ds.FieldByName(QStringLiteral("FPA_NOM"))->AsString(), QStringLiteral("Dinheiro"));
        ds.Edit();
        ds.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(3);
        // Recomputed while the record is edited.
        QCOMPARE(ds.FieldByName(QStringLiteral("FPA_NOM"))->AsString(), QString::fromUtf8("Cartão"));
        QCOMPARE(ds.FieldByName(QStringLiteral("DIN"))->AsCurrency(), Currency());
        QCOMPARE(errorOf([&] { ds.FieldByName(QStringLiteral("FPA_NOM"))->SetAsString(QStringLiteral("x")); }),
                 QStringLiteral("Field 'FPA_NOM' cannot be modified"));
        ds.Post();
        // Neither row has MOP_FPA 1 any more. The rows still hold a DIN of zero, so the sum is
        // zero and not null.
        QVERIFY(ds.Sum(QStringLiteral("DIN")).value<Currency>().isZero());
    }

    // Worked out on read: whoever reads the edited record (a change or validation handler, a
    // grid, the post) sees what working them out on every change would have given.
    void calcFieldsOnRead()
    {
        TClientDataSet ds;
        ds.AddField(QStringLiteral("QTD"), ftInteger);
        ds.AddField(QStringLiteral("PRU"), ftCurrency, 2);
        ds.AddCalcField(QStringLiteral("TOTAL"), ftCurrency, 2);
        ds.AddInternalCalcField(QStringLiteral("MARCA"), ftCurrency, 2);
        // TOTAL and MARCA get the same product. TOTAL is never written by hand below, so it shows
        // the plain calculation, while MARCA shows what happens to a calculated field that is.
        ds.OnCalcFields = [](TClientDataSet &d) {
            const Currency t =
                d.FieldByName(QStringLiteral("PRU"))->AsCurrency() * d.FieldByName(QStringLiteral("QTD"))->AsInteger();
            d.FieldByName(QStringLiteral("TOTAL"))->SetAsCurrency(t);
            d.FieldByName(QStringLiteral("MARCA"))->SetAsCurrency(t);
        };
        // Switched on before the set is opened. From here on the calculation may wait until
        // somebody reads a calculated field, and the checks below make sure that no reader can
        // notice the delay.
        ds.SetCalcFieldsOnRead(true);
        ds.CreateDataSet();
        ds.AppendRecord({2, QVariant::fromValue(money("3"))});
        QCOMPARE(ds.FieldByName(QStringLiteral("TOTAL"))->AsCurrency(), money("6"));

        Currency vistoNaMudanca, vistoNaValidacao;
        // Three readers look at TOTAL in the middle of a change: the change handler, the
        // validation handler and a listener to rowChanged, which reads through valueAt as a grid
        // would.
        ds.FieldByName(QStringLiteral("PRU"))->OnChange = [&](TField &f) {
            vistoNaMudanca = f.DataSet()->FieldByName(QStringLiteral("TOTAL"))->AsCurrency();
        };
        ds.FieldByName(QStringLiteral("QTD"))->OnValidate = [&](TField &f) {
            vistoNaValidacao = f.DataSet()->FieldByName(QStringLiteral("TOTAL"))->AsCurrency();
        };
        QVariantList linha;
        connect(&ds, &TClientDataSet::rowChanged, this,
                [&](int row) { linha << ds.valueAt(row, ds.FieldByName(QStringLiteral("TOTAL"))->Index()); });

        ds.Edit();
        // With a quantity of 2 the total is 10 at once, both for the handler and for the listener,
        // and not the 6 from before the change.
        ds.FieldByName(QStringLiteral("PRU"))->SetAsCurrency(money("5"));
        QCOMPARE(vistoNaMudanca, money("10"));
        QCOMPARE(linha.last().value<Currency>(), money("10"));
        // With handler and listener gone, nothing reads TOTAL after the next change, so its
        // calculation may still be waiting when the quantity is written. The validation must then
        // see 4 x 2 = 8: the new price with the old quantity, neither 10 nor 12.
        ds.FieldByName(QStringLiteral("PRU"))->OnChange = nullptr;
        disconnect(&ds, &TClientDataSet::rowChanged, this, nullptr);
        ds.FieldByName(QStringLiteral("PRU"))->SetAsCurrency(money("4"));
        // Validation sees the record as it stood before the value it checks.
        ds.FieldByName(QStringLiteral("QTD"))->SetAsInteger(3);
        QCOMPARE(vistoNaValidacao, money("8"));
        // A calculated field written by hand keeps what was written until the next change.
        ds.FieldByName(QStringLiteral("MARCA"))->SetAsCurrency(money("1"));
        QCOMPARE(ds.FieldByName(QStringLiteral("MARCA"))->AsCurrency(), money("1"));
        // Posting does not work the fields out once more after the hand-written value: TOTAL is 4
        // x 3 = 12, while MARCA keeps the 1 that was written.
        ds.Post();
        QCOMPARE(ds.FieldByName(QStringLiteral("TOTAL"))->AsCurrency(), money("12"));
        QCOMPARE(ds.FieldByName(QStringLiteral("MARCA"))->AsCurrency(), money("1"));

        // A post logs the record when a value differs, whichever field was written.
        ds.MergeChangeLog();
        // The field is written, but with the 1 it already holds, so the post finds no difference
        // and logs nothing. Writing 2 afterwards does log the row.
        ds.Edit();
        ds.FieldByName(QStringLiteral("MARCA"))->SetAsCurrency(money("1"));
        ds.Post();
        QCOMPARE(ds.ChangeCount(), 0);
        ds.Edit();
        ds.FieldByName(QStringLiteral("MARCA"))->SetAsCurrency(money("2"));
        ds.Post();
        QCOMPARE(ds.UpdateStatus(), usModified);
        ds.MergeChangeLog();
        ds.Edit();
        // The quantity goes from 3 to 1 and back, but each change makes the calculated fields due
        // again. MARCA turns from the written 2 into 4 x 3 = 12, and that difference is what marks
        // the row as modified.
        ds.FieldByName(QStringLiteral("QTD"))->SetAsInteger(1);
        ds.FieldByName(QStringLiteral("QTD"))->SetAsInteger(3);
        ds.Post();
        // Back to the same quantity, but the hand-written mark is worked out again.
        QCOMPARE(ds.FieldByName(QStringLiteral("MARCA"))->AsCurrency(), money("12"));
        QCOMPARE(ds.UpdateStatus(), usModified);
        ds.MergeChangeLog();
        // The same round trip once more. MARCA already is 12 this time, so the row ends as it
        // began and the log stays empty.
        ds.Edit();
        ds.FieldByName(QStringLiteral("QTD"))->SetAsInteger(1);
        ds.FieldByName(QStringLiteral("QTD"))->SetAsInteger(3);
        ds.Post();
        QCOMPARE(ds.ChangeCount(), 0);
        ds.Edit();
        ds.FieldByName(QStringLiteral("PRU"))->SetAsCurrency(money("5"));
        ds.Post();
        QCOMPARE(ds.FieldByName(QStringLiteral("PRU"))->OldValue().value<Currency>(), money("4"));

        // A row's calculated fields that another dataset feeds stay worked out on every change.
        TClientDataSet nomes;
        nomes.AddField(QStringLiteral("COD"), ftInteger);
        nomes.AddField(QStringLiteral("NOME"), ftString, 10);
        nomes.CreateDataSet();
        nomes.AppendRecord({1, QStringLiteral("um")});
        TClientDataSet comBusca;
        comBusca.AddField(QStringLiteral("COD"), ftInteger);
        comBusca.AddLookupField(QStringLiteral("NOME"), ftString, 10, QStringLiteral("COD"), &nomes,
                                QStringLiteral("COD"), QStringLiteral("NOME"));
        // The handler does nothing: the lookup field is the one calculated field of this set, and
        // its value comes from nomes.
        comBusca.OnCalcFields = [](TClientDataSet &) {};
        comBusca.SetCalcFieldsOnRead(true);
        comBusca.CreateDataSet();
        comBusca.Append();
        // The name is fetched now, while nomes still says um. The later change in nomes must not
        // show in the open record: if the lookup waited until the read at the end, it would give
        // outro.
        comBusca.FieldByName(QStringLiteral("COD"))->SetAsInteger(1);
        nomes.First();
        nomes.Edit();
        nomes.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("outro"));
        nomes.Post();
        QCOMPARE(comBusca.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("um"));
    }

    void masterDetailInMemory()
    {
        TClientDataSet header;
        header.AddField(QStringLiteral("MOV_COD"), ftInteger);
        header.CreateDataSet();
        TClientDataSet items;
        items.AddField(QStringLiteral("MOI_COD"), ftInteger);
        items.AddField(QStringLiteral("MOI_MOV"), ftInteger);
        items.AddField(QStringLiteral("SUBTOTAL"), ftCurrency, 2);
        // The detail shows only the rows whose MOI_MOV equals the MOV_COD of the master's current
        // row, so each move of header changes what items and its aggregate contain.
        items.SetMasterSource(&header, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
        items.CreateDataSet();
        TAggregate *sub = items.AddAggregate(QStringLiteral("AgrSubTot"), QStringLiteral("sum(SUBTOTAL)"));

        header.AppendRecord({100});
        // The link value is left empty, and the set fills it with 100, the key of the current
        // master row.
        items.AppendRecord({1, QVariant(), QVariant::fromValue(money("10"))});
        items.AppendRecord({2, QVariant(), QVariant::fromValue(money("5"))});
        // New rows take the master's key.
        QCOMPARE(items.FieldByName(QStringLiteral("MOI_MOV"))->AsInteger(), 100);
        // The new master row becomes the current one. It has no rows yet, so the detail is empty
        // and its sum null, although the rows of 100 still exist.
        header.AppendRecord({200});
        QCOMPARE(items.RecordCount(), 0);
        QVERIFY(sub->Value().isNull());
        items.AppendRecord({3, QVariant(), QVariant::fromValue(money("7"))});
        // Back on 100 the two rows are in view again, and the sum covers just them: 10 + 5 = 15,
        // without the 7 of master 200.
        header.First();
        QCOMPARE(items.RecordCount(), 2);
        QCOMPARE(sub->Value().value<Currency>(), money("15"));

        // A key set when the master row is posted reaches its rows.
        header.Append();
        items.AppendRecord({4, QVariant(), QVariant::fromValue(money("1"))});
        header.FieldByName(QStringLiteral("MOV_COD"))->SetAsInteger(300);
        header.Post();
        QCOMPARE(items.RecordCount(), 1);
        QCOMPARE(items.FieldByName(QStringLiteral("MOI_MOV"))->AsInteger(), 300);

        // Deletes master 100, which leaves 200 and 300. On 200 the detail shows its one row, item
        // 3.
        header.First();
        header.Delete();
        QCOMPARE(header.RecordCount(), 2);
        header.First();
        QCOMPARE(items.RecordCount(), 1);
        QCOMPARE(items.FieldByName(QStringLiteral("MOI_COD"))->AsInteger(), 3);
        // The link is taken off while both sets still exist.
        items.SetMasterSource(nullptr, {}, {});
    }

    // Emptying a detail keeps it on its master: rows appended afterwards take the master's key
    // and stay in view once posted.
    void masterDetailEmptied()
    {
        TClientDataSet header;
        header.AddField(QStringLiteral("MOV_COD"), ftInteger);
        header.CreateDataSet();
        TClientDataSet items;
        items.AddField(QStringLiteral("MOI_COD"), ftInteger);
        items.AddField(QStringLiteral("MOI_MOV"), ftInteger);
        items.SetMasterSource(&header, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
        items.CreateDataSet();
        header.AppendRecord({100});
        items.AppendRecord({1, QVariant()});
        items.AppendRecord({2, QVariant()});
        items.First();
        // Called with the link in place: the rows go, the link has to stay.
        items.EmptyDataSet();
        QCOMPARE(items.RecordCount(), 0);
        // Rows are added in two ways, in one call and step by step, because both must pick up the
        // key 100. Neither writes MOI_MOV itself.
        items.AppendRecord({3, QVariant()});
        items.Append();
        items.FieldByName(QStringLiteral("MOI_COD"))->SetAsInteger(4);
        items.Post();
        QCOMPARE(items.RecordCount(), 2);
        QCOMPARE(items.FieldByName(QStringLiteral("MOI_MOV"))->AsInteger(), 100);
        // A second master shows that the rows really hang on their key: they vanish under 200 and
        // are back under 100.
        header.AppendRecord({200});
        QCOMPARE(items.RecordCount(), 0);
        header.First();
        QCOMPARE(items.RecordCount(), 2);
        items.SetMasterSource(nullptr, {}, {});
    }

    // The detail's rows by master key are kept through every change a screen makes; a long
    // seeded run of mixed changes is checked after each step against the detail's own order.
    void masterDetailIndex_data()
    {
        // Values are drawn from 0 to 39, so a limit of 20 lets edits move rows into and out of the
        // filter. In the third case an edited value also changes the row's place in the order.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("order");
        QTest::newRow("natural order") << "" << "";
        QTest::newRow("filtered detail") << "MOI_VAL > 20" << "";
        QTest::newRow("detail in an index order") << "" << "MOI_VAL";
    }
    void masterDetailIndex()
    {
        QFETCH(QString, filter);
        QFETCH(QString, order);
        TClientDataSet header;
        header.AddField(QStringLiteral("MOV_COD"), ftInteger);
        header.CreateDataSet();
        TClientDataSet items;
        items.AddField(QStringLiteral("MOI_COD"), ftInteger);
        items.AddField(QStringLiteral("MOI_MOV"), ftInteger);
        items.AddField(QStringLiteral("MOI_VAL"), ftInteger);
        items.SetMasterSource(&header, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
        items.CreateDataSet();
        if (!filter.isEmpty()) {
            items.SetFilter(filter);
            items.SetFiltered(true);
        }
        if (!order.isEmpty())
            items.SetIndexFieldNames(order);
        for (int m = 1; m <= 4; ++m)
            header.AppendRecord({m * 10});
        // The fixed seed gives the same steps in each run, so the step number in a failure can be
        // reached again. Adding, removing or reordering a draw changes all the steps after it.
        QRandomGenerator rnd(4817);
        // Item codes are never reused, which lets detailMismatch tell rows apart. New master keys
        // are taken after adding 10, so the first one is 60.
        int nextItem = 1, nextMaster = 50;
        // Draws a position from 0 to RecordCount - 1 and so needs at least one master row. The
        // deletion step stops below three rows, and the step that cancels updates adds a row when
        // none is left.
        const auto moveMaster = [&] {
            header.First();
            header.MoveBy(int(rnd.bounded(header.RecordCount())));
        };
        // The detail may be empty, so the bound is held at 1 or more; the move is then by 0.
        const auto moveItem = [&] {
            items.First();
            items.MoveBy(int(rnd.bounded(std::max(1, items.RecordCount()))));
        };
        // Gives a multiple of 10 from 10 up to ten times one more than the number of masters, for
        // example 10 to 50 with four. This may be the current key, another master's key or one
        // that no master has, so rows can also go out of sight and come back later.
        const auto otherMaster = [&] { return QVariant((int(rnd.bounded(header.RecordCount() + 1)) + 1) * 10); };
        QString step;
        for (int i = 0; i < 600; ++i) {
            // Fifteen values, of which three append a row, so the detail tends to grow. Only 14
            // reaches the default branch, which just moves the master.
            const int op = int(rnd.bounded(15));
            try {
                switch (op) {
                case 0: case 1: case 2:   // a new row of the current master
                    moveMaster();
                    step = QStringLiteral("append");
                    items.AppendRecord({nextItem++, QVariant(), int(rnd.bounded(40))});
                    break;
                case 3:   // a row inserted before the current one
                    moveMaster();
                    moveItem();
                    step = QStringLiteral("insert");
                    // The detail may be empty at this point: the insertion then simply adds its
                    // first row.
                    items.Insert();
                    items.FieldByName(QStringLiteral("MOI_COD"))->SetAsInteger(nextItem++);
                    items.FieldByName(QStringLiteral("MOI_VAL"))->SetAsInteger(int(rnd.bounded(40)));
                    items.Post();
                    break;
                case 4:   // a row moved to another master, or only its value changed
                    moveMaster();
                    if (items.IsEmpty())
                        break;
                    moveItem();
                    step = QStringLiteral("edit");
                    items.Edit();
                    if (rnd.bounded(2))
                        items.FieldByName(QStringLiteral("MOI_MOV"))->SetValue(otherMaster());
                    else
                        items.FieldByName(QStringLiteral("MOI_VAL"))->SetAsInteger(int(rnd.bounded(40)));
                    items.Post();
                    break;
                case 5:
                    moveMaster();
                    if (items.IsEmpty())
                        break;
                    moveItem();
                    step = QStringLiteral("delete");
                    items.Delete();
                    break;
                case 6:   // edits and inserts given up
                    moveMaster();
                    step = QStringLiteral("cancel");
                    // Both halves are cancelled, the new row 9999 and the move to another master.
                    // If either left a trace in the kept rows by key, the check after the step
                    // would find it.
                    items.Append();
                    items.FieldByName(QStringLiteral("MOI_COD"))->SetAsInteger(9999);
                    items.Cancel();
                    if (!items.IsEmpty()) {
                        items.Edit();
                        items.FieldByName(QStringLiteral("MOI_MOV"))->SetValue(otherMaster());
                        items.Cancel();
                    }
                    break;
                case 7:   // a new master whose rows are added before its key is set
                    step = QStringLiteral("new master");
                    // Two rows are added under a master whose key is still null, and both must
                    // move to the new key when the master is posted.
                    header.Append();
                    items.AppendRecord({nextItem++, QVariant(), int(rnd.bounded(40))});
                    items.AppendRecord({nextItem++, QVariant(), int(rnd.bounded(40))});
                    header.FieldByName(QStringLiteral("MOV_COD"))->SetAsInteger(nextMaster += 10);
                    header.Post();
                    break;
                case 8:   // a master's key changed: to a new key, or onto one that has rows
                    moveMaster();
                    step = QStringLiteral("master key");
                    header.Edit();
                    // The new key may already belong to another master. Two masters then share it,
                    // and each of them is expected to show the same rows.
                    header.FieldByName(QStringLiteral("MOV_COD"))->SetValue(rnd.bounded(2) ? QVariant(nextMaster += 10) : otherMaster());
                    header.Post();
                    break;
                case 9:
                    if (header.RecordCount() < 3)
                        break;
                    moveMaster();
                    step = QStringLiteral("master delete");
                    header.Delete();
                    break;
                case 10:
                    moveMaster();
                    if (items.IsEmpty())
                        break;
                    moveItem();
                    step = QStringLiteral("revert");
                    items.RevertRecord();
                    break;
                case 11:
                    // Goes on in one case out of eight. Cancelling the updates can take away all
                    // the masters added since the last merge, and running it often would keep the
                    // data small.
                    if (rnd.bounded(8))
                        break;
                    step = QStringLiteral("cancel updates");
                    header.CancelUpdates();
                    if (header.IsEmpty())
                        header.AppendRecord({10});
                    break;
                case 12:
                    step = QStringLiteral("merge");
                    // Makes the present state the base of both sets, so later reverts and cancels
                    // go back to here and not to the start of the run.
                    header.MergeChangeLog();
                    items.MergeChangeLog();
                    break;
                case 13:   // the filter switched off and on again
                    step = QStringLiteral("filter");
                    // In the case with a filter, switching it off is followed by switching it on
                    // again about half the time, so both a short and a lasting change are covered.
                    // Without a filter text only the flag changes.
                    items.SetFiltered(!items.Filtered());
                    if (!filter.isEmpty() && !items.Filtered() && rnd.bounded(2))
                        items.SetFiltered(true);
                    break;
                default:
                    moveMaster();
                    step = QStringLiteral("scroll");
                    break;
                }
            } catch (const EDatabaseError &e) {
                // None of the steps is expected to be refused, so a database error ends the test
                // with the step number and name.
                QFAIL(qPrintable(QStringLiteral("step %1 (%2): %3").arg(i).arg(step, e.message())));
            }
            // Runs after each step, also when the step found nothing to do. It checks that the
            // rows in view agree with the stored links, not which link a step ought to have
            // written.
            const QString mismatch = detailMismatch(header, items, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
            if (!mismatch.isEmpty())
                QFAIL(qPrintable(QStringLiteral("step %1 (%2): %3").arg(i).arg(step, mismatch)));
        }
        items.SetMasterSource(nullptr, {}, {});
    }

    // Text links ignore trailing blanks and nothing else; a null key shows nothing; a number
    // links to its text; a file loaded and an emptied set start their rows again.
    void masterDetailIndexKeys()
    {
        TClientDataSet header;
        header.AddField(QStringLiteral("MOV_COD"), ftString, 10);
        header.CreateDataSet();
        TClientDataSet items;
        items.AddField(QStringLiteral("MOI_COD"), ftInteger);
        items.AddField(QStringLiteral("MOI_MOV"), ftString, 10);
        items.SetMasterSource(&header, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
        items.CreateDataSet();
        header.AppendRecord({QStringLiteral("A")});
        // Only the code is given; the link is filled from the master, A here and B for the next
        // item.
        items.AppendRecord({1});
        header.AppendRecord({QStringLiteral("B")});
        items.AppendRecord({2});
        header.Append();
        header.Post();   // a master without a key
        // The current master has no key, so these links are written out. Of the three only "A  "
        // belongs to master A, since its blanks are at the end; a lower-case letter or a leading
        // blank makes another key.
        items.AppendRecord({3, QStringLiteral("A  ")});
        items.AppendRecord({4, QStringLiteral("a")});
        items.AppendRecord({5, QStringLiteral(" A")});
        const auto codes = [&](const QVariant &key) {
            QList<int> out;
            // A master that is not found gives -1, so it cannot be taken for a master without
            // rows, which gives an empty list.
            if (!header.Locate(QStringLiteral("MOV_COD"), key))
                return QList<int>{-1};
            for (items.First(); !items.Eof(); items.Next())
                out << items.FieldByName(QStringLiteral("MOI_COD"))->AsInteger();
            return out;
        };
        QCOMPARE(codes(QStringLiteral("A")), (QList<int>{1, 3}));
        QCOMPARE(codes(QStringLiteral("B")), QList<int>{2});
        header.Last();
        QCOMPARE(items.RecordCount(), 0);

        // A number in the master reaches text links through its text.
        TClientDataSet numbers;
        numbers.AddField(QStringLiteral("MOV_COD"), ftInteger);
        numbers.CreateDataSet();
        numbers.AppendRecord({7});
        // Replaces the link to header. The new item is added under the number 7 and stores it as
        // the text 7, and it must be found again by that number after a move to 8 and back.
        items.SetMasterSource(&numbers, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
        items.AppendRecord({6});
        numbers.AppendRecord({8});
        QCOMPARE(items.RecordCount(), 0);
        numbers.First();
        QCOMPARE(items.RecordCount(), 1);
        QCOMPARE(items.FieldByName(QStringLiteral("MOI_MOV"))->AsString(), QStringLiteral("7"));

        // Rows read from a file, and an emptied set, are found under their keys at once.
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/cdsXXXXXX"));
        const QString file = dir.filePath(QStringLiteral("itens.cds"));
        // Links the detail to header again, which also ends its use of numbers. That set was
        // declared later than items and is destroyed before it.
        items.SetMasterSource(&header, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
        header.First();
        QCOMPARE(items.RecordCount(), 2);
        // Saved while only the two rows of A are in view, yet the file holds the rows of the other
        // masters too: after loading, item 2 is found under B.
        items.SaveToFile(file);
        items.EmptyDataSet();
        QCOMPARE(items.RecordCount(), 0);
        // After the set is emptied only the new row may be found under A; rows 1 and 3 must not
        // come back from what was kept for that key.
        items.AppendRecord({9});
        QCOMPARE(codes(QStringLiteral("A")), QList<int>{9});
        items.Close();
        items.LoadFromFile(file);
        QCOMPARE(codes(QStringLiteral("A")), (QList<int>{1, 3}));
        QCOMPARE(codes(QStringLiteral("B")), QList<int>{2});
        items.SetMasterSource(nullptr, {}, {});
    }

    void controlsDisabled()
    {
        auto ds = makeProdutos();
        // The spies are attached before the controls are disabled, so they would catch any signal
        // from the five edits and moves that follow.
        QSignalSpy reset(ds.get(), &TClientDataSet::dataSetChanged);
        QSignalSpy moved(ds.get(), &TClientDataSet::currentChanged);
        ds->DisableControls();
        for (ds->First(); !ds->Eof(); ds->Next()) {
            ds->Edit();
            ds->FieldByName(QStringLiteral("PRO_BLC"))->SetAsString(QStringLiteral("N"));
            ds->Post();
        }
        QCOMPARE(reset.count(), 0);
        QCOMPARE(moved.count(), 0);
        // All that was held back is made up for by one signal of each kind, not one for each row.
        ds->EnableControls();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(moved.count(), 1);
    }

    // A grid put on a detail that was moved, filled and posted with nobody listening still hears
    // every later move, change and state of it.
    void controlConnectedLate()
    {
        TClientDataSet header, items;
        header.AddField(QStringLiteral("MOV_COD"), ftInteger);
        header.CreateDataSet();
        items.AddField(QStringLiteral("MOI_COD"), ftInteger);
        items.AddField(QStringLiteral("MOI_MOV"), ftInteger);
        items.SetMasterSource(&header, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
        items.CreateDataSet();
        // Two masters with one item each are filled before any spy exists. Whatever the set leaves
        // out while nobody listens must not stay left out afterwards.
        for (int mov = 1; mov <= 2; ++mov) {
            header.AppendRecord({mov});
            items.AppendRecord({mov * 10});
        }
        QSignalSpy reset(&items, &TClientDataSet::dataSetChanged);
        QSignalSpy moved(&items, &TClientDataSet::currentChanged);
        QSignalSpy row(&items, &TClientDataSet::rowChanged);
        QSignalSpy state(&items, &TClientDataSet::stateChanged);
        // Moves from master 2 to master 1, so the detail changes from item 20 to item 10 and has
        // to report it. The number of signals is left open, but there must be at least one of
        // each.
        header.First();
        QCOMPARE(items.FieldByName(QStringLiteral("MOI_COD"))->AsInteger(), 10);
        QVERIFY(reset.count() >= 1);
        QVERIFY(moved.count() >= 1);
        // Entering edit gives one stateChanged, and the write gives one rowChanged. The new state
        // is passed as the first argument of the signal.
        items.Edit();
        items.FieldByName(QStringLiteral("MOI_COD"))->SetAsInteger(11);
        QCOMPARE(row.count(), 1);
        QCOMPARE(state.count(), 1);
        QCOMPARE(state.first().first().toInt(), int(dsEdit));
    }

    void saveAndLoad()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/cdsXXXXXX"));
        const QString file = dir.filePath(QStringLiteral("parcelas.cds"));
        auto ds = makeParcelas();
        addParcela(*ds, 1, QDate(2024, 1, 1), "10.50", 1);
        addParcela(*ds, 2, QDate(2024, 2, 1), "20.25", 3);
        // The two rows become the base, and then one entry of each kind is made: row 1 changed,
        // row 2 deleted, row 3 inserted.
        ds->MergeChangeLog();
        ds->First();
        ds->Edit();
        ds->FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(money("11"));
        ds->Post();
        ds->Last();
        ds->Delete();
        addParcela(*ds, 3, QDate(2024, 3, 1), "1", 9);
        ds->SaveToFile(file);

        TClientDataSet loaded;
        // The receiving set has no fields of its own: the layout comes from the file, down to the
        // display labels.
        loaded.LoadFromFile(file);
        QCOMPARE(loaded.RecordCount(), 2);
        // Rows 1 and 3 are visible, while the log also brings the deleted row 2, so three changes
        // are pending. The old value 10.5 of row 1 is in the file too.
        QCOMPARE(loaded.ChangeCount(), 3);
        QCOMPARE(loaded.FieldByName(QStringLiteral("MOP_DTV"))->DisplayLabel(), QStringLiteral("Vencimento"));
        QCOMPARE(loaded.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), money("11"));
        QCOMPARE(loaded.FieldByName(QStringLiteral("MOP_VLR"))->OldValue().value<Currency>(), money("10.5"));
        // Undoing after the load works as it would have before the save: row 3 goes, row 2 returns
        // and row 1 is 10.50 again, so the sum is 10.50 + 20.25 = 30.75.
        loaded.CancelUpdates();
        QCOMPARE(loaded.RecordCount(), 2);
        QCOMPARE(loaded.Sum(QStringLiteral("MOP_VLR")).value<Currency>(), money("30.75"));

        QFile junk(dir.filePath(QStringLiteral("junk.cds")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a dataset");
        junk.close();
        // A file of another kind has to be refused with a database error that callers can catch
        // and show.
        QVERIFY(!errorOf([&] { loaded.LoadFromFile(junk.fileName()); }).isEmpty());
    }

    void copies()
    {
        auto source = makeProdutos();
        source->FieldByName(QStringLiteral("PRO_NOM"))->SetDisplayLabel(QStringLiteral("Produto"));
        source->FieldByName(QStringLiteral("PRO_BLC"))->SetVisible(false);
        // Starting from the middle shows that the copy takes all five rows and not just those from
        // the cursor on. CopiaDataSet does not return to row 3: the source is left at its end.
        source->SetRecNo(3);
        auto copy = CopiaDataSet(*source);
        QVERIFY(source->Eof());
        QCOMPARE(copy->RecordCount(), 5);
        QCOMPARE(copy->FieldByName(QStringLiteral("PRO_NOM"))->DisplayLabel(), QStringLiteral("Produto"));
        QVERIFY(!copy->FieldByName(QStringLiteral("PRO_BLC"))->Visible());
        QCOMPARE(copy->FieldByName(QStringLiteral("PRO_NOM"))->Size(), 40);

        TClientDataSet empty;
        empty.AddField(QStringLiteral("A"), ftInteger);
        empty.AddField(QStringLiteral("B"), ftString, 5);
        empty.CreateDataSet();
        auto emptyCopy = CopiaDataSet(empty);
        // A source without rows still gives an open copy with both fields.
        QVERIFY(emptyCopy->Active());
        QCOMPARE(emptyCopy->FieldCount(), 2);
        QCOMPARE(emptyCopy->RecordCount(), 0);

        // Records into another dataset: empty text gives null, only common fields.
        TClientDataSet from;
        from.AddField(QStringLiteral("COD"), ftInteger);
        from.AddField(QStringLiteral("OBS"), ftMemo);
        // The target has no such field, so it is passed over without an error. OBS goes from a
        // memo into a string field of 10 characters.
        from.AddField(QStringLiteral("SO_AQUI"), ftInteger);
        from.CreateDataSet();
        from.AppendRecord({1, QStringLiteral("ok"), 5});
        from.AppendRecord({2, QVariant(), 6});
        from.SetRecNo(2);
        TClientDataSet to;
        to.AddField(QStringLiteral("COD"), ftInteger);
        to.AddField(QStringLiteral("OBS"), ftString, 10);
        to.CreateDataSet();
        CopiaRegistrosDataSet(from, to);
        // Unlike CopiaDataSet, this helper leaves the source on the row it was on and with its
        // controls enabled.
        QCOMPARE(from.RecNo(), 2);
        QVERIFY(!from.ControlsDisabled());
        QCOMPARE(to.RecordCount(), 2);
        to.Last();
        QVERIFY(to.FieldByName(QStringLiteral("OBS"))->IsNull());
        QCOMPARE(to.FieldByName(QStringLiteral("COD"))->AsInteger(), 2);
    }
};

PDV_TEST_GUILESS_MAIN(TstClientDataSet)
#include "tst_clientdataset.moc"
