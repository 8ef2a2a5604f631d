// The routines every window calls for the same few facts from the database. Each database
// routine runs one statement on a temporary query of Data_Base and frees it; none keeps state,
// opens a transaction or commits.
#pragma once

#include <string>

#include <QImage>

#include "korva/engine/value.h"

class QWidget;

namespace korva::dataset {
class Query;
}

namespace korva::library {

using engine::Value;

std::string UsuarioAtual();
Value EmpresaAtual();  // an integer
// "<Todas>" for a code <= 0 without touching the database; the legal name in upper case; ""
// for an unknown company.
std::string NomeDaEmpresa(double codigo);
// The current company's logo (a Windows bitmap); a null image when there is none or it cannot
// be read.
QImage LogotipoEmpresa();
double DataServidor();  // a day count
// `coluna` is a column name chosen by the program, never user input.
Value ValorConfiguracao(const std::string& coluna);
// The first column of the first row of `tabela` where `campoChave` equals `valor` (bound as
// text) and, when given, `condicao` holds; null when none. Names and condition come from the
// program, never from user input.
Value BuscaValor(const std::string& tabela, const std::string& campo, const std::string& campoChave,
                 const std::string& condicao, const Value& valor);
// Throws std::runtime_error "Sequence <name> não existe!" for any failure.
double ProximaSequencia(const std::string& sequencia);
// The current record of `query` has changes worth saving.
bool RegistroModificado(const dataset::Query* query);
std::string SubstituiTexto(const std::string& texto, const std::string& de,
                           const std::string& para);
void SubstituiSQL(dataset::Query& query, const std::string& de, const std::string& para);
// Locks (habilita false) or unlocks every control inside `container`: line edits and data edits
// become read-only and stay enabled; other edits, buttons, check boxes, radio groups, date
// edits, lookup combo boxes and grids are disabled; labels, panels and the rest keep their state.
void HabilitaControles(QWidget& container, bool habilita);
// A copy of `seVerdadeiro` when `condicao` converts to true (a non-zero number, "True"), else
// of `seFalso`. Throws std::invalid_argument when `condicao` has no truth value (null, a word).
Value Escolhe(const Value& condicao, const Value& seVerdadeiro, const Value& seFalso);

}  // namespace korva::library
