/*
 * Fetches a secret from an environment variable or from one line of a stream, and prints the
 * notice about passing one as an option. While reading, readSecretLine holds an EchoOff object,
 * whose destructor restores the terminal on return or exception.
 */
#include "secret_input.h"

#include <cstdlib>
#include <iostream>

#include <termios.h>
#include <unistd.h>

namespace korva::tools {

namespace {

// Turns terminal echo off for as long as it lives.
class EchoOff {
  public:
    // With input from a pipe or file active_ stays false, and then there is no prompt, no change
    // of mode and no closing newline.
    EchoOff() : active_(::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (!active_)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (active_) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
            // The user's Enter was not echoed, so the cursor is still on the prompt's line.
            std::cerr << '\n';
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    bool active() const { return active_; }

  private:
    // Must stay declared before active_: members are initialised in this order, and the
    // initialiser of active_ fills saved_.
    termios saved_{};
    bool active_;
};

}  // namespace

std::optional<std::string> secretFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::string readSecretLine(std::istream& in, std::string_view prompt) {
    const EchoOff echo_off;
    if (echo_off.active())
        std::cerr << prompt << std::flush;
    std::string line;
    std::getline(in, line);
    // getline removes only the "\n", so a line ending in "\r\n" would leave a "\r" in the secret.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void warnSecretOption(std::string_view tool, std::string_view option, std::string_view instead) {
    std::cerr << tool << ": aviso: " << option
              << " deixa a senha visível a outros usuários (ps) e deixará de existir na próxima "
                 "versão; use "
              << instead << '\n';
}

}  // namespace korva::tools
