// The material search on the demo session, driven by keys and clicks: the stock list follows
// the material under the cursor from the largest available balance down, confirming hands back
// material, store and rounded quantity, and a click on a stock row confirms with that row.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <QToolButton>

#include "demo_session.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/library/global_routines.h"
#include "korva/requisitions/U_PesquisaMaterial.h"
#include "stock_fixture.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using engine::Value;
using testing::column;
using testing::setAvailableStock;

// Must be called before Open, because Open runs the window modally and returns only once it is
// closed. The handler keeps a reference to the dialog, so the dialog has to outlive the call. The
// pointer check catches another window, such as a message box, coming up in its place.
void whenShown(TF_PesquisaMaterial& dialog, std::function<void(TF_PesquisaMaterial&)> drive) {
    framework::testing::answerNextModal([&dialog, drive = std::move(drive)](QWidget& modal) {
        EXPECT_EQ(&modal, &dialog);
        drive(dialog);
    });
}

// Walks the stock list with the dataset's own cursor and then rewinds it. Without the second
// first() the cursor would stay past the last row, and a confirmation made afterwards would no
// longer find the top store as the current row.
std::vector<double> storeCodes(dataset::Query& stock) {
    std::vector<double> codes;
    for (stock.first(); !stock.eof(); stock.next())
        codes.push_back(stock.fieldByName("CODIGO_ALMOXARIFADO").asFloat());
    stock.first();
    return codes;
}

class MaterialSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::setSessionCompany(1);
        company = library::EmpresaAtual().toDouble();
        const std::string in_company =
            " FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.ALMOXARIFADO A"
            " WHERE A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO AND E.ATIVO = 1"
            " AND A.CODIGO_EMPRESA = " +
            std::to_string(static_cast<int>(company));
        // Each row of ESTOQUE is one material in one store, so the HAVING clause guarantees that
        // stores[0] and stores[1] exist for the chosen material.
        const auto materials = column("SELECT E.CODIGO_MATERIAL" + in_company +
                                      " GROUP BY E.CODIGO_MATERIAL HAVING COUNT(*) >= 2"
                                      " ORDER BY 1");
        // A fatal failure in SetUp also skips the test body, so the indexing below and in the
        // tests never runs on a short list.
        ASSERT_GE(materials.size(), 2u) << "the demo has materials stocked in two stores";
        first_material = materials[0].toDouble();
        second_material = materials[1].toDouble();
        for (const Value& store :
             column("SELECT E.CODIGO_ALMOXARIFADO" + in_company + " AND E.CODIGO_MATERIAL = " +
                    std::to_string(static_cast<int>(first_material)) + " ORDER BY 1"))
            stores.push_back(store.toDouble());
        // The first store by code holds less than the second, so the list's order shows.
        setAvailableStock(first_material, stores[0], 2.5);
        setAvailableStock(first_material, stores[1], 7.5);
        // The remaining stores get 1, less than both 7.5 and 2.5, so the first two rows of the
        // list are stores[1] and then stores[0], however many stores the demo has.
        for (std::size_t index = 2; index < stores.size(); ++index)
            setAvailableStock(first_material, stores[index], 1);
    }

    // Both codes come from an ascending query and this statement sorts by code too, so the search
    // opens on first_material and one Key_Down reaches second_material.
    std::string statement() const {
        return "SELECT M.Codigo_Material \"Material\", M.Nome \"Nome\"\n"
               "  FROM KORVA_MAT.Material M\n"
               " WHERE M.TIPO_MATERIAL = 'M'\n"
               "   AND M.Codigo_Material IN (" +
               std::to_string(static_cast<int>(first_material)) + ", " +
               std::to_string(static_cast<int>(second_material)) + ")\n" + " ORDER BY 1";
    }

    framework::testing::DemoSession session;
    controls::ScriptedDialogService dialogs;
    // Declared after the service it refers to, so it is destroyed first and never outlives it.
    controls::ScopedDialogService scoped{dialogs};
    double company = 0;
    double first_material = 0;
    double second_material = 0;
    std::vector<double> stores;
};

// Only exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 7.49 simply goes
// down to 7. The negative half follows the same rule, -1.5 giving -2.
TEST(QuantidadeInteira, RoundsHalvesToTheEvenNumber) {
    const struct {
        int row;
        double available;
        int expected;
    } cases[] = {{1, 2.5, 2}, {2, 3.5, 4},  {3, 0.4, 0},   {4, 0.5, 0},
                 {5, 0.6, 1}, {6, 7.49, 7}, {7, -1.5, -2}, {8, 12, 12}};
    for (const auto& row : cases)
        EXPECT_EQ(quantidadeInteira(row.available), row.expected) << "row " << row.row;
}

TEST_F(MaterialSearch, StockFollowsTheMaterialAndEnterConfirmsTheLargestStore) {
    TF_PesquisaMaterial dialog;
    std::vector<double> first_list, second_list;
    QString company_param;
    whenShown(dialog, [&](TF_PesquisaMaterial& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Pesquisa Material"));
        EXPECT_EQ(shown.GBX_Estoque()->title(), QStringLiteral("Estoque Disponível"));
        // Read before any key is sent, so this is the list the window shows on opening. The
        // assertions after Open compare it with the balances set in SetUp.
        first_list = storeCodes(shown.Q_Estoque);
        company_param =
            QString::number(shown.Q_Estoque.paramByName("CODIGO_EMPRESA").value().toDouble());
        QAbstractItemModel* model = shown.GridEstoqueMateriais()->model();
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Almoxarifado"));
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Disponível"));
        framework::testing::saveScreenshot(shown, QStringLiteral("requisitions_material_search"));

        shown.DBGrid1()->setFocus();
        // Moving the cursor must reload the stock query with the new MATERIAL parameter. Key_Up
        // then goes back, so that Return confirms the first material and its reloaded list.
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Down);
        second_list = storeCodes(shown.Q_Estoque);
        EXPECT_EQ(shown.Q_Estoque.paramByName("MATERIAL").value().toDouble(), second_material);
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Up);
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Return);
    });
    // The handler above runs inside this call, so the captured lists and the parameter are filled
    // by the time it returns.
    const Value chosen = dialog.Open(statement(), 1, 2, 1, framework::pgStyle::pgWordSearch);

    ASSERT_FALSE(chosen.isNull());
    EXPECT_EQ(chosen.toDouble(), first_material);
    ASSERT_GE(first_list.size(), 2u);
    EXPECT_EQ(first_list[0], stores[1]) << "7.5 available comes first";
    EXPECT_EQ(first_list[1], stores[0]);
    EXPECT_EQ(company_param, QString::number(company)) << "CodigoEmpresa 0: the session's";
    EXPECT_FALSE(second_list.empty());
    EXPECT_NE(second_list, first_list);
    EXPECT_EQ(dialog.CodigoMaterial(), std::to_string(static_cast<int>(first_material)));
    EXPECT_EQ(dialog.CodigoAlmoxarifado(), std::to_string(static_cast<int>(stores[1])));
    EXPECT_EQ(dialog.QuantidadeMaterial(), 8) << "7.5 rounds to the even 8";
    EXPECT_TRUE(dialog.Q_Estoque.active()) << "the caller reads the stock list";
}

TEST_F(MaterialSearch, ClickOnTheSecondStoreConfirmsWithIt) {
    TF_PesquisaMaterial dialog;
    dialog.SetCodigoEmpresa(static_cast<int>(company));
    whenShown(dialog, [&](TF_PesquisaMaterial& shown) {
        controls::DataGrid* grid = shown.GridEstoqueMateriais();
        // Rows count from zero and the largest balance comes first, so row 1 is stores[0] with 2.5
        // available.
        const QModelIndex second = grid->model()->index(1, 1);
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // grid around it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
        // If the click did not confirm, the modal window would stay open and Open would never
        // return. Cancelling records the failure and lets the test end.
        if (shown.isVisible()) {
            ADD_FAILURE() << "the click did not confirm";
            shown.B_Cancela()->click();
        }
    });
    const Value chosen = dialog.Open(statement(), 1, 2, 1, framework::pgStyle::pgWordSearch);
    EXPECT_EQ(chosen.toDouble(), first_material);
    EXPECT_EQ(dialog.CodigoAlmoxarifado(), std::to_string(static_cast<int>(stores[0])));
    EXPECT_EQ(dialog.QuantidadeMaterial(), 2) << "2.5 rounds to the even 2";
}

TEST_F(MaterialSearch, AMaterialWithoutStockInTheCompanyGivesNoStoreAndZero) {
    // A company with no stores lists nothing for any material.
    const Value empty_company =
        testing::scalar("SELECT NVL(MAX(CODIGO_EMPRESA), 0) + 1 FROM KORVA_MAT.ALMOXARIFADO");
    TF_PesquisaMaterial dialog;
    // One above the highest company code that owns a store, or 1 when the table is empty. It is
    // set before Open so that the first stock query already uses it.
    dialog.SetCodigoEmpresa(static_cast<int>(empty_company.toDouble()));
    bool list_empty = false;
    whenShown(dialog, [&](TF_PesquisaMaterial& shown) {
        list_empty = shown.Q_Estoque.isEmpty();
        shown.B_OK()->click();
    });
    const Value chosen = dialog.Open(statement(), 1, 2, 1, framework::pgStyle::pgWordSearch);
    EXPECT_TRUE(list_empty);
    // The material is still returned when it has no stock row. Only the store and the quantity
    // fall back to an empty string and 0.
    EXPECT_EQ(chosen.toDouble(), first_material);
    EXPECT_EQ(dialog.CodigoAlmoxarifado(), "");
    EXPECT_EQ(dialog.QuantidadeMaterial(), 0);
}

}  // namespace
}  // namespace korva::requisitions
