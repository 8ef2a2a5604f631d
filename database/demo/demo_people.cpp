/*
 * Fills the staff side of the demo database from constant tables: employees, subordinates, extra
 * cost objects, preferences, material group rights and company permissions. Besides inserting
 * rows, it leaves two lists in the model, staff per company and employees with a user name, from
 * which the purchase and requisition generators draw, so it has to run before them. The rights
 * step reads the material groups back from the database, so those must be inserted first. Nothing
 * here is random.
 */
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "demo/demo_insert.h"
#include "demo/demo_model.h"

namespace korva::database::demo {

namespace {

// One row of kEmployees. The code also yields the entity id, and company decides which staff list
// the employee joins.
struct Employee {
    int code;
    const char* name;
    const char* user;  // nullptr: no user name
    int company;
    int cost_object;
    bool delete_others;    // EXCLUIR_REQUISICAO
    bool change_attended;  // PERMITE_ALTERAR_REQUISICAO
    bool change_account;   // ALTERAR_EMPENHO_SOLICIT_COMPRA
    bool customer_return;  // PERMITE_CLIENTE_DEV_ROMANEIO
};

// Codes 1 to 7 are the demo's login users; 8 to 14 requisition in the history without a login;
// the rest only appear in employee requisitions.
constexpr Employee kEmployees[] = {
    {1, "Ana Demonstração", "DEMO", 1, 2, true, true, true, true},
    {2, "Gustavo Ramos", "GERENTE", 1, 4, false, false, false, false},
    {3, "Aline Costa", "APROVADOR", 1, 2, false, false, false, false},
    {4, "Sérgio Lima", "SOLICITANTE", 1, 5, false, false, false, false},
    {5, "Alberto Souza", "ALMOXARIFE", 1, 11, true, false, false, false},
    {6, "Suzana Melo", "SUPERVISOR", 1, 6, false, true, false, false},
    {7, "Carlos Dias", "COMPRADOR", 1, 12, false, false, true, true},
    {8, "Marcos Souza", "MSOUZA", 1, 4, false, false, false, false},
    {9, "Patrícia Nunes", "PNUNES", 1, 5, false, false, false, false},
    {10, "Roberto Alves", "RALVES", 2, 18, false, false, false, false},
    {11, "Juliana Prado", "JPRADO", 2, 17, false, false, false, false},
    {12, "Fernando Teixeira", "FTEIXEIRA", 3, 13, false, false, false, false},
    {13, "Luciana Barros", "LBARROS", 3, 14, false, false, false, false},
    {14, "Eduardo Pires", "EPIRES", 3, 15, false, false, false, false},
    {15, "José Carlos da Silva", nullptr, 1, 4, false, false, false, false},
    {16, "Maria Aparecida Santos", nullptr, 1, 5, false, false, false, false},
    {17, "João Pedro Oliveira", nullptr, 1, 6, false, false, false, false},
    {18, "Antônio Ferreira", nullptr, 1, 2, false, false, false, false},
    {19, "Francisca Rodrigues", nullptr, 2, 18, false, false, false, false},
    {20, "Paulo Henrique Gomes", nullptr, 2, 18, false, false, false, false},
    {21, "Lucas Martins", nullptr, 3, 13, false, false, false, false},
    {22, "Adriana Carvalho", nullptr, 3, 14, false, false, false, false},
};

// A right over a range of families, both ends included. It is spread over each material group of
// those families when the rows are written.
struct GroupRight {
    const char* user;
    int first_family, last_family;  // families the row covers
    bool requisition, approve, purchase;
};

// Rights per family range; a user without a row for a group has no right on it.
constexpr GroupRight kRights[] = {
    {"DEMO", 1, 10, true, true, true},
    {"GERENTE", 1, 10, true, true, false},
    {"APROVADOR", 1, 10, true, false, false},
    {"APROVADOR", 1, 3, true, true, false},  // overrides the row above for families 1 to 3
    {"SOLICITANTE", 1, 8, true, false, false},
    {"ALMOXARIFE", 1, 10, true, false, true},
    {"SUPERVISOR", 1, 10, true, false, false},
    {"COMPRADOR", 1, 10, false, false, true},
    {"VISITANTE", 8, 9, true, false, false},
};

// Pairs of user and company, independent of Employee::company: DEMO belongs to company 1 but has a
// row for each of 1, 2 and 3. VISITANTE appears here and in kRights without an entry in
// kEmployees.
constexpr std::pair<const char*, int> kCompanyPermissions[] = {
    {"DEMO", 1},      {"DEMO", 2},        {"DEMO", 3},       {"GERENTE", 1},    {"GERENTE", 2},
    {"APROVADOR", 1}, {"SOLICITANTE", 1}, {"ALMOXARIFE", 1}, {"ALMOXARIFE", 2}, {"SUPERVISOR", 1},
    {"COMPRADOR", 1}, {"COMPRADOR", 3},   {"VISITANTE", 1},
};

}  // namespace

void addPeople(DemoModel& model) {
    // Values passed to add must follow the order of this column list.
    Inserter employees(model.db, "KORVA_RH.FUNCIONARIO",
                       {"CODIGO_FUNCIONARIO", "NOME", "USERNAME", "ID_ENTIDADE", "CODIGO_EMPRESA",
                        "CODIGO_OBJETO_CUSTO", "EXCLUIR_REQUISICAO", "PERMITE_ALTERAR_REQUISICAO",
                        "ALTERAR_EMPENHO_SOLICIT_COMPRA", "PERMITE_CLIENTE_DEV_ROMANEIO"});
    for (const Employee& employee : kEmployees) {
        // The entity id is 5000 plus the code, so employee 4 becomes 5004. The preferences below
        // repeat these ids as literals and must change with the formula.
        employees.add({integer(employee.code), text(employee.name),
                       employee.user ? text(employee.user) : Value(), integer(5000 + employee.code),
                       integer(employee.company), integer(employee.cost_object),
                       flag(employee.delete_others), flag(employee.change_attended),
                       flag(employee.change_account), flag(employee.customer_return)});
        // Takes employees with and without a user name; requisitions made for an employee draw
        // from this list.
        model.staff[employee.company].push_back(employee.code);
        // Only people with a user name can act as requester or buyer, so codes 15 to 22 stay out
        // of this list.
        if (employee.user) {
            // The last value is false for COMPRADOR alone, matching its missing requisition right
            // in kRights. The string_view makes this a comparison of text; two plain char pointers
            // would compare addresses.
            model.employees.push_back({employee.code, employee.user, employee.company,
                                       employee.cost_object,
                                       std::string_view(employee.user) != "COMPRADOR"});
        }
    }

    Inserter subordinates(model.db, "KORVA_RH.FUNCIONARIO_SUBORDINADO",
                          {"CODIGO_FUNCIONARIO", "CODIGO_SUBORDINADO"});
    // Employee 2 (GERENTE) heads three people of the same company; below, 10 heads 11 in company
    // 2.
    for (const int subordinate : {4, 8, 9}) subordinates.add({integer(2), integer(subordinate)});
    subordinates.add({integer(10), integer(11)});

    Inserter extra_cost_objects(model.db, "KORVA_GER.OBJETO_CUSTO_FUNCIONARIO",
                                {"CODIGO_FUNCIONARIO", "CODIGO_OBJETO_CUSTO"});
    // These come on top of the cost object in the employee's own row, which for DEMO is 2.
    for (const int cost_object : {3, 9, 10, 13})
        extra_cost_objects.add({integer(1), integer(cost_object)});
    for (const int cost_object : {5, 6}) extra_cost_objects.add({integer(2), integer(cost_object)});
    extra_cost_objects.add({integer(7), integer(11)});

    Inserter preferences(model.db, "KORVA.USUARIO_PREFERENCIAS",
                         {"ID_ENTIDADE", "TIPO_MOV_REQUISICAO_DEFAULT"});
    preferences.add({integer(5001), integer(2)});  // DEMO's own default wins over the company's
    preferences.add({integer(5004), Value()});     // SOLICITANTE: none, the company's applies

    // Later rows of kRights replace earlier ones for the same user and family.
    std::map<std::pair<std::string, int>, const GroupRight*> effective;
    // The order of kRights matters. APROVADOR's first row fills families 1 to 10, then its second
    // replaces 1 to 3, so approval is granted there and stays refused for 4 to 10.
    for (const GroupRight& right : kRights) {
        for (int family = right.first_family; family <= right.last_family; ++family) {
            // Points into the constant table, so the pointer stays valid. The key holds a
            // std::string, so users are matched and sorted by text.
            effective[{right.user, family}] = &right;
        }
    }
    std::vector<std::pair<int, int>> group_keys;
    // If no groups have been inserted yet, the list stays empty and no rights are written, without
    // an error.
    const auto groups =
        model.db.prepare("SELECT CODIGO_FAMILIA, CODIGO_GRUPO FROM KORVA_MAT.GRUPO ORDER BY 1, 2");
    groups->execute();
    while (groups->next()) {
        group_keys.emplace_back(static_cast<int>(groups->value(0).toInteger()),
                                static_cast<int>(groups->value(1).toInteger()));
    }
    Inserter rights(model.db, "KORVA_MAT.GRUPO_USUARIO",
                    {"CODIGO_FAMILIA", "CODIGO_GRUPO", "USUARIO", "REQUISITAR",
                     "AUTORIZA_REQUISICAO", "SOLICITA_COMPRA"});
    // Joins the two lists on the family: a user gets one row per group of each covered family, and
    // a family without groups yields none.
    for (const auto& [user_family, right] : effective) {
        for (const auto& [family, group] : group_keys) {
            if (family != user_family.second)
                continue;
            rights.add({integer(family), integer(group), text(user_family.first),
                        flag(right->requisition), flag(right->approve), flag(right->purchase)});
        }
    }

    Inserter permissions(model.db, "KORVA.USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
    for (const auto& [user, company] : kCompanyPermissions)
        permissions.add({text(user), integer(company)});
}

}  // namespace korva::database::demo
