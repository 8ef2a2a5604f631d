#!/usr/bin/env bash
# End-to-end check of the command-line tools: korva-db creates a file and users, korva-sql runs
# statements from -c, -f and standard input, binds values and reports errors with their code.
# Passwords travel in the environment or on standard input, never as arguments.
set -u
korva_db="$1"
korva_sql="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

expect_output() {  # name expected actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- actual\n%s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    else
        printf 'ok   %s\n' "$1"
    fi
}

db="$work/t.db"
printf 'segredo\n' | "$korva_db" create "$db" --admin-user chefe || { echo "FAIL create"; exit 1; }
KORVA_PASSWORD=outra "$korva_db" user add "$db" maria </dev/null || { echo "FAIL user add"; exit 1; }

sql() { KORVA_PASSWORD=segredo "$korva_sql" --db "$db" --user chefe "$@"; }

expect_output "query from -c" "$(printf 'N,TEXTO\n3.5,"a,b"')" \
    "$(sql -c "SELECT 7/2 N, 'a,b' texto FROM DUAL")"

expect_output "binds of each kind" "$(printf 'T,N,D\nabc,12.5,2025-03-05 14:00:00')" \
    "$(sql --bind t=abc --bind n=n:12.5 --bind 'd=d:2025-03-05 14:00:00' -c "SELECT :t T, :n + 0 N, :d D FROM DUAL")"

cat > "$work/script.sql" <<'SQL'
CREATE TABLE KORVA.T (ID NUMBER PRIMARY KEY, NOME VARCHAR2(20));
INSERT INTO KORVA.T VALUES (1, 'um');
BEGIN
  INSERT INTO KORVA.T VALUES (2, NULL);
END;
/
SELECT ID, NOME FROM KORVA.T ORDER BY ID;
SELECT COUNT(*) FROM KORVA.T;
SQL
expect_output "script with a block, two result sets" "$(printf 'ID,NOME\n1,um\n2,\n\nCOUNT(*)\n2')" \
    "$(sql -f "$work/script.sql")"

expect_output "statements from standard input" "$(printf 'USERNAME\nCHEFE\nMARIA')" \
    "$(printf 'SELECT USERNAME FROM ALL_USERS ORDER BY 1;\n' | sql)"

err="$(sql -c "SELECT 1 FROM DUAL" -c "SELECT * FROM NAO_EXISTE" -c "SELECT 2 FROM DUAL" 2>&1 >/dev/null)"
status=$?
expect_output "error on stderr, stops at the first error" "ORA-00942: table or view does not exist" "$err"
[ "$status" -ne 0 ] || { echo "FAIL exit status after an error was 0"; failures=$((failures + 1)); }

err="$(KORVA_PASSWORD=errada "$korva_sql" --db "$db" --user chefe -c "SELECT 1 FROM DUAL" 2>&1)"
expect_output "wrong password" "ORA-01017: invalid username/password; logon denied" "$err"

expect_output "password on the first line of standard input, then the statements" \
    "$(printf 'U\nMARIA')" \
    "$(printf 'outra\nSELECT USER U FROM DUAL;\n' | env -u KORVA_PASSWORD "$korva_sql" --db "$db" --user maria)"

out="$(env -u KORVA_PASSWORD "$korva_sql" --db "$db" --user maria --password outra -c "SELECT 1 N FROM DUAL" 2>"$work/err")"
expect_output "--password still logs in" "$(printf 'N\n1')" "$out"
grep -q 'aviso: --password .*KORVA_PASSWORD' "$work/err" \
    || { echo "FAIL --password without a warning naming KORVA_PASSWORD"; failures=$((failures + 1)); }

# Memory running out in the middle of a statement is still one Oracle error line and a failure.
# A sanitizer build cannot show it: AddressSanitizer's shadow memory does not fit under an
# address-space limit, and its operator new aborts where the standard one throws.
if [ -n "${KORVA_SANITIZED:-}" ]; then
    echo "skip out of memory as an Oracle error (sanitizer build)"
else
    err="$( (ulimit -v 300000; sql -c "SELECT REPLACE(RPAD('y', 10000, 'y'), 'y', RPAD('y', 10000, 'y')) X FROM DUAL") 2>&1 >/dev/null)"
    status=$?
    expect_output "out of memory as an Oracle error" "ORA-04030: out of process memory" "$err"
    [ "$status" -eq 1 ] || { echo "FAIL exit status $status when memory ran out"; failures=$((failures + 1)); }
fi

# The role password from the environment lands in the settings file, not on a command line.
KORVA_PASSWORD=chefe1 KORVA_ROLE_PASSWORD=Papel1 "$korva_db" init "$work/suite.db" --admin-user chefe \
    >/dev/null </dev/null || { echo "FAIL init with the role password from the environment"; failures=$((failures + 1)); }
expect_output "role password from KORVA_ROLE_PASSWORD" "KORVA_ROLE_PASSWORD=Papel1" \
    "$(grep KORVA_ROLE_PASSWORD "$work/suite.db.conf")"

printf 'x\n' | "$korva_db" create "$db" --admin-user outro 2>/dev/null \
    && { echo "FAIL create over an existing file succeeded"; failures=$((failures + 1)); }

echo "$failures failed"
[ "$failures" -eq 0 ]
