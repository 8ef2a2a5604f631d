/*
 * Checks that translation tables attached to real Qt widgets follow a LanguageDispatcher. The
 * window tests create a dispatcher, build one or more BrowseWindow objects on it, call
 * setActiveLanguage and read the texts back from the widgets. The dispatcher is declared first, so
 * it outlives the windows linked to it. Other tests cover refused language numbers, properties
 * that are not translated, and entries whose component or property does not exist. QWidget needs a
 * QApplication to exist before these tests run.
 */
#include "korva/i18n/window_translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <QGroupBox>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include "korva/i18n/language_dispatcher.h"

namespace korva::i18n {
namespace {

// A browse-like window with its translation table in the three languages.
struct BrowseWindow {
    // Builds the widgets and names them before filling the table, because entries find their
    // component by object name and addProperty checks the property at once when the component
    // exists.
    explicit BrowseWindow(LanguageDispatcher& dispatcher) {
        window.setObjectName(QStringLiteral("F_EntryGrid5"));
        window.setWindowTitle(QStringLiteral("EntryGrid5"));
        novo = new QToolButton(&window);
        novo->setObjectName(QStringLiteral("B_Novo"));
        novo->setText(QStringLiteral("&Novo"));
        // A dynamic property with a data value. The table below also has texts for it, so a switch
        // that wrongly translated it would show.
        novo->setProperty("DataField", QStringLiteral("CODIGO"));
        auto* menu = new QMenu(&window);
        menu->setObjectName(QStringLiteral("PopupMenu1"));
        sair = menu->addAction(QStringLiteral("&Sair"));
        sair->setObjectName(QStringLiteral("Sair1"));
        box = new QGroupBox(QStringLiteral("Período"), &window);
        box->setObjectName(QStringLiteral("GB_Periodo"));

        translation =
            new WindowTranslation(window, dispatcher, QStringLiteral("siLang_F_EntryGrid5"));
        // Texts stand in the dispatcher's order: 1 Portuguese, 2 Spanish, 3 English. "Caption"
        // reaches a different Qt property by component: the window's title, a button's or action's
        // text, a group box's title.
        translation->addProperty("F_EntryGrid5", "Caption",
                                 {"Requisições", "Requisiciones", "Requisitions"});
        translation->addProperty("B_Novo", "Caption", {"&Novo", "&Nuevo", "&New"});
        translation->addProperty(
            "B_Novo", "Hint",
            {"Cria um novo registro", "Crea un nuevo registro", "Creates a new record"});
        translation->addProperty("B_Novo", "DataField", {"CODIGO", "CODIGO_ES", "CODE"});
        translation->addProperty("Sair1", "Caption", {"&Sair", "&Salir", "E&xit"});
        // The empty Spanish text means there is no translation, so the group box must show
        // "Período" in language 2.
        translation->addProperty("GB_Periodo", "Caption", {"Período", "", "Period"});
        // The trailing space in the Portuguese text is part of the value, and text() must return
        // it unchanged.
        translation->addText("IDS_0", {"Listagem ", "Listado", "Report"});
    }

    // Held by value: destroying it deletes its child widgets, the menu and the menu's action, so
    // novo, sair and box are plain pointers that own nothing.
    QWidget window;
    QToolButton* novo = nullptr;
    QAction* sair = nullptr;
    QGroupBox* box = nullptr;
    WindowTranslation* translation = nullptr;
};

struct LanguageRow {
    int language;
    const char* title;
    const char* novo;
    const char* hint;
    const char* sair;
    const char* periodo;  // Spanish has no text: the design one stays
    const char* ids_0;
};

class SwitchLanguage : public ::testing::TestWithParam<LanguageRow> {};

TEST_P(SwitchLanguage, EveryEntryFollowsTheDispatcher) {
    const LanguageRow& row = GetParam();
    LanguageDispatcher dispatcher;
    BrowseWindow browse(dispatcher);
    // Language 1 is active from the start, so going through 3 makes row 1 prove a real change. For
    // row 2 it shows that the group box returns from "Period" to its design text "Período". For
    // row 3 the second call repeats the active language and must still return true.
    ASSERT_TRUE(dispatcher.setActiveLanguage(3));  // start away from every row's language
    ASSERT_TRUE(dispatcher.setActiveLanguage(row.language));
    EXPECT_EQ(browse.window.windowTitle(), QString::fromUtf8(row.title));
    EXPECT_EQ(browse.novo->text(), QString::fromUtf8(row.novo));
    EXPECT_EQ(browse.novo->toolTip(), QString::fromUtf8(row.hint));
    EXPECT_EQ(browse.sair->text(), QString::fromUtf8(row.sair));
    EXPECT_EQ(browse.box->title(), QString::fromUtf8(row.periodo));
    EXPECT_EQ(browse.translation->text("IDS_0"), QString::fromUtf8(row.ids_0));
    // Stays "CODIGO" in all three languages, although the table offers "CODIGO_ES" and "CODE".
    EXPECT_EQ(browse.novo->property("DataField").toString(), QStringLiteral("CODIGO"));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SwitchLanguage,
    ::testing::Values(LanguageRow{1, "Requisições", "&Novo", "Cria um novo registro", "&Sair",
                                  "Período", "Listagem "},
                      LanguageRow{2, "Requisiciones", "&Nuevo", "Crea un nuevo registro", "&Salir",
                                  "Período", "Listado"},
                      LanguageRow{3, "Requisitions", "&New", "Creates a new record", "E&xit",
                                  "Period", "Report"}),
    [](const auto& info) { return "language_" + std::to_string(info.param.language); });

TEST(LanguageDispatcher, NumberOutsideTheTableKeepsTheCurrentLanguage) {
    LanguageDispatcher dispatcher;
    BrowseWindow browse(dispatcher);
    // Starts from 2 and not the default 1, so falling back to the default would be noticed.
    ASSERT_TRUE(dispatcher.setActiveLanguage(2));
    int changes = 0;
    // Connected after the valid switch, so the counter sees only what the refused calls emit.
    QObject::connect(&dispatcher, &LanguageDispatcher::activeLanguageChanged, [&] { ++changes; });
    // 0 and 4 are the nearest numbers on either side of the valid range 1 to 3.
    for (int outside : {0, 4, -1, 100}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(dispatcher.setActiveLanguage(outside));
        EXPECT_EQ(dispatcher.activeLanguage(), 2);
        EXPECT_EQ(browse.novo->text(), QStringLiteral("&Nuevo"));
    }
    EXPECT_EQ(changes, 0);
}

TEST(LanguageDispatcher, StartsInPortugueseWithThreeLanguages) {
    LanguageDispatcher dispatcher;
    EXPECT_EQ(dispatcher.languages(), QStringList({"Portuguese", "Spanish", "English"}));
    EXPECT_EQ(dispatcher.activeLanguage(), 1);
    EXPECT_EQ(dispatcher.activeLanguageName(), QStringLiteral("Portuguese"));
    // Only the name of the shared dispatcher is read; switching its language here would carry over
    // into other tests.
    EXPECT_EQ(mainLanguageDispatcher().objectName(), QStringLiteral("siLangDispatcher_Main"));
    // At least one language is required, since numbering starts at 1 and a new dispatcher already
    // has an active language.
    EXPECT_THROW(LanguageDispatcher{QStringList{}}, std::invalid_argument);
}

TEST(WindowTranslation, AllLinkedWindowsSwitchAtOnceAndLaterOnesStartTranslated) {
    LanguageDispatcher dispatcher;
    BrowseWindow first(dispatcher);
    // On the heap so that it can be destroyed in the middle of the test while the first window
    // lives on.
    auto second = std::make_unique<BrowseWindow>(dispatcher);
    ASSERT_TRUE(dispatcher.setActiveLanguage(3));
    EXPECT_EQ(first.novo->text(), QStringLiteral("&New"));
    EXPECT_EQ(second->novo->text(), QStringLiteral("&New"));

    // The next switch must not reach the destroyed window's widgets, and the first window must
    // still follow.
    second.reset();  // a closed window leaves the dispatcher
    ASSERT_TRUE(dispatcher.setActiveLanguage(2));
    EXPECT_EQ(first.novo->text(), QStringLiteral("&Nuevo"));

    // Built while Spanish is active, with no switch afterwards: the texts must be applied as the
    // entries are added.
    BrowseWindow later(dispatcher);
    EXPECT_EQ(later.novo->text(), QStringLiteral("&Nuevo"));
    EXPECT_EQ(later.window.windowTitle(), QStringLiteral("Requisiciones"));
}

TEST(WindowTranslation, DataAndDesignPropertiesAreNeverTranslated) {
    struct Row {
        const char* property;
        bool translatable;
    };
    // Holds both the names used in the tables and a Qt name, "text". "SQL" and "sql" are both
    // refused, so the spelling in capitals does not matter there.
    const Row rows[] = {{"Caption", true},
                        {"Hint", true},
                        {"text", true},
                        {"SQL", false},
                        {"sql", false},
                        {"DataField", false},
                        {"FieldName", false},
                        {"DisplayFormat", false},
                        {"ListField", false},
                        {"ModifySQL", false},
                        {"SecondaryShortCuts", false},
                        {"KeyField", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.property);
        EXPECT_EQ(WindowTranslation::isTranslatable(QString::fromUtf8(row.property)),
                  row.translatable);
    }
}

TEST(WindowTranslation, UnknownTextAndUnknownComponent) {
    LanguageDispatcher dispatcher;
    BrowseWindow browse(dispatcher);
    EXPECT_THROW(browse.translation->text("IDS_9"), std::out_of_range);
    // Accepted without an error because no such component exists yet, unlike a wrong property on a
    // component that does.
    browse.translation->addProperty("B_Inexistente", "Caption", {"a", "b", "c"});
    EXPECT_TRUE(dispatcher.setActiveLanguage(2));  // the missing component is passed over
    EXPECT_EQ(browse.novo->text(), QStringLiteral("&Nuevo"));
}

// Qt would take a misspelt name for a new dynamic property and show nothing: the table's
// mistake is an error at the place it is made, and the component is left as it was.
TEST(WindowTranslation, AMisspeltPropertyIsAnErrorNotANewProperty) {
    LanguageDispatcher dispatcher;
    BrowseWindow browse(dispatcher);
    // Covers a button, a group box, an action and the window itself, so the check has to work for
    // each kind of object.
    const struct {
        const char* component;
        const char* property;
    } misspelt[] = {{"B_Novo", "toolTp"},
                    {"B_Novo", "Text"},  // Qt's names are case-sensitive
                    {"GB_Periodo", "titel"},
                    {"Sair1", "statusTp"},
                    {"F_EntryGrid5", "windowTitel"}};
    for (const auto& row : misspelt) {
        SCOPED_TRACE(row.property);
        try {
            browse.translation->addProperty(row.component, row.property, {"a", "b", "c"});
            // Reached only if addProperty did not throw. The try block is used so that the message
            // can be compared too: it must name the property, the component and the translation.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& refused) {
            EXPECT_EQ(refused.what(), std::string("Propriedade '") + row.property +
                                          "' não existe no componente '" + row.component +
                                          "' da tradução siLang_F_EntryGrid5");
        }
        // findChild searches descendants only, so the window has to be matched by its own name
        // first.
        const QObject* component = browse.window.objectName() == row.component
                                       ? &browse.window
                                       : browse.window.findChild<QObject*>(row.component);
        ASSERT_NE(component, nullptr);
        // Looks for this one name, because B_Novo already has a dynamic property, DataField.
        EXPECT_FALSE(component->dynamicPropertyNames().contains(row.property));
    }
    // The refused entries must leave nothing behind that stops the later switch: the hint still
    // changes after "toolTp" was refused on the same button.
    ASSERT_TRUE(dispatcher.setActiveLanguage(3));  // the valid entries still follow
    EXPECT_EQ(browse.novo->toolTip(), QStringLiteral("Creates a new record"));
}

// A component missing when its entry was added cannot be checked then; when it turns up without
// the property, switching languages (a slot, which may not throw) warns and leaves it alone.
TEST(WindowTranslation, AComponentMadeLaterWithoutThePropertyIsWarnedAbout) {
    LanguageDispatcher dispatcher;
    BrowseWindow browse(dispatcher);
    // The order matters: the entry is added while B_Depois does not exist, so the wrong name "Hnt"
    // gets past the check made on adding.
    browse.translation->addProperty("B_Depois", "Hnt", {"Ajuda", "Ayuda", "Help"});
    auto* later = new QToolButton(&browse.window);
    later->setObjectName(QStringLiteral("B_Depois"));

    // Static because a Qt message handler is a plain function pointer, so the lambda cannot
    // capture a local. It is cleared because it keeps its contents if the test runs again in the
    // same process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings.append(text);
        });
    // The result is kept and asserted only after the previous handler is back. A failing ASSERT
    // returns at once and would leave this handler installed for the whole process.
    const bool switched = dispatcher.setActiveLanguage(2);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(switched);
    // Comparing the joined list also checks the count: a second warning would add a line break and
    // more text.
    EXPECT_EQ(warnings.join('\n').toStdString(),
              "Propriedade 'Hnt' não existe no componente 'B_Depois' da tradução "
              "siLang_F_EntryGrid5");
    EXPECT_FALSE(later->dynamicPropertyNames().contains("Hnt"));
    // The bad entry does not stop the switch; the other components are still translated.
    EXPECT_EQ(browse.novo->text(), QStringLiteral("&Nuevo"));
}

}  // namespace
}  // namespace korva::i18n
