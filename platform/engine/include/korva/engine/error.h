// Every failure of the engine is an EngineError carrying an Oracle-style code, so that
// callers (and the suite's error-message function) can tell errors apart by number.
#pragma once

#include <stdexcept>
#include <string>

namespace korva::engine {

class EngineError : public std::runtime_error {
  public:
    // code is the ORA number (942 for "ORA-00942"); message is the text after "ORA-nnnnn: ".
    EngineError(int code, const std::string& message);

    int code() const noexcept { return code_; }
    const std::string& message() const noexcept { return message_; }

    // "ORA-00942: table or view does not exist"
    static std::string format(int code, const std::string& message);

  private:
    int code_;
    std::string message_;
};

// Common codes, named so that call sites read as what they mean.
namespace ora {
inline constexpr int unique_violated = 1;                // ORA-00001
inline constexpr int invalid_sql = 900;                  // ORA-00900
inline constexpr int missing_keyword = 905;              // ORA-00905
inline constexpr int missing_left_paren = 906;           // ORA-00906
inline constexpr int missing_right_paren = 907;          // ORA-00907
inline constexpr int invalid_identifier = 904;           // ORA-00904
inline constexpr int not_properly_ended = 933;           // ORA-00933
inline constexpr int missing_expression = 936;           // ORA-00936
inline constexpr int not_group_by = 979;                 // ORA-00979
inline constexpr int table_not_found = 942;              // ORA-00942
inline constexpr int ambiguous_column = 918;             // ORA-00918
inline constexpr int name_in_use = 955;                  // ORA-00955
inline constexpr int cannot_insert_null = 1400;          // ORA-01400
inline constexpr int invalid_number = 1722;              // ORA-01722
inline constexpr int divisor_is_zero = 1476;             // ORA-01476
inline constexpr int logon_denied = 1017;                // ORA-01017
inline constexpr int role_not_granted = 1924;            // ORA-01924
inline constexpr int role_password_wrong = 1979;         // ORA-01979
inline constexpr int parent_key_not_found = 2291;        // ORA-02291
inline constexpr int child_record_found = 2292;          // ORA-02292
inline constexpr int check_violated = 2290;              // ORA-02290
inline constexpr int sequence_not_found = 2289;          // ORA-02289
inline constexpr int value_too_large = 12899;            // ORA-12899
inline constexpr int outer_join_or = 1719;               // ORA-01719
inline constexpr int outer_join_two_tables = 1417;       // ORA-01417
inline constexpr int outer_join_cycle = 1416;            // ORA-01416
inline constexpr int not_supported = 3001;               // ORA-03001: unimplemented feature
inline constexpr int resource_busy = 54;                 // ORA-00054
inline constexpr int internal = 600;                     // ORA-00600
inline constexpr int bad_date_format = 1821;             // ORA-01821
inline constexpr int date_literal_mismatch = 1861;       // ORA-01861
inline constexpr int invalid_identifier_length = 972;    // ORA-00972
inline constexpr int not_all_bound = 1008;               // ORA-01008
inline constexpr int not_connected = 3114;               // ORA-03114
inline constexpr int sequence_currval_undefined = 8002;  // ORA-08002
inline constexpr int procedure_not_found = 6550;         // ORA-06550 (PLS-00201 inside)
inline constexpr int out_of_memory = 4030;               // ORA-04030
inline constexpr int file_write_failed = 1114;           // ORA-01114: IO error writing to file
inline constexpr int file_io_failed = 1115;              // ORA-01115: IO error reading file
inline constexpr int file_open_failed = 1116;            // ORA-01116: error opening file
inline constexpr int file_not_a_database = 1122;         // ORA-01122: failed verification check
inline constexpr int file_corrupted = 1578;              // ORA-01578: data block corrupted
inline constexpr int read_only_database = 16000;         // ORA-16000: open for read-only access
inline constexpr int unknown_database = 12154;           // ORA-12154: no database of ours there
inline constexpr int statement_too_complex = 1795;       // ORA-01795: beyond an engine limit
}  // namespace ora

}  // namespace korva::engine
