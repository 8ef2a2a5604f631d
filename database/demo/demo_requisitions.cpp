/*
 * Generates two years of stock requisitions together with the consumption quotas and opening
 * balances they rest on. A single writer object first adds quotas, then opens the stock of each
 * material in each of its stores, then walks the days from oldest to newest. Each requisition gets
 * a header and up to four items, and attended items also post movements to the ledger, so opening
 * balances must come before the history. Draws come from the model's shared generator, so a
 * changed draw alters the data that follows.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "demo/demo_insert.h"
#include "demo/demo_ledger.h"
#include "demo/demo_model.h"
#include "korva/engine/date_time.h"

namespace korva::database::demo {

namespace {

// Also sets the date of the opening balances and the first year that gets quotas.
constexpr int kHistoryDays = 730;
constexpr int kRecentDays = 60;  // the requisition list's default period

// Attended and AttendedCancelled both withdraw stock; the second has a cancellation date as well.
// The three waiting states, Open, Approved and PartlyApproved, can still turn into Cancelled by
// age.
enum class State { Open, Approved, PartlyApproved, Attended, AttendedCancelled, Cancelled };

// Weights are relative to their sum, which drawType computes. They add up to 100 now, so they read
// as percentages, but a new entry need not keep that total.
struct TypeWeight {
    int type;
    int weight;
};
constexpr TypeWeight kTypeWeights[] = {{1, 50}, {2, 15}, {3, 5}, {4, 5}, {5, 6},
                                       {6, 6},  {7, 5},  {8, 3}, {9, 3}, {10, 2}};

int yearOf(double day) {
    return engine::decodeDateTime(day).year;
}

// One draw against cumulative limits, as with purchase situations. Old requisitions are mostly
// finished: 85% attended and only 8% open or approved. Recent ones are spread wider, and
// PartlyApproved occurs only among them. The result is not final, since addRequisition may cancel
// waiting ones.
State drawState(DemoRandom& random, double age) {
    const double roll = random.unit();
    if (age > kRecentDays) {
        if (roll < 0.85)
            return State::Attended;
        if (roll < 0.90)
            return State::Cancelled;
        if (roll < 0.92)
            return State::AttendedCancelled;
        return roll < 0.96 ? State::Open : State::Approved;
    }
    if (roll < 0.28)
        return State::Attended;
    if (roll < 0.30)
        return State::AttendedCancelled;
    if (roll < 0.50)
        return State::Approved;
    if (roll < 0.62)
        return State::PartlyApproved;
    if (roll < 0.90)
        return State::Open;
    return State::Cancelled;
}

// Subtracts weights until the roll falls inside one. A roll of 67 loses 50 for type 1 and 15 for
// type 2, and the remaining 2 is below 5, so the type is 3.
int drawType(DemoRandom& random) {
    int total = 0;
    for (const TypeWeight& entry : kTypeWeights) total += entry.weight;
    int roll = random.between(0, total - 1);
    for (const TypeWeight& entry : kTypeWeights) {
        if (roll < entry.weight)
            return entry.type;
        roll -= entry.weight;
    }
    // Not reached while the weights are positive, as the roll is below their sum; it gives the
    // function a value on its last path.
    return 1;
}

// Keeps the inserters, the ledger and the stock index together for the whole run. It holds a
// reference to the model, which must outlive it.
class RequisitionWriter {
  public:
    explicit RequisitionWriter(DemoModel& model)
        : model_(model),
          ledger_(model),
          headers_(model.db, "KORVA_MAT.REQUISICAO",
                   {"ANO_REQUISICAO",
                    "NUMERO_REQUISICAO",
                    "DATA",
                    "SOLICITANTE",
                    "AUTORIZANTE",
                    "RETIRANTE",
                    "ATENDIDA",
                    "TIPO_REQUISICAO",
                    "CODIGO_FUNCIONARIO",
                    "OBSERVACOES",
                    "CODIGO_CLIENTE",
                    "CODIGO_TIPO_MOVIMENTACAO",
                    "CODIGO_EMPRESA",
                    "SITUACAO",
                    "CODIGO_ALMOXARIFADO_DESTINO",
                    "CODIGO_ALMOXARIFADO_ORIGEM",
                    "SEQUENCIAL_ORDEM_SERVICO",
                    "DATA_CRIACAO",
                    "USUARIO_CRIACAO",
                    "ID_BEM",
                    "DOCUMENTO_INTEGRACAO",
                    "DATA_CANCELAMENTO"}),
          items_(model.db, "KORVA_MAT.ITEM_REQUISICAO",
                 {"ANO_REQUISICAO", "NUMERO_REQUISICAO", "CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO",
                  "QUANTIDADE_DIGITADA", "CODIGO_UNIDADE_DIGITADA", "QUANTIDADE_REQUISITADA",
                  "QUANTIDADE_APROVADA", "QUANTIDADE_RETIRADA", "DATA_ATENDIMENTO",
                  "CODIGO_OBJETO_CUSTO", "CODIGO_EMPENHO", "ID_BEM", "QUANTIDADE_TRANSFERIDA",
                  "QUANTIDADE_DIGITADA_RET"}) {
        for (std::size_t index = 0; index < model.materials.size(); ++index) {
            const DemoMaterial& material = model.materials[index];
            // Leaving these out of the index keeps them out of both quotas and requisition items.
            // They still get an opening balance, which loops over the model's materials instead.
            if (!material.requisitionable)
                continue;
            for (const int store : material.stores) stocked_[store].push_back(index);
        }
    }

    void openingBalances() {
        // Early on the first history day: withdrawals are dated 0.7 into their day, so even the
        // first of them finds the stock already opened.
        const double opened = model_.today - kHistoryDays + 0.3;
        for (const DemoMaterial& material : model_.materials) {
            for (const int store : material.stores) {
                // From 10 to 60 units, or 100 to 600 for materials priced below 5, which are also
                // requisitioned in tens.
                const double quantity =
                    model_.random.between(10, 60) * (material.price < 5 ? 10 : 1);
                ledger_.opening(material, store, opened, quantity);
            }
        }
    }

    // Writes one quota per company, year, cost object and material. It draws nothing from the
    // generator, so editing it leaves the random data as it was.
    void addQuotas() {
        Inserter quotas(model_.db, "KORVA_MAT.COTA_CONSUMO",
                        {"CODIGO_EMPRESA", "ANO", "CODIGO_OBJETO_CUSTO", "CODIGO_MATERIAL",
                         "TIPO_COTA", "QUANTIDADE"});
        // Parallel to kMonths: the same index picks a kind and the number of months it spans. A
        // material priced at 8 with code 13 has index 3, so kind S over 6 months, and a quota of
        // 20 * 6 = 120.
        constexpr const char* kKinds[] = {"M", "B", "T", "S", "A"};
        constexpr int kMonths[] = {1, 2, 3, 6, 12};
        const int demo_cost_object = model_.employeeOf("DEMO").cost_object;
        for (const DemoCompany& company : model_.companies) {
            // A set, because employees may share a cost object, as GERENTE and MSOUZA share 4;
            // each must yield one quota row only.
            std::set<int> cost_objects;
            for (const DemoEmployee& employee : model_.employees) {
                if (employee.company == company.code && employee.requisitions) {
                    cost_objects.insert(employee.cost_object);
                }
            }
            // Merges the stores of the company, so a material kept in several of them still gets a
            // single quota.
            std::set<int> stocked;
            for (const int store : company.stores) {
                for (const std::size_t index : stocked_[store])
                    stocked.insert(static_cast<int>(index));
            }
            for (int year = yearOf(model_.today - kHistoryDays); year <= yearOf(model_.today);
                 ++year) {
                for (const int index : stocked) {
                    const DemoMaterial& material =
                        model_.materials[static_cast<std::size_t>(index)];
                    if (!material.quota)
                        continue;
                    const int kind = material.code % 5;
                    for (const int cost_object : cost_objects) {
                        // DEMO's cost object has no quota for every tenth material and only one
                        // unit of another tenth this year: the two refusals of the approval.
                        if (cost_object == demo_cost_object && material.code % 10 == 9)
                            continue;
                        // Only the current year is cut to 1. For a dear material with code 18,
                        // earlier years keep the usual 120.
                        const bool exhausted = cost_object == demo_cost_object &&
                                               material.code % 10 == 8 &&
                                               year == yearOf(model_.today);
                        const double monthly = material.price < 5 ? 200 : 20;
                        quotas.add({integer(company.code), integer(year), integer(cost_object),
                                    integer(material.code), text(kKinds[kind]),
                                    num(exhausted ? 1 : monthly * kMonths[kind])});
                    }
                }
            }
        }
    }

    // Days run forward so that requisition numbers rise with the date and stock movements are
    // posted day by day.
    void addHistory() {
        for (int age = kHistoryDays; age >= 0; --age) {
            const double day = model_.today - age;
            // Up to 4 a day in the older part and 3 to 9 in the recent one, before scaling, so the
            // default list period is well filled.
            const int count =
                age > kRecentDays ? model_.random.between(0, 4) : model_.random.between(3, 9);
            for (int index = 0; index < count * model_.scale; ++index)
                addRequisition(day, age, true);
        }
        // Open requisitions with no items yet: their cost is null, not 0.
        for (const int age : {1, 2, 5}) addRequisition(model_.today - age, age, false);
    }

  private:
    // Carries what pickMaterial and addItem need from the requisition. Store 0 means none: origin
    // and destination are set only for types 3 and 4, and a nonzero destination is what marks a
    // transfer.
    struct Header {
        int year = 0;
        long long number = 0;
        int company = 0;
        int type = 1;
        int origin = 0;
        int destination = 0;
        // Stays null except for type 7.
        Value asset;
        std::string requester;
        int cost_object = 0;
    };

    // Decides the final state and type before writing the header, because several columns depend
    // on both; the items follow. Without items, the requisition is an open one of type 2 requested
    // by DEMO.
    void addRequisition(double day, int age, bool with_items) {
        DemoRandom& random = model_.random;
        const double roll = random.unit();
        // Sends 60% to company 1, 25% to company 2 and 15% to company 3.
        const DemoCompany& company = model_.company(roll < 0.6 ? 1 : (roll < 0.85 ? 2 : 3));
        // Each company needs at least one employee who may requisition, since the remainder below
        // divides by the size of this list.
        std::vector<const DemoEmployee*> requesters;
        for (const DemoEmployee& employee : model_.employees) {
            if (employee.company == company.code && employee.requisitions) {
                requesters.push_back(&employee);
            }
        }
        const DemoEmployee& requester =
            with_items ? *requesters[random.next() % requesters.size()] : model_.employeeOf("DEMO");
        // Falls between 0.3 and 0.7 of the day, so creation is not later than the withdrawal at
        // 0.7.
        const double when = day + 0.3 + random.unit() * 0.4;
        State state = with_items ? drawState(random, age) : State::Open;

        Header header;
        header.year = yearOf(day);
        header.number = nextValue(model_.db, "KORVA_MAT.SQ_NUMERO_REQUISICAO");
        header.company = company.code;
        header.requester = requester.user;
        header.cost_object = requester.cost_object;
        header.type = with_items ? drawType(random) : 2;
        const bool for_employee = with_items && random.chance(0.1);
        Value service_order, customer, integration;
        if (header.type == 3 || header.type == 4) {
            header.origin = company.central_store;
            // Skips stores[0], so the company must have at least two stores. With three, the index
            // is 1 or 2.
            header.destination = company.stores[1 + random.next() % (company.stores.size() - 1)];
        } else if (header.type == 5 || header.type == 6) {
            const auto& orders = header.type == 5 ? model_.fleet_orders[company.code]
                                                  : model_.industrial_orders[company.code];
            if (orders.empty()) {
                // With no service order to refer to, the requisition becomes an ordinary type 1;
                // this also avoids a remainder by zero.
                header.type = 1;
            } else {
                service_order = integer(orders[random.next() % orders.size()]);
            }
        } else if (header.type == 7) {
            const auto& assets = model_.assets[company.code];
            header.asset = integer(assets[random.next() % assets.size()]);
        } else if (header.type == 8) {
            // Requisition 42 becomes PED-300042.
            integration = text("PED-" + std::to_string(300000 + header.number));
        } else if (header.type == 9 || header.type == 10) {
            customer = integer(model_.customers[random.next() % model_.customers.size()]);
        }

        // Unattended requisitions of a company that cancels automatically are cancelled once
        // DIAS_REQUISICAO days have passed: they are then also expired.
        const bool waiting =
            state == State::Open || state == State::Approved || state == State::PartlyApproved;
        // Zero stands for not cancelled and is written as null in the header.
        double cancelled_on = 0;
        // The comparison is strict. With a limit of 10 days, a requisition aged 10 still waits,
        // while one aged 11 is cancelled with yesterday's date.
        if (waiting && company.auto_cancel && age > company.dias_requisicao) {
            state = State::Cancelled;
            cancelled_on = day + company.dias_requisicao;
        } else if (state == State::Cancelled || state == State::AttendedCancelled) {
            cancelled_on = std::min(day + random.between(1, 20), model_.today);
        }
        // Evaluated after the automatic cancellation, so it reflects the final state.
        const bool attended = state == State::Attended || state == State::AttendedCancelled;
        // A cancelled requisition has an even chance of having been approved first. That includes
        // one just cancelled by age, whatever its approval was before.
        const bool approved = attended || state == State::Approved ||
                              state == State::PartlyApproved ||
                              (state == State::Cancelled && random.chance(0.5));
        // Drawn even when there is no approval; the header then writes null in its place.
        const std::string approver = approverFor(company.code);
        const auto& staff = model_.staff[company.code];
        // Requisitions not attended hold null for odd numbers and 0 for even ones, so queries on
        // this column have to handle both forms.
        const Value attended_value =
            attended ? integer(1) : (header.number % 2 ? Value() : integer(0));

        // The braced list is evaluated left to right, so its draws follow column order. A partly
        // approved requisition has an approver but a null SITUACAO, which sets it apart from a
        // fully approved one.
        headers_.add(
            {integer(header.year),
             integer(header.number),
             date(day),
             text(header.requester),
             approved ? text(approver) : Value(),
             attended ? text(random.chance(0.5) ? "Retirado pelo solicitante" : "Entregue no setor")
                      : Value(),
             attended_value,
             text(for_employee ? "F" : "A"),
             integer(for_employee ? staff[random.next() % staff.size()]
                                  : model_.employeeOf(header.requester).code),
             random.chance(0.3)
                 ? text("Material para " + std::string(random.chance(0.5) ? "manutenção programada"
                                                                          : "reposição do setor"))
                 : Value(),
             customer,
             integer(header.type),
             integer(company.code),
             approved && state != State::PartlyApproved ? text("A") : Value(),
             header.destination ? integer(header.destination) : Value(),
             header.origin ? integer(header.origin) : Value(),
             service_order,
             date(when),
             text(header.requester),
             header.asset,
             integration,
             cancelled_on ? date(cancelled_on) : Value()});
        if (!with_items)
            return;

        // An upper limit: a repeated material or a failed pick is skipped, not drawn again.
        const int item_count = random.between(1, 4);
        std::set<int> used;
        for (int item = 0; item < item_count; ++item) {
            const DemoMaterial* material = pickMaterial(header, company);
            // The null test must come first, as the insert reads the code. The set keeps each
            // material to one line per requisition.
            if (!material || !used.insert(material->code).second)
                continue;
            // In a partly approved requisition only the first draw can be approved; later items
            // get an approved quantity of 0.
            const bool item_approved = approved && (state != State::PartlyApproved || item == 0);
            addItem(header, *material, day, attended, item_approved);
        }
    }

    // The lists agree with the company permissions: GERENTE approves in companies 1 and 2,
    // APROVADOR only in 1, and DEMO in all three. A company code other than 1 or 2 gets the last
    // list.
    std::string approverFor(int company) {
        static const std::vector<std::string> kFirst = {"DEMO", "GERENTE", "APROVADOR"};
        static const std::vector<std::string> kSecond = {"GERENTE", "DEMO"};
        static const std::vector<std::string> kThird = {"DEMO"};
        const auto& approvers = company == 1 ? kFirst : (company == 2 ? kSecond : kThird);
        return approvers[model_.random.next() % approvers.size()];
    }

    // Returns a requisitionable material and leaves the chosen store in item_store_. Transfers
    // take from their origin; other types use the central store at least 80% of the time, as the
    // remaining draw may hit it again.
    const DemoMaterial* pickMaterial(const Header& header, const DemoCompany& company) {
        DemoRandom& random = model_.random;
        const int store =
            header.origin
                ? header.origin
                : (random.chance(0.8) ? company.central_store
                                      : company.stores[random.next() % company.stores.size()]);
        // Must not be empty, because the draw below reads an element without checking.
        const auto& candidates = stocked_[store];
        // Only transfers may need another try, when the destination does not stock the material;
        // other types return on the first.
        for (int attempt = 0; attempt < 10; ++attempt) {
            const DemoMaterial& material =
                model_.materials[candidates[random.skewed(candidates.size())]];
            if (header.destination && std::find(material.stores.begin(), material.stores.end(),
                                                header.destination) == material.stores.end()) {
                continue;
            }
            // addItem reads this, so it has to be called before the next pick.
            item_store_ = store;
            return &material;
        }
        // item_store_ still holds the store of an earlier item here, so the caller must not add an
        // item after a null result.
        return nullptr;
    }

    // Writes one item line and, if it was attended, the matching stock movements. Quantities typed
    // in another unit are converted first, so the ledger works in the material's own unit.
    void addItem(const Header& header, const DemoMaterial& material, double day, bool attended,
                 bool approved) {
        DemoRandom& random = model_.random;
        const bool transfer = header.destination != 0;
        double typed = random.between(1, 10) * (material.price < 5 ? 10 : 1);
        std::string unit = material.unit;
        double requested = typed;
        // The pair holds a second unit and its factor. With a factor of 12, typing 2 requests 24;
        // the line keeps both numbers.
        if (material.equivalent && random.chance(0.15)) {
            typed = random.between(1, 3);
            unit = material.equivalent->first;
            requested = typed * material.equivalent->second;
        }
        // Transfers carry no cost object, and neither does about half of type 2. The extra draw is
        // made only for type 2 without a destination.
        const Value cost_object = transfer || (header.type == 2 && random.chance(0.5))
                                      ? Value()
                                      : integer(header.cost_object);
        double withdrawn = 0;
        double attended_on = 0;
        Value received, returned;
        if (attended) {
            // One attended item in ten is served short, at 80% rounded down: 7 gives 5, and 1
            // gives 0.
            withdrawn = random.chance(0.1) ? std::floor(requested * 0.8) : requested;
            attended_on = std::min(day + 0.7, model_.today + 0.7);
            // A withdrawal of 0 posts no movement, though the line still records the 0 and its
            // date.
            if (withdrawn > 0) {
                if (transfer) {
                    // Looked up before either movement is posted, then used to value the entry at
                    // the destination.
                    const double cost = unitCostOn(model_, material, attended_on);
                    ledger_.issue(material, item_store_, attended_on, withdrawn, Value(),
                                  header.number, "TRF");
                    // Dated about 14 minutes after the issue, so the goods leave the origin before
                    // they arrive.
                    ledger_.entry(material, header.destination, attended_on + 0.01, withdrawn, cost,
                                  header.number, "TRF");
                    // Type 3 leaves these two columns null. In one case in five the second is one
                    // unit higher than the first, such as 11 against 10.
                    if (header.type == 4) {
                        received = num(withdrawn);
                        returned = num(withdrawn + (random.chance(0.2) ? 1 : 0));
                    }
                } else {
                    ledger_.issue(material, item_store_, attended_on, withdrawn, cost_object,
                                  header.number, "REQ");
                }
            }
        }
        // Approval is all or nothing per line: the approved quantity is the full request or 0,
        // even when less was withdrawn.
        items_.add({integer(header.year), integer(header.number), integer(material.code),
                    integer(item_store_), num(typed), text(unit), num(requested),
                    num(approved ? requested : 0), attended ? num(withdrawn) : Value(),
                    attended ? date(attended_on) : Value(), cost_object, integer(material.account),
                    header.type == 7 ? header.asset : Value(), received, returned});
    }

    // The constructor and methods read the model's lists by position and address, so these must
    // not change while the writer works.
    DemoModel& model_;
    Ledger ledger_;
    Inserter headers_;
    Inserter items_;
    std::map<int, std::vector<std::size_t>> stocked_;  // store -> requisitionable materials
    int item_store_ = 0;                               // the store pickMaterial chose
};

}  // namespace

// The opening balances have to precede the history, whose issues draw on them; they also use the
// generator, so moving them would change the data.
void addRequisitions(DemoModel& model) {
    RequisitionWriter writer(model);
    writer.addQuotas();
    writer.openingBalances();
    writer.addHistory();
}

}  // namespace korva::database::demo
