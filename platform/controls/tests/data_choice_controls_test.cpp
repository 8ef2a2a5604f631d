// Controls that choose a value: check box, combo box, lookup combo box, radio group, date edit.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QRadioButton>

#include "korva/controls/data_check_box.h"
#include "korva/controls/data_combo_box.h"
#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_lookup_combo_box.h"
#include "korva/controls/data_radio_group.h"
#include "korva/dataset/field.h"
#include "korva/engine/date_time.h"
#include "support/data_window.h"

namespace korva::controls {
namespace {

using dataset::DataSetState;
using engine::Value;

class ChoiceTest : public testing::DataWindowTest {
  protected:
    // The source is attached before the field name is given. The tests below bind while query is
    // still closed, so the control gets its first value when the data set opens and not from this
    // call.
    template <typename Control>
    Control* bound(const char* object_name, const char* field_name) {
        auto* control = add<Control>(object_name);
        control->setDataSource(&source);
        control->setFieldName(QString::fromUtf8(field_name));
        return control;
    }

    // Leaves the row in edit with the change pending, so a caller that wants the stored values
    // back has to cancel. It may be called again while the row is already in edit, as the lookup
    // test does with 1 and then 9.
    void setField(const char* field_name, const Value& value) {
        query.edit();
        query.fieldByName(field_name).setValue(value);
    }

    // Looks the field up afresh on each call instead of keeping a reference, because closing and
    // reopening the query makes new fields.
    dataset::Field& field(const char* field_name) const { return query.fieldByName(field_name); }
};

TEST_F(ChoiceTest, CheckBoxShowsItsValues) {
    // The box has two known values, and whatever matches neither, null included, is shown as
    // partially checked. Row 6 holds "n" against the unchecked value "N", so the match must ignore
    // case.
    const struct {
        const char* name;
        const char* field;
        const char* checked;
        const char* unchecked;
        Value value;
        Qt::CheckState shown;
    } cases[] = {
        {"1 number checked", "PRIORIDADE", "1", "0", Value::integer(1), Qt::Checked},
        {"2 number unchecked", "PRIORIDADE", "1", "0", Value::integer(0), Qt::Unchecked},
        {"3 number other", "PRIORIDADE", "1", "0", Value::integer(7), Qt::PartiallyChecked},
        {"4 null", "PRIORIDADE", "1", "0", Value(), Qt::PartiallyChecked},
        {"5 text S", "ATIVO", "S", "N", Value::text("S"), Qt::Checked},
        {"6 text n, any case", "ATIVO", "S", "N", Value::text("n"), Qt::Unchecked},
        {"7 text other", "ATIVO", "S", "N", Value::text("X"), Qt::PartiallyChecked},
    };
    auto* box = add<DataCheckBox>("DBCheckBox1");
    box->setDataSource(&source);
    query.open();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The field and both values change while the query is open. They are set before the
        // field's value, so that the state checked below comes from this row's pair and not from
        // the one before.
        box->setFieldName(QString::fromUtf8(row.field));
        box->setValueChecked(QString::fromUtf8(row.checked));
        box->setValueUnchecked(QString::fromUtf8(row.unchecked));
        setField(row.field, row.value);
        EXPECT_EQ(box->checkState(), row.shown);
        // Drops the test value and ends the edit, so the next row starts from the stored record.
        query.cancel();
    }
}

TEST_F(ChoiceTest, CheckBoxClicksWriteItsValues) {
    auto* box = bound<DataCheckBox>("DBCheckBox1", "ATIVO");
    box->setValueChecked(QStringLiteral("S"));
    box->setValueUnchecked(QStringLiteral("N"));
    query.open();
    showWindow();
    ASSERT_EQ(box->checkState(), Qt::Checked);  // the first row is "S"
    // A click writes at once, without waiting for the focus to leave. With auto edit on, it also
    // puts the browsing row into edit: "S" becomes "N" in the field while the state goes to Edit.
    box->click();
    EXPECT_EQ(query.state(), DataSetState::Edit);
    EXPECT_EQ(field("ATIVO").asString(), "N");
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    box->click();
    EXPECT_EQ(field("ATIVO").asString(), "S");

    setField("ATIVO", Value());  // unknown: a click checks it
    ASSERT_EQ(box->checkState(), Qt::PartiallyChecked);
    box->click();
    EXPECT_EQ(field("ATIVO").asString(), "S");
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Unchecked);  // never back to partial

    query.post();
    // The post stored "N" and ended the edit. Without auto edit the click cannot start a new one,
    // so the box has to undo the toggle the click made and agree with the field again.
    source.setAutoEdit(false);
    box->click();
    EXPECT_EQ(field("ATIVO").asString(), "N");  // refused: the row is not in edit
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
}

TEST_F(ChoiceTest, ComboBoxShowsAndWritesItsItems) {
    auto* combo = bound<DataComboBox>("DBComboBox2", "NOME");
    // Sorting is turned on before the items are given, and items() then returns them in sorted
    // order. The key press further down depends on this: Porca follows Parafuso only in the sorted
    // list.
    combo->setSorted(true);
    combo->setItems(
        {QStringLiteral("Porca"), QStringLiteral("Arruela"), QStringLiteral("Parafuso")});
    EXPECT_EQ(combo->items(), (QStringList{QStringLiteral("Arruela"), QStringLiteral("Parafuso"),
                                           QStringLiteral("Porca")}));
    query.open();
    showWindow();
    EXPECT_EQ(combo->currentText(), QStringLiteral("Parafuso"));
    query.last();
    EXPECT_EQ(combo->currentIndex(), -1);  // "Eixo" is not an item
    // The match ignores case and trailing blanks, so "porca   " selects the item Porca. The field
    // is changed on the last row, and the cancel below gives that row its stored name back.
    setField("NOME", Value::text("porca   "));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Porca"));
    query.cancel();

    query.first();
    combo->setFocus();
    // Moves from Parafuso at index 1 to Porca at index 2. The choice is written at once and starts
    // the edit by itself, since first() left the row browsing.
    QTest::keyClick(combo, Qt::Key_Down);  // the user chooses the next item
    EXPECT_EQ(field("NOME").asString(), "Porca");
    EXPECT_EQ(query.state(), DataSetState::Edit);
}

TEST_F(ChoiceTest, EditableComboBoxWritesTypedTextOnLeaving) {
    auto* combo = bound<DataComboBox>("DBComboBox1", "NOME");
    combo->setEditable(true);
    // Neither item equals the stored name. An editable combo still shows such a value as its text,
    // where the fixed list of the test above falls back to index -1.
    combo->setItems({QStringLiteral("E"), QStringLiteral("OU")});
    query.open();
    showWindow();
    EXPECT_EQ(combo->currentText(), QStringLiteral("Parafuso"));
    // Typing alone must leave the field unchanged. The text is written when the focus goes, as
    // with a plain data edit, so half a word never reaches the field.
    typeOver(*combo, QStringLiteral("Grampo"));
    EXPECT_EQ(field("NOME").asString(), "Parafuso");
    leave();
    EXPECT_EQ(field("NOME").asString(), "Grampo");
}

// Uses two data sets: companies fills the list through company_source, while query holds the row
// whose key is chosen. SetUp connects only the list side, so a test decides for itself whether the
// combo is also bound to a data field.
class LookupTest : public ChoiceTest {
  protected:
    void SetUp() override {
        companies.open();
        combo = add<DataLookupComboBox>("Combo_Empresa");
        combo->setListSource(&company_source);
        combo->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
        combo->setListField(QStringLiteral("RAZAO_SOCIAL"));
    }

    // Reads the texts from the combo itself, so a comparison checks the order and the number of
    // items as well as their wording.
    QStringList itemTexts() const {
        QStringList texts;
        for (int index = 0; index < combo->count(); ++index) texts << combo->itemText(index);
        return texts;
    }

    DataLookupComboBox* combo = nullptr;
};

TEST_F(LookupTest, ShowsTheListFieldAndWritesTheKey) {
    combo->setDataSource(&source);
    combo->setFieldName(QStringLiteral("EMPRESA"));
    query.open();
    showWindow();
    EXPECT_EQ(itemTexts(), (QStringList{QString::fromUtf8("(01) KORVA Indústria"),
                                        QString::fromUtf8("(02) KORVA Serviços"),
                                        QString::fromUtf8("(03) KORVA Logística")}));
    EXPECT_EQ(combo->currentIndex(), 1);  // the first row's company is 2
    query.next();
    EXPECT_EQ(combo->currentIndex(), 2);
    // Keys are compared by number and not by value type: a real 1 finds the company whose code is
    // 1, at index 0. A key without a match, such as 9 below, clears the selection instead of
    // keeping the old one.
    setField("EMPRESA", Value::real(1));
    EXPECT_EQ(combo->currentIndex(), 0);
    setField("EMPRESA", Value::integer(9));
    EXPECT_EQ(combo->currentIndex(), -1);  // no such company
    query.cancel();

    query.first();
    ASSERT_EQ(combo->currentIndex(), 1);
    combo->setFocus();
    // One key press has three effects, checked in turn: the field gets key 1, the combo's own key
    // value becomes 1, and companies moves to record 1. Index 0 stands for record 1, as record
    // numbers start at one.
    QTest::keyClick(combo, Qt::Key_Up);  // the user chooses the company above
    EXPECT_EQ(field("EMPRESA").asInteger(), 1);
    EXPECT_EQ(combo->keyValue().toDouble(), 1.0);
    EXPECT_EQ(companies.recNo(), 1);  // the list moved along
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(field("EMPRESA").asInteger(), 2);
    EXPECT_EQ(companies.recNo(), 2);
}

// Without a data field the current record of the list is the choice, and the two follow each other
// in both directions. The combo therefore starts at index 0, where opening left companies.
TEST_F(LookupTest, WithoutADataFieldKeepsTheListOnTheChoice) {
    showWindow();
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setFocus();
    // Two steps down go from index 0 to index 2, which is record 3.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(companies.recNo(), 3);
    EXPECT_EQ(companies.fieldByName("CODIGO_EMPRESA").asInteger(), 3);

    companies.first();  // the window moves the list: the combo follows
    EXPECT_EQ(combo->currentIndex(), 0);
    // Setting the key from code moves the list as a user's choice does: key 2 selects index 1 and
    // makes record 2 current.
    combo->setKeyValue(Value::integer(2));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(companies.recNo(), 2);

    // The items live only as long as the list is open. Closing empties the combo, and reopening
    // fills it again without setting the list source or the fields anew.
    companies.close();
    EXPECT_EQ(combo->count(), 0);
    companies.open();
    EXPECT_EQ(combo->count(), 3);
}

TEST_F(LookupTest, UnknownListFieldIsReported) {
    // companies is already open, so the name is checked right here and not at a later opening. The
    // exact comparison below also shows that the steps in SetUp reported nothing.
    combo->setListField(QStringLiteral("NOME_FANTASIA"));
    EXPECT_EQ(shownTexts(), std::vector<QString>{QString::fromUtf8(
                                "Combo_Empresa: campo 'NOME_FANTASIA' não encontrado")});
    EXPECT_EQ(combo->count(), 0);
}

class DateTest : public ChoiceTest {
  protected:
    // Gives midnight of a day as the fields hold it: whole days, with the time of day as the
    // fraction. Half past ten, for example, adds 10.5 / 24 = 0.4375.
    static double day(int year, int month, int day_of_month) {
        return static_cast<double>(engine::daysFromCivil(year, month, day_of_month));
    }
};

TEST_F(DateTest, ShowsTheDayAndKeepsAnUntouchedTime) {
    auto* date = bound<DataDateEdit>("DBDateEdit1", "CADASTRO");
    auto* name = bound<DataEdit>("DBEdit1", "NOME");
    query.open();
    showWindow();
    EXPECT_EQ(date->text(), QStringLiteral("16/03/2024"));
    // The date edit gets the focus and loses it again with nothing typed. Writing back the shown
    // "16/03/2024" would cut the time off, so leaving must write only after a change. The new name
    // gives the post something to store.
    enter(*date);
    typeOver(*name, QStringLiteral("Outro"));
    leave();
    query.post();
    EXPECT_DOUBLE_EQ(field("CADASTRO").asDateTime(), day(2024, 3, 16) + 10.5 / 24);
}

TEST_F(DateTest, TypedDatesAndNull) {
    const struct {
        const char* name;
        const char* typed;
        bool null;
        double expected;
        const char* shown;
    } cases[] = {
        {"1 full date", "01/02/2025", false, day(2025, 2, 1), "01/02/2025"},
        {"2 short year", "7/9/24", false, day(2024, 9, 7), "07/09/2024"},
        {"3 empty is null", "", true, 0, ""},
        {"4 blanks are null", "   ", true, 0, ""},
    };
    auto* date = bound<DataDateEdit>("DBDateEdit1", "CADASTRO");
    query.open();
    showWindow();
    // The rows run on one record without a cancel, so each starts from the date the previous one
    // wrote. Days come before months, and "7/9/24" is completed to 07/09/2024 once the focus
    // leaves.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        typeOver(*date, QString::fromUtf8(row.typed));
        // An empty text has no character to type, so the Delete key has to clear the old date.
        if (QString::fromUtf8(row.typed).isEmpty())
            QTest::keyClick(date, Qt::Key_Delete);
        leave();
        EXPECT_EQ(field("CADASTRO").isNull(), row.null);
        if (!row.null) {
            EXPECT_DOUBLE_EQ(field("CADASTRO").asDateTime(), row.expected);
        }
        EXPECT_EQ(date->text(), QString::fromUtf8(row.shown));
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DateTest, TextThatIsNotADateIsReported) {
    auto* date = bound<DataDateEdit>("DBDateEdit1", "CADASTRO");
    query.open();
    showWindow();
    // February has no 31st. The text is refused as a whole and not moved on to March: one message
    // names it, the focus and the text stay for correction, and the field keeps its old day and
    // time.
    typeOver(*date, QStringLiteral("31/02/2024"));
    leave();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("31/02/2024")));
    EXPECT_TRUE(date->hasFocus());
    EXPECT_EQ(date->text(), QStringLiteral("31/02/2024"));
    EXPECT_DOUBLE_EQ(field("CADASTRO").asDateTime(), day(2024, 3, 16) + 10.5 / 24);
}

TEST_F(DateTest, CalendarPickWritesTheDay) {
    auto* date = bound<DataDateEdit>("DBDateEdit1", "CADASTRO");
    query.open();
    showWindow();
    date->showCalendar();
    QCalendarWidget* calendar = date->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 16));
    // Emits the calendar's own signal in place of a mouse click. The pick closes the calendar, so
    // the local pointer must not be used after this line. The field gets the bare day, without the
    // 10:30 it held before.
    emit calendar->clicked(QDate(2024, 4, 2));
    EXPECT_EQ(date->calendar(), nullptr);
    EXPECT_DOUBLE_EQ(field("CADASTRO").asDateTime(), day(2024, 4, 2));
    EXPECT_EQ(date->text(), QStringLiteral("02/04/2024"));
}

TEST_F(DateTest, TextFieldsHoldTheDayAsText) {
    auto* date = bound<DataDateEdit>("edtPrevisaoEntrega", "OBS");
    query.open();
    showWindow();
    EXPECT_EQ(date->text(), QString());
    // In a text field the day is stored as its full display form, so "2/1/25" becomes
    // "02/01/2025". Text set from code need not be a date: it is shown unchanged and brings up no
    // message.
    typeOver(*date, QStringLiteral("2/1/25"));
    leave();
    EXPECT_EQ(field("OBS").asString(), "02/01/2025");
    field("OBS").setAsString("a combinar");
    EXPECT_EQ(date->text(), QStringLiteral("a combinar"));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DateTest, PlainDateEditReadsAndWritesDays) {
    auto* date = add<DateEdit>("DataInicialEd");
    showWindow();
    EXPECT_EQ(date->date(), std::nullopt);
    // The 0.75 stands for 18:00. The control holds whole days only, so date() gives the day back
    // without the fraction. While the edit is empty, date() has no value at all.
    date->setDate(day(2026, 12, 15) + 0.75);
    EXPECT_EQ(date->text(), QStringLiteral("15/12/2026"));
    EXPECT_EQ(date->date(), day(2026, 12, 15));

    int entered = 0;
    QObject::connect(date, &DateEdit::dateEntered, [&] { ++entered; });
    typeOver(*date, QStringLiteral("1/1/2026"));
    leave();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(date->text(), QStringLiteral("01/01/2026"));
    EXPECT_EQ(date->date(), day(2026, 1, 1));
}

TEST_F(ChoiceTest, RadioGroupWritesTheChosenItemsValue) {
    auto* group = bound<DataRadioGroup>("rgTipo", "TIPO");
    group->setTitle(QStringLiteral("Tipo"));
    group->setColumns(2);
    group->setItems({QStringLiteral("Estoque"), QString::fromUtf8("Aplicação Direta")});
    // Values pair with items by position: index 1 is "2", which matches the number 2 in the first
    // row. A null matches no value and leaves no button chosen.
    group->setValues({QStringLiteral("1"), QStringLiteral("2")});
    query.open();
    showWindow();
    EXPECT_EQ(group->itemIndex(), 1);  // the first row's type is 2
    query.next();
    EXPECT_EQ(group->itemIndex(), 0);
    setField("TIPO", Value());
    EXPECT_EQ(group->itemIndex(), -1);

    group->button(1)->click();
    EXPECT_EQ(field("TIPO").asInteger(), 2);
    EXPECT_EQ(group->value(), QStringLiteral("2"));
    group->button(0)->click();
    EXPECT_EQ(field("TIPO").asInteger(), 1);
    query.post();

    source.setAutoEdit(false);
    // The post ended the edit and auto edit is off, so the write is refused. The group must then
    // move the mark back from button 1 to button 0, or it would show a type the row does not have.
    group->button(1)->click();
    EXPECT_EQ(group->itemIndex(), 0);  // refused: the row is not in edit
    EXPECT_EQ(field("TIPO").asInteger(), 1);
}

TEST_F(ChoiceTest, PlainRadioGroupItemsValuesAndIndex) {
    auto* group = add<RadioGroup>("RadioGroup1");
    group->setItems(
        {QStringLiteral("Todas"), QStringLiteral("Aprovadas"), QStringLiteral("Não aprovadas")});
    // Two values for three items: the third item has none, so value() falls back to its caption.
    // Index -1 clears the choice, and value() is then empty.
    group->setValues({QStringLiteral("T"), QStringLiteral("A")});
    int chosen = -1;
    QObject::connect(group, &RadioGroup::itemChosen, [&](int index) { chosen = index; });
    EXPECT_EQ(group->itemIndex(), -1);
    group->setItemIndex(1);
    EXPECT_EQ(group->value(), QStringLiteral("A"));
    EXPECT_EQ(chosen, -1);  // set by the window, not chosen by the user
    group->button(2)->click();
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(group->value(), QString::fromUtf8("Não aprovadas"));  // no value: its caption
    group->setItemIndex(-1);
    EXPECT_EQ(group->itemIndex(), -1);
    EXPECT_EQ(group->value(), QString());
}

}  // namespace
}  // namespace korva::controls
