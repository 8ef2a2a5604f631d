// Stores of two companies with their stock of one material, in the fixture database, the
// per-store stock query, and a chart bound to it as the stock distribution window binds it.
#pragma once

#include <string>

#include <QPieSeries>

#include "fixture_database.h"
#include "korva/chart/data_pie_chart.h"
#include "korva/dataset/query.h"

namespace korva::chart::testing {

class StoreStock {
  public:
    StoreStock() {
        auto& engine = fixture.engine();
        engine.execute(
            "CREATE TABLE ESTOQUE_LOJA (CODIGO_EMPRESA NUMBER(4), CODIGO_ALMOXARIFADO "
            "NUMBER(6), NOME VARCHAR2(40), ESTOQUE NUMBER(12,2))");
        const char* rows[] = {
            "1, 10, 'Almoxarifado Central', 120",
            "1, 20, 'Manutenção', 45.5",
            "1, 30, 'Obras', 30",
            "1, 40, 'Expedição', 12",
            "2, 50, 'Filial Sul', 80",
            "2, 60, 'Filial Norte', NULL",  // never counted
            "2, 70, 'Devoluções', -5",      // more issued than received
        };
        for (const char* row : rows) {
            engine.execute(std::string("INSERT INTO ESTOQUE_LOJA VALUES (") + row + ")");
        }
        query.setSql({"SELECT CODIGO_ALMOXARIFADO, NOME, ESTOQUE AS Estoque FROM ESTOQUE_LOJA",
                      "WHERE CODIGO_EMPRESA = :EMPRESA ORDER BY CODIGO_ALMOXARIFADO"});
    }

    // Closes the query and opens it again for another company.
    void openFor(int company) {
        query.close();
        query.paramByName("EMPRESA").setAsFloat(company);
        query.open();
    }

    dataset::testing::FixtureDatabase fixture;
    dataset::Query query;
};

// Binds a chart to the stock query as the stock distribution window does.
inline void bindStockChart(DataPieChart& chart, dataset::DataSource& source) {
    chart.setObjectName(QStringLiteral("DBChart1"));
    chart.series().setObjectName(QStringLiteral("Series1"));
    chart.setTitle(QStringLiteral("Estoque"));
    chart.setDataSource(&source);
    chart.setValueFieldName(QStringLiteral("Estoque"));
    chart.setLabelFieldName(QStringLiteral("NOME"));
}

}  // namespace korva::chart::testing
