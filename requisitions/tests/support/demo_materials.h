// Conditions on KORVA_MAT.MATERIAL M that pick a demo material fit for a test.
#pragma once

#include <string>

namespace korva::requisitions::demo {

// Materials DEMO may ask purchasing for: an active group with the right, a released
// identification, a default purchase unit.
inline const std::string kPurchasable =
    "EXISTS (SELECT 1 FROM KORVA_MAT.GRUPO_USUARIO U, KORVA_MAT.GRUPO G"
    " WHERE U.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND U.CODIGO_GRUPO = M.CODIGO_GRUPO"
    " AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO"
    " AND G.ATIVO = 1 AND U.USUARIO = 'DEMO' AND U.SOLICITA_COMPRA = 1)"
    " AND M.DATA_VISTO IS NOT NULL AND M.TIPO_MATERIAL = 'M'"
    " AND EXISTS (SELECT 1 FROM KORVA_MAT.CONVERSAO_UNIDADE C"
    " WHERE C.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND C.UNIDADE_DEFAULT = 1)";
inline const std::string kNeverBlocked =
    " M.SITUACAO = 'A' AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H"
    " WHERE H.CODIGO_MATERIAL = M.CODIGO_MATERIAL)";
inline const std::string kLatestBlocks =
    " EXISTS (SELECT 1 FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H WHERE H.CODIGO_MATERIAL ="
    " M.CODIGO_MATERIAL AND H.TIPO = 'B' AND H.ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT"
    " MAX(X.ID_HISTORICO_BLOQUEIO_MATERIAL) FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL X"
    " WHERE X.CODIGO_MATERIAL = M.CODIGO_MATERIAL))";

// Stocked (active) in `store`, or never stocked there.
inline std::string stockedIn(int store, bool stocked) {
    return std::string(stocked ? " EXISTS" : " NOT EXISTS") +
           " (SELECT 1 FROM KORVA_MAT.ESTOQUE E WHERE E.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
           " AND E.CODIGO_ALMOXARIFADO = " +
           std::to_string(store) + (stocked ? " AND E.ATIVO = 1)" : ")");
}

}  // namespace korva::requisitions::demo
