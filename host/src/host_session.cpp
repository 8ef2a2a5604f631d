/*
 * Opens the host's database connection and prepares it for the module. login checks the typed
 * values, turns them into a parameter string, opens the engine's handle and wraps it in a
 * HostSession, whose destructor closes it. setUp then works on that handle in a fixed order: role,
 * language settings, company, and last the hand-off rows in KORVA.KORVA_SESSION, which the module
 * takes over when it is attached. Failures of the engine or of the role password come out as a
 * HostError.
 */
#include "korva/host/host_session.h"

#include <array>

#include "korva/database/role_password.h"
#include "korva/host/host_error.h"

namespace korva::host {

namespace {

// The engine's messages end up in a fixed buffer; longer ones are cut.
constexpr std::size_t kErrorSize = 1024;

// Doubles each single quote so that the value stays one SQL literal: O'Neil becomes 'O''Neil'.
std::string sqlLiteral(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

// Gives " demo " as DEMO, the one form used for the connection, the session's user and the
// hand-off row.
std::string upperUser(const QString& user) {
    return user.trimmed().toUpper().toStdString();
}

// The company the module works in when it opens its own connection, and the host's session
// company: the user's first company, 1 for a user without any.
constexpr const char* kFirstCompany =
    "(SELECT NVL(MIN(CODIGO_EMPRESA), 1) FROM KORVA.USUARIO_EMPRESA WHERE USUARIO = USER)";

}  // namespace

std::string connectParams(const Credentials& credentials) {
    // The parameters are one NAME=value per line, so a line break inside a value would start
    // another parameter.
    for (const QString* value :
         {&credentials.database_file, &credentials.user, &credentials.password}) {
        if (value->contains(QLatin1Char('\n')) || value->contains(QLatin1Char('\r')))
            throw HostError("Arquivo, usuário e senha não podem conter quebras de linha.");
    }
    return "DRIVER=SQLITE\nSERVER NAME=" + credentials.database_file.toStdString() +
           "\nUSER NAME=" + upperUser(credentials.user) +
           "\nPASSWORD=" + credentials.password.toStdString() + "\n";
}

QString loginFailureMessage(const std::string& engine_error, const QString& database_file) {
    // rfind limited to position 0 is a prefix test: a code that appears later in the message does
    // not count.
    const auto has_code = [&](const char* code) { return engine_error.rfind(code, 0) == 0; };
    if (has_code("ORA-01017"))
        return QStringLiteral("Usuário ou senha inválidos.");
    if (has_code("ORA-12154"))
        return QStringLiteral("Banco de dados não encontrado: %1").arg(database_file);
    return QString::fromStdString(engine_error);
}

std::unique_ptr<HostSession> HostSession::login(const Credentials& credentials) {
    if (credentials.database_file.trimmed().isEmpty())
        throw HostError("Informe o arquivo do banco de dados.");
    if (credentials.user.trimmed().isEmpty())
        throw HostError("Informe o usuário.");
    const std::string params = connectParams(credentials);
    std::array<char, kErrorSize> error{};
    korva_db* handle = korva_db_open(nullptr, params.c_str(), error.data(), error.size());
    if (handle == nullptr)
        throw HostError(loginFailureMessage(error.data(), credentials.database_file).toStdString());
    // The session owns the handle before setUp runs, so a throw in there still closes the
    // connection through the destructor.
    std::unique_ptr<HostSession> session(new HostSession(
        handle, credentials.database_file, QString::fromStdString(upperUser(credentials.user))));
    session->setUp(credentials);
    return session;
}

HostSession::HostSession(korva_db* handle, QString database_file, QString user)
    : handle_(handle), database_file_(std::move(database_file)), user_(std::move(user)) {}

HostSession::~HostSession() {
    korva_db_close(handle_);
}

void HostSession::execute(const std::string& sql) {
    std::array<char, kErrorSize> error{};
    if (korva_db_execute(handle_, sql.c_str(), error.data(), error.size()) != 0)
        throw HostError(error.data());
}

// The rows in the order they are inserted, without the password; LANGUAGE is the enum's number
// written as text.
std::vector<std::pair<std::string, std::string>> HostSession::handOffRows(
    const Credentials& credentials) {
    return {{"DRIVER", "SQLITE"},
            {"SERVER NAME", credentials.database_file.toStdString()},
            {"USER NAME", upperUser(credentials.user)},
            {"LANGUAGE", std::to_string(static_cast<int>(credentials.language))}};
}

void HostSession::setUp(const Credentials& credentials) {
    // The module takes the session as the host leaves it: role, language settings, company.
    std::string role_password;
    try {
        role_password = database::rolePassword(credentials.database_file.toStdString());
    } catch (const std::runtime_error& error) {
        throw HostError(error.what());
    }
    execute("SET ROLE KORVA_USER IDENTIFIED BY " + role_password);
    execute("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    execute(std::string("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(") + kFirstCompany + "); END;");
    // Numbers the rows in N_VALUE so that a reader can restore their order: the four of
    // handOffRows get 1 to 4, the company 5.
    int order = 0;
    for (const auto& [name, value] : handOffRows(credentials)) {
        execute("INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (" +
                sqlLiteral("*BDE*" + name) + ", " + sqlLiteral(value) + ", " +
                std::to_string(++order) + ")");
    }
    // Apart from the loop because its value is a subquery the engine works out, not a literal;
    // TO_CHAR makes it text like the other C_VALUE entries.
    execute(std::string("INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES "
                        "('*BDE*DEFAULT COMPANY', TO_CHAR(") +
            kFirstCompany + "), " + std::to_string(++order) + ")");
}

}  // namespace korva::host
