/*
 * Holds the language list and the active number, and signals when that number changes.
 */
#include "korva/i18n/language_dispatcher.h"

#include <stdexcept>

namespace korva::i18n {

LanguageDispatcher::LanguageDispatcher(QStringList languages, QObject* parent)
    : QObject(parent), languages_(std::move(languages)) {
    // activeLanguageName() reads the list at active_ - 1, which is 0 from the start, so an empty
    // list cannot be accepted.
    if (languages_.isEmpty()) {
        throw std::invalid_argument("Um despachante de idiomas precisa de ao menos um idioma");
    }
}

bool LanguageDispatcher::setActiveLanguage(int language) {
    if (language < 1 || language > languageCount())
        return false;
    if (language != active_) {
        // Stored before the signal, because slots ask activeLanguage() for the new value. Choosing
        // the current language again succeeds without a signal.
        active_ = language;
        emit activeLanguageChanged(active_);
    }
    return true;
}

LanguageDispatcher& mainLanguageDispatcher() {
    static LanguageDispatcher dispatcher;
    if (dispatcher.objectName().isEmpty()) {
        dispatcher.setObjectName(QStringLiteral("siLangDispatcher_Main"));
    }
    return dispatcher;
}

}  // namespace korva::i18n
