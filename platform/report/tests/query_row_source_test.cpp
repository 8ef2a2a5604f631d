/*
 * Tests QueryRowSource against a small fixture database, both directly and through a PDF print.
 * The query is opened before each fixture test and is then moved, formatted or closed to set up
 * the case. Several tests compare recNo() before and after, because giving the query back on its
 * row is the promise that matters to a screen sharing it. The ordering by CODIGO makes the row
 * numbers predictable: Parafuso, Porca, Arruela.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "fixture_database.h"
#include "korva/dataset/query.h"
#include "korva/report/printables.h"
#include "korva/report/query_row_source.h"
#include "korva/report/report.h"
#include "korva/report/report_renderer.h"
#include "korva/testing/pdf_reader.h"

namespace korva::report {
namespace {

using dataset::FieldClass;
using dataset::Query;
using testing::pdfText;

TEST(QueryRowSourceKinds, EachFieldClassMapsToAReportKind) {
    // Memo and Blob are expected as Text and Date as DateTime, since reports have fewer kinds than
    // datasets have field classes.
    const struct {
        FieldClass field_class;
        FieldKind kind;
    } cases[] = {
        {FieldClass::String, FieldKind::Text},  {FieldClass::Memo, FieldKind::Text},
        {FieldClass::Blob, FieldKind::Text},    {FieldClass::Integer, FieldKind::Integer},
        {FieldClass::Float, FieldKind::Float},  {FieldClass::DateTime, FieldKind::DateTime},
        {FieldClass::Date, FieldKind::DateTime}};
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(dataset::className(item.field_class)));
        EXPECT_EQ(fieldKindOf(item.field_class), item.kind);
    }
}

class QueryRowSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        query.setSqlText("SELECT CODIGO, NOME, PRECO, DATA_CADASTRO FROM ITEM ORDER BY CODIGO");
        query.open();
    }

    // Declared before the query, so the database is set up first and torn down last.
    dataset::testing::FixtureDatabase fixture;
    Query query;
};

TEST_F(QueryRowSourceTest, ValuesComeFromTheCurrentRowTypedByTheField) {
    QueryRowSource rows(query);
    rows.first();
    EXPECT_EQ(rows.recordCount(), 3);
    EXPECT_TRUE(rows.hasField("NOME"));
    EXPECT_FALSE(rows.hasField("INEXISTENTE"));
    EXPECT_EQ(rows.fieldKind("NOME"), FieldKind::Text);
    EXPECT_EQ(rows.fieldKind("DATA_CADASTRO"), FieldKind::DateTime);
    EXPECT_EQ(rows.value("NOME").toString(), QStringLiteral("Parafuso"));
    // The field is an Integer, yet its value arrives as a double, the type valueText converts
    // from.
    EXPECT_EQ(rows.value("CODIGO").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rows.value("PRECO").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(rows.value("DATA_CADASTRO").toDouble(),
                     query.fieldByName("DATA_CADASTRO").asDateTime());
    rows.next();
    rows.next();
    // Two steps from the first of three rows leave the source on the last row, not past it.
    EXPECT_FALSE(rows.eof());
    EXPECT_EQ(rows.value("NOME").toString(), QStringLiteral("Arruela"));
    // Arruela has no price: a null must stay null as a value and become empty text, not 0,00.
    EXPECT_TRUE(rows.value("PRECO").isNull());
    EXPECT_TRUE(rows.displayText("PRECO").isEmpty());
    rows.next();
    EXPECT_TRUE(rows.eof());
    // The source is past its end here, so this also shows that the name is checked before the row
    // state.
    EXPECT_THROW(rows.value("INEXISTENTE"), std::invalid_argument);
}

TEST_F(QueryRowSourceTest, DisplayTextUsesTheFieldsFormat) {
    query.fieldByName("PRECO").setDisplayFormat("#,##0.00");
    QueryRowSource rows(query);
    rows.first();
    // Compared with the query's own text first, then with a literal, so that a format ignored on
    // both sides would still be noticed.
    EXPECT_EQ(rows.displayText("PRECO"),
              QString::fromStdString(query.fieldByName("PRECO").displayText()));
    EXPECT_EQ(rows.displayText("PRECO"), QStringLiteral("1,50"));
}

TEST_F(QueryRowSourceTest, PrintedToPdfShowsEveryRowAndLeavesTheCurrentRow) {
    query.fieldByName("PRECO").setDisplayFormat("#,##0.00");
    query.next();  // the user is on Porca
    ASSERT_EQ(query.recNo(), 2);

    QueryRowSource rows(query);
    Report report("F_Itens");
    report.setRowSource(&rows);
    Band& columns = report.addBand(BandKind::ColumnHeader, "ColumnHeaderBand1", 18);
    Band& detail = report.addBand(BandKind::Detail, "DetailBand1", 14);
    const struct {
        const char* title;
        const char* field;
        int left;
    } printed[] = {{"Código", "CODIGO", 1}, {"Nome", "NOME", 80}, {"Preço", "PRECO", 300}};
    // A label and its value share the same left, which puts the titles above their columns. The
    // DataTexts have no mask and so print through displayText.
    for (const auto& column : printed) {
        columns.add<Label>(QStringLiteral("L_") + column.field, QRect(column.left, 2, 150, 14),
                           QString::fromUtf8(column.title));
        detail.add<DataText>(QStringLiteral("T_") + column.field, QRect(column.left, 0, 150, 14),
                             column.field);
    }

    QTemporaryDir folder;
    const QString path = folder.filePath("itens.pdf");
    ASSERT_EQ(renderReportToPdf(report, path), 1);
    const QString text = pdfText(path);
    // The text read from the PDF separates columns by a varying number of spaces, hence " +". Row
    // 3 ends after the name because its price is null.
    for (const char* line : {"1 +Parafuso +1,50", "2 +Porca +0,25", "3 +Arruela"}) {
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(line))))
            << line << "\n"
            << text.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Preço")));

    // The print went through all three rows, yet the query is back on the second one.
    EXPECT_EQ(query.recNo(), 2);
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Porca");
    // Printing again remembers the row anew.
    query.last();
    // Uses the same row source again. Ending on 3 and not on 2 proves that the first print dropped
    // its bookmark.
    renderReportToPdf(report, folder.filePath("de_novo.pdf"));
    EXPECT_EQ(query.recNo(), 3);
}

// The end is never reached here, so it is the destructor that must bring the query back from row 1
// to row 3.
TEST_F(QueryRowSourceTest, LeavingScopeBeforeTheEndStillRestoresTheRow) {
    query.last();
    {
        QueryRowSource rows(query);
        rows.first();
        EXPECT_EQ(query.recNo(), 1);
    }
    EXPECT_EQ(query.recNo(), 3);
}

// first() returns without touching a closed query, and eof() is true because the query is not
// active.
TEST_F(QueryRowSourceTest, AClosedQueryHasNoRows) {
    query.close();
    QueryRowSource rows(query);
    rows.first();
    EXPECT_TRUE(rows.eof());
    EXPECT_EQ(rows.recordCount(), 0);
}

}  // namespace
}  // namespace korva::report
