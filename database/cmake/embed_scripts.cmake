# Writes OUTPUT: a C++ source defining korva::database::schemaScripts() with the text of each
# script in SCRIPTS (a |-separated list, in execution order), so korva-db needs no data files at run time.
string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")
set(body "")
foreach(script ${SCRIPTS})
  file(READ ${script} text)
  get_filename_component(name ${script} NAME_WE)
  string(TOUPPER ${name} schema)
  string(FIND "${text}" ")korva_sql\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${script} contains the raw string delimiter")
  endif()
  string(APPEND body "    {\"${schema}\", R\"korva_sql(${text})korva_sql\"},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from database/schema/*.sql by embed_scripts.cmake; do not edit.
#include \"korva/database/schema.h\"

namespace korva::database {

std::span<const SchemaScript> schemaScripts() {
  static const SchemaScript scripts[] = {
${body}  };
  return scripts;
}

}  // namespace korva::database
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
