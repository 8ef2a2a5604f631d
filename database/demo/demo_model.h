// What the demo's steps generate and later steps draw from: codes of companies, stores,
// materials, people and orders, plus the running stock of every stock row.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "demo/demo_random.h"
#include "korva/engine/database.h"

namespace korva::database::demo {

struct DemoCompany {
    int code = 0;
    int central_store = 0;
    int central_cost_object = 0;  // the central store's cost object
    std::vector<int> stores;      // active stores, the central one first
    int dias_requisicao = 0;      // PARAMETRO_MATERIAIS.DIAS_REQUISICAO
    bool auto_cancel = false;     // CANCELAR_REQUISICAO_AUTOMATIC = 1
};

struct DemoMaterial {
    int code = 0;
    int family = 0;
    int group = 0;
    std::string unit;                                          // stock unit
    double price = 0;                                          // unit cost two years ago
    bool requisitionable = true;                               // TIPO_MATERIAL = 'M'
    bool quota = false;                                        // its family controls quotas
    long long account = 0;                                     // the group's default commitment
    std::vector<int> stores;                                   // stores with a stock row
    std::optional<std::pair<std::string, double>> equivalent;  // another unit and its factor
};

struct DemoEmployee {
    int code = 0;
    std::string user;  // USERNAME, upper case
    int company = 0;
    int cost_object = 0;
    bool requisitions = true;  // false for the buyer, who has no right to requisition
};

struct DemoStock {
    double balance = 0;    // ledger entries less issues so far
    double last_date = 0;  // date of the latest ledger row
};

inline constexpr int kAddressesPerStore = 24;

struct DemoModel {
    DemoModel(engine::Database& database, std::uint64_t seed, double creation_day, int volume)
        : db(database), random(seed), today(creation_day), scale(volume) {}

    engine::Database& db;
    DemoRandom random;
    double today = 0;  // midnight of the creation day
    int scale = 1;

    std::vector<DemoCompany> companies;
    std::vector<DemoMaterial> materials;
    std::vector<DemoEmployee> employees;    // employees with a user name
    std::map<int, std::vector<int>> staff;  // company -> every employee code
    std::vector<int> active_cost_objects;
    std::vector<int> customers;
    std::map<int, int> first_address;                   // store -> its first of kAddressesPerStore
    std::map<int, std::vector<int>> fleet_orders;       // company -> open fleet orders
    std::map<int, std::vector<int>> industrial_orders;  // company -> open industrial orders
    std::map<int, std::vector<int>> assets;             // company -> assets not written off
    std::map<std::pair<int, int>, DemoStock> stock;     // (material, store) -> running stock
    long long next_ledger_id = 1;

    const DemoCompany& company(int code) const;
    const DemoEmployee& employeeOf(const std::string& user) const;
};

// The steps, in the order loadDemo runs them.
void addOrganization(DemoModel& model);  // companies, accounts, cost objects, types, stores
void addCatalog(DemoModel& model);       // units, families, groups, materials, stock rows
void addPeople(DemoModel& model);        // employees, rights, permissions, preferences
void addAssets(DemoModel& model);        // assets, fleet, plant objects, service orders
void addRequisitions(DemoModel& model);  // quotas, requisitions, their ledger
void addPurchases(DemoModel& model);     // purchase requests, orders, attachments
void addWorkflowTrigger(engine::Database& db, bool enabled);

}  // namespace korva::database::demo
