/*
 * Builds the demo's material catalog from fixed tables: units, families and groups first, then
 * 2000 materials derived from the groups. A material's group and name follow from its index alone,
 * while price, stock levels, stores and blocking history are drawn from the model's random
 * generator. Each material goes to the database with its conversions and stock rows and is also
 * kept in model.materials with the facts later steps need. The model must already hold the first
 * address of each store used here, and the accounts the groups refer to must already be in the
 * database.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "demo/demo_insert.h"
#include "demo/demo_model.h"

namespace korva::database::demo {

namespace {

// Names stay distinct only up to 54 materials per group. With 39 groups that allows 2106, so a
// larger count needs more nouns, sizes or finishes.
constexpr int kMaterialCount = 2000;

// One row of KORVA_MAT.FAMILIA. The last flag is not stored with the family but copied to each of
// its groups.
struct Family {
    int code;
    const char* name;
    bool quota;         // CONTROLA_COTA_CONSUMO
    bool all_accounts;  // PERMITE_TODAS_CONTAS_CONSUMO of its groups
};

// The codes must run from 1 without a gap and in this order, because a group finds its family at
// kFamilies[family - 1].
constexpr Family kFamilies[] = {
    {1, "Elementos de fixação", false, false},
    {2, "Rolamentos e transmissão", false, false},
    {3, "Material elétrico", false, false},
    {4, "Hidráulica e pneumática", false, false},
    {5, "Ferramentas", false, true},
    {6, "Lubrificantes e combustíveis", false, false},
    {7, "EPI - Equipamentos de proteção", true, false},
    {8, "Material de escritório", true, false},
    {9, "Limpeza e higiene", false, true},
    {10, "Matéria-prima", false, false},
};

// A material's name is noun + size + finish, so every group yields 54 distinct names.
struct Group {
    // The code of the family, counted from 1, not an index into kFamilies.
    int family;
    // Numbered from 1 again in each family, so a group is identified only by family and code
    // together.
    int code;
    const char* name;
    const char* unit;
    // The sizes of these three arrays are repeated as 3, 6 and 3 in the name arithmetic of
    // addMaterials. Changing one here means changing the divisors there.
    const char* nouns[3];
    const char* sizes[6];
    const char* finishes[3];
    // A base price for one unit; each material gets its own price around it.
    double price;
    const char* equivalent_unit;  // nullptr: none
    // How many base units one equivalent unit holds: a CX of Parafusos is 100 PC. Groups without
    // an equivalent unit have 0, which is not read.
    double factor;
    long long expense_account;  // the group's CODIGO_EMPENHO
    // Only written to the group's row. addMaterials does not look at it, so the inactive group
    // gets materials like the others.
    bool active;
};

// The order matters: a material's group is its index modulo the length of this table. Adding or
// moving a group gives almost every material code another name and group.
constexpr Group kGroups[] = {
    {1,
     1,
     "Parafusos",
     "PC",
     {"PARAFUSO SEXTAVADO", "PARAFUSO ALLEN", "PARAFUSO FRANCES"},
     {"M6 X 20", "M8 X 30", "M10 X 40", "M12 X 50", "M16 X 60", "1/2 X 2"},
     {"ZINCADO", "INOX", "BICROMATIZADO"},
     0.8,
     "CX",
     100,
     31101,
     true},
    {1,
     2,
     "Porcas",
     "PC",
     {"PORCA SEXTAVADA", "PORCA AUTOTRAVANTE", "PORCA BORBOLETA"},
     {"M6", "M8", "M10", "M12", "M16", "M20"},
     {"ZINCADA", "INOX", "LATAO"},
     0.3,
     "CX",
     100,
     31101,
     true},
    {1,
     3,
     "Arruelas",
     "PC",
     {"ARRUELA LISA", "ARRUELA PRESSAO", "ARRUELA DENTADA"},
     {"6 MM", "8 MM", "10 MM", "12 MM", "16 MM", "20 MM"},
     {"ZINCADA", "INOX", "ACO CARBONO"},
     0.1,
     "CX",
     500,
     31101,
     true},
    {1,
     4,
     "Rebites",
     "PC",
     {"REBITE POP", "REBITE MACICO", "REBITE REPUXO"},
     {"3,2 X 8", "4,0 X 10", "4,8 X 12", "4,8 X 16", "6,4 X 20", "3,2 X 12"},
     {"ALUMINIO", "ACO", "INOX"},
     0.15,
     "CX",
     1000,
     31103,
     true},
    {1,
     5,
     "Chumbadores",
     "PC",
     {"CHUMBADOR PARABOLT", "CHUMBADOR QUIMICO", "BUCHA NYLON"},
     {"3/8 X 3", "1/2 X 4", "5/8 X 5", "3/4 X 6", "S6", "S8"},
     {"ZINCADO", "GALVANIZADO", "INOX"},
     2.5,
     nullptr,
     0,
     31101,
     true},
    {2,
     1,
     "Rolamentos",
     "PC",
     {"ROLAMENTO RIGIDO DE ESFERAS", "ROLAMENTO DE ROLOS CONICOS", "ROLAMENTO AUTOCOMPENSADOR"},
     {"6204", "6205", "6206", "6305", "30208", "22210"},
     {"2RS", "ZZ", "C3"},
     45,
     nullptr,
     0,
     31101,
     true},
    {2,
     2,
     "Correias",
     "PC",
     {"CORREIA EM V", "CORREIA SINCRONIZADORA", "CORREIA PLANA"},
     {"A-38", "A-45", "B-52", "B-60", "C-75", "XPZ-1000"},
     {"LISA", "DENTADA", "REFORCADA"},
     35,
     nullptr,
     0,
     31101,
     true},
    {2,
     3,
     "Retentores e vedações",
     "PC",
     {"RETENTOR", "ANEL O-RING", "GAXETA"},
     {"30X47X7", "35X52X7", "40X62X8", "45X65X10", "50X72X8", "60X80X10"},
     {"NBR", "VITON", "SILICONE"},
     8,
     nullptr,
     0,
     31101,
     true},
    {2,
     4,
     "Engrenagens",
     "PC",
     {"ENGRENAGEM CILINDRICA", "PINHAO", "COROA"},
     {"Z20 M2", "Z25 M2", "Z30 M2,5", "Z40 M3", "Z15 M1,5", "Z60 M3"},
     {"ACO 1045", "ACO 8620", "FERRO FUNDIDO"},
     180,
     nullptr,
     0,
     31101,
     true},
    {3,
     1,
     "Cabos e fios",
     "M",
     {"CABO FLEXIVEL", "CABO PP", "CABO PARALELO"},
     {"1,5 MM2", "2,5 MM2", "4 MM2", "6 MM2", "10 MM2", "16 MM2"},
     {"PRETO", "AZUL", "VERMELHO"},
     3.2,
     "RL",
     100,
     31102,
     true},
    {3,
     2,
     "Disjuntores",
     "PC",
     {"DISJUNTOR MONOPOLAR", "DISJUNTOR BIPOLAR", "DISJUNTOR TRIPOLAR"},
     {"10 A", "16 A", "20 A", "32 A", "40 A", "63 A"},
     {"CURVA B", "CURVA C", "CURVA D"},
     28,
     nullptr,
     0,
     31102,
     true},
    {3,
     3,
     "Iluminação",
     "PC",
     {"LAMPADA LED TUBULAR", "LAMPADA LED BULBO", "REFLETOR LED"},
     {"9 W", "18 W", "30 W", "50 W", "100 W", "150 W"},
     {"6500 K", "4000 K", "3000 K"},
     22,
     "CX",
     10,
     31102,
     true},
    {3,
     4,
     "Comandos elétricos",
     "PC",
     {"CONTATOR TRIPOLAR", "RELE TERMICO", "RELE DE TEMPO"},
     {"9 A", "12 A", "18 A", "25 A", "32 A", "40 A"},
     {"220 V", "380 V", "24 VCC"},
     120,
     nullptr,
     0,
     31102,
     true},
    {3,
     5,
     "Terminais",
     "PC",
     {"TERMINAL OLHAL", "TERMINAL PINO", "TERMINAL FORQUILHA"},
     {"1,5 MM2", "2,5 MM2", "4 MM2", "6 MM2", "10 MM2", "16 MM2"},
     {"ISOLADO", "NU", "ESTANHADO"},
     0.4,
     "CX",
     100,
     31102,
     true},
    {4,
     1,
     "Mangueiras",
     "M",
     {"MANGUEIRA HIDRAULICA", "MANGUEIRA PNEUMATICA", "MANGUEIRA DE INCENDIO"},
     {"1/4", "3/8", "1/2", "3/4", "1", "1 1/2"},
     {"R1", "R2", "PU"},
     18,
     "RL",
     50,
     31101,
     true},
    {4,
     2,
     "Conexões",
     "PC",
     {"CONEXAO ENGATE RAPIDO", "NIPLE", "COTOVELO"},
     {"1/4", "3/8", "1/2", "3/4", "1", "1 1/4"},
     {"LATAO", "ACO", "INOX"},
     6,
     nullptr,
     0,
     31101,
     true},
    {4,
     3,
     "Válvulas",
     "PC",
     {"VALVULA ESFERA", "VALVULA SOLENOIDE", "VALVULA RETENCAO"},
     {"1/4", "3/8", "1/2", "3/4", "1", "2"},
     {"BRONZE", "INOX", "PVC"},
     65,
     nullptr,
     0,
     31101,
     true},
    {4,
     4,
     "Cilindros e atuadores",
     "PC",
     {"CILINDRO PNEUMATICO", "CILINDRO HIDRAULICO", "ATUADOR ROTATIVO"},
     {"32X50", "40X100", "50X150", "63X200", "80X250", "100X300"},
     {"SIMPLES ACAO", "DUPLA ACAO", "COM AMORTECIMENTO"},
     420,
     nullptr,
     0,
     31101,
     true},
    {5,
     1,
     "Ferramentas manuais",
     "PC",
     {"CHAVE COMBINADA", "ALICATE UNIVERSAL", "CHAVE DE FENDA"},
     {"8 MM", "10 MM", "13 MM", "17 MM", "19 MM", "8 POL"},
     {"CROMO VANADIO", "ISOLADA 1000V", "PROFISSIONAL"},
     25,
     nullptr,
     0,
     31103,
     true},
    {5,
     2,
     "Abrasivos",
     "PC",
     {"LIXA D'AGUA", "LIXA FERRO", "DISCO FLAP"},
     {"GRAO 80", "GRAO 100", "GRAO 120", "GRAO 220", "GRAO 320", "GRAO 400"},
     {"FOLHA", "ROLO", "DISCO 4 1/2"},
     1.8,
     "CX",
     50,
     31103,
     true},
    {5,
     3,
     "Brocas",
     "PC",
     {"BROCA ACO RAPIDO", "BROCA VIDEA", "BROCA ESCALONADA"},
     {"3 MM", "5 MM", "6 MM", "8 MM", "10 MM", "12 MM"},
     {"HSS", "COBALTO", "TITANIO"},
     12,
     nullptr,
     0,
     31103,
     true},
    {5,
     4,
     "Discos de corte",
     "PC",
     {"DISCO DE CORTE", "DISCO DE DESBASTE", "DISCO DIAMANTADO"},
     {"4 1/2", "7", "9", "12", "14", "5"},
     {"ACO", "INOX", "ALVENARIA"},
     6,
     "CX",
     25,
     31103,
     true},
    {6,
     1,
     "Óleos",
     "L",
     {"OLEO HIDRAULICO", "OLEO LUBRIFICANTE", "OLEO DE CORTE"},
     {"ISO 32", "ISO 46", "ISO 68", "ISO 100", "ISO 150", "ISO 220"},
     {"MINERAL", "SINTETICO", "SEMISSINTETICO"},
     18,
     "TB",
     200,
     31105,
     true},
    {6,
     2,
     "Graxas",
     "KG",
     {"GRAXA DE LITIO", "GRAXA DE CALCIO", "GRAXA GRAFITADA"},
     {"NLGI 0", "NLGI 1", "NLGI 2", "NLGI 3", "EP 2", "EP 3"},
     {"BALDE", "CARTUCHO", "TAMBOR"},
     28,
     "BD",
     20,
     31105,
     true},
    {6,
     3,
     "Combustíveis",
     "L",
     {"OLEO DIESEL", "GASOLINA", "ETANOL"},
     {"S10", "S500", "COMUM", "ADITIVADA", "HIDRATADO", "PREMIUM"},
     {"GRANEL", "GALAO", "TAMBOR"},
     5.5,
     nullptr,
     0,
     31105,
     true},
    {7,
     1,
     "Luvas",
     "PAR",
     {"LUVA DE RASPA", "LUVA NITRILICA", "LUVA DE VAQUETA"},
     {"TAM P", "TAM M", "TAM G", "TAM GG", "TAM 8", "TAM 9"},
     {"CANO CURTO", "CANO LONGO", "PALMA REFORCADA"},
     9,
     "CX",
     12,
     31104,
     true},
    {7,
     2,
     "Calçados de segurança",
     "PAR",
     {"BOTINA DE SEGURANCA", "BOTA DE PVC", "SAPATO DE SEGURANCA"},
     {"N 37", "N 38", "N 39", "N 40", "N 41", "N 42"},
     {"BICO ACO", "BICO COMPOSITE", "SEM BICO"},
     85,
     nullptr,
     0,
     31104,
     true},
    {7,
     3,
     "Proteção auditiva",
     "UN",
     {"PROTETOR AURICULAR PLUG", "ABAFADOR CONCHA", "PROTETOR TIPO CONCHA"},
     {"15 DB", "17 DB", "21 DB", "24 DB", "26 DB", "30 DB"},
     {"SILICONE", "ESPUMA", "ACOPLAVEL"},
     4,
     "CX",
     100,
     31104,
     true},
    {7,
     4,
     "Proteção visual",
     "UN",
     {"OCULOS DE SEGURANCA", "PROTETOR FACIAL", "OCULOS AMPLA VISAO"},
     {"INCOLOR", "FUME", "AMARELO", "ESPELHADO", "VERDE", "AZUL"},
     {"ANTIEMBACANTE", "ANTIRRISCO", "PADRAO"},
     12,
     nullptr,
     0,
     31104,
     true},
    {7,
     5,
     "Uniformes",
     "UN",
     {"CALCA BRIM", "CAMISA BRIM", "JAQUETA"},
     {"TAM P", "TAM M", "TAM G", "TAM GG", "TAM XG", "TAM EXG"},
     {"AZUL", "CINZA", "LARANJA"},
     55,
     nullptr,
     0,
     31104,
     true},
    {8,
     1,
     "Papelaria",
     "UN",
     {"CANETA ESFEROGRAFICA", "LAPIS GRAFITE", "MARCADOR DE TEXTO"},
     {"AZUL", "PRETA", "VERMELHA", "VERDE", "AMARELA", "ROSA"},
     {"PONTA FINA", "PONTA MEDIA", "PONTA GROSSA"},
     1.5,
     "CX",
     50,
     32101,
     true},
    {8,
     2,
     "Papéis",
     "PCT",
     {"PAPEL SULFITE", "PAPEL RECICLADO", "PAPEL COUCHE"},
     {"A4 75 G", "A4 90 G", "A3 75 G", "OFICIO 75 G", "A5 75 G", "CARTA 75 G"},
     {"BRANCO", "RECICLADO", "COLORIDO"},
     25,
     "CX",
     10,
     32101,
     true},
    {8,
     3,
     "Suprimentos de informática",
     "UN",
     {"TONER", "CARTUCHO DE TINTA", "MOUSE OPTICO"},
     {"HP 85A", "HP 664", "BROTHER TN1060", "SAMSUNG D111", "EPSON 544", "USB"},
     {"ORIGINAL", "COMPATIVEL", "REMANUFATURADO"},
     95,
     nullptr,
     0,
     32101,
     true},
    {9,
     1,
     "Produtos químicos",
     "L",
     {"DETERGENTE NEUTRO", "DESINFETANTE", "DESENGRAXANTE"},
     {"LIMAO", "LAVANDA", "EUCALIPTO", "INDUSTRIAL", "CONCENTRADO", "NEUTRO"},
     {"FRASCO 1 L", "GALAO 5 L", "BOMBONA 50 L"},
     6,
     "GL",
     5,
     32102,
     true},
    {9,
     2,
     "Descartáveis",
     "PCT",
     {"PAPEL TOALHA", "COPO DESCARTAVEL", "SACO DE LIXO"},
     {"200 ML", "50 ML", "100 L", "60 L", "FOLHA DUPLA", "INTERFOLHA"},
     {"BRANCO", "PRETO", "AZUL"},
     12,
     "FD",
     10,
     32102,
     true},
    {10,
     1,
     "Chapas de aço",
     "KG",
     {"CHAPA FINA A FRIO", "CHAPA GROSSA", "CHAPA XADREZ"},
     {"1,5 MM", "2,0 MM", "3,0 MM", "4,75 MM", "6,3 MM", "9,5 MM"},
     {"SAE 1020", "ASTM A36", "GALVANIZADA"},
     7.5,
     nullptr,
     0,
     31106,
     true},
    {10,
     2,
     "Tubos",
     "M",
     {"TUBO INDUSTRIAL", "TUBO SCHEDULE", "TUBO QUADRADO"},
     {"1/2", "3/4", "1", "1 1/2", "2", "3"},
     {"SEM COSTURA", "COM COSTURA", "GALVANIZADO"},
     22,
     "BR",
     6,
     31106,
     true},
    {10,
     3,
     "Barras e perfis",
     "KG",
     {"BARRA REDONDA", "BARRA CHATA", "CANTONEIRA"},
     {"1/2", "5/8", "3/4", "1", "1 1/4", "2"},
     {"SAE 1045", "SAE 1020", "ASTM A36"},
     8,
     nullptr,
     0,
     31106,
     true},
    {10,
     4,
     "Tintas (descontinuado)",
     "GL",
     {"TINTA ESMALTE", "TINTA EPOXI", "PRIMER"},
     {"CINZA", "AZUL", "AMARELO SEGURANCA", "PRETO", "BRANCO", "VERDE"},
     {"BRILHANTE", "FOSCO", "ACETINADO"},
     120,
     nullptr,
     0,
     31106,
     false},
};

// Holds each unit and equivalent unit that kGroups names. A group with a new unit needs a row here
// too, or its materials would refer to a unit without a description.
constexpr const char* kUnits[][2] = {
    {"PC", "Peça"},   {"UN", "Unidade"}, {"M", "Metro"},  {"KG", "Quilograma"},
    {"L", "Litro"},   {"PAR", "Par"},    {"CX", "Caixa"}, {"RL", "Rolo"},
    {"TB", "Tambor"}, {"BD", "Balde"},   {"GL", "Galão"}, {"FD", "Fardo"},
    {"BR", "Barra"},  {"PCT", "Pacote"}, {"G", "Grama"},  {"ML", "Mililitro"},
};

// (store, probability of a stock row): every material is kept in company 1's central store.
constexpr std::pair<int, double> kStockSpread[] = {
    {102, 0.5}, {103, 0.15}, {104, 0.02}, {201, 0.3}, {202, 0.2}, {301, 0.25}, {302, 0.1},
};

// Writes the rows the materials refer to by code. The closing INSERT joins the groups with
// KORVA_FIS.CONTA_CONTABIL, so the accounts have to exist before this call; without them the join
// is empty and no stock account is written, with no error.
void addFamiliesAndGroups(DemoModel& model) {
    Inserter units(model.db, "KORVA_MAT.UNIDADE_MEDIDA", {"CODIGO_UNIDADE_MEDIDA", "DESCRICAO"});
    for (const auto& unit : kUnits) units.add({text(unit[0]), text(unit[1])});

    Inserter identifications(model.db, "KORVA_MAT.IDENTIFICACAO",
                             {"CODIGO_IDENTIFICACAO", "DESCRICAO", "COMPRA", "CONFIRMA"});
    // Codes 1 to 3 are the ones addMaterials draws from. The two flags are COMPRA and CONFIRMA, so
    // 2 can be bought but has to be confirmed, and 3 cannot be bought.
    identifications.add({integer(1), text("Material de estoque"), flag(true), flag(false)});
    identifications.add({integer(2), text("Compra sob confirmação"), flag(true), flag(true)});
    identifications.add({integer(3), text("Material não comprável"), flag(false), flag(false)});

    Inserter families(model.db, "KORVA_MAT.FAMILIA",
                      {"CODIGO_FAMILIA", "NOME", "CONTROLA_COTA_CONSUMO"});
    for (const Family& family : kFamilies) {
        families.add({integer(family.code), text(family.name), flag(family.quota)});
    }
    // The last column, 11300 plus the family, is what the closing INSERT matches with CONTA:
    // groups of family 3 get account 11303. That statement selects from this table, so it has to
    // stay after the loop that fills it.
    Inserter groups(model.db, "KORVA_MAT.GRUPO",
                    {"CODIGO_FAMILIA", "CODIGO_GRUPO", "NOME", "ATIVO", "CODIGO_EMPENHO",
                     "PERMITE_TODAS_CONTAS_CONSUMO", "CONTA_CONTABIL"});
    Inserter group_accounts(
        model.db, "KORVA_MAT.GRUPO_OBJETO_EMPENHO",
        {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO"});
    for (const Group& group : kGroups) {
        // Turns the family code, counted from 1, into an index counted from 0.
        const Family& family = kFamilies[group.family - 1];
        groups.add({integer(group.family), integer(group.code), text(group.name),
                    flag(group.active), integer(group.expense_account), flag(family.all_accounts),
                    integer(11300 + group.family)});
        // Families 5 and 9 permit all consumption accounts, so a list of permitted ones would add
        // nothing.
        if (family.all_accounts)
            continue;
        // Further accounts: general production consumption for the mechanical families, PPE
        // charged to safety, fuel charged to the fleet.
        if (group.family <= 4) {
            // The empty last value leaves the cost object open for this account.
            group_accounts.add(
                {integer(group.family), integer(group.code), integer(31103), Value()});
        } else if (group.family == 7) {
            // Account 31104 is already the main account of these groups; the row ties it to cost
            // object 10.
            group_accounts.add(
                {integer(group.family), integer(group.code), integer(31104), integer(10)});
        } else if (group.family == 6) {
            // Cost object 9 is also the one demo_assets.cpp charges the vehicles to. Families 8
            // and 10 match none of the three cases and get no further account.
            group_accounts.add(
                {integer(group.family), integer(group.code), integer(32103), integer(9)});
        }
    }
    // The stock account of each group in every company with a chart of its own.
    model.db.execute(
        "INSERT INTO KORVA_MAT.GRUPO_CONTA_CONTABIL (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPRESA,"
        " CONTA_ESTOQUE) SELECT G.CODIGO_FAMILIA, G.CODIGO_GRUPO, C.CODIGO_EMPRESA,"
        " C.CODIGO_CONTA_CONTABIL FROM KORVA_MAT.GRUPO G, KORVA_FIS.CONTA_CONTABIL C"
        " WHERE C.CONTA = G.CONTA_CONTABIL");
}

// Makes one material per index and writes its dependent rows in the same pass. The draws come in a
// fixed sequence, and some happen only when an earlier one succeeded, so a new draw anywhere
// shifts the values of what follows, including later materials.
void addMaterials(DemoModel& model) {
    Inserter materials(
        model.db, "KORVA_MAT.MATERIAL",
        {"CODIGO_MATERIAL", "NOME", "CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_UNIDADE_MEDIDA",
         "TIPO_MATERIAL", "FORMA_COMPRA", "CODIGO_ALMOXARIFADO", "APLICACAO_DIRETA",
         "CODIGO_IDENTIFICACAO", "ESTOQUE_MINIMO", "ESTOQUE_MAXIMO", "XYZ", "PERIODO_UTILIZACAO",
         "LEAD_TIME", "DATA_VISTO", "SITUACAO", "PERMITE_ESTOQUE_NEGATIVO"});
    Inserter equivalents(model.db, "KORVA_MAT.UNIDADE_EQUIVALENTE",
                         {"CODIGO_MATERIAL", "CODIGO_UNIDADE_MEDIDA", "FATOR_CONVERSAO"});
    Inserter conversions(
        model.db, "KORVA_MAT.CONVERSAO_UNIDADE",
        {"CODIGO_MATERIAL", "UNIDADE_MEDIDA_CONVERSAO", "FATOR_CONVERSAO", "UNIDADE_DEFAULT"});
    Inserter products(model.db, "KORVA_VEN.PRODUTO",
                      {"CODIGO_PRODUTO", "CODIGO_MATERIAL", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA",
                       "QUANTIDADE_CAIXA"});
    Inserter history(
        model.db, "KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL",
        {"ID_HISTORICO_BLOQUEIO_MATERIAL", "CODIGO_MATERIAL", "DATA", "TIPO", "MOTIVO"});
    Inserter stock(
        model.db, "KORVA_MAT.ESTOQUE",
        {"CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "ATIVO", "ID_ENDERECO_ALMOXARIFADO",
         "CODIGO_UNIDADE_MEDIDA", "CODIGO_IDENTIFICACAO", "ESTOQUE_MINIMO", "ESTOQUE_MAXIMO"});
    DemoRandom& random = model.random;
    constexpr std::size_t kGroupCount = std::size(kGroups);
    // Products and history rows exist for only some materials, so they have counters of their own
    // and their numbers have no gaps.
    int product_code = 1;
    int history_id = 1;
    for (int index = 0; index < kMaterialCount; ++index) {
        // Goes round the groups in turn, so neighbouring codes belong to different groups and each
        // group gets 51 or 52 materials.
        const Group& group = kGroups[static_cast<std::size_t>(index) % kGroupCount];
        // Counts the full rounds so far, which is the material's number within its group. Index
        // 100 is group 22, Óleos, with variant 2, since 100 = 2 * 39 + 22.
        const int variant = index / static_cast<int>(kGroupCount);
        // Reads the variant like a number with mixed digits: the noun changes at every step, the
        // size every 3 and the finish every 18. Variant 2 of Óleos is "OLEO DE CORTE ISO 32
        // MINERAL"; variant 51 takes noun 0, size 5 and finish 2. After 54 the same names would
        // come again.
        const std::string name = std::string(group.nouns[variant % 3]) + " " +
                                 group.sizes[(variant / 3) % 6] + " " +
                                 group.finishes[(variant / 18) % 3];
        DemoMaterial material;
        // Codes run from 10001 to 12000 and follow the index directly.
        material.code = 10001 + index;
        material.family = group.family;
        material.group = group.code;
        material.unit = group.unit;
        // Scales the base price by 0.6 plus a draw and rounds to two decimals: 0.80 with a draw of
        // 0.5 gives 0.88. The cheapest base price, 0.10, still comes to at least 0.06, so no price
        // rounds down to zero.
        material.price = std::round(group.price * (0.6 + random.unit()) * 100) / 100;
        // About 2% are not requisitionable and get type S below. The model keeps the flag so that
        // later steps can tell them apart without a query.
        material.requisitionable = !random.chance(0.02);
        // The quota flag belongs to the family; the copy saves users of the model a lookup.
        material.quota = kFamilies[group.family - 1].quota;
        material.account = group.expense_account;
        // The second draw happens only when the first fails, so the shares are 85%, then 0.15 *
        // 0.66 or about 10%, and about 5% for the rest.
        const int identification = random.chance(0.85) ? 1 : (random.chance(0.66) ? 2 : 3);
        // Cheap goods are kept in larger amounts: a draw of 7 gives a minimum of 70 at a price of
        // 0.88, but 7 at a price of 45. The maximum is five times the minimum.
        const double minimum = random.between(2, 20) * (material.price < 5 ? 10 : 1);
        const char* const xyz[] = {"X", "Y", "Z"};
        // A braced list is evaluated from left to right, so the draws in it happen in column
        // order. Moving a column that holds a draw therefore changes the data as well as the
        // layout.
        materials.add(
            {integer(material.code), text(name), integer(group.family), integer(group.code),
             text(group.unit), text(material.requisitionable ? "M" : "S"),
             random.chance(0.1) ? text("PC") : Value(), integer(101), flag(random.chance(0.05)),
             integer(identification), num(minimum), num(minimum * 5),
             text(xyz[random.between(0, 2)]), integer(random.between(1, 12)),
             integer(random.between(5, 45)),
             random.chance(0.95) ? date(model.today - random.between(800, 2000)) : Value(),
             text(random.chance(0.01) ? "B" : "A"), flag(random.chance(0.03))});

        if (group.equivalent_unit) {
            // The model keeps the same unit and factor as the table, so quantities worked out from
            // the model agree with conversions made in the database.
            material.equivalent = {group.equivalent_unit, group.factor};
            equivalents.add(
                {integer(material.code), text(group.equivalent_unit), num(group.factor)});
        }
        // Every 50th material has no default purchase unit, which the purchase request refuses.
        if (index % 50 != 49) {
            // The group's own unit is the default, with factor 1. Indexes 49, 99 and so on up to
            // 1999 go without it, which makes 40 materials.
            conversions.add({integer(material.code), text(group.unit), num(1), flag(true)});
        }
        // Never marked as default, so a material has at most one default unit. Materials left
        // without a default above still get this row.
        if (group.equivalent_unit) {
            conversions.add({integer(material.code), text(group.equivalent_unit), num(group.factor),
                             flag(false)});
        }
        // There are 39 groups, a multiple of 3, so index % 3 depends only on the group's position.
        // In families 6 and 9 the positions that pass are 24, Combustíveis, and 33, Produtos
        // químicos: all 51 materials of each become products, 102 in total. A group added or moved
        // changes which groups pass.
        if ((group.family == 6 || group.family == 9) && index % 3 == 0 &&
            std::string_view(group.equivalent_unit ? group.equivalent_unit : "") != "CX") {
            // The comparison above replaces a null unit first, because a string_view must not be
            // built from a null pointer.
            products.add(
                {integer(product_code++), integer(material.code), text(name), text("CX"), num(12)});
        }
        // About 6% have a blocking history; the latest row of every other one of them blocks.
        if (random.chance(0.06)) {
            // Rows alternate from a block: one change ends blocked, two end released, three end
            // blocked again.
            const int changes = random.between(1, 3);
            double when = model.today - random.between(200, 700);
            for (int change = 0; change < changes; ++change) {
                const bool block = change % 2 == 0;
                history.add(
                    {integer(history_id++), integer(material.code), date(when),
                     text(block ? "B" : "D"),
                     text(block ? "Bloqueado para inventário" : "Liberado após inventário")});
                // Each later row is at least 10 days younger, so no two rows of a material share a
                // date. A query that looks for the latest state by its highest date, as the item
                // checks do, finds exactly one.
                when += random.between(10, 150);
            }
        }

        // Store 101 comes first and without a draw, so stores is never empty. It is also the
        // default store written with the material.
        material.stores.push_back(101);
        // The stores are drawn independently, so a material may be in several or in none of these.
        // The probabilities add up to 1.52, which with store 101 makes about 2.5 stock rows per
        // material, or some 5000 in all.
        for (const auto& [store, probability] : kStockSpread) {
            if (random.chance(probability))
                material.stores.push_back(store);
        }
        // The addresses of a store form one unbroken block of kAddressesPerStore numbers. The
        // offset stops one short of that count, so a row never points into another store's block.
        for (const int store : material.stores) {
            const int address =
                model.first_address.at(store) + random.between(0, kAddressesPerStore - 1);
            // About 2% of the rows are inactive, yet their store stays in material.stores. The
            // levels repeat the material's own minimum and maximum for each store instead of
            // dividing them.
            stock.add({integer(material.code), integer(store), flag(!random.chance(0.02)),
                       integer(address), text(group.unit), integer(identification), num(minimum),
                       num(minimum * 5)});
        }
        // Has to come last: the material is moved into the model complete with its stores and
        // equivalent unit, and must not be read afterwards.
        model.materials.push_back(std::move(material));
    }
}

}  // namespace

// The groups go in first because the materials name their families, groups, units and
// identifications by code.
void addCatalog(DemoModel& model) {
    addFamiliesAndGroups(model);
    addMaterials(model);
}

}  // namespace korva::database::demo
