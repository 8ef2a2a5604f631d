/*
 * Turns the session rows whose name starts with *BDE* into NAME=value lines, in n_value order and
 * joined by CRLF, then deletes those rows, so the parameters are used up by reading them.
 */
#include "korva/library/session_params.h"

#include "korva/dataset/query.h"
#include "korva/library/global_routines.h"

namespace korva::library {

std::string LeParametrosSessao() {
    dataset::Query query("Data_Base");
    query.setSqlText("select * from korva.korva_session where name like '*BDE*%' order by n_value");
    query.open();
    std::string lines;
    for (query.first(); !query.eof(); query.next()) {
        // A row named *BDE*LANGUAGE with c_value 2 becomes LANGUAGE=2.
        const std::string name =
            SubstituiTexto(query.fieldByName("name").asString(), "*BDE*", std::string());
        if (!lines.empty())
            lines += "\r\n";
        lines += name + "=" + query.fieldByName("c_value").asString();
    }
    query.close();
    query.setSqlText("delete korva.korva_session where name like '*BDE*%'");
    query.execSQL();
    return lines;
}

}  // namespace korva::library
