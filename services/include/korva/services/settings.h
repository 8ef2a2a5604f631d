// The services' settings: host parts of namespaces, endpoints and credentials, which the source
// never holds. A settings file has NAME=value lines ('#' begins a comment line).
#pragma once

#include <map>

#include <QString>

namespace korva::services {

class Settings {
  public:
    Settings() = default;
    explicit Settings(std::map<QString, QString> values) : values_(std::move(values)) {}

    // Throws std::runtime_error when the file cannot be read or a line is not NAME=value.
    static Settings fromFile(const QString& path);
    // The file KORVA_SERVICES_SETTINGS names; no settings when the variable is unset.
    static Settings fromEnvironment();

    // Empty when the setting is not given.
    QString value(const QString& name) const;
    // The text with each ${NAME} replaced by the setting's value.
    QString expand(const QString& text) const;

  private:
    std::map<QString, QString> values_;
};

}  // namespace korva::services
