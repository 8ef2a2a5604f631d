// The field link and the text controls: data edit, memo and label.
#include <stdexcept>

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>

#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/controls/data_memo.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/field.h"
#include "support/data_window.h"
#include "support/modal_driver.h"

namespace korva::controls {
namespace {

using dataset::DataSetState;

class DataEditTest : public testing::DataWindowTest {
  protected:
    // The object name matters where messages are checked, because reports about a field start with
    // it. Two edits in one test therefore get different names.
    DataEdit* bound(const char* field_name, const char* object_name = "DBEdit1") {
        DataEdit* edit = add<DataEdit>(object_name);
        edit->setDataSource(&source);
        edit->setFieldName(QString::fromUtf8(field_name));
        return edit;
    }

    // Reads the field and not the edit, so a test can tell text that is only shown from text that
    // was written.
    std::string value(const char* field_name) const {
        return query.fieldByName(field_name).asString();
    }

    // Leaves the controls disabled on return, so the caller can act in the gap before they are
    // told of the new fields. The caller has to call enableControls() afterwards.
    void rerunWithControlsDisabled(const char* sql) {
        query.disableControls();
        query.close();
        query.setSqlText(sql);
        query.open();
    }
};

TEST_F(DataEditTest, TypingWritesTheFieldWhenTheFocusLeaves) {
    DataEdit* edit = bound("NOME");
    query.open();
    showWindow();
    EXPECT_EQ(edit->text(), QStringLiteral("Parafuso"));

    typeOver(*edit, QStringLiteral("Sextavado"));
    EXPECT_EQ(query.state(), DataSetState::Edit);  // the first key put the row into edit
    EXPECT_EQ(value("NOME"), "Parafuso");          // nothing written while typing
    leave();
    EXPECT_EQ(value("NOME"), "Sextavado");
    EXPECT_EQ(edit->text(), QStringLiteral("Sextavado"));
}

TEST_F(DataEditTest, FollowsFieldChangesAndScrolling) {
    DataEdit* edit = bound("NOME");
    query.open();
    query.edit();
    // The window is not shown in this test, so the text has to follow the data set without any
    // focus or paint event. Cancel brings back the stored name, and closing empties the edit.
    query.fieldByName("NOME").setAsString("Alterado");
    EXPECT_EQ(edit->text(), QStringLiteral("Alterado"));
    query.cancel();
    EXPECT_EQ(edit->text(), QStringLiteral("Parafuso"));
    query.next();
    EXPECT_EQ(edit->text(), QStringLiteral("Porca"));
    query.close();
    EXPECT_EQ(edit->text(), QString());
    query.open();
    EXPECT_EQ(edit->text(), QStringLiteral("Parafuso"));
}

TEST_F(DataEditTest, ShowsTheDisplayTextUnlessFocused) {
    DataEdit* edit = bound("PRECO");
    query.open();
    query.next();
    // The second row's price is 2.5. The format gives "2,50" while the edit is at rest, and with
    // the focus it shows the plain "2,5" for editing. Entering and leaving without typing brings
    // the formatted text back.
    query.fieldByName("PRECO").setDisplayFormat("#,##0.00");
    showWindow();
    EXPECT_EQ(edit->text(), QStringLiteral("2,50"));
    enter(*edit);
    EXPECT_EQ(edit->text(), QStringLiteral("2,5"));
    leave();
    EXPECT_EQ(edit->text(), QStringLiteral("2,50"));
}

TEST_F(DataEditTest, CharCaseTurnsWhatIsTypedAndShown) {
    const struct {
        const char* name;
        CharCase char_case;
        const char* typed;
        const char* written;
    } cases[] = {
        {"1 upper", CharCase::Upper, "porca m8", "PORCA M8"},
        {"2 lower", CharCase::Lower, "Porca M8", "porca m8"},
        {"3 normal", CharCase::Normal, "Porca m8", "Porca m8"},
    };
    DataEdit* edit = bound("NOME");
    query.open();
    showWindow();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        edit->setCharCase(row.char_case);
        typeOver(*edit, QString::fromUtf8(row.typed));
        leave();
        EXPECT_EQ(value("NOME"), row.written);
    }
    // The last row left "Porca m8" in the field. Changing the case alone must redraw the shown
    // text, without waiting for a key press or a move to another row.
    edit->setCharCase(CharCase::Upper);
    EXPECT_EQ(edit->text(), QStringLiteral("PORCA M8"));
}

TEST_F(DataEditTest, MaximumLengthComesFromTheFieldUnlessSet) {
    DataEdit* edit = bound("NOME");
    query.open();
    showWindow();
    // Asks the base class for the limit in force. The edit's own setMaxLength overrides the
    // field's length, and zero means no override, so the limit goes from 20 to 5 and back to 20.
    EXPECT_EQ(edit->QLineEdit::maxLength(), 20);  // VARCHAR2(20)
    edit->setMaxLength(5);
    typeOver(*edit, QStringLiteral("Arruela lisa"));
    EXPECT_EQ(edit->text(), QStringLiteral("Arrue"));
    edit->setMaxLength(0);
    EXPECT_EQ(edit->QLineEdit::maxLength(), 20);
}

TEST_F(DataEditTest, APostRightAfterTypingKeepsTheTypedText) {
    DataEdit* name = bound("NOME");
    DataEdit* price = bound("PRECO", "DBEdit2");
    query.open();
    showWindow();
    // The price is written by leaving its edit, with the decimal comma read as 7.25. The name is
    // still pending when the post comes, so the post must first collect the text of the focused
    // edit, or the typed name would be lost.
    typeOver(*price, QStringLiteral("7,25"));
    leave();
    typeOver(*name, QStringLiteral("Porca sextavada"));
    query.post();  // the focus never left the edit
    EXPECT_EQ(value("NOME"), "Porca sextavada");
    EXPECT_DOUBLE_EQ(query.fieldByName("PRECO").asFloat(), 7.25);
    EXPECT_EQ(query.state(), DataSetState::Browse);
}

TEST_F(DataEditTest, TextTheFieldCannotTakeIsReportedAndStays) {
    DataEdit* price = bound("PRECO");
    query.open();
    showWindow();
    // A word cannot become a number. The failed write is reported once, the focus returns to the
    // edit, and both the text and the old price of 1.5 stay as they were.
    typeOver(*price, QStringLiteral("doze"));
    leave();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].message, MessageKind::Error);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("doze")));
    EXPECT_TRUE(price->hasFocus());
    EXPECT_EQ(price->text(), QStringLiteral("doze"));
    EXPECT_DOUBLE_EQ(query.fieldByName("PRECO").asFloat(), 1.5);

    // a post with the bad text still pending is refused, the row kept in edit
    EXPECT_ANY_THROW(query.post());
    EXPECT_EQ(query.state(), DataSetState::Edit);
    // A text the field can take replaces the pending bad one, and leaving then works normally. The
    // row is still in edit from the first attempt.
    typeOver(*price, QStringLiteral("3"));
    leave();
    EXPECT_DOUBLE_EQ(query.fieldByName("PRECO").asFloat(), 3);
}

TEST_F(DataEditTest, ExitHandlerRunsAfterTheFieldIsWrittenAndCanBeDetached) {
    DataEdit* edit = bound("NOME");
    query.open();
    showWindow();
    std::vector<std::string> seen;  // the field's value each time the handler ran
    // The handler reads the field and not the edit's text, which proves that the write comes
    // before the handler.
    edit->setOnExit([&](DataEdit& sender) { seen.push_back(sender.field()->asString()); });

    typeOver(*edit, QStringLiteral("Um"));
    leave();
    ASSERT_EQ(seen, std::vector<std::string>{"Um"});

    // the record editor's save: detach, move the focus away, run once, attach again
    typeOver(*edit, QStringLiteral("Dois"));
    // Takes a copy before the handler is detached, since the next line replaces the stored one.
    // The copy is later run by hand and then attached again.
    const DataEdit::Handler handler = edit->onExit();
    edit->setOnExit({});
    // Losing the focus still writes "Dois" with no handler attached, so the list keeps one entry.
    // The direct call below adds the second.
    edit->clearFocus();
    EXPECT_EQ(value("NOME"), "Dois");
    EXPECT_EQ(seen.size(), 1u);
    handler(*edit);
    edit->setOnExit(handler);
    enter(*edit);
    EXPECT_EQ(seen, (std::vector<std::string>{"Um", "Dois"}));
    // Nothing was typed since entering, yet the handler runs: it belongs to the loss of focus and
    // not to a change. That makes the third entry.
    leave();
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(DataEditTest, AFailingExitHandlerKeepsTheFocus) {
    const struct {
        const char* name;
        std::function<void()> fail;
        std::size_t messages;
    } cases[] = {
        {"1 silent abort", [] { throw dataset::Abort(); }, 0},
        {"2 other error", [] { throw std::runtime_error("Tipo de movimentação inválido"); }, 1},
    };
    DataEdit* edit = bound("NOME");
    query.open();
    showWindow();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The dialogs of earlier rows stay in the list, so each row counts only what it added:
        // none for an abort, one for another error.
        const std::size_t before = dialogs.shown().size();
        edit->setOnExit([&](DataEdit&) { row.fail(); });
        typeOver(*edit, QStringLiteral("X"));
        leave();
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(value("NOME"), "X");  // written before the handler ran
        EXPECT_EQ(dialogs.shown().size() - before, row.messages);
    }
    // While a failing handler is attached the focus cannot leave. Taking it off lets the same move
    // succeed, and the focus reaches the other control.
    edit->setOnExit({});
    leave();
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(DataEditTest, EnterAndKeyDownHandlers) {
    DataEdit* edit = bound("NOME");
    query.open();
    showWindow();
    int entered = 0;
    int lookups = 0;
    edit->setOnEnter([&](DataEdit&) { ++entered; });
    edit->setOnKeyDown([&](DataEdit&, QKeyEvent& key) {
        // The result tells the edit whether the key is used up. False lets it act on the key as
        // usual, so letters arrive, while true stops F3 there.
        if (key.key() != Qt::Key_F3)
            return false;
        ++lookups;  // the window would click the lookup button
        return true;
    });
    typeOver(*edit, QStringLiteral("Mola"));
    QTest::keyClick(edit, Qt::Key_F3);
    QTest::keyClicks(edit, QStringLiteral("s"));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("Molas"));

    // A handler that throws returns no result, and the edit treats the key as taken: the "x" never
    // arrives. Letting it through would change the text after the handler had failed.
    edit->setOnKeyDown([](DataEdit&, QKeyEvent&) -> bool { throw dataset::Abort(); });
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("Molas"));  // a failing handler takes the key
}

TEST_F(DataEditTest, RowsThatCannotChangeRefuseTyping) {
    const struct {
        const char* name;
        // Each lock is applied after the query opens, because the read-only mark sits on a field,
        // and fields are made anew at each opening.
        std::function<void(dataset::Query&, dataset::DataSource&)> lock;
    } cases[] = {
        {"1 read-only field",
         [](dataset::Query& q, dataset::DataSource&) { q.fieldByName("NOME").setReadOnly(true); }},
        {"2 source without auto edit",
         [](dataset::Query&, dataset::DataSource& s) { s.setAutoEdit(false); }},
        {"3 edit aborted",
         [](dataset::Query& q, dataset::DataSource&) {
             q.events.before_edit = [](dataset::Query&) { throw dataset::Abort(); };
         }},
    };
    DataEdit* edit = bound("NOME");
    showWindow();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Undoes what the previous row's lock left on the source and the query. Without this, a
        // later row could pass because of an earlier lock.
        source.setAutoEdit(true);
        query.events.before_edit = nullptr;
        query.open();  // fields made afresh, none read-only
        row.lock(query, source);
        // The refusal has to come at the first key: the text stays as it was and the row stays in
        // browse, so leaving has nothing to write. None of the three cases shows a message.
        typeOver(*edit, QStringLiteral("Novo"));
        EXPECT_EQ(edit->text(), QStringLiteral("Parafuso"));
        EXPECT_EQ(query.state(), DataSetState::Browse);
        leave();
        query.close();
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DataEditTest, AnUnknownFieldNameIsReportedWhenTheDataSetOpens) {
    DataEdit* edit = bound("NAO_EXISTE", "DBEdit9");
    DataLabel* label = add<DataLabel>("DBText1");
    // The label gets its name before its source, the reverse of bound(), so both orders are
    // covered. Names can be checked only against an open data set, hence the silence until
    // query.open().
    label->setFieldName(QStringLiteral("TAMBEM_NAO"));
    label->setDataSource(&source);
    EXPECT_TRUE(dialogs.shown().empty());  // closed: nothing to check yet
    query.open();
    EXPECT_EQ(shownTexts(), (std::vector<QString>{
                                QString::fromUtf8("DBEdit9: campo 'NAO_EXISTE' não encontrado"),
                                QString::fromUtf8("DBText1: campo 'TAMBEM_NAO' não encontrado")}));
    showWindow();
    // An edit without a field takes no text and does not put the row into edit. The count of two
    // below shows that typing and leaving do not repeat the report.
    typeOver(*edit, QStringLiteral("x"));
    leave();
    EXPECT_EQ(query.state(), DataSetState::Browse);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(dialogs.shown().size(), 2u);  // told once per opening

    // A valid name takes effect on the open data set at once, with no reopening.
    edit->setFieldName(QStringLiteral("NOME"));
    EXPECT_EQ(edit->text(), QStringLiteral("Parafuso"));
}

TEST_F(DataEditTest, ControlsAndSourcesMayGoInEitherOrder) {
    auto doomed_source = std::make_unique<dataset::DataSource>(&query);
    DataEdit* outlives_source = bound("NOME");
    // Moves the edit from the fixture's source to the one that is destroyed first. The other edit
    // is destroyed before its source, so both sides of the link have to detach themselves.
    outlives_source->setDataSource(doomed_source.get());
    auto* doomed_edit = new DataEdit(&window);
    doomed_edit->setDataSource(&source);
    doomed_edit->setFieldName(QStringLiteral("NOME"));
    query.open();

    // Losing its source leaves the edit's text alone but clears its pointer. That is why the first
    // row's name is still shown after the query has moved to the second.
    doomed_source.reset();
    delete doomed_edit;
    query.next();  // reaches neither
    EXPECT_EQ(outlives_source->text(), QStringLiteral("Parafuso"));
    EXPECT_EQ(outlives_source->dataSource(), nullptr);
}

TEST_F(DataEditTest, PasswordEchoHidesOnlyWhatIsShown) {
    DataEdit* edit = bound("NOME");
    edit->setEchoMode(QLineEdit::Password);
    query.open();
    showWindow();
    typeOver(*edit, QStringLiteral("segredo"));
    leave();
    EXPECT_EQ(value("NOME"), "segredo");
    // The stars are only the display: text() and the field keep the real characters, while
    // displayText() gives what is drawn.
    EXPECT_NE(edit->displayText(), QStringLiteral("segredo"));
}

TEST_F(DataEditTest, FollowsTheSourceToAnotherDataSet) {
    DataEdit* edit = bound("NOME");
    query.open();
    dataset::Query companies_as_names;
    // The alias gives the column the name the edit is bound to, so the same field name is found in
    // either data set.
    companies_as_names.setSqlText("SELECT RAZAO_SOCIAL NOME FROM EMPRESA ORDER BY 1");
    source.setDataSet(&companies_as_names);
    companies_as_names.open();
    EXPECT_EQ(edit->text(), QString::fromUtf8("(01) KORVA Indústria"));
    // Goes back to query, which stayed open on its first row, so next() reaches Porca. It also
    // takes the source off the local query before that one is destroyed at the end of the test.
    source.setDataSet(&query);
    query.next();
    EXPECT_EQ(edit->text(), QStringLiteral("Porca"));
    EXPECT_EQ(&edit->field()->dataSet(), &query);
}

// Re-running a query the usual way (controls disabled, closed, opened) frees the fields made
// from its columns and announces nothing until the controls are enabled again; a control that
// reads its field meanwhile must read the new one. NOME moves to another column, so a field
// kept from before would read the wrong value even where its memory was not reused.
TEST_F(DataEditTest, AFocusChangeBeforeTheControlsAreEnabledReadsTheNewField) {
    DataEdit* edit = bound("NOME");
    query.open();
    showWindow();
    // The new result has one row, item 2, with NOME as its only column. The controls have not been
    // told, so entering the edit has to find the new field without a notice.
    rerunWithControlsDisabled("SELECT NOME FROM ITEM WHERE CODIGO = 2");
    enter(*edit);  // shows the field as typed
    EXPECT_EQ(edit->text(), QStringLiteral("Porca"));
    typeOver(*edit, QStringLiteral("Porca sextavada"));
    leave();
    // The write on leaving must also reach the new field, not just the reading on entry.
    EXPECT_EQ(value("NOME"), "Porca sextavada");

    query.enableControls();
    EXPECT_EQ(edit->field(), &query.fieldByName("NOME"));
    EXPECT_EQ(edit->text(), QStringLiteral("Porca sextavada"));
}

TEST_F(DataEditTest, ADialogOpenedAfterOpeningWithControlsDisabledReadsTheNewField) {
    // an editor over the same data source with its first control active, as the windows that
    // edit a list's current row have it
    QDialog editor;
    auto* editor_name = new DataEdit(&editor);
    editor_name->setDataSource(&source);
    editor_name->setFieldName(QStringLiteral("NOME"));
    editor_name->setFocus();
    // This first opening runs before the handler is attached, so the edit is already linked to a
    // field of the first result when the query is run again.
    query.open();
    QString shown;
    query.events.after_open = [&](dataset::Query&) {
        // The answer has to be arranged before exec(), which returns only after the dialog closes.
        // It records the text while the dialog is up and the controls are still disabled, so item
        // 3's name must come from the new field.
        testing::answerNextModal([&](QWidget& modal) {
            shown = editor_name->text();
            static_cast<QDialog&>(modal).accept();
        });
        editor.exec();
    };
    rerunWithControlsDisabled("SELECT NOME FROM ITEM WHERE CODIGO = 3");
    // The handler refers to local variables of this test, so it is taken off the query before they
    // go out of scope.
    query.events.after_open = nullptr;
    query.enableControls();
    EXPECT_EQ(shown, QStringLiteral("Arruela"));
}

TEST_F(DataEditTest, MemoWritesOnLeavingAndKeepsItsLimit) {
    auto* memo = add<DataMemo>("DBMemo1");
    memo->setDataSource(&source);
    memo->setFieldName(QStringLiteral("OBS"));
    query.open();
    showWindow();
    // The line break counts towards the limit: "Linha um" is 8 characters, the break is 1 and
    // "doi" makes 12. The rest of what is typed is dropped.
    memo->setMaxLength(12);
    enter(*memo);
    QTest::keyClicks(memo, QStringLiteral("Linha um"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("dois e mais"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Linha um\ndoi"));
    EXPECT_TRUE(query.fieldByName("OBS").isNull());
    leave();
    EXPECT_EQ(query.fieldByName("OBS").asString(), "Linha um\ndoi");

    enter(*memo);
    QTest::keyClicks(memo, QStringLiteral("x"));  // at the limit already
    query.post();
    EXPECT_EQ(query.fieldByName("OBS").asString(), "Linha um\ndoi");
    // The next row has no note, so the memo must be emptied and not keep the text of the row just
    // posted.
    query.next();
    EXPECT_EQ(memo->toPlainText(), QString());
}

// Windows give their formats in the after-open handler, which runs once the controls already
// show the first row, or later on the open data set: either way the texts follow at once.
TEST_F(DataEditTest, AFormatGivenToTheOpenDataSetIsShownAtOnce) {
    auto* label = add<DataLabel>("DBText1");
    label->setDataSource(&source);
    label->setFieldName(QStringLiteral("PRECO"));
    DataEdit* edit = bound("PRECO");
    // At this point the controls already show 1.5 without a format. Setting one must make them
    // redraw: three decimals give "1,500", where the comma is the decimal sign.
    query.events.after_open = [](dataset::Query& opened) {
        opened.fieldByName("PRECO").setDisplayFormat(",0.000");
    };
    query.open();
    EXPECT_EQ(label->text(), QStringLiteral("1,500"));
    EXPECT_EQ(edit->text(), QStringLiteral("1,500"));

    // A change outside the handler works the same way, with no move or reopening in between. Text
    // in front of the digits, here the currency sign, is shown as it stands.
    query.fieldByName("PRECO").setDisplayFormat("R$ #,##0.00");
    EXPECT_EQ(label->text(), QStringLiteral("R$ 1,50"));
    EXPECT_EQ(edit->text(), QStringLiteral("R$ 1,50"));

    query.close();
    query.open();  // fields made afresh: the handler gives the format again
    EXPECT_EQ(label->text(), QStringLiteral("1,500"));
}

TEST_F(DataEditTest, LabelShowsTheDisplayText) {
    auto* label = add<DataLabel>("DBText1");
    label->setDataSource(&source);
    label->setFieldName(QStringLiteral("PRECO"));
    query.open();
    query.fieldByName("PRECO").setDisplayFormat("R$ #,##0.00");
    query.last();
    EXPECT_EQ(label->text(), QStringLiteral("R$ 12,50"));
    query.edit();
    // The label follows a change that is not yet posted. 1234.5 comes out as "R$ 1.234,50", with a
    // dot between the thousands, a comma before the decimals and the second decimal filled with
    // zero.
    query.fieldByName("PRECO").setAsFloat(1234.5);
    EXPECT_EQ(label->text(), QStringLiteral("R$ 1.234,50"));
}

}  // namespace
}  // namespace korva::controls
