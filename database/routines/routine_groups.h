// One registration function per family of routines; the engine library calls them all as it
// loads.
#pragma once

namespace korva::database::routines {

void registerStockRoutines();       // KORVA_MAT stock, cost, consumption and unit conversion
void registerQuotaRoutines();       // KORVA_MAT.PKG_COTA_CONSUMO
void registerPurchaseRoutines();    // KORVA_MAT.PKG_SOLICITACAO_COMPRA, PKG_ORDEM_COMPRA
void registerSessionRoutines();     // KORVA.PKG_KORVA, SET_NLS_PARAMETERS, PERMISSAO_EMPRESA
void registerErrorRoutines();       // KORVA.PKG_ERRO
void registerAccountingRoutines();  // KORVA_FIS accounts and inconsistencies
void registerFleetRoutines();       // KORVA_FRO

}  // namespace korva::database::routines
