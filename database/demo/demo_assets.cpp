/*
 * Fills the demo with vehicles, plant machines and office assets, then with the fleet and
 * industrial service orders that refer to them. The asset loops note which equipment or object
 * belongs to which company, and the order loops pick from those lists, so an order's company
 * agrees with its asset's. Usable assets and open orders are also recorded in the model by
 * company, for later steps to draw on. Values come from the model's one random generator, so
 * adding, removing or moving a draw changes the data that follows it.
 */
#include <cstdio>
#include <string>

#include "demo/demo_insert.h"
#include "demo/demo_model.h"

namespace korva::database::demo {

namespace {

// The position in this list fixes a vehicle's code, plate prefix, company and equipment number, so
// a new entry in the middle renumbers those after it.
constexpr const char* kVehicles[] = {
    "CAMINHÃO VOLVO FH 540",    "CAMINHÃO MERCEDES ATEGO 2426", "CAMINHONETE TOYOTA HILUX",
    "CAMINHONETE FORD RANGER",  "EMPILHADEIRA HYSTER 2,5 T",    "EMPILHADEIRA TOYOTA 3 T",
    "PÁ CARREGADEIRA CAT 924K", "RETROESCAVADEIRA JCB 3CX",     "AUTOMÓVEL FIAT STRADA",
    "AUTOMÓVEL VW GOL",         "CAMINHÃO MUNCK IVECO",         "ÔNIBUS FRETADO MARCOPOLO",
    "CAMINHÃO SCANIA R450",     "FURGÃO RENAULT MASTER",        "CAMINHÃO BAÚ VW DELIVERY",
};

// The object number is the position here plus one; the industrial orders use that to get back to
// the name.
constexpr const char* kPlantObjects[] = {
    "PRENSA HIDRÁULICA 200 T", "TORNO CNC ROMI GL 240",
    "CENTRO DE USINAGEM D800", "PONTE ROLANTE 10 T",
    "COMPRESSOR DE AR 40 HP",  "LAMINADOR DESBASTADOR",
    "SERRA FITA HORIZONTAL",   "FORNO DE TRATAMENTO TÉRMICO",
    "ROBÔ DE SOLDA MIG",       "CALDEIRA A VAPOR 2 T/H",
    "SUBESTAÇÃO 13,8 KV",      "GUILHOTINA 3 M",
    "DOBRADEIRA CNC 100 T",    "TORNO CONVENCIONAL",
    "CABINE DE PINTURA",       "ENVASADORA AUTOMÁTICA",
    "COZINHADOR INDUSTRIAL",   "ESTEIRA DE EMBALAGEM",
    "TÚNEL DE RESFRIAMENTO",   "AUTOCLAVE",
};

constexpr const char* kOfficeAssets[] = {
    "COMPUTADOR DELL OPTIPLEX", "AR CONDICIONADO SPLIT 24000 BTU", "IMPRESSORA MULTIFUNCIONAL",
    "MOBILIÁRIO DE ESCRITÓRIO", "NOTEBOOK LENOVO (BAIXADO)",
};

// Splits a list by position: about the first 70% to company 1, the next 15% to company 2, the rest
// to company 3. Of 15 vehicles, indexes 0 to 10 go to 1, 11 and 12 to 2, 13 and 14 to 3. The
// bounds are exclusive: of 20 plant objects, index 14 is exactly 0.7 and already belongs to
// company 2. count must not be zero.
int companyOfIndex(int index, int count) {
    const double share = static_cast<double>(index) / count;
    return share < 0.7 ? 1 : (share < 0.85 ? 2 : 3);
}

}  // namespace

void addAssets(DemoModel& model) {
    DemoRandom& random = model.random;
    Inserter assets(model.db, "KORVA_FIS.BEM",
                    {"ID_BEM", "CODIGO_BEM", "DESCRICAO", "CODIGO_EMPRESA", "DATA_AQUISICAO",
                     "DATA_BAIXA", "CODIGO_OBJETO_CUSTO"});
    Inserter equipment(
        model.db, "KORVA_FRO.EQUIPAMENTO",
        {"CODIGO_EQUIPAMENTO", "ID_BEM", "DESCRICAO", "NUMERO_PLACA", "ATIVO_INATIVO"});
    Inserter plant(model.db, "KORVA_MAN.OBJETO_INDUSTRIA",
                   {"SEQUENCIAL_OBJETO_INDUSTRIA", "NUMERO_TAG", "DESCRICAO", "ID_BEM"});
    // One counter runs through the three asset groups, so ID_BEM stays unique across them.
    int asset_id = 1;
    std::vector<std::pair<int, int>> vehicles;       // (equipment, company)
    std::vector<std::pair<int, int>> plant_objects;  // (object, company)

    const int vehicle_count = static_cast<int>(std::size(kVehicles));
    for (int index = 0; index < vehicle_count; ++index) {
        const int company = companyOfIndex(index, vehicle_count);
        char code[32];
        char plate[32];
        std::snprintf(code, sizeof code, "FRT-%03d", index + 1);
        // The prefix, digit and letter come from the index and the last two digits from a draw:
        // index 12 gives KRV2M and then 10 to 99.
        std::snprintf(plate, sizeof plate, "KRV%d%c%02d", index % 10, 'A' + index % 26,
                      random.between(10, 99));
        // The empty value is the write-off date, so vehicles count as in use. They are charged to
        // cost object 9.
        assets.add({integer(asset_id), text(code), text(kVehicles[index]), integer(company),
                    date(model.today - random.between(400, 3000)), Value(), integer(9)});
        // Equipment codes start at 101 and are separate from the asset id, which the row carries
        // as well.
        const int equipment_code = 100 + index + 1;
        // The last vehicle is inactive, so fleet lookups have one to leave out.
        equipment.add({integer(equipment_code), integer(asset_id), text(kVehicles[index]),
                       text(plate), text(index == vehicle_count - 1 ? "I" : "A")});
        vehicles.emplace_back(equipment_code, company);
        model.assets[company].push_back(asset_id);
        ++asset_id;
    }
    const int plant_count = static_cast<int>(std::size(kPlantObjects));
    for (int index = 0; index < plant_count; ++index) {
        const int company = companyOfIndex(index, plant_count);
        char code[32];
        char tag[32];
        std::snprintf(code, sizeof code, "IND-%03d", index + 1);
        // Tags go up in steps of seven, from TAG-1000 to TAG-1133 for the 20 objects.
        std::snprintf(tag, sizeof tag, "TAG-%04d", 1000 + index * 7);
        // Company 3 has its own cost object, 15; in the other two companies odd indexes go to 2
        // and even ones to 3.
        const int cost_object = company == 3 ? 15 : (index % 2 ? 2 : 3);
        assets.add({integer(asset_id), text(code), text(kPlantObjects[index]), integer(company),
                    date(model.today - random.between(400, 5000)), Value(), integer(cost_object)});
        plant.add({integer(index + 1), text(tag), text(kPlantObjects[index]), integer(asset_id)});
        plant_objects.emplace_back(index + 1, company);
        model.assets[company].push_back(asset_id);
        ++asset_id;
    }
    // The test for the last entry compares pointers, not text. It holds because the loop hands out
    // the array's own elements.
    for (const char* description : kOfficeAssets) {
        // The last office asset is written off and tied to an inactive cost object.
        const bool written_off = description == kOfficeAssets[std::size(kOfficeAssets) - 1];
        char code[32];
        // This code uses the running asset id, unlike the two above: after 15 vehicles and 20
        // plant objects the first is ADM-036.
        std::snprintf(code, sizeof code, "ADM-%03d", asset_id);
        // The purchase lies at least 400 days back, so a write-off 90 days ago cannot come before
        // it.
        assets.add({integer(asset_id), text(code), text(description), integer(1),
                    date(model.today - random.between(400, 2000)),
                    written_off ? date(model.today - 90) : Value(), integer(written_off ? 20 : 1)});
        // The written-off asset keeps its row but stays out of the model, so steps that pick from
        // there do not get it.
        if (!written_off)
            model.assets[1].push_back(asset_id);
        ++asset_id;
    }

    Inserter fleet_orders(model.db, "KORVA_FRO.ORDEM_SERVICO",
                          {"SEQUENCIAL_ORDEM_SERVICO", "CODIGO_EQUIPAMENTO", "CODIGO_EMPRESA",
                           "DESCRICAO", "DATA_ABERTURA", "DATA_ENCERRAMENTO"});
    for (int order = 1; order <= 40; ++order) {
        const auto& [equipment_code, company] = vehicles[random.next() % vehicles.size()];
        // Adds 0.35 of a day, which is 8 hours 24 minutes, to the drawn day.
        const double opened = model.today - random.between(1, 180) + 0.35;
        // Older orders are more often closed: those drawn 31 or more days back at 70%, newer ones
        // at 20%.
        const bool closed = opened < model.today - 30 ? random.chance(0.7) : random.chance(0.2);
        fleet_orders.add({integer(order), integer(equipment_code), integer(company),
                          text(order % 3 ? "Manutenção preventiva" : "Troca de pneus e freios"),
                          date(opened), closed ? date(opened + random.between(1, 20)) : Value()});
        if (!closed)
            model.fleet_orders[company].push_back(order);
    }

    Inserter industrial_orders(
        model.db, "KORVA_MAN.ORDEM_SERVICO",
        {"SEQUENCIAL_ORDEM_SERVICO", "NUMERO_ORDEM_SERVICO", "DESCRICAO_ORDEM_SERVICO",
         "CODIGO_EMPRESA", "SEQUENCIAL_OBJETO_INDUSTRIA", "DATA_ABERTURA", "DATA_PRE_ENCERRAMENTO",
         "DATA_ENCERRAMENTO"});
    for (int order = 1; order <= 50; ++order) {
        const auto& [object, company] = plant_objects[random.next() % plant_objects.size()];
        const double opened = model.today - random.between(1, 240) + 0.4;
        // One roll decides both states, so a closed order is also pre-closed: 0.3 gives both
        // dates, 0.5 only the pre-closing, 0.8 neither. Two separate draws could close an order
        // that was never pre-closed.
        const double roll = random.unit();
        const bool pre_closed = roll < 0.55;
        const bool closed = roll < 0.4;
        const std::string description =
            std::string(order % 4 ? "Manutenção corretiva - " : "Manutenção preventiva - ") +
            kPlantObjects[object - 1];
        // Pre-closing falls 1 to 10 days after opening and closing 10 to 30 days after it, so
        // closing never comes first.
        industrial_orders.add({integer(order), integer(24000 + order), text(description),
                               integer(company), integer(object), date(opened),
                               pre_closed ? date(opened + random.between(1, 10)) : Value(),
                               closed ? date(opened + random.between(10, 30)) : Value()});
        // An order that is pre-closed but not yet closed no longer counts as open for the model.
        if (!pre_closed && !closed)
            model.industrial_orders[company].push_back(order);
    }
}

}  // namespace korva::database::demo
