/*
 * Keeps two tables, the built-in Portuguese texts and those of one language from a translation
 * file, and looks an id up in both. Loading picks one section of the parsed file and replaces the
 * translated table; a lookup prefers that table and falls back to the built-in one.
 */
#include "korva/i18n/component_texts.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>

#include "ini_file.h"

namespace korva::i18n {

ComponentTexts::ComponentTexts()
    : built_in_{
          {QStringLiteral("grid.noData"), QStringLiteral("<Nenhum dado para exibir>")},
          {QStringLiteral("grid.groupByBox"),
           QStringLiteral("Arraste o título de uma coluna para cá para agrupar por ela")},
          {QStringLiteral("grid.sortAscending"), QStringLiteral("Ordem crescente")},
          {QStringLiteral("grid.sortDescending"), QStringLiteral("Ordem decrescente")},
          {QStringLiteral("grid.clearSorting"), QStringLiteral("Remover ordenação")},
          {QStringLiteral("grid.footerSum"), QStringLiteral("Soma")},
          {QStringLiteral("grid.footerCount"), QStringLiteral("Contagem")},
          {QStringLiteral("grid.footerNone"), QStringLiteral("Nenhum")},
          {QStringLiteral("grid.newItemRow"),
           QStringLiteral("Clique aqui para incluir um novo registro")},
          {QStringLiteral("dateEdit.today"), QStringLiteral("Hoje")},
          {QStringLiteral("dateEdit.clear"), QStringLiteral("Limpar")},
          {QStringLiteral("navigator.insert"), QStringLiteral("Inserir")},
          {QStringLiteral("navigator.delete"), QStringLiteral("Excluir")},
      } {}

bool ComponentTexts::loadIfPresent(const QString& path, int language_index) {
    // Tested first because readIniFile throws for a path it cannot open, while having no
    // translation file is a normal case.
    if (!QFileInfo::exists(path))
        return false;
    // The part that can throw runs before any member is assigned, so a failed load leaves the
    // texts as they were.
    const std::vector<IniSection> languages = readIniFile(path);
    if (languages.empty())
        return false;  // nothing to activate: the built-in texts stay
    // Negative numbers become 0 before the conversion to unsigned, where -3 would turn into a huge
    // number and select the last language. The check for an empty list keeps size() - 1 from
    // wrapping.
    const auto index =
        std::clamp<std::size_t>(language_index < 0 ? 0 : language_index, 0, languages.size() - 1);
    translated_ = languages[index].values;
    active_language_ = languages[index].name;
    active_ = true;
    return true;
}

QString ComponentTexts::text(const QString& id) const {
    const auto built_in = built_in_.constFind(id);
    // The built-in table decides which ids exist, so an id found only in the file still throws.
    if (built_in == built_in_.constEnd()) {
        throw std::out_of_range(
            QStringLiteral("Texto de componente desconhecido: %1").arg(id).toStdString());
    }
    if (active_) {
        const auto translated = translated_.constFind(id);
        if (translated != translated_.constEnd())
            return *translated;
    }
    return *built_in;
}

QStringList ComponentTexts::ids() const {
    QStringList ids = built_in_.keys();
    // QHash has no fixed key order; sorting gives the same list every time.
    ids.sort();
    return ids;
}

QString ComponentTexts::besideProgramPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini");
}

}  // namespace korva::i18n
