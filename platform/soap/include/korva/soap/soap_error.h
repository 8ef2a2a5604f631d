// A registration the registries refuse, or an XML message that does not fit its contract.
#pragma once

#include <stdexcept>

#include <QString>

namespace korva::soap {

class SoapError : public std::runtime_error {
  public:
    explicit SoapError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace korva::soap
